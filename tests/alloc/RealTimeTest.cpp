// The audio thread's promise: Processor::process allocates nothing and takes no lock, in both
// sample sizes, on stereo and mono buses, with parameter points arriving at every kind of offset
// and the meter point going out; nor does the LV2 plug-ins' run (on Linux). Counting replacements of the global operator new and delete
// see every C++ allocation; on glibc, malloc, calloc, realloc, free and the pthread mutex and
// rwlock entry points are interposed too (not under AddressSanitizer, which owns malloc).
#include "processor/Processor.h"
#include "support/ByteStream.h"
#include "support/ProcessorHarness.h"
#if KALMORO_LV2
#include "support/Lv2Plugin.h"
#endif

#include <gtest/gtest.h>

#include <cstdlib>
#include <limits>
#include <mutex>
#include <new>
#include <string>
#include <vector>

#if defined(__GLIBC__)
#include <dlfcn.h>
#include <pthread.h>
#define KALMORO_COUNT_LOCKS 1
#else
#define KALMORO_COUNT_LOCKS 0
#endif
#if defined(__GLIBC__) && !defined(__SANITIZE_ADDRESS__)
#define KALMORO_COUNT_MALLOC 1
#else
#define KALMORO_COUNT_MALLOC 0
#endif

using namespace Steinberg;
using namespace Steinberg::Vst;

namespace {

struct Counts
{
    long allocations = 0; // operator new, malloc, calloc, realloc
    long releases = 0;    // operator delete, free
    long locks = 0;       // pthread mutex and rwlock acquisitions
};

// Counted only while a test holds the window open; single-threaded, like the audio thread.
Counts counted;
bool counting = false;

void note(long Counts::*which)
{
    if (counting)
        ++(counted.*which);
}

class CountingWindow
{
public:
    CountingWindow()
    {
        counted = {};
        counting = true;
    }
    ~CountingWindow() { counting = false; }
    Counts close()
    {
        counting = false;
        return counted;
    }
    // The host's calls from its other thread, made between blocks, are not counted.
    template <typename Call> void uncounted(Call&& call)
    {
        counting = false;
        call();
        counting = true;
    }
};

} // namespace

// --- the replacements --------------------------------------------------------------------------

namespace {
void* allocate(std::size_t size)
{
    note(&Counts::allocations);
    if (void* p = std::malloc(size ? size : 1))
        return p;
    throw std::bad_alloc();
}
void release(void* p)
{
    note(&Counts::releases);
    std::free(p);
}
} // namespace

void* operator new(std::size_t size) { return allocate(size); }
void* operator new[](std::size_t size) { return allocate(size); }
// The LV2 plug-in makes its instance with new (std::nothrow); its delete is the one below.
void* operator new(std::size_t size, const std::nothrow_t&) noexcept
{
    note(&Counts::allocations);
    return std::malloc(size ? size : 1);
}
void operator delete(void* p) noexcept { release(p); }
void operator delete[](void* p) noexcept { release(p); }
void operator delete(void* p, std::size_t) noexcept { release(p); }
void operator delete[](void* p, std::size_t) noexcept { release(p); }

#if KALMORO_COUNT_MALLOC
extern "C"
{
    void* __libc_malloc(std::size_t);
    void* __libc_calloc(std::size_t, std::size_t);
    void* __libc_realloc(void*, std::size_t);
    void __libc_free(void*);

    void* malloc(std::size_t size) noexcept
    {
        note(&Counts::allocations);
        return __libc_malloc(size);
    }
    void* calloc(std::size_t count, std::size_t size) noexcept
    {
        note(&Counts::allocations);
        return __libc_calloc(count, size);
    }
    void* realloc(void* p, std::size_t size) noexcept
    {
        note(&Counts::allocations);
        return __libc_realloc(p, size);
    }
    void free(void* p) noexcept
    {
        note(&Counts::releases);
        __libc_free(p);
    }
}
#endif

#if KALMORO_COUNT_LOCKS
namespace {
// The next definitions of the lock functions, found on first use. Plain pointers, not function
// statics, whose guard could itself lock; ld.so's own locking does not come back here.
decltype(&pthread_mutex_lock) realMutexLock = nullptr;
decltype(&pthread_mutex_trylock) realMutexTrylock = nullptr;
decltype(&pthread_rwlock_rdlock) realRwlockRdlock = nullptr;
decltype(&pthread_rwlock_wrlock) realRwlockWrlock = nullptr;

template <typename Fn> Fn nextDefinition(Fn& cache, const char* name)
{
    if (!cache)
        cache = reinterpret_cast<Fn>(dlsym(RTLD_NEXT, name));
    return cache;
}
} // namespace

