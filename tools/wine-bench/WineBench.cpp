// The side-by-side timing of bench/processor for the Windows build, where mingw-w64's x87 pow,
// exp and log make the plain transcription several times dearer than with glibc. Checks bit
// identity first, then times both on the whole test signal, taking turns block by block, and
// prints the medians over the rounds of ns per stereo frame.
#include "bench/processor/SideBySide.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

using sidebyside::Setting;

constexpr int defaultRounds = 7;

using Clock = std::chrono::steady_clock;

template <typename Rig> double timeBlock(Rig& rig, int frame)
{
    const auto start = Clock::now();
    rig.run(frame);
    return std::chrono::duration<double, std::nano>(Clock::now() - start).count();
}

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// One round is a pass over the whole signal in which the two take turns block by block, so a
// change in machine load meets both alike.
template <typename Sample> sidebyside::Figures measure(Setting setting, int rounds)
{
    sidebyside::ProductionRig<Sample> production(setting);
    sidebyside::PlainRig<Sample> plain(setting);
    const int frames = sidebyside::StereoSignal::shared().frames();
    std::vector<double> productionNs, plainNs;
    for (int r = 0; r <= rounds; ++r)
    {
        double productionTotal = 0.0, plainTotal = 0.0;
        for (int frame = 0, block = 0; frame < frames; frame += sidebyside::blockFrames, ++block)
        {
            if (block % 2 == 0)
            {
                productionTotal += timeBlock(production, frame);
                plainTotal += timeBlock(plain, frame);
            }
            else
            {
                plainTotal += timeBlock(plain, frame);
                productionTotal += timeBlock(production, frame);
            }
        }
        if (r == 0)
            continue; // warm-up
        productionNs.push_back(productionTotal / frames);
        plainNs.push_back(plainTotal / frames);
    }
    return {setting, 8 * static_cast<int>(sizeof(Sample)), median(productionNs), median(plainNs)};
}

} // namespace

int main(int argc, char** argv)
{
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : defaultRounds;
    for (const std::string& mismatch : {sidebyside::firstMismatch<float>(), sidebyside::firstMismatch<double>()})
        if (!mismatch.empty())
        {
            std::fprintf(stderr, "production and plain outputs differ: %s\n", mismatch.c_str());
            return 1;
        }
    std::printf("bit identity: production matches the plain transcription (both settings, 32 and 64 bit)\n");
    std::printf("timing: medians of %d rounds of %d frames each\n", rounds,
                sidebyside::StereoSignal::shared().frames());

    std::vector<sidebyside::Figures> rows;
    for (Setting setting : {Setting::Default, Setting::Manual})
    {
        rows.push_back(measure<float>(setting, rounds));
        rows.push_back(measure<double>(setting, rounds));
    }
    sidebyside::printTable(rows);
    return 0;
}
