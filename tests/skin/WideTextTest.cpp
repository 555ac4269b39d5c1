// Wide panel strings to UTF-8 for cairo and back for the readouts, with wchar_t as UTF-16
// (Windows) or UTF-32 (elsewhere).
#include "skin/WideText.h"

#include <gtest/gtest.h>

namespace {

using Hardware::fromUtf8;
using Hardware::toUtf8;

TEST(WideText, roundTripsOutsideAscii)
{
    struct Case
    {
        const wchar_t* wide;
        const char* utf8;
    } cases[] = {
        {L"0.49 Hz", "0.49 Hz"},
        {L"Malm\u00F6 \u00B7 1984", "Malm\xC3\xB6 \xC2\xB7 1984"},
        {L"\u20AC", "\xE2\x82\xAC"},
        {L"knob \U0001F39B", "knob \xF0\x9F\x8E\x9B"}, // a surrogate pair in UTF-16
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(toUtf8(c.wide), c.utf8);
        EXPECT_EQ(fromUtf8(c.utf8, 64), c.wide);
    }
}

TEST(WideText, malformedInputBecomesReplacementCharacters)
{
    EXPECT_EQ(fromUtf8("a\xC3", 64), L"a\uFFFD");           // cut short
    EXPECT_EQ(fromUtf8("\xC0\xAF!", 64), L"\uFFFD\uFFFD!"); // overlong
    EXPECT_EQ(fromUtf8("\xE0\x80\xAF", 64), L"\uFFFD");     // overlong, three bytes
    EXPECT_EQ(fromUtf8("\xED\xA0\x80", 64), L"\uFFFD");     // a surrogate written out
}

TEST(WideText, stopsAtTheCharacterLimit)
{
    EXPECT_EQ(fromUtf8("8000.00 Hz", 4), L"8000");
    EXPECT_EQ(fromUtf8("\xF0\x9F\x8E\x9B", sizeof(wchar_t) == 2 ? 1 : 0), L""); // never half a pair
}

} // namespace
