// The message the controller sends its processor, through the connection point the host wires
// between them, for each parameter value it learns from the editor or the host. A host calls
// process only while the plug-in is active and processing, so a value set at any other time
// reaches the processor, and with it the state the host saves, only this way.
//
//   message ID "KalmoroEdit"
//   attribute "id"     int     the parameter ID, 0..10
//   attribute "value"  float   the normalized value, cleaned again by the processor
#pragma once

#include "pluginterfaces/vst/ivstmessage.h"
#include "pluginterfaces/vst/vsttypes.h"

namespace EditMessage {

constexpr const char* messageId = "KalmoroEdit";
constexpr const char* idKey = "id";
constexpr const char* valueKey = "value";

} // namespace EditMessage

struct ParamEdit
{
    Steinberg::Vst::ParamID id;
    Steinberg::Vst::ParamValue value;
};

// False when the message cannot hold it (no attribute list, or the list refuses a value).
bool writeEditMessage(Steinberg::Vst::IMessage& message, const ParamEdit& edit);

bool isEditMessage(Steinberg::Vst::IMessage& message);

// An edit message that names a parameter (ID 0..10) and carries a value; the value is passed on
// as sent, a NaN included. False for anything else, `edit` then untouched.
bool readEditMessage(Steinberg::Vst::IMessage& message, ParamEdit& edit);
