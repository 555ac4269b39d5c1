// The switches: rectangular push keys with a caption (and a lamp line when lit), and the bypass
// rocker with its status lamp.
#include "skin/Geometry.h"
#include "skin/Layout.h"
#include "skin/Palette.h"
#include "skin/PanelParts.h"
#include "skin/Skin.h"

#include <array>

namespace Hardware {

namespace {

const wchar_t* const arial = L"Arial";

// Face and well follow the look. The top highlight and the unlit caption are light only on the
// dark ORIGINAL face, tested as appearance 0 itself: other values take the light-face pair.
struct KeyColours
{
    Gradient face;
    Argb well; // top of the pressed well
};
constexpr std::array<KeyColours, 3> keyColours{{
    {{0xFF41525A, 0xFF1C2930}, 0xFF2B474E},
    {{0xFFCCC29B, 0xFF817856}, 0xFF635E3F},
    {{0xFFE3EAEC, 0xFF80949E}, 0xFF2B474E},
}};
constexpr Argb darkFaceHighlight = 0xFF6F828B, lightFaceHighlight = 0xFFF9F1D5;
constexpr Argb darkFaceCaption = 0xFFDBE2DE, lightFaceCaption = 0xFF27302B;
constexpr Argb litCaption = 0xFFF1DCA7;
constexpr Argb lampLine = 0xFFDAAE51;

// The rocker sits at a fixed place: its housing where the layout puts it, the status lamp centred
// at (801, 411).
struct Paddle
{
    RectF rect;
    Gradient shade;
};
struct RockerState
{
    Paddle left, right; // "O" and "I": the pressed side is short and dark
};
constexpr RockerState rockerOn{{{725, 400, 24, 24}, {0xFF121A1C, 0xFF252C2B}},
                               {{750, 399, 24, 27}, {0xFF7B887A, 0xFF202C2A}}};
constexpr RockerState rockerOff{{{725, 399, 24, 27}, {0xFF788279, 0xFF252C2B}},
                                {{750, 400, 24, 24}, {0xFF1B2422, 0xFF202C2A}}};
constexpr float lampX = 801, lampY = 411;
constexpr Gradient amberLamp{0xFFFFDF79, 0xFFCF6010};
constexpr Gradient greenLamp{0xFFB9FFA1, 0xFF187736};
constexpr Gradient darkLamp{0xFF4C4524, 0xFF1A1E17};
constexpr TextBox stateWordBox{810, 398, 858, 426};

// Rocker texts are given by their box edges (left, top, right, bottom).
void boxText(Canvas& g, const wchar_t* str, const TextBox& b, int size, Argb color)
{
    Skin::text(g, str, static_cast<float>(b.left), static_cast<float>(b.top), static_cast<float>(b.right - b.left),
               static_cast<float>(b.bottom - b.top), size, color, true, true, arial);
}

} // namespace

// Frame, shadow and face: the same for a lit key and an unlit one.
void drawKeyBody(Canvas& g, float left, float top, float width, int appearance)
{
    const KeyColours& colours = keyColours[lookOf(appearance)];
    const bool darkFace = appearance == Mini::Original;
    const float x = left, y = top, w = width;
    constexpr float h = Layout::keyHeight;

    g.fillRectangle({x - 1, y - 1, w + 2, h + 4}, solid(0xFF091012));
    g.fillRectangle({x + 1, y + 3, w, h + 1}, solid(0x50000000));
    fillVertical(g, {x, y, w, h}, colours.face);
    g.drawLine({x + 1, y + 1}, {x + w - 1, y + 1}, {darkFace ? darkFaceHighlight : lightFaceHighlight, 1});
    g.drawLine({x + 1, y + h - 1}, {x + w - 1, y + h - 1}, {0xFF0F1A1D, 1});
}

// The caption, and when lit the pressed well and the lamp line under it.
void drawKeyFace(Canvas& g, float left, float top, float width, const wchar_t* label, bool lit, int appearance)
{
    const KeyColours& colours = keyColours[lookOf(appearance)];
    const bool darkFace = appearance == Mini::Original;
    const float x = left, y = top, w = width;
    constexpr float h = Layout::keyHeight;

    if (lit)
    {
        fillVertical(g, {x + 2, y + 2, w - 4, h - 4}, {colours.well, 0xFF122226});
        g.drawLine({x + 4, y + h - 4}, {x + w - 4, y + h - 4}, {lampLine, 1.8f});
    }
    Skin::text(g, label, x, y, w, h - 2, 10,
               lit        ? litCaption
               : darkFace ? darkFaceCaption
                          : lightFaceCaption,
               true, true, arial);
}

RectF keyFaceBounds(float left, float top, float width) { return {left, top, width, Layout::keyHeight}; }

void Skin::key(Canvas& g, float left, float top, float width, const wchar_t* label, bool lit, int appearance)
{
    drawKeyBody(g, left, top, width, appearance);
    drawKeyFace(g, left, top, width, label, lit, appearance);
}

// The caption and the switch's housing, bezel and well.
void drawRockerHousing(Canvas& g, Argb labelColor)
{
    const RectF& housing = Layout::rockerHousing;
    boxText(g, L"PROCESS", {Layout::rockerLeft, 374, Layout::rockerRight, 390}, 9, labelColor);
    g.fillRectangle(housing, solid(0xFF080F10));
    fillVertical(g, {housing.x + 1, housing.y + 1, housing.width - 2, housing.height - 2}, {0xFF879595, 0xFF161F21});
    fillVertical(g, {723, 398, 53, 29}, {0xFF151F22, 0xFF495555});
}

// The paddles, the lamp and the state word, which the switch's position sets.
void drawRockerSwitch(Canvas& g, bool on, int appearance, Argb labelColor)
{
    const RockerState& state = on ? rockerOn : rockerOff;

    fillVertical(g, state.left.rect, state.left.shade);
    fillVertical(g, state.right.rect, state.right.shade);
    g.drawLine({749, 399}, {749, 425}, {0xFF050A09, 1.5f});
    boxText(g, L"O", {725, 400, 748, 422}, 11, 0xFFB4C1B4);
    boxText(g, L"I", {750, 400, 773, 422}, 11, 0xFFDEE5CD);

    const bool amber = lookOf(appearance) == Mini::Vintage;
    if (on)
        for (int n = 9; n >= 4; --n)
            g.fillEllipse(circleBox(lampX, lampY, static_cast<float>(n)), solid(amber ? 0x08F5A037 : 0x0864EB8C));
    const RectF bezel{796.5f, 406.5f, 9, 9};
    g.fillEllipse(bezel, diagonalGradient(bezel, 0xFF0C1312, 0xFF8A9690));
    const RectF lamp{798, 408, 6, 6};
    const Gradient& glow = on ? (amber ? amberLamp : greenLamp) : darkLamp;
    g.fillEllipse(lamp, diagonalGradient(lamp, glow.top, glow.bottom));
    if (on)
    {
        const RectF glint{799.1f, 409, 2.6f, 1.8f};
        g.fillEllipse(glint, diagonalGradient(glint, 0xFFFFFFDA, 0xFFEFEEAB));
    }
    boxText(g, on ? L"ON" : L"BYPASS", stateWordBox, 10, labelColor);
}

// From the left paddle to the end of the state word, over the state word's height, which holds
// the paddles and the lamp's glow.
RectF rockerSwitchBounds()
{
    const float left = rockerOn.left.rect.x;
    return {left, static_cast<float>(stateWordBox.top), stateWordBox.right - left,
            static_cast<float>(stateWordBox.bottom - stateWordBox.top)};
}

void Skin::rocker(Canvas& g, bool on, int appearance, Argb labelColor)
{
    drawRockerHousing(g, labelColor);
    drawRockerSwitch(g, on, appearance, labelColor);
}

} // namespace Hardware
