// The per-sample signal path: bit-exact against the plain transcription, and the laws the
// design promises (cutoff limits, manual mode, gains, guards, LFO rates, a bounded output under
// the fastest sweep).
#include "dsp/SweepFilter.h"
#include "support/PlainReference.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <ostream>
#include <vector>

namespace {

constexpr double nan = std::numeric_limits<double>::quiet_NaN();
constexpr double inf = std::numeric_limits<double>::infinity();
constexpr double pi = 3.14159265358979323846;

// Comparing bit patterns tells -0.0 from 0.0 and lets two identical NaNs match, neither of which
// == does. memcpy reads the bits without breaking the aliasing rules.
std::uint64_t bits(double v)
{
    std::uint64_t b;
    std::memcpy(&b, &v, sizeof b);
    return b;
}

// A test signal with some bite: a sawtooth, a sine and a little deterministic noise.
double testSignal(int n, double rate)
{
    const double t = n / rate;
    const double saw = 2.0 * (t * 110.0 - std::floor(t * 110.0)) - 1.0;
    // The unsigned product wraps modulo 2^32 by definition, so the noise depends on n alone and is
    // the same in each run.
    const std::uint32_t h = static_cast<std::uint32_t>(n) * 2654435761u;
    // h >> 8 leaves 24 bits, and dividing by 2^24 gives [0, 1). The three parts together stay
    // within about 0.4 + 0.3 + 0.025 = 0.725.
    return 0.4 * saw + 0.3 * std::sin(2 * pi * 1234.5 * t) + 0.05 * ((h >> 8) / 16777216.0 - 0.5);
}

struct Change
{
    int sample;
    Mini::ParamId id;
    double value;
};

struct OracleCase
{
    const char* name;
    double hostRate;
    // Must be in ascending sample order. The loop looks only at the next entry, so one that comes
    // too late would hold up all those behind it.
    std::vector<Change> changes; // applied to both before the sample runs
    int samples;
    // Optional input overrides: sample index -> value.
    std::vector<std::pair<int, double>> inputs;
};

// GoogleTest finds this overload by argument lookup and prints the name instead of a dump of the
// object's bytes.
void PrintTo(const OracleCase& c, std::ostream* os) { *os << c.name; }

class FilterOracle : public ::testing::TestWithParam<OracleCase>
{};

// Feeds the same input and parameter changes to both filters and compares output, meter and LFO
// phase after each sample. The reference keeps targets of its own, so each change has to be
// written twice.
TEST_P(FilterOracle, matchesThePlainTranscriptionBitForBit)
{
    const OracleCase& c = GetParam();
    dsp::SweepFilter filter;
    reference::PlainFilter plain;
    ParamValues targets = Mini::defaults();
    filter.setSampleRate(c.hostRate);
    plain.setup(c.hostRate);
    // Both are reset at the defaults before any change is applied. A change listed for sample 0 is
    // therefore a move away from the defaults, not a starting value.
    filter.reset(targets);
    plain.reset();

    std::size_t nextChange = 0, nextInput = 0;
    for (int n = 0; n < c.samples; ++n)
    {
        for (; nextChange < c.changes.size() && c.changes[nextChange].sample == n; ++nextChange)
        {
            targets[c.changes[nextChange].id] = c.changes[nextChange].value;
            plain.targets[c.changes[nextChange].id] = c.changes[nextChange].value;
        }
        // Uses the rate the filter settled on. With the host rate of the non-finite case, the
        // whole signal would be NaN.
        double x = testSignal(n, filter.sampleRate());
        if (nextInput < c.inputs.size() && c.inputs[nextInput].first == n)
            x = c.inputs[nextInput++].second;

        const double y = filter.process(x, targets);
        const double yRef = plain.processSample(x);
        // Fatal at the first difference, since both filters carry state and the samples after it
        // would differ as a consequence.
        ASSERT_EQ(bits(y), bits(yRef)) << c.name << ": output differs at sample " << n << " (" << y << " vs " << yRef
                                       << ")";
        ASSERT_EQ(bits(filter.meter()), bits(plain.meterValue)) << c.name << ": meter differs at sample " << n;
        ASSERT_EQ(bits(filter.lfoPhase()), bits(plain.lfoPhase)) << c.name << ": phase differs at sample " << n;
    }
}

const int second48k = 48000;

// Tests are named by index because GoogleTest allows only letters, digits and underscores in a
// parameter name, and the case names contain spaces.
INSTANTIATE_TEST_SUITE_P(
    Scenarios, FilterOracle,
    ::testing::Values(
        OracleCase{"defaults at 48 kHz", 48000, {}, 2 * second48k, {}},
        OracleCase{"manual mode",
                   48000,
                   {{0, Mini::Mode, 0.0}, {30000, Mini::Centre, 0.9}, {60000, Mini::Centre, 0.1}},
                   90000,
                   {}},
        OracleCase{"every waveform, x10, moving knobs",
                   44100,
                   {{1000, Mini::Waveform, 0.5},
                    {9000, Mini::Range, 1.0},
                    {20000, Mini::Waveform, 1.0},
                    {25000, Mini::Rate, 1.0},
                    {30000, Mini::Depth, 1.0},
                    {30000, Mini::Centre, 1.0},
                    {40000, Mini::Resonance, 1.0},
                    {45000, Mini::Blend, 0.0},
                    {50000, Mini::Input, 1.0},
                    {50000, Mini::Output, 0.0},
                    {60000, Mini::Centre, 0.0},
                    {70000, Mini::Mode, 0.0},
                    {75000, Mini::Mode, 1.0}},
                   90000,
                   {}},
        OracleCase{"switch values straight from a state stream",
                   96000,
                   {{0, Mini::Waveform, 0.3},
                    {5000, Mini::Mode, 0.7},
                    {9000, Mini::Range, 0.5},
                    {13000, Mini::Waveform, 0.74}},
                   20000,
                   {}},
        OracleCase{"hostile input",
                   48000,
                   {},
                   4000,
                   {{10, nan}, {20, inf}, {30, -inf}, {40, 100.0}, {41, -100.0}, {50, 1e300}, {60, 4.9e-324}}},
        OracleCase{"sample rate below the floor", 4000, {{0, Mini::Depth, 1.0}, {0, Mini::Centre, 1.0}}, 20000, {}},
        OracleCase{"non-finite sample rate", nan, {}, 10000, {}},
        OracleCase{"low rate clamps the ceiling", 22050, {{0, Mini::Centre, 1.0}, {0, Mini::Depth, 1.0}}, 30000, {}},
        OracleCase{"resonance extremes", 48000, {{0, Mini::Resonance, 0.0}, {20000, Mini::Resonance, 1.0}}, 40000, {}}),
    [](const ::testing::TestParamInfo<OracleCase>& param) { return "case" + std::to_string(param.index); });

// --- laws ---------------------------------------------------------------------------------------

struct Running
{
    dsp::SweepFilter filter;
    ParamValues targets = Mini::defaults();

