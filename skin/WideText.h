// Conversions between the panel's wide strings and UTF-8. wchar_t is UTF-16 on Windows and
// UTF-32 elsewhere; both are handled, and anything malformed becomes U+FFFD.
#pragma once

#include <cstddef>
#include <string>

namespace Hardware {

std::string toUtf8(const wchar_t* text);
// At most maxChars wide characters.
std::wstring fromUtf8(const char* text, std::size_t maxChars);

} // namespace Hardware