extern "C"
{
    int pthread_mutex_lock(pthread_mutex_t* m) noexcept
    {
        note(&Counts::locks);
        return nextDefinition(realMutexLock, "pthread_mutex_lock")(m);
    }
    int pthread_mutex_trylock(pthread_mutex_t* m) noexcept
    {
        note(&Counts::locks);
        return nextDefinition(realMutexTrylock, "pthread_mutex_trylock")(m);
    }
    int pthread_rwlock_rdlock(pthread_rwlock_t* l) noexcept
    {
        note(&Counts::locks);
        return nextDefinition(realRwlockRdlock, "pthread_rwlock_rdlock")(l);
    }
    int pthread_rwlock_wrlock(pthread_rwlock_t* l) noexcept
    {
        note(&Counts::locks);
        return nextDefinition(realRwlockWrlock, "pthread_rwlock_wrlock")(l);
    }
}
#endif

// --- the tests ---------------------------------------------------------------------------------

namespace {

constexpr double nan = std::numeric_limits<double>::quiet_NaN();

// The counters themselves work, so a zero below means something.
TEST(CountingHooks, seeAllocationsAndLocks)
{
    CountingWindow window;
    int* volatile p = new int(1);
    delete p;
#if KALMORO_COUNT_MALLOC
    void* volatile q = std::malloc(16);
    std::free(q);
#endif
#if KALMORO_COUNT_LOCKS
    std::mutex m;
    m.lock();
    m.unlock();
#endif
    const Counts c = window.close();
    EXPECT_GE(c.allocations, 1);
    EXPECT_GE(c.releases, 1);
#if KALMORO_COUNT_MALLOC
    EXPECT_GE(c.allocations, 2);
#endif
#if KALMORO_COUNT_LOCKS
    EXPECT_GE(c.locks, 1);
#endif
}

struct Point
{
    ParamID id;
    int32 offset;
    double value;
};

// One block's points, cycled through block by block: every continuous parameter and switch,
// negative, in-block and beyond-the-block offsets, several points in one queue, out-of-range
// and non-finite values, the meter's own ID and an unknown ID.
const std::vector<std::vector<Point>> timeline{
    {{Mini::Centre, 5, 0.9},
     {Mini::Centre, 6, 0.2},
     {Mini::Resonance, -3, 1.7},
     {Mini::ControlMeter, 0, 0.3},
     {42, 0, 0.1}},
    {{Mini::Mode, 100, 0.2}, {Mini::Depth, 0, 1.0}, {Mini::Blend, 511, nan}},
    {},
    {{Mini::Bypass, 300, 1.0},
     {Mini::Bypass, 400, 0.0},
     {Mini::Waveform, 17, 0.8},
     {Mini::Range, 200, 1.0},
     {Mini::Rate, 64, 1.0}},
    {{Mini::Input, 1, -0.2}, {Mini::Output, 2, 0.3}, {Mini::Mode, 3, 1.0}, {Mini::Centre, 512, 0.5}},
    {{Mini::Waveform, 0, 0.4}, {Mini::Centre, 128, 1.0}, {Mini::Depth, 128, 1.0}},
    {},
};

struct Case
{
    const char* name;
    int32 sampleSize;
    SpeakerArrangement bus;
};

void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

class RealTime : public ::testing::TestWithParam<Case>
{
protected:
    IPtr<FUnknown> object = owned(Processor::create(nullptr));
    FUnknownPtr<IComponent> component{object};
    FUnknownPtr<IAudioProcessor> audio{object};

    void SetUp() override
    {
        ASSERT_TRUE(component && audio);
        ASSERT_EQ(component->initialize(nullptr), kResultOk);
        SpeakerArrangement arrangement = GetParam().bus;
        ASSERT_EQ(audio->setBusArrangements(&arrangement, 1, &arrangement, 1), kResultTrue);
        ProcessSetup setup{kRealtime, GetParam().sampleSize, 512, 48000.0};
        ASSERT_EQ(audio->setupProcessing(setup), kResultOk);
        ASSERT_EQ(component->setActive(true), kResultOk);
        ASSERT_EQ(audio->setProcessing(true), kResultOk);
    }
    void TearDown() override
    {
        audio->setProcessing(false);
        component->setActive(false);
        component->terminate();
    }

