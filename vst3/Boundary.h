// The VST 3 module's boundary: no exception may reach the host. Entry points whose work can throw
// (allocation of buses, parameters, factory entries, the editor, its window and its frames) run
// that work through withoutExceptions and answer with a result code instead.
#pragma once

#include "common/NoThrow.h"

#include "pluginterfaces/base/funknown.h"
#include "pluginterfaces/vst/ivstmessage.h"

// IConnectionPoint::notify for both classes. The SDK's ComponentBase::notify reads a text
// message's attribute list without asking whether there is one, and converts the text to UTF-8
// with a conversion that on Linux throws (and leaks) on a lone surrogate, only to hand the text
// to receiveText, which neither class uses. This answers as the base answers, without the
// conversion: a text message whose text can be read is taken, every other message is not.
inline Steinberg::tresult answerMessage(Steinberg::Vst::IMessage* message)
{
    using namespace Steinberg;
    if (!message)
        return kInvalidArgument;
    Vst::IAttributeList* attributes = message->getAttributes();
    Vst::TChar text[256];
    if (!FIDStringsEqual(message->getMessageID(), "TextMessage") || !attributes ||
        attributes->getString("Text", text, sizeof text) != kResultOk)
        return kResultFalse;
    return kResultOk;
}
