// UTF-16 host strings as std::string, for readable assertions on ASCII texts.
#pragma once

#include "pluginterfaces/base/ftypes.h"

#include <string>

namespace testhost {

inline std::string ascii(const Steinberg::char16* s, std::size_t max = 128)
{
    std::string out;
    for (std::size_t i = 0; i < max && s[i]; ++i)
        out += s[i] < 128 ? static_cast<char>(s[i]) : '?';
    return out;
}

} // namespace testhost