    // Every buffer and change list is made before the window opens; inside it only process runs
    // (and the host doubles, which have fixed capacity). Returns what the window saw.
    template <typename Sample> Counts runBlocks(int blocks)
    {
        const int channels = GetParam().bus == SpeakerArr::kMono ? 1 : 2;
        testhost::Block<Sample> b(512, channels, channels);
        for (int n = 0; n < b.frames; ++n)
            for (auto& channel : b.in)
                channel[n] = static_cast<Sample>(0.5 * ((n * 37) % 101) / 101.0 - 0.25);

        const double loaded[11] = {0.1, 0.2, 0.3, 0.4, 0.5, 0.6, 0.7, 0.0, 0.5, 1.0, 1.0};
        testhost::ByteStream state(testhost::stateBytes(loaded));

        CountingWindow window;
        for (int k = 0; k < blocks; ++k)
        {
            // Now and then a state load and a restart, which the next block takes up.
            if (k % 7 == 3)
                window.uncounted([&] {
                    state.rewind();
                    component->setState(&state);
                    audio->setProcessing(true);
                });
            b.changes->clear();
            for (const Point& p : timeline[k % timeline.size()])
                b.changes->point(p.id, p.offset, p.value);
            b.data.numSamples = k % 5 == 4 ? 0 : b.frames; // now and then a flush block
            b.run(*audio);
        }
        return window.close();
    }
};

TEST_P(RealTime, processAllocatesNothingAndTakesNoLock)
{
    const Counts c = GetParam().sampleSize == kSample64 ? runBlocks<double>(60) : runBlocks<float>(60);
    EXPECT_EQ(c.allocations, 0);
    EXPECT_EQ(c.releases, 0);
    EXPECT_EQ(c.locks, 0);
}

INSTANTIATE_TEST_SUITE_P(SampleSizesAndBuses, RealTime,
                         ::testing::Values(Case{"stereo32", kSample32, SpeakerArr::kStereo},
                                           Case{"stereo64", kSample64, SpeakerArr::kStereo},
                                           Case{"mono32", kSample32, SpeakerArr::kMono},
                                           Case{"mono64", kSample64, SpeakerArr::kMono}),
                         [](const ::testing::TestParamInfo<Case>& param) { return std::string(param.param.name); });

#if KALMORO_LV2
TEST(RealTimeLv2, runAllocatesNothingAndTakesNoLock)
{
    for (const lv2port::Layout* layout : {&lv2port::stereo, &lv2port::mono})
    {
        // With a host's URID map and the panel's atom ports, as a host with the UI open runs it.
        testhost::UridMap map;
        const LV2_Feature* features[] = {&map.feature, nullptr};
        testhost::Lv2Plugin p(*layout, 48000.0, 512, features);
        const lv2editor::Urids urids(map.map);
        testhost::AtomPort control, notify;
        p.connect(lv2port::control(*layout), control.sequence());
        p.connect(lv2port::notify(*layout), notify.sequence());
        const float values[] = {0.3f,   5000.0f, 3.0f, -10.0f, 6.0f, -30.0f,
                                100.0f, 0.0f,    2.0f, 0.0f,   1.0f, std::numeric_limits<float>::quiet_NaN()};
        const std::vector<std::optional<Mini::PanelSetting>> asking{std::nullopt}, none;
        CountingWindow window;
        for (std::uint32_t k = 0; k < 40; ++k)
        {
            // A few ports change before each block; now and then a block of no frames, and a
            // message from the UI, which the plug-in answers.
            for (std::uint32_t id = k % 3; id < paramCount; id += 3)
                p.controls[id] = values[(k + id) % std::size(values)];
            window.uncounted([&] {
                testhost::writeMessages(control, map.map, urids, k % 4 == 0 ? asking : none);
                testhost::offer(notify);
            });
            p.run(k % 9 == 4 ? 0 : 1 + (k * 97) % 512);
        }
        const Counts c = window.close();
        EXPECT_EQ(c.allocations, 0) << layout->uri;
        EXPECT_EQ(c.releases, 0) << layout->uri;
        EXPECT_EQ(c.locks, 0) << layout->uri;
    }
}
#endif

} // namespace