    // The settings are in place before reset, so the filter starts on them without a glide.
    // Writing to targets between steps makes it glide to the new value instead.
    explicit Running(double rate, std::initializer_list<std::pair<Mini::ParamId, double>> settings = {})
    {
        for (const auto& s : settings)
            targets[s.first] = s.second;
        filter.setSampleRate(rate);
        filter.reset(targets);
    }
    double step(double x = 0.0) { return filter.process(x, targets); }
};

TEST(FilterLaws, defaultSweepSpansAboutOnePointTwoOctavesEachWay)
{
    Running r(48000);
    // Starting values outside any possible cutoff, so the first sample replaces both.
    double lo = 1e9, hi = 0;
    for (int n = 0; n < 3 * 48000; ++n) // longer than one 2.03 s LFO period
    {
        r.step();
        lo = std::fmin(lo, r.filter.lastCutoffHz());
        hi = std::fmax(hi, r.filter.lastCutoffHz());
    }
    // With the centre at 800 Hz the ends are about 348 and 1838 Hz. The tolerance is wider at the
    // top because the same error in octaves is more hertz there.
    EXPECT_NEAR(lo, 800 * std::pow(2, -1.2), 3.0);
    EXPECT_NEAR(hi, 800 * std::pow(2, 1.2), 10.0);
}

TEST(FilterLaws, manualModeRestsOnTheCentre)
{
    Running r(48000, {{Mini::Mode, 0.0}});
    for (int n = 0; n < 1000; ++n)
        r.step();
    // Exact, with no tolerance: 80 * 100^0.5 is 800, and the meter, log(800 / 80) / log(100), is
    // 0.5.
    EXPECT_EQ(r.filter.lastCutoffHz(), 800.0);
    EXPECT_EQ(r.filter.meter(), 0.5);
}

// The sweep starts on its way to the LFO's first value: +1 for the falling saw, -1 for the
// triangle. 20 ms in, it is within 0.2 % of there, far past where the cutoff meets its bounds.
TEST(FilterLaws, cutoffStaysBetweenFloorAndCeiling)
{
    struct Case
    {
        // Expected results. Eight times 8000 Hz meets the ceiling, the smaller of 16000 Hz and 0.4
        // times the rate: 3200 at 8000 and 8820 at 22050. 80 / 8 = 10 Hz is raised to the floor of
        // 30. The meter covers 80 to 8000 Hz and clamps beyond, so 3200 Hz reads log(40) /
        // log(100).
        double centre, waveform, rate, cutoffHz, meter;
    } cases[] = {
        {1.0, 1.0, 48000, 16000, 1.0},
        {0.0, 0.0, 48000, 30, 0.0},
        {1.0, 1.0, 8000, 3200, std::log(40.0) / std::log(100.0)},
        {1.0, 1.0, 22050, 8820, 1.0},
    };
    for (const Case& c : cases)
    {
        // Rate 0 is 0.05 Hz, so within the 20 ms of the test the LFO hardly leaves its first
        // value.
        Running r(c.rate,
                  {{Mini::Centre, c.centre}, {Mini::Depth, 1.0}, {Mini::Rate, 0.0}, {Mini::Waveform, c.waveform}});
        for (int n = 0; n < static_cast<int>(0.02 * c.rate); ++n)
            r.step();
        EXPECT_DOUBLE_EQ(r.filter.lastCutoffHz(), c.cutoffHz) << "rate " << c.rate;
        EXPECT_NEAR(r.filter.meter(), c.meter, 1e-15) << "rate " << c.rate;
    }
}

// A rate the filter cannot use gives exactly what 44.1 kHz gives.
TEST(FilterLaws, unusableHostRatesFallBackTo44100)
{
    // 4000 is a finite rate that is too low; the others are zero, negative or not finite.
    for (double rate : {4000.0, 0.0, -48000.0, nan, inf})
    {
        Running r(rate, {{Mini::Centre, 0.7}}), usual(44100, {{Mini::Centre, 0.7}});
        EXPECT_EQ(r.filter.sampleRate(), 44100.0) << rate;
        r.targets[Mini::Centre] = usual.targets[Mini::Centre] = 0.3; // a glide, so the smoothing shows
        // Both signals are computed at 44100, because the rate under test may be NaN or zero and
        // would spoil the input.
        for (int n = 0; n < 2000; ++n)
            ASSERT_EQ(bits(r.step(testSignal(n, 44100))), bits(usual.step(testSignal(n, 44100))))
                << rate << " at " << n;
    }
}

// Counts samples until the LFO phase wraps `wraps` times, from a reset.
double secondsPerCycle(double rate, std::initializer_list<std::pair<Mini::ParamId, double>> settings)
{
    Running r(rate, settings);
    int wraps = 0, n = 0;
    double last = 0;
    while (wraps < 1)
    {
        r.step();
        ++n;
        // The phase climbs until it wraps, so the first drop marks the end of one full cycle.
        if (r.filter.lfoPhase() < last)
            ++wraps;
        last = r.filter.lfoPhase();
    }
    return n / rate;
}

TEST(FilterLaws, lfoRatesAtTheEndsOfTheRange)
{
    const double rate = 8000;
    EXPECT_NEAR(secondsPerCycle(rate, {{Mini::Rate, 0.0}}), 20.0, 1e-3);
    EXPECT_NEAR(secondsPerCycle(rate, {{Mini::Rate, 0.0}, {Mini::Waveform, 0.5}}), 10.0, 1e-3);
    EXPECT_NEAR(secondsPerCycle(rate, {{Mini::Rate, 1.0}, {Mini::Range, 1.0}}), 1.0 / 20, 1e-3);
    EXPECT_NEAR(secondsPerCycle(rate, {{Mini::Rate, 1.0}, {Mini::Range, 1.0}, {Mini::Waveform, 1.0}}), 1.0 / 40, 1e-3);
    EXPECT_NEAR(secondsPerCycle(rate, {}), 1.0 / 0.4923, 1e-3);
}

TEST(FilterLaws, blendZeroIsTheGainedDrySignal)
{
    Running r(48000, {{Mini::Blend, 0.0}, {Mini::Input, 1.0}, {Mini::Output, 0.0}});
    // +12 dB in and -24 dB out make -12 dB, a factor of about 0.251.
    const double gain = std::pow(10.0, 12.0 / 20) * std::pow(10.0, -24.0 / 20);
    for (int n = 0; n < 500; ++n)
        EXPECT_NEAR(r.step(testSignal(n, 48000)), testSignal(n, 48000) * gain, 1e-12);
}

// Subtracts the input from the output sample by sample, so a phase shift at the cutoff would fail
// the test just as a wrong level would.
TEST(FilterLaws, fullyWetGainAtTheCutoffIsUnityForAnyResonance)
{
    for (double resonance : {0.0, 0.27, 1.0})
    {
        Running r(48000, {{Mini::Blend, 1.0}, {Mini::Mode, 0.0}, {Mini::Resonance, resonance}});
        const double f = 800.0;
        double maxError = 0;
        for (int n = 0; n < 48000; ++n)
        {
            const double x = 0.5 * std::sin(2 * pi * f * n / 48000);
            const double y = r.step(x);
            // Leaves out the first 40000 samples, in which the filter is still settling from rest.
            if (n > 40000)
                maxError = std::fmax(maxError, std::fabs(y - x));
        }
        EXPECT_LT(maxError, 1e-6) << "resonance " << resonance;
    }
}

TEST(FilterLaws, outputStaysBoundedThroughTheFastestSweep)
{
    // Falling saw at 40 ramps a second over six octaves, at the highest Q, fully wet: the cutoff
    // jumps as fast as it ever can. A filter ringing up under the modulation would leave the input's level.
    Running r(48000, {{Mini::Rate, 1.0},
                      {Mini::Range, 1.0},
                      {Mini::Waveform, 1.0},
                      {Mini::Depth, 1.0},
                      {Mini::Resonance, 1.0},
                      {Mini::Blend, 1.0}});
    double inputPeak = 0, outputPeak = 0;
    for (int n = 0; n < 2 * 48000; ++n)
    {
        inputPeak = std::fmax(inputPeak, std::fabs(testSignal(n, 48000)));
        outputPeak = std::fmax(outputPeak, std::fabs(r.step(testSignal(n, 48000))));
    }
    // Input and Output stay at their default of 0 dB, so the two peaks can be compared directly.
    EXPECT_LT(outputPeak, 1.5 * inputPeak);
}

// Both filters must be stepped in pairs: each comparison relies on the earlier steps having left
// them in the same state.
TEST(FilterLaws, inputIsLimitedAndNonFiniteInputIsSilence)
{
    Running a(48000, {{Mini::Blend, 0.0}}), b(48000, {{Mini::Blend, 0.0}});
    EXPECT_EQ(a.step(100.0), b.step(32.0));
    EXPECT_EQ(a.step(-1e9), b.step(-32.0));
    EXPECT_EQ(a.step(nan), b.step(0.0));
}

TEST(FilterLaws, waveformSwitchKeepsThePhase)
{
    Running r(48000);
    // After 10000 samples the phase is about 0.1, far from a wrap, so the next step can only raise
    // it.
    for (int n = 0; n < 10000; ++n)
        r.step();
    const double phase = r.filter.lfoPhase();
    r.targets[Mini::Waveform] = 0.5;
    r.step();
    EXPECT_GT(r.filter.lfoPhase(), phase); // continues, now at the saw's doubled speed
    // The doubled step is about 2.05e-5 and the triangle's 1.03e-5, so a tolerance of 1e-6 tells
    // them apart.
    EXPECT_NEAR(r.filter.lfoPhase() - phase, 2 * 0.4923 / 48000, 1e-6);
}

TEST(FilterLaws, resetMatchesAFreshInstance)
{
    Running used(48000), fresh(48000);
    for (int n = 0; n < 5000; ++n)
        used.step(testSignal(n, 48000));
    // After reset, nothing of the 5000 samples may remain in the filter, the smoothing or the LFO
    // phase. The signal starts again at n = 0 for both.
    used.filter.reset(used.targets);
    for (int n = 0; n < 2000; ++n)
        ASSERT_EQ(bits(used.step(testSignal(n, 48000))), bits(fresh.step(testSignal(n, 48000)))) << n;
}

} // namespace
