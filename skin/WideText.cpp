/*
 * Converts between wide strings and UTF-8 one code point at a time. toUtf8 joins surrogate pairs
 * where wchar_t has 16 bits and encodes through appendUtf8; fromUtf8 decodes through decodeUtf8
 * and splits large code points into pairs again. Both expect a non-null, zero-terminated string.
 */
#include "skin/WideText.h"

namespace Hardware {

namespace {

constexpr char32_t replacement = 0xFFFD;
constexpr bool utf16 = sizeof(wchar_t) == 2;

bool isHighSurrogate(char32_t c) { return c >= 0xD800 && c <= 0xDBFF; }
bool isLowSurrogate(char32_t c) { return c >= 0xDC00 && c <= 0xDFFF; }

void appendUtf8(std::string& out, char32_t c)
{
    // Catches unpaired surrogates and values past the end of Unicode, neither of which UTF-8 can
    // carry.
    if (c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF))
        c = replacement;
    if (c < 0x80)
        out += static_cast<char>(c);
    else if (c < 0x800)
    {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
    else if (c < 0x10000)
    {
        // For example U+20AC becomes E2 82 AC: the top 4 bits, then two groups of 6.
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
    else
    {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

// Decodes one character starting at s, moving s past it.
char32_t decodeUtf8(const unsigned char*& s)
{
    const unsigned char lead = *s++;
    int more = 0;
    char32_t c = lead;
    // Two-byte forms need no limit, because leads C0 and C1, which could only be overlong, are
    // already refused below.
    char32_t smallest = 0; // anything below is an overlong form
    if (lead >= 0xF0 && lead <= 0xF4)
        more = 3, c = lead & 0x07, smallest = 0x10000;
    else if (lead >= 0xE0 && lead <= 0xEF)
        more = 2, c = lead & 0x0F, smallest = 0x800;
    else if (lead >= 0xC2 && lead <= 0xDF)
        more = 1, c = lead & 0x1F;
    else if (lead >= 0x80)
        return replacement;
    for (; more > 0; --more)
    {
        if ((*s & 0xC0) != 0x80)
            return replacement; // the terminator or a new lead: left for the next call
        c = c << 6 | (*s++ & 0x3F);
    }
    // E0 80 80, for example, decodes to 0, which is below 0x800 and so is replaced.
    return c < smallest ? replacement : c;
}

} // namespace

std::string toUtf8(const wchar_t* text)
{
    std::string out;
    for (const wchar_t* p = text; *p != 0; ++p)
    {
        char32_t c = static_cast<char32_t>(*p);
        // Reading p[1] is within the string, as it is the terminator at worst. D83D DE00 gives
        // 0x10000 + 0xF400 + 0x200 = 0x1F600, and ++p skips the second half.
        if (utf16 && isHighSurrogate(c) && isLowSurrogate(static_cast<char32_t>(p[1])))
            c = 0x10000 + ((c - 0xD800) << 10) + (static_cast<char32_t>(*++p) - 0xDC00);
        appendUtf8(out, c);
    }
    return out;
}

std::wstring fromUtf8(const char* text, std::size_t maxChars)
{
    std::wstring out;
    const auto* s = reinterpret_cast<const unsigned char*>(text);
    while (*s != 0)
    {
        char32_t c = decodeUtf8(s);
        // Three bytes can still spell a surrogate: ED A0 80 decodes to D800.
        if (c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF))
            c = replacement;
        const std::size_t units = utf16 && c >= 0x10000 ? 2 : 1;
        // Both halves of a pair must fit, so the limit never leaves half a character at the end.
        if (out.size() + units > maxChars)
            break;
        if (units == 2)
        {
            out += static_cast<wchar_t>(0xD800 + ((c - 0x10000) >> 10));
            out += static_cast<wchar_t>(0xDC00 + ((c - 0x10000) & 0x3FF));
        }
        else
            out += static_cast<wchar_t>(c);
    }
    return out;
}

} // namespace Hardware
