// Value texts and text entry of the eleven parameters, as plain ASCII rules (no SDK types):
// the controller converts to and from the host's UTF-16 strings around them.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>

namespace Mini {

// Texts are formatted into this many bytes, so anything longer than 63 characters is cut.
constexpr int valueTextSize = 64;
using ValueText = std::array<char, valueTextSize>;

// A number with `decimals` digits after the point, as "%.*f" prints it in the C locale (the
// host's locale never changes it), cut to `size` bytes with the terminating zero.
void formatFixed(char* text, std::size_t size, double value, int decimals);

// The text shown for a normalized value of parameter id 0..10: position names for the stepped
// parameters, "%.2f %s" (in the C locale) of the plain value and unit for the others.
ValueText valueText(std::uint32_t id, double normalized);

// The normalized value of a typed text for parameter id 0..10, or nothing when the text is
// neither a position name nor begins with a number. Bypass reads any text: "On" or a positive
// number is on, everything else off.
std::optional<double> parseValueText(std::uint32_t id, const char* text);

// The number at the start of a text, as strtod reads it in the C locale (white space, sign,
// exponent, "inf", "nan"; whatever follows is ignored), or nothing when the text does not
// begin with one.
std::optional<double> leadingNumber(const char* text);

} // namespace Mini
