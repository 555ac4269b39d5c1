// A plain, line-by-line transcription of the per-sample algorithm, written for obviousness and
// not speed: every power, exponential, tangent and logarithm is computed on every sample. The
// production SweepFilter must match it bit for bit; the benchmark times the two side by side.
#pragma once

#include <array>
#include <cmath>

namespace reference {

struct PlainFilter
{
    std::array<double, 11> targets{0.62, 0.5, 0.4, 0.65, 0.27, 0.6666666666666666, 0.8, 0, 0, 1, 0};
    std::array<double, 11> smoothed = targets;
    double sampleRate = 44100;
    double smoothingCoeff = 0;
    double lfoPhase = 0;
    double svfIc1 = 0;
    double svfIc2 = 0;
    double sweep = 0;
    double meterValue = 0.5;

    static double lim(double v)
    {
        if (std::isnan(v) || std::isinf(v) || v < 0)
            return 0;
        return v > 1 ? 1 : v;
    }

    void setup(double r)
    {
        sampleRate = (std::isfinite(r) && r >= 8000) ? r : 44100;
        smoothingCoeff = 1 - std::exp(-1 / (0.005 * sampleRate));
    }

    void reset()
    {
        smoothed = targets;
        lfoPhase = svfIc1 = svfIc2 = sweep = 0;
        meterValue = targets[1];
    }

    double processSample(double m)
    {
        if (std::isnan(m) || std::isinf(m))
            m = 0;
        for (int i = 0; i <= 6; ++i)
            smoothed[i] = smoothed[i] + (targets[i] - smoothed[i]) * smoothingCoeff;

        const double p = lfoPhase;
        const int w = static_cast<int>(std::round(2 * targets[8]));
        double lfo;
        if (w == 0)
            lfo = 1 - 4 * std::fabs(p - 0.5);
        else if (w == 1)
            lfo = 2 * p - 1;
        else
            lfo = 1 - 2 * p;

        double f = 0.05 * std::pow(40.0, lim(smoothed[0]));
        if (targets[10] >= 0.5)
            f = 10 * f;
        if (w != 0)
            f = 2 * f;
        double np = p + f / sampleRate;
        np = np - std::floor(np);
        lfoPhase = np;

        const double u = targets[9] >= 0.5 ? lfo : 0;
        sweep = sweep + (u - sweep) * (1 - std::exp(-1 / (0.003 * sampleRate)));

        double F = 80 * std::pow(100.0, lim(smoothed[1])) * std::pow(2.0, 3 * lim(smoothed[2]) * sweep);
        F = std::max(F, 30.0);
        const double Fmax = 16000 <= 0.4 * sampleRate ? 16000 : 0.4 * sampleRate;
        F = std::min(F, Fmax);

        meterValue = lim(std::log(F / 80) / 4.605170185988092);

        const double g = std::tan(3.14159265358979323846 * F / sampleRate);
        const double k = 1 / (5.5 * lim(smoothed[4]) + 0.5);
        const double a1 = 1 / (1 + g * (g + k));
        const double a2 = g * a1;
        const double a3 = g * a2;

        const double x = m < -32 ? -32 : (m > 32 ? 32 : m);
        const double Gin = std::pow(10.0, (36 * lim(smoothed[5]) - 24) / 20);
        const double xg = x * Gin;

        const double e = xg - svfIc2;
        const double bp = a1 * svfIc1 + a2 * e;
        const double lp = svfIc2 + a2 * svfIc1 + a3 * e;
        svfIc1 = 2 * bp - svfIc1;
        svfIc2 = 2 * lp - svfIc2;

        const double b = smoothed[3];
        double y = (1 - b) * xg + b * k * bp;
        const double Gout = std::pow(10.0, (30 * lim(smoothed[6]) - 24) / 20);
        y = y * Gout;

        if (std::isnan(y) || std::isinf(y))
        {
            y = 0;
            svfIc1 = svfIc2 = 0;
        }
        return y;
    }
};

} // namespace reference
