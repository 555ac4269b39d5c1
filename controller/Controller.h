// The edit controller: lists the parameters to the host, shows and parses their values as
// text, follows the processor's saved state and keeps the editor's look in the project. Every
// value it learns from the editor or the host it also tells the processor, through the
// connection point the host wires between them (see vst3/EditMessage.h).
#pragma once

#include "vst3/ControllerState.h"

#include "public.sdk/source/vst/vsteditcontroller.h"

#include <memory>

namespace Hardware {
class Skin;
}

class Controller : public Steinberg::Vst::EditController
{
public:
    static Steinberg::FUnknown* create(void* context);

    // The editor's look and the size the user gave it (its zoom on top of the host's content
    // scale), saved with the controller state; the editor reads and writes it directly.
    Mini::PanelSetting panel;

    Steinberg::tresult PLUGIN_API initialize(Steinberg::FUnknown* context) SMTG_OVERRIDE;
    Steinberg::tresult PLUGIN_API setComponentState(Steinberg::IBStream* state) SMTG_OVERRIDE;
    Steinberg::tresult PLUGIN_API setState(Steinberg::IBStream* state) SMTG_OVERRIDE;
    Steinberg::tresult PLUGIN_API getState(Steinberg::IBStream* state) SMTG_OVERRIDE;
    Steinberg::tresult PLUGIN_API getParamStringByValue(Steinberg::Vst::ParamID id,
                                                        Steinberg::Vst::ParamValue valueNormalized,
                                                        Steinberg::Vst::String128 string) SMTG_OVERRIDE;
    Steinberg::tresult PLUGIN_API getParamValueByString(Steinberg::Vst::ParamID id, Steinberg::Vst::TChar* string,
                                                        Steinberg::Vst::ParamValue& valueNormalized) SMTG_OVERRIDE;
    Steinberg::Vst::ParamValue PLUGIN_API
    normalizedParamToPlain(Steinberg::Vst::ParamID id, Steinberg::Vst::ParamValue valueNormalized) SMTG_OVERRIDE;
    Steinberg::Vst::ParamValue PLUGIN_API plainParamToNormalized(Steinberg::Vst::ParamID id,
                                                                 Steinberg::Vst::ParamValue plainValue) SMTG_OVERRIDE;
    Steinberg::IPlugView* PLUGIN_API createView(Steinberg::FIDString name) SMTG_OVERRIDE;

    // Guards for arguments the SDK base classes take on trust.
    Steinberg::tresult PLUGIN_API queryInterface(const Steinberg::TUID iid, void** obj) SMTG_OVERRIDE;
    Steinberg::tresult PLUGIN_API getParameterInfo(Steinberg::int32 paramIndex,
                                                   Steinberg::Vst::ParameterInfo& info) SMTG_OVERRIDE;
    Steinberg::tresult PLUGIN_API notify(Steinberg::Vst::IMessage* message) SMTG_OVERRIDE;

    // A value from the host or the editor: kept, cleaned, and told to the processor.
    Steinberg::tresult PLUGIN_API setParamNormalized(Steinberg::Vst::ParamID id,
                                                     Steinberg::Vst::ParamValue value) SMTG_OVERRIDE;
    // An edit of the editor: kept as the controller's value, so the editor shows it, told to the
    // processor once, and announced to the host.
    Steinberg::tresult performEdit(Steinberg::Vst::ParamID id, Steinberg::Vst::ParamValue value) SMTG_OVERRIDE;

    // The editor's painter once a view was made, else null: for tests.
    const Hardware::Skin* editorPainter() const { return panelPainter.get(); }

    OBJ_METHODS(Controller, EditController)

private:
    // The IDs whose texts this class writes and reads itself: the eleven, and the meter once
    // registered. Any other ID goes to the base, which refuses it.
    bool hasText(Steinberg::Vst::ParamID id);
    // Sends one of the eleven values to the connected processor; nothing for other IDs, and
    // nothing when the host offers no messages or nothing is connected.
    void tellProcessor(Steinberg::Vst::ParamID id, Steinberg::Vst::ParamValue value);

    // The editor's painter, made for the first view and kept for the ones after it, so that a
    // reopened editor finds the look's static layer drawn. It holds one look at one size at a
    // time, and goes with the controller (or the last view still open).
    std::shared_ptr<Hardware::Skin> panelPainter;
};
