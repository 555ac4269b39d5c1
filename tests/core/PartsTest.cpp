// The signal path's parts, each on its own: what a band-pass is (centre, bandwidth against Q,
// unity gain at the peak, nothing at DC or Nyquist, and the response it predicts for itself),
// the guard around it, the smoothers' time constant, and the LFO's waveforms and periods.
#include "dsp/BandPass.h"
#include "dsp/Lfo.h"
#include "dsp/Smoother.h"
#include "dsp/Voice.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <limits>
#include <ostream>

namespace {

constexpr double pi = 3.14159265358979323846;

struct Setting
{
    double rateHz, cutoffHz, q;
};

std::ostream& operator<<(std::ostream& os, const Setting& s)
{
    return os << s.cutoffHz << " Hz, Q " << s.q << " at " << s.rateHz << " Hz";
}

// Near both ends of the cutoff's travel, at the lowest and a usual rate, with the smallest,
// default and largest Q; 3200 Hz at 8 kHz sits where the warping is strongest.
const Setting settings[] = {
    {48000, 1000, 0.5}, {48000, 1000, 1.985}, {48000, 1000, 6}, {44100, 30, 6}, {48000, 16000, 2}, {8000, 3200, 1.985},
};

// Long enough for the start to die away: the poles decay with the time constant 2Q / (2 pi F),
// or faster where the warping bends them towards Nyquist; forty of those, and a margin.
int settleSamples(const Setting& s) { return static_cast<int>(40 * 2 * s.q / (2 * pi * s.cutoffHz) * s.rateHz) + 4000; }

// Feeds a cosine of frequencyHz through a fresh band-pass until it has settled, then fits
// a cos + b sin to the output by least squares: the complex gain is a - jb. Exact for a settled
// output, whatever the length of the window.
std::complex<double> measuredGain(const Setting& s, double frequencyHz)
{
    dsp::BandPassTuning tuning;
    tuning.setSampleRate(s.rateHz);
    const dsp::BandPass::Coefficients a = tuning(s.cutoffHz, s.q);
    dsp::BandPass filter;
    const double w = 2 * pi * frequencyHz / s.rateHz;
    const int settle = settleSamples(s);
    const int window = 4000;
    double cc = 0, ss = 0, cs = 0, yc = 0, ys = 0;
    for (int n = 0; n < settle + window; ++n)
    {
        const double c = std::cos(w * n), si = std::sin(w * n);
        const double y = filter.process(c, a);
        if (n < settle)
            continue;
        cc += c * c;
        ss += si * si;
        cs += c * si;
        yc += y * c;
        ys += y * si;
    }
    const double det = cc * ss - cs * cs;
    const double re = (yc * ss - ys * cs) / det, im = (ys * cc - yc * cs) / det;
    return {re, -im};
}

// The frequency whose prewarped value is `ratio` times the cutoff's.
double warpedHz(const Setting& s, double ratio)
{
    return std::atan(ratio * std::tan(pi * s.cutoffHz / s.rateHz)) * s.rateHz / pi;
}

TEST(BandPass, peaksAtUnityOnTheCutoffWithEdgesThreeDecibelsDownAQApart)
{
    for (const Setting& s : settings)
    {
        SCOPED_TRACE(s);
        // The analogue edges, sqrt(1 + k^2 / 4) -+ k / 2 times the cutoff, lie F / Q apart; the
        // bilinear transform carries them over through the warping.
        const double k = 1 / s.q;
        const double lowEdge = warpedHz(s, std::sqrt(1 + k * k / 4) - k / 2);
        const double highEdge = warpedHz(s, std::sqrt(1 + k * k / 4) + k / 2);
        const std::complex<double> atCutoff = k * measuredGain(s, s.cutoffHz);
        EXPECT_NEAR(std::abs(atCutoff), 1.0, 1e-9) << "gain at the cutoff";
        EXPECT_NEAR(std::arg(atCutoff), 0.0, 1e-9) << "phase at the cutoff";
        EXPECT_LT(k * std::abs(measuredGain(s, s.cutoffHz * 0.98)), std::abs(atCutoff)) << "just below the cutoff";
        EXPECT_LT(k * std::abs(measuredGain(s, warpedHz(s, 1.02))), std::abs(atCutoff)) << "just above the cutoff";
        EXPECT_NEAR(k * std::abs(measuredGain(s, lowEdge)), std::sqrt(0.5), 1e-9) << "lower edge " << lowEdge;
        EXPECT_NEAR(k * std::abs(measuredGain(s, highEdge)), std::sqrt(0.5), 1e-9) << "upper edge " << highEdge;
    }
}

TEST(BandPass, passesNothingAtDcOrNyquist)
{
    for (const Setting& s : settings)
    {
        SCOPED_TRACE(s);
        dsp::BandPassTuning tuning;
        tuning.setSampleRate(s.rateHz);
        const dsp::BandPass::Coefficients a = tuning(s.cutoffHz, s.q);
        dsp::BandPass dc, nyquist;
        double dcOut = 0, nyquistOut = 0;
        for (int n = 0; n < settleSamples(s); ++n)
        {
            dcOut = dc.process(1.0, a);
            nyquistOut = nyquist.process(n % 2 ? -1.0 : 1.0, a);
        }
        EXPECT_NEAR(dcOut, 0.0, 1e-12);
        EXPECT_NEAR(nyquistOut, 0.0, 1e-12);
        EXPECT_EQ(tuning.response(0.0, s.cutoffHz, s.q), 0.0);
        EXPECT_NEAR(std::abs(tuning.response(s.rateHz / 2, s.cutoffHz, s.q)), 0.0, 1e-12);
    }
}

TEST(BandPass, predictedResponseMatchesTheMeasuredOne)
{
    for (const Setting& s : settings)
        for (double share : {0.001, 0.01, 0.05, 0.2, 0.45})
        {
            SCOPED_TRACE(s);
            dsp::BandPassTuning tuning;
            tuning.setSampleRate(s.rateHz);
            const double f = share * s.rateHz;
            const std::complex<double> predicted = tuning.response(f, s.cutoffHz, s.q);
            const std::complex<double> measured = measuredGain(s, f);
            EXPECT_NEAR(std::abs(predicted - measured), 0.0, 1e-9 * s.q)
                << f << " Hz: predicted " << predicted << ", measured " << measured;
        }
}

TEST(BandPass, resetEmptiesTheIntegrators)
{
    dsp::BandPassTuning tuning;
    tuning.setSampleRate(48000);
    const dsp::BandPass::Coefficients a = tuning(800, 2);
    dsp::BandPass used, fresh;
    for (int n = 0; n < 100; ++n)
        used.process(std::sin(0.1 * n), a);
    used.reset();
    for (int n = 0; n < 100; ++n)
        ASSERT_EQ(used.process(std::sin(0.3 * n), a), fresh.process(std::sin(0.3 * n), a)) << n;
}

TEST(Voice, aNonFiniteOutputIsSilenceAndEmptiesTheBandPass)
{
    dsp::BandPassTuning tuning;
    tuning.setSampleRate(48000);
    const dsp::BandPass::Coefficients a = tuning(1000, 2);
    const dsp::VoiceGains gains{1, 0.5, 0.5, 1};
    dsp::BandPass filter;
    filter.ic1 = std::numeric_limits<double>::infinity(); // as infinite intermediate values leave it
    EXPECT_EQ(dsp::voice(0.5, a, gains, filter), 0.0);
    EXPECT_EQ(filter.ic1, 0.0);
    EXPECT_EQ(filter.ic2, 0.0);
    EXPECT_TRUE(std::isfinite(dsp::voice(0.5, a, gains, filter)));
}

TEST(Smoother, coversSixtyThreePercentOfAStepInItsTimeConstant)
{
    struct Case
    {
        double seconds, rateHz;
    } cases[] = {{0.005, 44100}, {0.005, 192000}, {0.003, 8000}, {0.003, 48000}};
    for (const Case& c : cases)
    {
        dsp::Smoother s;
        s.setTimeConstant(c.seconds, c.rateHz);
        int n = 0;
        while (s.step(1.0) < 1 - std::exp(-1.0))
            ++n;
        EXPECT_NEAR(n + 1, c.seconds * c.rateHz, 1.0) << c.seconds << " s at " << c.rateHz << " Hz";

        // A one-pole never quite arrives, but in floating point it comes to rest, once what is
        // left of the step rounds away; then the caller may skip the steps.
        for (int more = 0; !s.atRest(1.0) && more < 1000 * n; ++more)
            s.step(1.0);
        EXPECT_TRUE(s.atRest(1.0));
        EXPECT_LE((1.0 - s.value) * s.coeff, std::numeric_limits<double>::epsilon());
    }
}

TEST(Smoother, parametersGlideTogetherWhileTheSwitchesWaitForASnap)
{
    dsp::ParamSmoother p;
    p.setTimeConstant(0.005, 48000);
    ParamValues targets{};
    targets.fill(1.0);
    p.snap(ParamValues{});
    EXPECT_FALSE(p.atRest(targets));
    p.step(targets);
    const double first = 1.0 - std::exp(-1.0 / 240);
    for (std::uint32_t id = 0; id < paramCount; ++id)
        EXPECT_NEAR(p.values[id], id < continuousParamCount ? first : 0.0, 1e-15) << Mini::specs[id].name;
    p.snap(targets);
    EXPECT_EQ(p.values, targets);
    EXPECT_TRUE(p.atRest(targets));
}

TEST(Lfo, waveformsAtTheirCornerPhases)
{
    struct Case
    {
        dsp::Lfo::Shape shape;
        double phase, value;
    } cases[] = {
        {dsp::Lfo::Triangle, 0.0, -1}, {dsp::Lfo::Triangle, 0.25, 0}, {dsp::Lfo::Triangle, 0.5, 1},
        {dsp::Lfo::Triangle, 0.75, 0}, {dsp::Lfo::SawUp, 0.0, -1},    {dsp::Lfo::SawUp, 0.5, 0},
        {dsp::Lfo::SawUp, 0.75, 0.5},  {dsp::Lfo::SawDown, 0.0, 1},   {dsp::Lfo::SawDown, 0.25, 0.5},
        {dsp::Lfo::SawDown, 0.5, 0},
    };
    for (const Case& c : cases)
    {
        dsp::Lfo lfo;
        lfo.set(c.shape, 1.0);
        lfo.phase = c.phase;
        EXPECT_EQ(lfo.value(), c.value) << "shape " << c.shape << " at phase " << c.phase;
    }
}

TEST(Lfo, aSawRampLastsHalfATrianglePeriodWithTheSameSlope)
{
    struct Case
    {
        dsp::Lfo::Shape shape;
        double hz, rateHz;
        int samplesPerCycle;
    } cases[] = {
        {dsp::Lfo::Triangle, 0.05, 8000, 160000},
        {dsp::Lfo::SawUp, 0.05, 8000, 80000},
        {dsp::Lfo::Triangle, 20, 48000, 2400},
        {dsp::Lfo::SawDown, 20, 48000, 1200},
    };
    for (const Case& c : cases)
    {
        dsp::Lfo lfo;
        lfo.setSampleRate(c.rateHz);
        lfo.set(c.shape, c.hz);
        int n = 0;
        for (double last = -1; lfo.phase > last; ++n)
        {
            last = lfo.phase;
            lfo.advance();
        }
        EXPECT_NEAR(n, c.samplesPerCycle, 1) << "shape " << c.shape << " at " << c.hz << " Hz";

        lfo.phase = 0.1; // inside a ramp of every shape
        const double before = lfo.next();
        EXPECT_NEAR(std::fabs(lfo.value() - before) * c.rateHz, 4 * c.hz, 1e-6 * c.hz) << "slope, shape " << c.shape;
    }
}

} // namespace
