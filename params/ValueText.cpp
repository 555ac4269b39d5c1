#include "params/ValueText.h"

#include "params/Mini.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>

// Numbers are written and read by the C locale's rules whatever locale the host has set for its
// own texts (a host that calls setlocale(LC_ALL, "") in a German desktop would otherwise see
// "1,20 oct", and "1.5" typed would read as 1): through to_chars and from_chars, which know no
// locale, rather than printf and strtod.
namespace {

// The C++ library of the WebAssembly build (libc++ 14) has no floating-point to_chars or
// from_chars. There the C library never leaves the C locale (nothing calls setlocale), so
// snprintf and strtod give the same texts and read the same numbers.
#if defined(__EMSCRIPTEN__)
#define KALMORO_FLOAT_CHARCONV 0
#else
#define KALMORO_FLOAT_CHARCONV 1
#endif

bool isCSpace(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

#if KALMORO_FLOAT_CHARCONV
// Whether a number from_chars found out of a double's range is too large rather than too small:
// whether its leading digit, with the exponent, stands at a non-negative power (of ten, or of
// two for a hexadecimal number, whose digits count four).
bool overflows(const char* first, const char* last, bool hexadecimal)
{
    int intDigits = 0, fractionDigits = 0, firstInt = -1, firstFraction = -1;
    bool fraction = false;
    const char* p = first;
    for (; p < last && *p != 'e' && *p != 'E' && *p != 'p' && *p != 'P'; ++p)
    {
        if (*p == '.')
            fraction = true;
        else if (fraction)
        {
            if (firstFraction < 0 && *p != '0')
                firstFraction = fractionDigits;
            ++fractionDigits;
        }
        else
        {
            if (firstInt < 0 && *p != '0')
                firstInt = intDigits;
            ++intDigits;
        }
    }
    const long digitPower = firstInt >= 0 ? intDigits - 1 - firstInt : -(firstFraction + 1);
    const long exponent = p < last ? std::strtol(p + 1, nullptr, 10) : 0; // saturates
    const long power = hexadecimal ? 4 * digitPower : digitPower;
    return exponent >= -power;
}

#endif

} // namespace

namespace Mini {

void formatFixed(char* text, std::size_t size, double value, int decimals)
{
    if (size == 0)
        return;
    char digits[512]; // the longest double in fixed notation, with up to 150 decimals
#if KALMORO_FLOAT_CHARCONV
    const auto [end, error] =
        std::to_chars(digits, digits + sizeof digits, value, std::chars_format::fixed, std::clamp(decimals, 0, 150));
    const std::size_t length = error == std::errc{} ? std::min<std::size_t>(end - digits, size - 1) : 0;
#else
    const int written = std::snprintf(digits, sizeof digits, "%.*f", std::clamp(decimals, 0, 150), value);
    const std::size_t length = written > 0 ? std::min<std::size_t>(static_cast<std::size_t>(written), size - 1) : 0;
#endif
    std::memcpy(text, digits, length);
    text[length] = '\0';
}

ValueText valueText(std::uint32_t id, double normalized)
{
    ValueText text{};
    if (specs[id].curve.kind == Curve::Stepped)
    {
        std::snprintf(text.data(), text.size(), "%s", positionName(id, normalized));
        return text;
    }
    formatFixed(text.data(), text.size(), toPlain(id, normalized), 2);
    const std::size_t length = std::strlen(text.data());
    std::snprintf(text.data() + length, text.size() - length, " %s", specs[id].unit);
    return text;
}

std::optional<double> parseValueText(std::uint32_t id, const char* text)
{
    const ParamSpec& s = specs[id];
    if (id == Bypass)
        return (std::strcmp(text, s.positions[1]) == 0 || leadingNumber(text).value_or(0.0) > 0.0) ? 1.0 : 0.0;

    // Position names match exactly as shown, case included; the dials have none.
    for (int i = 0; s.curve.kind == Curve::Stepped && i <= s.steps; ++i)
        if (std::strcmp(s.positions[static_cast<std::size_t>(i)], text) == 0)
            return static_cast<double>(i) / s.steps;

    // A number, with whatever follows it (a unit) ignored, is a plain value; for the stepped
    // parameters too, so "1" for Waveform is the plain 1 (Saw up), not an index.
    const std::optional<double> plain = leadingNumber(text);
    if (!plain)
        return std::nullopt;
    return toNormalized(id, *plain);
}

std::optional<double> leadingNumber(const char* text)
{
    // What strtod reads: white space, a sign, then a decimal or "0x" hexadecimal number, "inf",
    // "infinity" or "nan"; from_chars takes the number after the sign.
    const char* p = text;
    while (isCSpace(*p))
        ++p;
    const bool negative = *p == '-';
    if (*p == '+' || *p == '-')
        ++p;
    if (*p == '+' || *p == '-')
        return std::nullopt;
#if !KALMORO_FLOAT_CHARCONV
    if (*p == '\0' || isCSpace(*p)) // strtod would skip space after the sign
        return std::nullopt;
    char* end = nullptr;
    const double read = std::strtod(p, &end);
    if (end == p)
        return std::nullopt;
    return negative ? -read : read;
#else
    const char* const last = p + std::strlen(p);
    double number = 0;
    std::from_chars_result read{};
    const bool hexadecimal = p[0] == '0' && (p[1] == 'x' || p[1] == 'X');
    if (hexadecimal)
    {
        read = std::from_chars(p + 2, last, number, std::chars_format::hex);
        if (read.ec == std::errc::invalid_argument) // "0x" with no digits: the number is the 0
            read = {p + 1, std::errc{}};
    }
    else
        read = std::from_chars(p, last, number);
    if (read.ec == std::errc::invalid_argument)
        return std::nullopt;
    if (read.ec == std::errc::result_out_of_range)
        number =
            overflows(hexadecimal ? p + 2 : p, read.ptr, hexadecimal) ? std::numeric_limits<double>::infinity() : 0.0;
    return negative ? -number : number;
#endif
}

} // namespace Mini
