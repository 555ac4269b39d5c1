// The module boundary: no exception may reach the host. Entry points whose work can throw
// (allocation of buses, parameters, factory entries, the editor, its window and its frames) run
// that work through withoutExceptions and answer with a result code instead.
#pragma once

#include "pluginterfaces/base/funknown.h"
#include "pluginterfaces/vst/ivstmessage.h"

#include <type_traits>

template <typename Work>
std::invoke_result_t<Work&> withoutExceptions(std::invoke_result_t<Work&> failure, Work&& work) noexcept
{
    try
    {
        return work();
    }
    catch (...)
    {
        return failure;
    }
}

// For a call that answers nothing (a run loop's or a window's callback): a failure is dropped,
// and the next call tries again.
template <typename Work> void withoutExceptions(Work&& work) noexcept
{
    try
    {
        work();
    }
    catch (...)
    {}
}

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
