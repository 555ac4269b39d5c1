// The resonant band-pass: a two-integrator state-variable filter discretised with the trapezoidal
// rule (zero-delay feedback; Zavalishin, "The Art of VA Filter Design", ch. 4).
//   g = tan(pi F / fs),  k = 1 / Q,  a1 = 1 / (1 + g (g + k)),  a2 = g a1,  a3 = g a2
//   e = x - ic2,  bp = a1 ic1 + a2 e,  lp = ic2 + a2 ic1 + a3 e,  ic1 <- 2 bp - ic1,  ic2 <- 2 lp - ic2
// Its band-pass output is the bilinear image of the analogue s / (s^2 + k s + 1), with s in units
// of the cutoff: gain Q at F, nothing at DC or at Nyquist, and -3 dB where tan(pi f / fs) / g is
// sqrt(1 + k^2 / 4) -+ k / 2, a bandwidth of F / Q before the warping. Scaled by k it peaks at
// exactly 1 for any Q; the caller folds that k into its own gain so the product rounds once.
//
// Needs 0 < F < fs / 2 and Q > 0, and is then stable for any fixed setting. Under modulation its
// stability is not proven in general; the state-variable form is used because its states are the
// integrators' own, which keep their meaning when the coefficients change (a direct-form biquad's
// past samples do not), so the cutoff and Q may change every sample without the filter ringing
// up. In this plug-in the cutoff moves no faster than the LFO through the 3 ms sweep smoother.
//
// The output is defined to the bit, so the states decay into denormals after the input stops
// and nothing flushes them to zero.
#pragma once

#include "dsp/Memo.h"

#include <cmath>
#include <complex>
#include <limits>

namespace dsp {

// The filter's state and its per-sample step. What the step needs from the cutoff and Q comes
// from BandPassTuning, so the coefficients may be worked out ahead of the audio.
struct BandPass
{
    struct Coefficients
    {
        double a1, a2, a3;
    };

    double ic1 = 0.0, ic2 = 0.0; // the two integrators' states

    void reset()
    {
        ic1 = 0.0;
        ic2 = 0.0;
    }

    // One sample; returns the band-pass output (gain Q at the cutoff).
    double process(double x, const Coefficients& a)
    {
        const double e = x - ic2;
        const double bp = a.a1 * ic1 + a.a2 * e;
        const double lp = ic2 + a.a2 * ic1 + a.a3 * e;
        ic1 = 2.0 * bp - ic1;
        ic2 = 2.0 * lp - ic2;
        return bp;
    }
};

// Sets the cutoff and Q: the coefficients at one sample rate. What depends only on an unchanged
// cutoff or Q is remembered, so a cutoff at rest costs no tangent and a steady Q no division.
class BandPassTuning
{
public:
    void setSampleRate(double rateHz)
    {
        sampleRateHz = rateHz;
        prewarp.forget();
    }

    // k = 1 / Q: the band-pass output times k peaks at exactly 1.
    double damping(double q)
    {
        return inverseQ(q, [](double v) { return 1.0 / v; });
    }

    BandPass::Coefficients operator()(double cutoffHz, double q)
    {
        const double g = prewarp(cutoffHz, [this](double f) { return prewarped(f); });
        const double k = damping(q);
        if (g != tunedG || k != tunedK)
        {
            tunedG = g;
            tunedK = k;
            tuned.a1 = 1.0 / (1.0 + g * (g + k));
            tuned.a2 = g * tuned.a1;
            tuned.a3 = g * tuned.a2;
        }
        return tuned;
    }

    // What BandPass::process does to a steady sine of frequencyHz under the coefficients for this
    // cutoff and Q: the complex gain of the band-pass output.
    std::complex<double> response(double frequencyHz, double cutoffHz, double q);

private:
    static constexpr double pi = 3.14159265358979323846;

    double prewarped(double cutoffHz) const { return std::tan(pi * cutoffHz / sampleRateHz); }

    double sampleRateHz = 0.0;
    Memo prewarp, inverseQ;                                                 // g for the last cutoff, k for the last Q
    double tunedG = std::numeric_limits<double>::quiet_NaN(), tunedK = 0.0; // what `tuned` was worked out for
    BandPass::Coefficients tuned{};
};

} // namespace dsp
