// The parameter rules every subsystem shares: cleaning, snapping and the two mappings.
#include "params/Mini.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

constexpr double nan = std::numeric_limits<double>::quiet_NaN();
constexpr double inf = std::numeric_limits<double>::infinity();

TEST(Params, clamp01CleansEveryKindOfValue)
{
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
    struct Case
    {
        ParamId id;
        double in, out;
    } cases[] = {
        {Waveform, 0.24, 0.0}, {Waveform, 0.25, 0.5},
        {Waveform, 0.74, 0.5}, {Waveform, 0.75, 1.0},
        {Bypass, 0.49, 0.0},   {Bypass, 0.5, 1.0},
        {Mode, 0.5, 1.0},      {Range, 0.4999, 0.0},
        {Blend, 0.37, 0.37},   {Rate, 0.123456789, 0.123456789},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Mini::quantize(c.id, c.in), c.out) << Mini::specs[c.id].name << " " << c.in;
}

TEST(Params, toPlainFollowsTheLaws)
{
    struct Case
    {
        ParamId id;
        double v, plain;
    } cases[] = {
        {Rate, 0.0, 0.05},
        {Rate, 1.0, 2.0},
        {Centre, 0.5, 800.0},
        {Centre, nan, 80.0},
        {Input, Mini::specs[Input].defaultValue, 0.0},
        {Output, 0.8, 0.0},
        {Depth, 1.5, 3.0},
        {Resonance, 0.27, 1.985},
        {Waveform, 0.3, 0.6},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(Mini::toPlain(c.id, c.v), c.plain, 1e-12) << Mini::specs[c.id].name << " " << c.v;
}

TEST(Params, toNormalizedClampsAndInverts)
{
    struct Case
    {
        ParamId id;
        double plain, v, tolerance;
    } cases[] = {
        {Centre, 50.0, 0.0, 0},    {Centre, 20000.0, 1.0, 0}, {Centre, 800.0, 0.5, 1e-15},
        {Rate, 1.0, 0.8121, 1e-4}, {Output, 0.0, 0.8, 1e-15}, {Rate, inf, 0.0, 0},
        {Rate, nan, 0.0, 0},       {Depth, -inf, 0.0, 0},     {Blend, nan, 0.0, 0},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(Mini::toNormalized(c.id, c.plain), c.v, c.tolerance) << Mini::specs[c.id].name << " " << c.plain;
}

TEST(Params, everyMappingRoundTrips)
{
    for (std::uint32_t id = 0; id < paramCount; ++id)
        for (int i = 0; i <= 100; ++i)
        {
            const double v = i / 100.0;
            EXPECT_NEAR(Mini::toNormalized(id, Mini::toPlain(id, v)), v, 1e-12) << Mini::specs[id].name << " " << v;
        }
}

TEST(Params, switchPositionsAndTheirNames)
{
    struct Case
    {
        ParamId id;
        double v;
        int position;
        const char* name;
    } cases[] = {
        {Bypass, nan, 0, "Off"},         {Bypass, 0.4999, 0, "Off"},     {Bypass, 0.5, 1, "On"},
        {Bypass, inf, 1, "On"},          {Mode, 0.49, 0, "Manual"},      {Mode, 0.5, 1, "LFO"},
        {Range, nan, 0, "x1"},           {Range, 0.5, 1, "x10"},         {Waveform, nan, 0, "Triangle"},
        {Waveform, 0.24, 0, "Triangle"}, {Waveform, 0.25, 1, "Saw up"},  {Waveform, 0.74, 1, "Saw up"},
        {Waveform, 0.75, 2, "Saw down"}, {Waveform, 7.0, 2, "Saw down"}, {Waveform, inf, 0, "Triangle"},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(Mini::position(c.id, c.v), c.position) << Mini::specs[c.id].name << " " << c.v;
        EXPECT_STREQ(Mini::positionName(c.id, c.v), c.name) << Mini::specs[c.id].name << " " << c.v;
    }
}

TEST(Params, logarithmicRowsCarryTheLogarithmOfTheirRatio)
{
    for (const ParamSpec& s : Mini::specs)
        if (s.curve.kind == Curve::Logarithmic)
        {
            EXPECT_DOUBLE_EQ(s.curve.lnRatio, std::log(s.curve.ratio)) << s.name;
        }
}

TEST(Params, defaultsAreTheTableColumn)
{
    const ParamValues expected{0.62, 0.5, 0.4, 0.65, 0.27, 0.6666666666666666, 0.8, 0, 0, 1, 0};
    EXPECT_EQ(Mini::defaults(), expected);
}

} // namespace
