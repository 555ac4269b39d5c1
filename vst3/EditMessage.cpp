/*
 * Packs a parameter edit into a host message and unpacks it again, using the message ID to tell
 * edits from other messages.
 */
#include "vst3/EditMessage.h"

#include "params/Mini.h"

using namespace Steinberg;
using namespace Steinberg::Vst;

bool writeEditMessage(IMessage& message, const ParamEdit& edit)
{
    message.setMessageID(EditMessage::messageId);
    IAttributeList* attributes = message.getAttributes();
    return attributes && attributes->setInt(EditMessage::idKey, edit.id) == kResultOk &&
           attributes->setFloat(EditMessage::valueKey, edit.value) == kResultOk;
}

bool isEditMessage(IMessage& message) { return FIDStringsEqual(message.getMessageID(), EditMessage::messageId); }

bool readEditMessage(IMessage& message, ParamEdit& edit)
{
    IAttributeList* attributes = isEditMessage(message) ? message.getAttributes() : nullptr;
    int64 id = -1;
    double value = 0.0;
    // The range is checked while the number is still 64 bits wide, since the cast to ParamID would
    // turn 4294967296 into 0.
    if (!attributes || attributes->getInt(EditMessage::idKey, id) != kResultOk || id < 0 || id >= paramCount ||
        attributes->getFloat(EditMessage::valueKey, value) != kResultOk)
        return false;
    edit = {static_cast<ParamID>(id), value};
    return true;
}
