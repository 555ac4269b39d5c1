// What an open panel asks of the plug-in format that shows it, and all it tells that format: the
// values to show, the user's edits, a new look or size to keep, and the host's menu. Each format's
// view implements it once (the VST 3 view over its controller, the LV2 UI over its host's ports);
// the window's own needs (the mouse, repaints) stay with the panel session.
#pragma once

#include <cstdint>

class PanelHost
{
public:
    using ParamID = std::uint32_t;

    virtual double value(ParamID id) = 0; // normalized, IDs 0 to 10, as the format has it now
    virtual double meter() = 0;
    // The user's edits, each step of a gesture between its begin and its end. An edit's value
    // is cleaned already; the format keeps it as its own, so the next frame shows it, and passes
    // it on once.
    virtual void beginEdit(ParamID id) = 0;
    virtual void edit(ParamID id, double value) = 0;
    virtual void endEdit(ParamID id) = 0;
    // The user chose another look or size (the panel's setting holds it), which the host's
    // project keeps.
    virtual void lookOrSizeChanged() = 0;
    // The user asked for the host's menu of the control of `id`, at the window's device pixel
    // (x, y). A format whose hosts have none does nothing.
    virtual void contextMenu(ParamID id, int x, int y) = 0;

    virtual ~PanelHost() = default;
};
