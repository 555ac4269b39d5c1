/*
 * Turns each drawing call into an Operation appended to one list, so the order of the list is the
 * order of the calls. The helpers of and shape start an operation with its kind and box, and each
 * method fills in the arguments that its kind uses. Two operations are compared through the tuples
 * that fields builds, and describe turns one into a line of text. Images and layers are created
 * rather than recorded; they show up in the list when they are drawn or copied.
 */
#include "skin/RecordingCanvas.h"

#include "skin/WideText.h"

#include <cstdio>
#include <tuple>

namespace Hardware {

namespace {

// These overloads turn a structure into a tuple, which brings its own member-by-member comparison.
// Their return types are deduced, so each must be defined before the overloads that call it.
auto fields(const PointF& p) { return std::make_tuple(p.x, p.y); }
auto fields(const RectF& r) { return std::make_tuple(r.x, r.y, r.width, r.height); }
auto fields(const TextBox& b) { return std::make_tuple(b.left, b.top, b.right, b.bottom); }
auto fields(const Pen& p) { return std::make_tuple(p.color, p.width); }
auto fields(const Brush& b) { return std::make_tuple(b.kind, b.color1, b.color2, fields(b.point1), fields(b.point2)); }
auto fields(const Operation& o)
{
    // Floats are compared exactly, and image and layer by address: two recordings that each made
    // their own image differ here even if the pixels are equal. A new member of Operation has to
    // be added to this list, or comparisons ignore it.
    return std::make_tuple(o.kind, fields(o.box), fields(o.from), fields(o.to), o.startDegrees, o.sweepDegrees,
                           fields(o.brush), fields(o.pen), o.image, o.layer, o.text, fields(o.textBox), o.face,
                           o.pixelHeight, o.bold, o.color, o.align);
}

// Members that a kind does not use keep their defaults, so they never make two operations of the
// same kind differ.
Operation of(Operation::Kind kind)
{
    Operation op;
    op.kind = kind;
    return op;
}

RectF toRectF(const PixelRect& a)
{
    return {static_cast<float>(a.x), static_cast<float>(a.y), static_cast<float>(a.width),
            static_cast<float>(a.height)};
}

Operation shape(Operation::Kind kind, const RectF& box)
{
    Operation op = of(kind);
    op.box = box;
    return op;
}

} // namespace

bool operator==(const Operation& a, const Operation& b) { return fields(a) == fields(b); }

std::string describe(const Operation& op)
{
    // snprintf stops at the buffer's end, so a long text gives a line cut to 255 bytes instead of
    // an overrun.
    char line[256];
    switch (op.kind)
    {
    case Operation::Kind::Line:
        std::snprintf(line, sizeof line, "line (%g, %g)-(%g, %g) pen %08X w %g", op.from.x, op.from.y, op.to.x, op.to.y,
                      op.pen.color, op.pen.width);
        return line;
    case Operation::Kind::Arc:
        std::snprintf(line, sizeof line, "arc (%g, %g, %g, %g) from %g by %g pen %08X w %g", op.box.x, op.box.y,
                      op.box.width, op.box.height, op.startDegrees, op.sweepDegrees, op.pen.color, op.pen.width);
        return line;
    case Operation::Kind::DrawEllipse:
        std::snprintf(line, sizeof line, "ellipse outline (%g, %g, %g, %g) pen %08X w %g", op.box.x, op.box.y,
                      op.box.width, op.box.height, op.pen.color, op.pen.width);
        return line;
    case Operation::Kind::Image:
        std::snprintf(line, sizeof line, "image (%g, %g, %g, %g)", op.box.x, op.box.y, op.box.width, op.box.height);
        return line;
    case Operation::Kind::Clip:
        std::snprintf(line, sizeof line, "clip (%g, %g, %g, %g)", op.box.x, op.box.y, op.box.width, op.box.height);
        return line;
    case Operation::Kind::Unclip: return "unclip";
    case Operation::Kind::CopyLayer:
        std::snprintf(line, sizeof line, "copy layer (%g, %g, %g, %g)", op.box.x, op.box.y, op.box.width,
                      op.box.height);
        return line;
    case Operation::Kind::Text:
        // The temporary strings from toUtf8 live until the end of this whole statement, so their
        // c_str pointers hold during the call.
        std::snprintf(line, sizeof line, "text \"%s\" (%d, %d, %d, %d) %s %d%s %08X %s",
                      toUtf8(op.text.c_str()).c_str(), op.textBox.left, op.textBox.top, op.textBox.right,
                      op.textBox.bottom, toUtf8(op.face.c_str()).c_str(), op.pixelHeight, op.bold ? " bold" : "",
                      op.color, op.align == Align::Centre ? "centred" : "left");
        return line;
    // Covers the two fills. Both brush colours are printed whatever the brush's kind, while its
    // points are left out.
    default:
        std::snprintf(line, sizeof line, "%s (%g, %g, %g, %g) brush %08X..%08X",
                      op.kind == Operation::Kind::FillRectangle ? "fill rectangle" : "fill ellipse", op.box.x, op.box.y,
                      op.box.width, op.box.height, op.brush.color1, op.brush.color2);
        return line;
    }
}

void RecordingCanvas::fillRectangle(const RectF& rect, const Brush& brush)
{
    Operation op = shape(Operation::Kind::FillRectangle, rect);
    op.brush = brush;
    operations.push_back(op);
}

void RecordingCanvas::fillEllipse(const RectF& box, const Brush& brush)
{
    Operation op = shape(Operation::Kind::FillEllipse, box);
    op.brush = brush;
    operations.push_back(op);
}

void RecordingCanvas::drawEllipse(const RectF& box, const Pen& pen)
{
    Operation op = shape(Operation::Kind::DrawEllipse, box);
    op.pen = pen;
    operations.push_back(op);
}

void RecordingCanvas::drawLine(PointF from, PointF to, const Pen& pen)
{
    Operation op = of(Operation::Kind::Line);
    op.from = from;
    op.to = to;
    op.pen = pen;
    operations.push_back(op);
}

void RecordingCanvas::drawArc(const RectF& box, float startDegrees, float sweepDegrees, const Pen& pen)
{
    Operation op = shape(Operation::Kind::Arc, box);
    op.startDegrees = startDegrees;
    op.sweepDegrees = sweepDegrees;
    op.pen = pen;
    operations.push_back(op);
}

std::unique_ptr<Image> RecordingCanvas::createImage(const std::uint32_t* pixels, int width, int height)
{
    // Counts creations, since making an image leaves no entry in operations.
    ++imagesCreated;
    // The image keeps the pointer and copies no pixels, so the caller's buffer must stay alive for
    // as long as they are read through it.
    return std::make_unique<RecordedImage>(pixels, width, height);
}

void RecordingCanvas::drawImage(const Image& image, int x, int y)
{
    // The size is known only for images made by a recording canvas; another kind of Image is
    // recorded with size 0 x 0.
    const auto* recorded = dynamic_cast<const RecordedImage*>(&image);
    const int width = recorded ? recorded->width : 0, height = recorded ? recorded->height : 0;
    Operation op = shape(Operation::Kind::Image, {static_cast<float>(x), static_cast<float>(y),
                                                  static_cast<float>(width), static_cast<float>(height)});
    // Only the address is kept. The image may be gone by the time the list is examined, and
    // neither the comparison nor describe follows the pointer.
    op.image = &image;
    operations.push_back(op);
}

std::unique_ptr<Layer> RecordingCanvas::createLayer()
{
    // The layer records at this canvas's scale into its own list. Its canvas is built with layers
    // off, so it returns null when asked for a layer itself.
    return makesLayers ? std::make_unique<RecordedLayer>(scale()) : nullptr;
}

void RecordingCanvas::copyLayer(const Layer& layer, const PixelRect& deviceArea)
{
    Operation op = shape(Operation::Kind::CopyLayer, toRectF(deviceArea));
    // As with images, the address identifies the layer; what was drawn into it stays in the
    // layer's own operations.
    op.layer = &layer;
    operations.push_back(op);
}

void RecordingCanvas::drawText(const wchar_t* text, const TextBox& box, const Font& font, Argb color, Align align)
{
    Operation op = of(Operation::Kind::Text);
    // The characters are copied into the operation, so the caller's string may change or go
    // afterwards. It must not be null.
    op.text = text;
    op.textBox = box;
    op.face = font.face;
    op.pixelHeight = font.pixelHeight;
    op.bold = font.bold;
    op.color = color;
    op.align = align;
    operations.push_back(op);
}

void RecordingCanvas::clip(const PixelRect& deviceArea)
{
    // A clip is just another entry: shapes outside it are still recorded, whole.
    operations.push_back(shape(Operation::Kind::Clip, toRectF(deviceArea)));
}

void RecordingCanvas::unclip() { operations.push_back(of(Operation::Kind::Unclip)); }

} // namespace Hardware
