// A plug-in's boundary with its host, in every format: no exception may reach the host. Entry
// points whose work can throw (allocation, mostly) run that work through withoutExceptions and
// answer with a result instead.
#pragma once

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
