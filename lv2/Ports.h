// The LV2 plug-ins' ports, as both the binary and its Turtle read them: one input control port per
// parameter in the table's order and units, the meter, then the audio. Control values arrive in
// plain units; these rules turn them into the normalized values every other layer works with.
#pragma once

#include "params/Identity.h"
#include "params/Mini.h"

#include <cstdint>

namespace lv2port {

// Stable identifiers of the two plug-ins, one per channel layout.
constexpr const char* stereoUri = KALMORO_LV2_URI;
constexpr const char* monoUri = KALMORO_LV2_URI "-mono";

// Port indices: the parameters first, by ParamId, so both plug-ins share them.
constexpr std::uint32_t firstParam = 0;
constexpr std::uint32_t meter = paramCount;
constexpr std::uint32_t firstAudio = meter + 1; // inputs, then outputs

// Each plug-in's panel (the same X11 UI binary serves both).
constexpr const char* stereoUiUri = KALMORO_LV2_URI "#ui";
constexpr const char* monoUiUri = KALMORO_LV2_URI "-mono#ui";

struct Layout
{
    const char* uri;
    const char* uiUri;
    const char* name; // as hosts list the plug-in
    int channels;     // per direction
};
constexpr Layout stereo{stereoUri, stereoUiUri, KALMORO_NAME, 2};
constexpr Layout mono{monoUri, monoUiUri, KALMORO_NAME " Mono", 1};

constexpr std::uint32_t audioIn(const Layout&, int channel) { return firstAudio + static_cast<std::uint32_t>(channel); }
constexpr std::uint32_t audioOut(const Layout& l, int channel)
{
    return firstAudio + static_cast<std::uint32_t>(l.channels + channel);
}
// After the audio, the atom ports that carry the panel's look and size (lv2/EditorSetting.h):
// messages from the UI in, and to it out.
constexpr std::uint32_t control(const Layout& l) { return audioOut(l, l.channels); }
constexpr std::uint32_t notify(const Layout& l) { return control(l) + 1; }
constexpr std::uint32_t portCount(const Layout& l) { return notify(l) + 1; }

// The normalized value a port's plain value gives, before the engine cleans and snaps it.
// Bypass is the host's "enabled" port (lv2:designation lv2:enabled), its inverse: 1 processes,
// 0 bypasses. As for every LV2 toggle, a value above 0 is on; NaN is on too, as NaN is Bypass off.
double normalized(std::uint32_t id, float plain);

// The port's plain value for a normalized value: what its default and the presets hold.
float plain(std::uint32_t id, double normalizedValue);

} // namespace lv2port
