// One frame of the panel: the look's static layer, back to front (background, title plate, look
// selector, the preset keys' bodies, the seven control columns, the switch row with the rocker's
// housing, the meter's face, footer, credit and screws), then the moving parts over it.
#include "params/ValueText.h"
#include "skin/Geometry.h"
#include "skin/Layout.h"
#include "skin/MovingParts.h"
#include "skin/PanelParts.h"
#include "skin/Skin.h"
#include "skin/WideText.h"

#include <array>

namespace Hardware {

namespace {

const wchar_t* const arial = L"Arial";
const wchar_t* const consolas = L"Consolas";

// A fixed text of the panel, in a palette role's colour.
struct Label
{
    const wchar_t* text;
    float left, top, width, height;
    int size;
    Argb Palette::*ink;
    bool bold;
    bool centred;
};

void draw(Canvas& g, const Label& l, const Palette& palette)
{
    Skin::text(g, l.text, l.left, l.top, l.width, l.height, l.size, palette.*l.ink, l.bold, l.centred, arial);
}

constexpr bool boldWeight = true, normalWeight = false;
constexpr float readoutEdgeWidth = 0.8f; // the readout window's lower edge line
constexpr bool centreAligned = true, leftAligned = false;

// The shadow of the name sits one pixel below it.
constexpr std::array<Label, 5> titleLabels{{
    {L"KALMORO", 58, 26, 320, 43, 34, &Palette::titleShadow, boldWeight, leftAligned},
    {L"KALMORO", 58, 25, 320, 43, 34, &Palette::titleInk, boldWeight, leftAligned},
    {L"MODULATED VCF  /  ELECTRONIC WHO-WHO EFFECT", 60, 70, 449, 17, 9, &Palette::titleInk, normalWeight, leftAligned},
    {L"KM", 431, 31, 72, 28, 22, &Palette::titleInk, boldWeight, centreAligned}, // monogram
    {L"1984 / 1.0", 431, 57, 72, 14, 8, &Palette::titleInk, normalWeight, centreAligned},
}};

constexpr std::array<Label, 2> selectorHeadings{{
    {L"APPEARANCE", 600, 21, 170, 15, 9, &Palette::primaryInk, boldWeight, leftAligned},
    {L"VST EFFECT", 774, 21, 85, 15, 9, &Palette::secondaryInk, normalWeight, centreAligned},
}};
constexpr Label selectorFooter{
    L"FUNCTIONAL DIGITAL INTERPRETATION", 592, 83, 274, 14, 8, &Palette::secondaryInk, normalWeight, centreAligned};
constexpr std::array<const wchar_t*, 3> lookNames{{L"ORIGINAL", L"VINTAGE", L"SILVER"}};

struct Column
{
    const wchar_t* caption;
    const wchar_t* legend;
};
constexpr std::array<Column, Layout::columnCount> columns{{
    {L"RATE", L"P7 / BASE Hz"},
    {L"CENTRE", L"P5 + P11 / VCF"},
    {L"DEPTH", L"P9 / SWEEP"},
    {L"BLEND", L"P2 / DRY-WET"},
    {L"RESONANCE", L"DIGITAL Q *"},
    {L"INPUT", L"P1 / LEVEL"},
    {L"OUTPUT", L"P3 / GAIN"},
}};

// Captions over the switch keys, in the order of Layout::switchKeys.
constexpr std::array<const wchar_t*, Layout::switchKeys.size()> switchCaptions{
    {L"CONTROL MODE", L"WAVEFORM", L"RATE RANGE"}};
constexpr float switchCaptionTop = 379, switchCaptionHeight = 17;

// A switch key shows the name of its parameter's current position in capitals ("SAW UP"); the x
// of x1 and x10 is a multiplication sign, not a letter, and stays as it is.
std::wstring switchLabel(std::uint32_t id, double value)
{
    const char* name = Mini::positionName(id, value);
    std::wstring label;
    for (std::size_t i = 0; name[i] != '\0'; ++i)
    {
        const char c = name[i];
        const bool timesSign = c == 'x' && name[i + 1] >= '0' && name[i + 1] <= '9';
        label += static_cast<wchar_t>(c >= 'a' && c <= 'z' && !timesSign ? c - 'a' + 'A' : c);
    }
    return label;
}

constexpr std::array<Label, 2> footerLines{{
    {L"FREE-RUNNING LFO  /  SAVE SETTINGS WITH YOUR PROJECT", 42, 447, 490, 19, 9, &Palette::secondaryInk, normalWeight,
     leftAligned},
    {L"FUNCTIONAL MODEL  /  NOT A COMPONENT-LEVEL EMULATION", 42, 472, 490, 17, 8, &Palette::secondaryInk, normalWeight,
     leftAligned},
}};
constexpr Label creditLine{L"Dedicated to everyone who ever swept a filter by hand  \u00B7  "
                           L"Kalmoro, built in Malm\u00F6",
                           49,
                           521,
                           802,
                           20,
                           11,
                           &Palette::creditInk,
                           normalWeight,
                           centreAligned};

constexpr std::array<PointF, 2> plateScrews{{{49, 29}, {522, 85}}};
constexpr std::array<PointF, 4> cornerScrews{{{34, 12}, {34, 548}, {866, 12}, {866, 548}}};

// A brushed plate with a drop shadow, lit along its top edge.
void titlePlate(Canvas& g, const Palette& palette)
{
    g.fillRectangle({42, 23, 492, 76}, solid(0x46000000));
    fillVertical(g, {40, 20, 492, 75}, palette.plate);
    drawRule(g, {41, 21}, {531, 21}, palette.plateTopEdge);
    drawRule(g, {41, 94}, {531, 94}, 0x91030F13);
    for (int y = 22; y <= 91; y += 3)
        drawRule(g, {42, static_cast<float>(y)}, {531, static_cast<float>(y)}, palette.plateBrushing, 0.5f);
}

// The parameter's value text ("%.2f %s" of the plain value and its unit); a value outside 0..1
// shows the end of the range.
std::wstring readout(int k, double value)
{
    const Mini::ValueText text = Mini::valueText(static_cast<std::uint32_t>(k), value);
    return fromUtf8(text.data(), text.size());
}

float controlCentreX(int k) { return static_cast<float>(Layout::columnLeft(k) + Layout::controlOffsetX); }

// Caption, legend, groove, and the knob or fader without its moving part.
void columnBody(Canvas& g, int k, int appearance, const Palette& palette)
{
    const float x0 = static_cast<float>(Layout::columnLeft(k));
    const float width = Layout::columnWidth;
    constexpr float captionTop = Layout::captionTop;
    Skin::text(g, columns[k].caption, x0, captionTop + 1, width, 21, 10, palette.captionShadow, boldWeight,
               centreAligned, arial);
    Skin::text(g, columns[k].caption, x0, captionTop, width, 21, 10, palette.primaryInk, boldWeight, centreAligned,
               arial);
    Skin::text(g, columns[k].legend, x0, 216, width, 15, 8, palette.secondaryInk, normalWeight, centreAligned, arial);
    // Grooves set the rate column and the output column apart.
    if (k == 0 || k == Layout::columnCount - 1)
    {
        drawRule(g, {x0 - 5, 192}, {x0 - 5, 365}, 0x37000000);
        drawRule(g, {x0 - 4, 192}, {x0 - 4, 365}, 0x14FFFFFF);
    }
    if (hasFaders(appearance))
        drawFaderSlot(g, controlCentreX(k), Layout::faderTop, palette.secondaryInk);
    else
        drawKnobBody(g, controlCentreX(k), Layout::knobCentreY, appearance, palette.secondaryInk);
}

// The value passes unclamped: a value outside 0..1 turns the pointer or moves the handle past
// the end of its scale.
void columnControl(Canvas& g, int k, int appearance, double value, const Palette& palette)
{
    if (hasFaders(appearance))
        drawFaderHandle(g, controlCentreX(k), Layout::faderTop, value, palette.accent);
    else
        drawKnobPointer(g, controlCentreX(k), Layout::knobCentreY, value, palette.accent);
}

// The window is drawn with its text: a fader's handle near 0 reaches into it from above, and the
// window covers it there.
void columnReadout(Canvas& g, int k, double value, const Palette& palette)
{
    const RectF w = Layout::readoutWindow(k);
    g.fillRectangle(w, solid(0xFF081215));
    drawRule(g, {w.x, w.y + w.height}, {w.x + w.width, w.y + w.height}, palette.readoutLowerEdge, readoutEdgeWidth);
    fillVertical(g, {w.x + 2, w.y + 2, w.width - 4, 20}, 0xFF0E1E20, 0xFF1F302D);
    fillVertical(g, {w.x + 3, w.y + 3, w.width - 6, 8}, 0x1883A593, 0x0018302B); // glass highlight
    Skin::text(g, readout(k, value).c_str(), w.x, w.y + 1, w.width, 23, 11, palette.readoutInk, normalWeight,
               centreAligned, consolas);
}

// The dividing rule, the captions and the keys' bodies; the labels move.
void switchRowBody(Canvas& g, int appearance, const Palette& palette)
{
    drawRule(g, {41, 384}, {690, 384}, 0x5F000000);
    drawRule(g, {41, 385}, {690, 385}, 0x19FFFFFF);
    for (std::size_t i = 0; i < Layout::switchKeys.size(); ++i)
        Skin::text(g, switchCaptions[i], static_cast<float>(Layout::switchKeys[i].left), switchCaptionTop,
                   static_cast<float>(Layout::switchKeys[i].width), switchCaptionHeight, 9, palette.secondaryInk,
                   boldWeight, centreAligned, arial);
    for (const Layout::SwitchKey& key : Layout::switchKeys)
        drawKeyBody(g, static_cast<float>(key.left), Layout::switchTop, static_cast<float>(key.width), appearance);
}

void creditStrip(Canvas& g, const Palette& palette)
{
    fillVertical(g, {40, 517, 820, 29}, palette.creditStrip);
    drawRule(g, {40, 517}, {860, 517}, 0x50000000);
    drawRule(g, {40, 546}, {860, 546}, 0x2DFFFFFF);
    draw(g, creditLine, palette);
}

// Everything but the background that no value moves, back to front.
void drawStaticParts(Canvas& g, int appearance)
{
    const Palette& palette = paletteOf(appearance);

    // Edges where the face meets the cheeks: lit on the left, shaded on the right.
    drawRule(g, {25, 5}, {25, 554}, 0x3CDEE1CA);
    drawRule(g, {874, 5}, {874, 554}, 0x96000000);

    titlePlate(g, palette);
    for (const Label& l : titleLabels)
        draw(g, l, palette);
    for (const PointF& s : plateScrews)
        drawScrew(g, s.x, s.y, palette);

    for (const Label& l : selectorHeadings)
        draw(g, l, palette);
    for (int i = 0; i < static_cast<int>(lookNames.size()); ++i)
        Skin::key(g, static_cast<float>(Layout::selectorKeyLeft(i)), Layout::selectorTop, Layout::selectorKeyWidth,
                  lookNames[i], i == appearance, appearance);
    draw(g, selectorFooter, palette);

    drawRule(g, {40, 112}, {859, 112}, 0x64000000);
    drawRule(g, {40, 113}, {859, 113}, 0x14FFFFFF);

    for (int j = 0; j < Layout::presetKeyCount; ++j)
        drawKeyBody(g, static_cast<float>(Layout::presetKeyLeft(j)), Layout::presetTop, Layout::presetKeyWidth,
                    appearance);
    for (int k = 0; k < Layout::columnCount; ++k)
        columnBody(g, k, appearance, palette);
    switchRowBody(g, appearance, palette);
    drawRockerHousing(g, palette.primaryInk);
    drawMeterFace(g);

    for (const Label& l : footerLines)
        draw(g, l, palette);
    creditStrip(g, palette);
    for (const PointF& s : cornerScrews)
        drawScrew(g, s.x, s.y, palette);
}

// What the moving parts draw from.
struct Frame
{
    int appearance;
    const Palette& palette;
    const ParamValues& values;
    double meter;
    const PresetKeys& presetKeys;
};

void drawMovingPart(Canvas& g, const MovingPart& part, const Frame& f)
{
    const int i = part.index;
    switch (part.kind)
    {
    case MovingPart::Kind::PresetKey:
        drawKeyFace(g, static_cast<float>(Layout::presetKeyLeft(i)), Layout::presetTop, Layout::presetKeyWidth,
                    f.presetKeys.titles[i], i == f.presetKeys.lit, f.appearance);
        break;
    case MovingPart::Kind::Control: columnControl(g, i, f.appearance, f.values[i], f.palette); break;
    case MovingPart::Kind::Readout: columnReadout(g, i, f.values[i], f.palette); break;
    case MovingPart::Kind::SwitchKey:
    {
        const Layout::SwitchKey& key = Layout::switchKeys[i];
        drawKeyFace(g, static_cast<float>(key.left), Layout::switchTop, static_cast<float>(key.width),
                    switchLabel(key.id, f.values[key.id]).c_str(), false, f.appearance);
        break;
    }
    case MovingPart::Kind::Rocker:
        // Bypass off means the effect is processing: the rocker reads ON.
        drawRockerSwitch(g, !Mini::isOn(f.values[Mini::Bypass]), f.appearance, f.palette.primaryInk);
        break;
    case MovingPart::Kind::Needle: drawMeterNeedle(g, f.meter); break;
    }
}

} // namespace

RectF readoutBounds(int k)
{
    const RectF w = Layout::readoutWindow(k);
    return {w.x, w.y, w.width, w.height + readoutEdgeWidth / 2};
}

void Skin::paintStatic(Canvas& g, int appearance)
{
    if (bitmapDue || g.scale() != imageScale)
        makeBackgroundImage(g);
    if (backgroundBitmap)
        g.drawImage(*backgroundBitmap, 0, 0);
    drawStaticParts(g, appearance);
}

void Skin::paint(Canvas& g, int appearance, const ParamValues& values, double meter, const PresetKeys& presetKeys)
{
    paint(g, appearance, values, meter, presetKeys, {0, 0, g.scale().width(), g.scale().height()});
}

void Skin::paint(Canvas& g, int appearance, const ParamValues& values, double meter, const PresetKeys& presetKeys,
                 const PixelRect& area)
{
    background(appearance);
    const PixelRect panel{0, 0, g.scale().width(), g.scale().height()};
    const bool partial = !contains(area, panel);
    if (partial)
        g.clip(area);
    if (const Layer* held = staticLayer(g))
        g.copyLayer(*held, area);
    else
        paintStatic(g, appearance);
    const Frame frame{appearance, paletteOf(appearance), values, meter, presetKeys};
    for (const MovingPart& part : movingParts)
        if (!partial || meet(Hardware::area(part, appearance, g.scale()), area))
            drawMovingPart(g, part, frame);
    if (partial)
        g.unclip();
}

} // namespace Hardware
