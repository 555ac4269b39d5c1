// The parameter rules every subsystem shares: cleaning, snapping and the two mappings.
#include "params/Mini.h"
#include "params/ValueText.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>

namespace {

// NaN appears in the cases below only as an input: NaN is unequal to itself, so an expected NaN
// could never pass EXPECT_EQ.
constexpr double nan = std::numeric_limits<double>::quiet_NaN();
constexpr double inf = std::numeric_limits<double>::infinity();

TEST(Params, clamp01CleansEveryKindOfValue)
{
    // Non-finite input is expected to give 0 whatever its sign, so +inf yields 0 and not the 1 a
    // plain min/max would return. Only finite values saturate: 1.7 gives 1 and -0.3 gives 0.
    struct Case
    {
        double in, out;
    } cases[] = {
        {nan, 0}, {inf, 0}, {-inf, 0}, {-0.3, 0}, {1.7, 1}, {0.42, 0.42}, {0.0, 0.0}, {1.0, 1.0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Mini::clamp01(c.in), c.out) << "input " << c.in;
}

TEST(Params, quantizeSnapsSteppedParametersHalvesUp)
{
    // Waveform has three positions at 0, 0.5 and 1, so its edges lie halfway between them: 0.24
    // falls back to 0, while exactly 0.25 goes up to 0.5. Two-position switches turn at 0.5. Blend
    // and Rate are continuous and must come back unchanged to the last bit.
    struct Case
    {
        Mini::ParamId id;
        double in, out;
    } cases[] = {
        {Mini::Waveform, 0.24, 0.0}, {Mini::Waveform, 0.25, 0.5},
        {Mini::Waveform, 0.74, 0.5}, {Mini::Waveform, 0.75, 1.0},
        {Mini::Bypass, 0.49, 0.0},   {Mini::Bypass, 0.5, 1.0},
        {Mini::Mode, 0.5, 1.0},      {Mini::Range, 0.4999, 0.0},
        {Mini::Blend, 0.37, 0.37},   {Mini::Rate, 0.123456789, 0.123456789},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Mini::quantize(c.id, c.in), c.out) << Mini::specs[c.id].name << " " << c.in;
}

TEST(Params, toPlainFollowsTheLaws)
{
    // Centre runs geometrically from 80 with a ratio of 100, so its midpoint is 80 * sqrt(100) =
    // 800. Resonance is linear: 0.5 + 0.27 * 5.5 = 1.985. Depth 1.5 is clamped to 1 before
    // mapping. Waveform 0.3 gives 0.6, which shows that toPlain does not snap stepped parameters.
    struct Case
    {
        Mini::ParamId id;
        double v, plain;
    } cases[] = {
        {Mini::Rate, 0.0, 0.05},
        {Mini::Rate, 1.0, 2.0},
        {Mini::Centre, 0.5, 800.0},
        {Mini::Centre, nan, 80.0},
        {Mini::Input, Mini::specs[Mini::Input].defaultValue, 0.0},
        {Mini::Output, 0.8, 0.0},
        {Mini::Depth, 1.5, 3.0},
        {Mini::Resonance, 0.27, 1.985},
        {Mini::Waveform, 0.3, 0.6},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(Mini::toPlain(c.id, c.v), c.plain, 1e-12) << Mini::specs[c.id].name << " " << c.v;
}

TEST(Params, toNormalizedClampsAndInverts)
{
    // A tolerance of 0 demands the exact end of the range. Finite values beyond the range clamp to
    // the nearer end, but +inf goes to 0 like NaN. For Rate, whose range is 0.05 to 2, a plain 1
    // gives ln(20) / ln(40), about 0.8121.
    struct Case
    {
        Mini::ParamId id;
        double plain, v, tolerance;
    } cases[] = {
        {Mini::Centre, 50.0, 0.0, 0},    {Mini::Centre, 20000.0, 1.0, 0}, {Mini::Centre, 800.0, 0.5, 1e-15},
        {Mini::Rate, 1.0, 0.8121, 1e-4}, {Mini::Output, 0.0, 0.8, 1e-15}, {Mini::Rate, inf, 0.0, 0},
        {Mini::Rate, nan, 0.0, 0},       {Mini::Depth, -inf, 0.0, 0},     {Mini::Blend, nan, 0.0, 0},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(Mini::toNormalized(c.id, c.plain), c.v, c.tolerance) << Mini::specs[c.id].name << " " << c.plain;
}

TEST(Params, everyMappingRoundTrips)
{
    // Switches are included on purpose: the round trip holds for them only because neither mapping
    // snaps, as Waveform 0.3 to 0.6 and back shows.
    for (std::uint32_t id = 0; id < paramCount; ++id)
        for (int i = 0; i <= 100; ++i)
        {
            const double v = i / 100.0;
            EXPECT_NEAR(Mini::toNormalized(id, Mini::toPlain(id, v)), v, 1e-12) << Mini::specs[id].name << " " << v;
        }
}

TEST(Params, switchPositionsAndTheirNames)
{
    // NaN selects position 0 everywhere, but +inf depends on the switch: Bypass reads it as On,
    // Waveform as Triangle. Cleaning with clamp01 first would therefore change Bypass, since
    // clamp01 turns +inf into 0.
    struct Case
    {
        Mini::ParamId id;
        double v;
        int position;
        const char* name;
    } cases[] = {
        {Mini::Bypass, nan, 0, "Off"},         {Mini::Bypass, 0.4999, 0, "Off"},
        {Mini::Bypass, 0.5, 1, "On"},          {Mini::Bypass, inf, 1, "On"},
        {Mini::Mode, 0.49, 0, "Manual"},       {Mini::Mode, 0.5, 1, "LFO"},
        {Mini::Range, nan, 0, "x1"},           {Mini::Range, 0.5, 1, "x10"},
        {Mini::Waveform, nan, 0, "Triangle"},  {Mini::Waveform, 0.24, 0, "Triangle"},
        {Mini::Waveform, 0.25, 1, "Saw up"},   {Mini::Waveform, 0.74, 1, "Saw up"},
        {Mini::Waveform, 0.75, 2, "Saw down"}, {Mini::Waveform, 7.0, 2, "Saw down"},
        {Mini::Waveform, inf, 0, "Triangle"},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(Mini::position(c.id, c.v), c.position) << Mini::specs[c.id].name << " " << c.v;
        EXPECT_STREQ(Mini::positionName(c.id, c.v), c.name) << Mini::specs[c.id].name << " " << c.v;
    }
}

TEST(Params, logarithmicRowsCarryTheLogarithmOfTheirRatio)
{
    // The table stores both the ratio and its logarithm, so a changed ratio needs a new lnRatio as
    // well; a ratio of 100 goes with about 4.60517. The comparison allows four units in the last
    // place.
    for (const ParamSpec& s : Mini::specs)
        if (s.curve.kind == Curve::Logarithmic)
        {
            EXPECT_DOUBLE_EQ(s.curve.lnRatio, std::log(s.curve.ratio)) << s.name;
        }
}

TEST(Params, defaultsAreTheTableColumn)
{
    // The values stand in id order, because ParamValues is indexed by ParamId. Equality is exact,
    // so the repeating fraction is written out to full double precision.
    const ParamValues expected{0.62, 0.5, 0.4, 0.65, 0.27, 0.6666666666666666, 0.8, 0, 0, 1, 0};
    EXPECT_EQ(Mini::defaults(), expected);
}

// Typed numbers are read as strtod reads them in the C locale (this test runs in it), without
// depending on the locale: every kind of number, its ends and what is not one.
TEST(Params, aTypedNumberReadsAsStrtodReadsItInTheCLocale)
{
    // Several texts hold a valid number followed by a broken tail: "2e" reads as 2, "0x" as 0 and
    // "1,5" as 1. "1e309" overflows to infinity and "1e-400" underflows to 0, and both still count
    // as numbers.
    for (const char* text : {"1000 Hz",
                             " \t\n1.5",
                             "+2",
                             "-0.25 dB",
                             ".5",
                             "5.",
                             "1e3",
                             "1E-2x",
                             "2e",
                             "-inf",
                             "Infinity",
                             "nan",
                             "NAN(x)",
                             "0x1p4",
                             "0X.8",
                             "0x",
                             "0xg",
                             "1e309",
                             "-1e309",
                             "1e-400",
                             "123456789012345678901234567890",
                             "0.000000000000000000000000000001e-300",
                             "4.9e-324",
                             "2.5e-320",
                             "0x1p-1080",
                             "0x1p1100",
                             "abc",
                             "",
                             ".",
                             "-",
                             "+-1",
                             "--1",
                             "e5",
                             " ",
                             "1,5"})
    {
        // strtod returns 0 both for a zero and for no number at all; only an end pointer left at
        // the start of the text tells the two apart.
        char* end = nullptr;
        const double expected = std::strtod(text, &end);
        const std::optional<double> read = Mini::leadingNumber(text);
        ASSERT_EQ(read.has_value(), end != text) << "'" << text << "'";
        if (!read)
            continue;
        // NaN needs its own branch because it never compares equal. Infinities do, so they go
        // through the exact comparison.
        if (std::isnan(expected))
        {
            EXPECT_TRUE(std::isnan(*read)) << "'" << text << "'";
        }
        else
        {
            EXPECT_EQ(*read, expected) << "'" << text << "'";
        }
    }
}

} // namespace
