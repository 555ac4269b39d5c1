// kalmoro-panel-stream LOOK SCALE [ID=VALUE ...]: the drawing operations of a panel session's
// first frame through the recording canvas (with layers), one line each, in the form the page's
// canvas (web/page/canvas.js) logs what it receives: the target (0 the frame, k the k-th layer
// the frame copies), the operation, numbers of float type as their bit patterns in hex, colours
// as unsigned decimals, an image as its size and place (its pixels are the screenshot test's).
#include "editor/PanelSession.h"
#include "editor/Presets.h"
#include "skin/RecordingCanvas.h"
#include "skin/WideText.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>

namespace {

class FixedHost final : public PanelHost
{
public:
    ParamValues values = Mini::defaults();
    double value(ParamID id) override { return values[id]; }
    double meter() override { return Mini::meterDefault; }
    void beginEdit(ParamID) override {}
    void edit(ParamID id, double v) override { values[id] = v; }
    void endEdit(ParamID) override {}
    void lookOrSizeChanged() override {}
    void contextMenu(ParamID, int, int) override {}
};

std::string hex(float x)
{
    std::uint32_t bits;
    std::memcpy(&bits, &x, sizeof bits);
    char text[12];
    std::snprintf(text, sizeof text, "%x", bits);
    return text;
}

std::string hexes(std::initializer_list<float> xs)
{
    std::string text;
    for (float x : xs)
        text += (text.empty() ? "" : ",") + hex(x);
    return text;
}

using Hardware::Operation;

void print(int target, const std::vector<Operation>& ops, std::map<const Hardware::Layer*, int>& layers,
           std::vector<const Hardware::RecordedLayer*>& order)
{
    for (const Operation& op : ops)
    {
        const auto& b = op.box;
        const auto brush = [&op] {
            return std::to_string(static_cast<int>(op.brush.kind)) + " " + std::to_string(op.brush.color1) + " " +
                   std::to_string(op.brush.color2) + " " +
                   hexes({op.brush.point1.x, op.brush.point1.y, op.brush.point2.x, op.brush.point2.y});
        };
        const auto pen = [&op] { return std::to_string(op.pen.color) + " " + hex(op.pen.width); };
        std::string line;
        switch (op.kind)
        {
        case Operation::Kind::FillRectangle:
            line = "fillRect " + hexes({b.x, b.y, b.width, b.height}) + " " + brush();
            break;
        case Operation::Kind::FillEllipse:
            line = "fillEllipse " + hexes({b.x, b.y, b.width, b.height}) + " " + brush();
            break;
        case Operation::Kind::DrawEllipse:
            line = "drawEllipse " + hexes({b.x, b.y, b.width, b.height}) + " " + pen();
            break;
        case Operation::Kind::Line:
            line = "drawLine " + hexes({op.from.x, op.from.y, op.to.x, op.to.y}) + " " + pen();
            break;
        case Operation::Kind::Arc:
            line = "drawArc " + hexes({b.x, b.y, b.width, b.height, op.startDegrees, op.sweepDegrees}) + " " + pen();
            break;
        case Operation::Kind::Image:
            // The image itself may be gone: the painter frees the background once the layer holds it.
            line = "drawImage " + std::to_string(static_cast<int>(b.width)) + " " +
                   std::to_string(static_cast<int>(b.height)) + " " + std::to_string(static_cast<int>(b.x)) + " " +
                   std::to_string(static_cast<int>(b.y));
            break;
        case Operation::Kind::CopyLayer:
        {
            auto [found, added] = layers.try_emplace(op.layer, static_cast<int>(layers.size()) + 1);
            if (added)
                order.push_back(dynamic_cast<const Hardware::RecordedLayer*>(op.layer));
            line = "copyLayer " + std::to_string(found->second);
            for (float v : {b.x, b.y, b.width, b.height})
                line += " " + std::to_string(static_cast<int>(v));
            break;
        }
        case Operation::Kind::Text:
            line = "drawText \"" + Hardware::toUtf8(op.text.c_str()) + "\" " + std::to_string(op.textBox.left) + " " +
                   std::to_string(op.textBox.top) + " " + std::to_string(op.textBox.right) + " " +
                   std::to_string(op.textBox.bottom) + " " + Hardware::toUtf8(op.face.c_str()) + " " +
                   std::to_string(op.pixelHeight) + " " + (op.bold ? "1" : "0") + " " + std::to_string(op.color) + " " +
                   (op.align == Hardware::Align::Centre ? "1" : "0");
            break;
        case Operation::Kind::Clip:
            line = "clip";
            for (float v : {b.x, b.y, b.width, b.height})
                line += " " + std::to_string(static_cast<int>(v));
            break;
        case Operation::Kind::Unclip: line = "unclip"; break;
        }
        std::printf("%d %s\n", target, line.c_str());
    }
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 3)
    {
        std::fprintf(stderr, "usage: kalmoro-panel-stream LOOK SCALE [ID=VALUE ...]\n");
        return 2;
    }
    FixedHost host;
    for (int i = 3; i < argc; ++i)
    {
        const char* equals = std::strchr(argv[i], '=');
        if (equals != nullptr)
            host.values[static_cast<std::size_t>(std::atoi(argv[i])) % paramCount] = std::atof(equals + 1);
    }
    Mini::PanelSetting setting{std::atoi(argv[1]), Mini::defaultEditorZoom};
    PanelSession session(host, setting, std::make_shared<Hardware::Skin>());
    session.setContentScale(std::atof(argv[2]));
    Hardware::RecordingCanvas canvas(session.scale(), true);
    session.render(canvas);
    std::map<const Hardware::Layer*, int> layers;
    std::vector<const Hardware::RecordedLayer*> order;
    print(0, canvas.operations, layers, order);
    for (std::size_t k = 0; k < order.size(); ++k)
        print(static_cast<int>(k) + 1, order[k]->drawn.operations, layers, order);
    return 0;
}
