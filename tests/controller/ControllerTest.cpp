// The edit controller through the interfaces a host calls: registration, value texts and text
// entry, conversions, its own 12-byte state and the processor state it follows.
#include "controller/Controller.h"
#include "params/Mini.h"
#include "support/ByteStream.h"
#include "support/Text.h"
#include "vst3/ControllerState.h"
#include "vst3/ProcessorState.h"

#include "pluginterfaces/vst/ivstaudioprocessor.h"
#include "public.sdk/source/vst/hosting/hostclasses.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <limits>
#include <string>
#include <vector>

using namespace Steinberg;
using namespace Steinberg::Vst;
using testhost::ascii;
using testhost::ByteStream;

namespace {

// NaN compares unequal to everything, itself included, so the tests feed it in and check the text,
// result code or fallback value that comes out.
constexpr double nan = std::numeric_limits<double>::quiet_NaN();

// Widens one char to one code unit, which is right for ASCII texts alone. Callers keep the result
// in a named, non-const variable because getParamValueByString takes a mutable TChar pointer.
std::basic_string<TChar> utf16(const std::string& text) { return {text.begin(), text.end()}; }

// Lays out three 4-byte fields at offsets 0, 4 and 8 in the machine's byte order. The arguments go
// in unchecked, so a test can build a refused stream as easily as a good one.
std::vector<std::uint8_t> controllerBytes(std::int32_t magic, std::int32_t version, std::int32_t look)
{
    std::vector<std::uint8_t> b(12);
    std::memcpy(b.data(), &magic, 4);
    std::memcpy(b.data() + 4, &version, 4);
    std::memcpy(b.data() + 8, &look, 4);
    return b;
}

// The twelve bytes of a look followed by an editor-size record.
std::vector<std::uint8_t> withZoomRecord(std::int32_t look, double zoom, std::int32_t version = 1,
                                         std::int32_t tag = ControllerState::zoomTag)
{
    // The stream's own version stays 1 here; the version argument goes into the size record. A
    // case can thus spoil the record while the look before it remains readable.
    std::vector<std::uint8_t> b = controllerBytes(ControllerState::magic, 1, look);
    // 28 is the 12 bytes of the look, then a 4-byte tag, a 4-byte version and an 8-byte double.
    // The double starts at offset 20, which is no multiple of 8, hence memcpy and not a cast
    // pointer.
    b.resize(28);
    std::memcpy(b.data() + 12, &tag, 4);
    std::memcpy(b.data() + 16, &version, 4);
    std::memcpy(b.data() + 20, &zoom, 8);
    return b;
}

// Gives each test a fresh controller, initialized without a host context. Tests make the host's
// calls through the interface reference and use the Controller pointer for what the interface does
// not offer, such as the panel's look and zoom.
class ControllerTest : public testing::Test
{
protected:
    // Created the way the factory does it, then held as the host holds it.
    IPtr<Controller> controller =
        owned(static_cast<Controller*>(static_cast<IEditController*>(Controller::create(nullptr))));
    // Must stay declared after the controller: members are initialized in order of declaration,
    // and this reference binds to the object the pointer already holds.
    IEditController& host = *controller;

    // A fatal failure here makes GoogleTest skip the test body, so no test runs on a controller
    // that lacks its parameters.
    void SetUp() override { ASSERT_EQ(host.initialize(nullptr), kResultOk); }
    // Runs before the fixture's members are destroyed, so the controller is terminated while the
    // pointer still holds its reference.
    void TearDown() override { host.terminate(); }

    std::string text(ParamID id, double v)
    {
        // Zeroed first, so a call that fails without writing leaves an empty text to compare, not
        // stray characters; the EXPECT below records the failure but lets the test go on.
        String128 s{};
        EXPECT_EQ(host.getParamStringByValue(id, v, s), kResultOk) << "id " << id;
        return ascii(s);
    }

    std::vector<double> allValues()
    {
        // A snapshot for before-and-after comparison. The loop can use the index as the ID because
        // the eleven parameters are numbered from 0; the meter's ID lies outside that run and is
        // added last.
        std::vector<double> v;
        for (ParamID id = 0; id < paramCount; ++id)
            v.push_back(host.getParamNormalized(id));
        v.push_back(host.getParamNormalized(Mini::ControlMeter));
        return v;
    }
};

TEST_F(ControllerTest, StartsWithOneReferenceAndTheFirstLook)
{
    EXPECT_EQ(controller->panel.look, Mini::Original);
    // A count of 2 after one addRef shows that owned() took over the reference from create()
    // without adding another, and that initialize left no extra one behind. The release below
    // restores the balance for the fixture.
    EXPECT_EQ(controller->addRef(), 2u);
    EXPECT_EQ(controller->release(), 1u);
}

TEST_F(ControllerTest, AnswersTheBaseInterfacesUnderItsOwnClassName)
{
    for (const FUID* iid : {&IEditController::iid, &IEditController2::iid, &IPluginBase::iid, &IConnectionPoint::iid})
    {
        // A successful queryInterface adds a reference that the caller must give back. The null
        // check is needed because the EXPECT does not stop the test when the query fails.
        FUnknown* obj = nullptr;
        EXPECT_EQ(controller->queryInterface(iid->toTUID(), reinterpret_cast<void**>(&obj)), kResultOk);
        if (obj)
            obj->release();
    }
    // The processor is a separate object, so asking the controller for the audio interface must
    // fail.
    void* obj = nullptr;
    EXPECT_EQ(controller->queryInterface(IAudioProcessor::iid, &obj), kNoInterface);
    // isTypeOf also asks the base classes, so the object answers to its own name and to those of
    // its ancestors.
    EXPECT_TRUE(controller->isTypeOf("Controller"));
    EXPECT_TRUE(controller->isTypeOf("EditController"));
    EXPECT_TRUE(controller->isTypeOf("FObject"));
}

TEST_F(ControllerTest, RegistersTheElevenParametersInIdOrderThenTheHiddenMeter)
{
    // The eleven entries of Mini::specs and the meter.
    ASSERT_EQ(host.getParameterCount(), 12);
    for (int32 index = 0; index < paramCount; ++index)
    {
        SCOPED_TRACE(Mini::specs[index].name);
        ParameterInfo info{};
        ASSERT_EQ(host.getParameterInfo(index, info), kResultOk);
        // Index and ID must agree: the saved state holds its values by position, and loops in
        // these tests use the index as the ID.
        EXPECT_EQ(info.id, static_cast<ParamID>(index));
        EXPECT_EQ(ascii(info.title), Mini::specs[index].name);
        EXPECT_EQ(ascii(info.units), Mini::specs[index].unit);
        EXPECT_EQ(ascii(info.shortTitle), "");
        EXPECT_EQ(info.stepCount, Mini::specs[index].steps);
        EXPECT_EQ(info.defaultNormalizedValue, Mini::specs[index].defaultValue);
        EXPECT_EQ(host.getParamNormalized(info.id), Mini::specs[index].defaultValue);
        // The flags are bits: 65537 is kIsBypass (65536) plus kCanAutomate (1).
        EXPECT_EQ(info.flags, index == Mini::Bypass ? 65537 : 1); // automatable; Bypass also the bypass switch
        EXPECT_EQ(info.unitId, kRootUnitId);
    }
    ParameterInfo meter{};
    // 11 is the position in the list, the first after the eleven parameters, not the meter's ID;
    // the next check compares that separately.
    ASSERT_EQ(host.getParameterInfo(11, meter), kResultOk);
    EXPECT_EQ(meter.id, static_cast<ParamID>(Mini::ControlMeter));
    EXPECT_EQ(ascii(meter.title), "Control meter");
    EXPECT_EQ(ascii(meter.units), "");
    EXPECT_EQ(meter.stepCount, 0);
    EXPECT_EQ(meter.defaultNormalizedValue, 0.5);
    // 18 is kIsReadOnly (2) plus kIsHidden (16).
    EXPECT_EQ(meter.flags, 18); // read-only and hidden, not automatable
    EXPECT_EQ(meter.unitId, kRootUnitId);
}

TEST_F(ControllerTest, AFailingBaseInitializeRegistersNothingMore)
{
    // The SDK's base class knows by the context it holds that it is already initialized, so the
    // second call fails only with a real context. The fixture's controller, initialized with null,
    // could not show this.
    HostApplication context; // not reference counted: it lives as long as the host
    IPtr<Controller> fresh =
        owned(static_cast<Controller*>(static_cast<IEditController*>(Controller::create(nullptr))));
    ASSERT_EQ(fresh->initialize(&context), kResultOk);
    EXPECT_EQ(fresh->initialize(&context), kResultFalse); // already initialized
    // Still 12: a second registration after the failed base call would have added to the list.
    EXPECT_EQ(fresh->getParameterCount(), 12);
    fresh->terminate();
}

struct TextCase
{
    ParamID id;
    double value;
    const char* text;
};

TEST_F(ControllerTest, ValueTexts)
{
    // Depth is linear over 0 to 3 octaves, so 0.4 gives 1.20. Centre is logarithmic up to 8000 Hz
    // with 800 Hz in the middle, and so starts at 80 Hz. The three waveforms are picked by
    // rounding twice the value: 0.25 gives 0.5 and rounds up to position 1, 0.74 gives 1.48 and
    // stays there, 0.75 gives 1.5 and reaches position 2. NaN reads as the lower end.
    const TextCase cases[] = {
        // The defaults, in ID order.
        {Mini::Rate, 0.62, "0.49 Hz"},
        {Mini::Centre, 0.5, "800.00 Hz"},
        {Mini::Depth, 0.4, "1.20 oct"},
        {Mini::Blend, 0.65, "65.00 %"},
        {Mini::Resonance, 0.27, "1.99 Q"},
        {Mini::Input, 0.6666666666666666, "0.00 dB"},
        {Mini::Output, 0.8, "0.00 dB"},
        {Mini::Bypass, 0, "Off"},
        {Mini::Waveform, 0, "Triangle"},
        {Mini::Mode, 1, "LFO"},
        {Mini::Range, 0, "x1"},
        // Ends of the ranges; values outside [0, 1] read as the clamped value.
        {Mini::Centre, 1, "8000.00 Hz"},
        {Mini::Rate, 0, "0.05 Hz"},
        {Mini::Input, nan, "-24.00 dB"},
        {Mini::Blend, 2.0, "100.00 %"},
        // Positions, with their boundaries.
        {Mini::Waveform, 0.25, "Saw up"},
        {Mini::Waveform, 0.74, "Saw up"},
        {Mini::Waveform, 0.75, "Saw down"},
        {Mini::Waveform, nan, "Triangle"},
        {Mini::Bypass, 0.5, "On"},
        {Mini::Bypass, 0.49, "Off"},
        {Mini::Mode, 0.49, "Manual"},
        {Mini::Mode, nan, "Manual"},
        {Mini::Range, nan, "x1"},
        {Mini::Range, 0.5, "x10"},
    };
    for (const TextCase& c : cases)
        EXPECT_EQ(text(c.id, c.value), c.text) << "id " << c.id << " at " << c.value;
}

TEST_F(ControllerTest, TheMeterAndUnknownIdsGetTheBaseTexts)
{
    // The meter has no unit and no mapping of its own, so its text is the bare normalized value
    // with four decimals.
    EXPECT_EQ(text(Mini::ControlMeter, 0.25), "0.2500");
    String128 s{};
    EXPECT_EQ(host.getParamStringByValue(55, 0.5, s), kResultFalse);

    // Starts outside [0, 1], so a call that reports success without writing a value fails the
    // check.
    ParamValue v = -1;
    auto typed = utf16("0.25");
    EXPECT_EQ(host.getParamValueByString(Mini::ControlMeter, typed.data(), v), kResultOk);
    EXPECT_EQ(v, 0.25);
    EXPECT_EQ(host.getParamValueByString(55, typed.data(), v), kResultFalse);
}

// A locale whose decimal mark is a comma, as a host in a German desktop sets it for its own
// texts; false when this machine cannot make one.
bool setCommaLocale()
{
#ifdef _WIN32
    return std::setlocale(LC_ALL, "German_Germany.1252") != nullptr;
#else
    // Made in a folder of its own (LOCPATH), so the test needs no locale installed system-wide.
    const std::filesystem::path dir = std::filesystem::temp_directory_path() / "kalmoro-locales";
    std::filesystem::create_directories(dir);
    const std::string make = "localedef -i de_DE -f UTF-8 '" + (dir / "de_DE.UTF-8").string() + "' 2>/dev/null";
    // A non-zero exit from localedef counts as failure only when no compiled locale is in the
    // folder; one left by an earlier run will do.
    if (std::system(make.c_str()) != 0 && !std::filesystem::exists(dir / "de_DE.UTF-8"))
        return false;
    // Must come before setlocale, which looks in LOCPATH for the compiled locale. The variable
    // stays set for the rest of the process.
    setenv("LOCPATH", dir.c_str(), 1);
    return std::setlocale(LC_ALL, "de_DE.UTF-8") != nullptr;
#endif
}

TEST_F(ControllerTest, TextsAreTheSameInTheHostsLocale)
{
    if (!setCommaLocale())
        GTEST_SKIP() << "no locale with a decimal comma on this machine";
    // Printing 1.5 through the C library proves that the comma is really in force; without this
    // the test could pass in a locale that changes nothing.
    char printed[16];
    std::snprintf(printed, sizeof printed, "%.1f", 1.5);
    const std::string shownInTheLocale = printed;

    // The results are collected while the comma locale is active and checked after it is gone. The
    // locale belongs to the whole process, so a fatal assertion before the reset would leave it
    // set for the tests that follow.
    const std::string depth = text(Mini::Depth, 0.4);
    const std::string meter = text(Mini::ControlMeter, 0.25);
    ParamValue typed = -1, typedMeter = -1;
    auto oneAndAHalf = utf16("1.5 oct");
    const tresult result = host.getParamValueByString(Mini::Depth, oneAndAHalf.data(), typed);
    auto quarter = utf16("0.25");
    host.getParamValueByString(Mini::ControlMeter, quarter.data(), typedMeter);
    std::setlocale(LC_ALL, "C");

    ASSERT_EQ(shownInTheLocale, "1,5") << "the locale has a decimal comma";
    EXPECT_EQ(depth, "1.20 oct");
    EXPECT_EQ(meter, "0.2500");
    EXPECT_EQ(result, kResultOk);
    // 1.5 of 3 octaves is 0.5. A reader that obeyed the locale would stop at the point, take 1 and
    // give a third.
    EXPECT_EQ(typed, 0.5);
    EXPECT_EQ(typedMeter, 0.25);
}

struct EntryCase
{
    ParamID id;
    std::string typed;
    tresult result;
    double value; // expected on success
};

TEST_F(ControllerTest, TextEntry)
{
    // Outside the normalized range, so a refused entry that still wrote a value would show.
    const double untouched = -7;
    // A Centre of 1000 Hz is ln(1000/80) / ln(8000/80), about 0.548455. "1" for the waveform is
    // the plain value 1 on a scale of 0 to 2, hence 0.5. Infinity gives 0 and not the upper end.
    // In the last two rows the digit is the 127th character and is read, then the 128th and is
    // not, which leaves blanks and a refusal.
    const EntryCase cases[] = {
        // Numbers are plain values; a unit or anything after the number is ignored.
        {Mini::Centre, "1000 Hz", kResultOk, 0.548455},
        {Mini::Centre, "8000.00 Hz", kResultOk, 1},
        {Mini::Depth, " 1.2", kResultOk, 0.4},
        {Mini::Input, "0.00 dB", kResultOk, 0.666667},
        {Mini::Blend, "-5", kResultOk, 0},
        {Mini::Rate, "inf", kResultOk, 0},
        {Mini::Rate, "nan", kResultOk, 0},
        {Mini::Rate, "2e0 Hz", kResultOk, 1},
        {Mini::Depth, "abc", kResultFalse, untouched},
        {Mini::Depth, "", kResultFalse, untouched},
        {Mini::Centre, "Hz 1000", kResultFalse, untouched},
        // Bypass reads every text: "On" or a positive number is on.
        {Mini::Bypass, "On", kResultOk, 1},
        {Mini::Bypass, "2", kResultOk, 1},
        {Mini::Bypass, "Off", kResultOk, 0},
        {Mini::Bypass, "on", kResultOk, 0},
        {Mini::Bypass, "0", kResultOk, 0},
        {Mini::Bypass, "-1", kResultOk, 0},
        {Mini::Bypass, "abc", kResultOk, 0},
        {Mini::Bypass, "", kResultOk, 0},
        // Names match exactly; otherwise a number is a plain value, not an index.
        {Mini::Waveform, "Saw down", kResultOk, 1},
        {Mini::Waveform, "Saw up", kResultOk, 0.5},
        {Mini::Waveform, "Triangle", kResultOk, 0},
        {Mini::Waveform, "saw down", kResultFalse, untouched},
        {Mini::Waveform, "1", kResultOk, 0.5},
        {Mini::Mode, "Manual", kResultOk, 0},
        {Mini::Mode, "LFO", kResultOk, 1},
        {Mini::Mode, "lfo", kResultFalse, untouched},
        {Mini::Range, "x10", kResultOk, 1},
        {Mini::Range, "x1", kResultOk, 0},
        {Mini::Range, "10", kResultOk, 1},
        // The typed text is read up to 127 characters.
        {Mini::Depth, std::string(126, ' ') + "2", kResultOk, 2.0 / 3.0},
        {Mini::Depth, std::string(127, ' ') + "2", kResultFalse, untouched},
    };
    for (const EntryCase& c : cases)
    {
        auto typed = utf16(c.typed);
        ParamValue v = untouched;
        EXPECT_EQ(host.getParamValueByString(c.id, typed.data(), v), c.result)
            << "id " << c.id << " '" << c.typed << "'";
        // The tolerance allows for expected values written with six decimals. For refused entries
        // the same line checks that the output still holds the untouched value.
        EXPECT_NEAR(v, c.value, 1e-6) << "id " << c.id << " '" << c.typed << "'";
    }
}

TEST_F(ControllerTest, EveryPositionTextParsesBackToItsPosition)
{
    for (ParamID id : {Mini::Bypass, Mini::Waveform, Mini::Mode, Mini::Range})
        for (double v : {0.0, 0.1, 0.25, 0.3, 0.49, 0.5, 0.74, 0.75, 0.9, 1.0})
        {
            auto typed = utf16(text(id, v));
            ParamValue back = -1;
            ASSERT_EQ(host.getParamValueByString(id, typed.data(), back), kResultOk) << "id " << id << " at " << v;
            // The way back gives the position and not the value that went in: a waveform at 0.3
            // reads "Saw up", which parses to 0.5. Exact comparison works because the positions
            // are 0, 0.5 and 1.
            EXPECT_EQ(back, Mini::quantize(id, v)) << "id " << id << " at " << v;
        }
}

TEST_F(ControllerTest, ConversionsUseTheParameterMappingsAndPassOtherIdsThrough)
{
    EXPECT_DOUBLE_EQ(host.normalizedParamToPlain(Mini::Centre, 0.5), 800.0);
    EXPECT_DOUBLE_EQ(host.normalizedParamToPlain(Mini::Rate, 1.0), 2.0);
    // 0.3 on the scale 0 to 2 is 0.6. Snapping to a position belongs to the texts and to quantize,
    // not to this conversion.
    EXPECT_DOUBLE_EQ(host.normalizedParamToPlain(Mini::Waveform, 0.3), 0.6); // not snapped
    EXPECT_DOUBLE_EQ(host.normalizedParamToPlain(Mini::Depth, 1.5), 3.0);
    EXPECT_DOUBLE_EQ(host.plainParamToNormalized(Mini::Output, 0.0), 0.8);
    // 20000 Hz lies above the 8000 Hz end and is clamped to it.
    EXPECT_DOUBLE_EQ(host.plainParamToNormalized(Mini::Centre, 20000.0), 1.0);
    // Rate runs logarithmically from 0.05 to 2 Hz, so 1 Hz is ln 20 / ln 40, about 0.812.
    EXPECT_NEAR(host.plainParamToNormalized(Mini::Rate, 1.0), 0.812, 1e-3);
    // 11 is the first number after the parameter IDs, so it catches a bound that is one too wide.
    // Other IDs are not clamped either: 1234.5 comes back as it went in.
    for (ParamID id : {static_cast<ParamID>(Mini::ControlMeter), ParamID{11}, ParamID{55}})
    {
        EXPECT_EQ(host.normalizedParamToPlain(id, 0.3), 0.3);
        EXPECT_EQ(host.plainParamToNormalized(id, 1234.5), 1234.5);
    }
}

TEST_F(ControllerTest, SavesItsLookInTwelveBytesAndASizeOfTheUsersAfterThem)
{
    ByteStream saved;
    ASSERT_EQ(host.getState(&saved), kResultOk);
    // Magic, version 1 and look 0, four bytes each with the lowest byte first. At the default size
    // no record follows.
    EXPECT_EQ(saved.bytes, (std::vector<std::uint8_t>{0x49, 0x4C, 0x41, 0x4B, 1, 0, 0, 0, 0, 0, 0, 0}));

    controller->panel.look = Mini::Silver;
    ByteStream silver;
    ASSERT_EQ(host.getState(&silver), kResultOk);
    // Not initialized: reading this state touches the panel alone and does not need the registered
    // parameters.
    IPtr<Controller> other =
        owned(static_cast<Controller*>(static_cast<IEditController*>(Controller::create(nullptr))));
    // Writing left the cursor at the end; without the rewind the reader would find an empty
    // stream, which it accepts while keeping its old look.
    silver.rewind();
    EXPECT_EQ(other->setState(&silver), kResultOk);
    EXPECT_EQ(other->panel.look, Mini::Silver);

    // A size of the user's adds its record; back at the default size the stream is twelve bytes.
    controller->panel.zoom = 1.5;
    ByteStream zoomed;
    ASSERT_EQ(host.getState(&zoomed), kResultOk);
    EXPECT_EQ(zoomed.bytes, withZoomRecord(Mini::Silver, 1.5));
    zoomed.rewind();
    EXPECT_EQ(other->setState(&zoomed), kResultOk);
    EXPECT_EQ(other->panel.zoom, 1.5);
    controller->panel.zoom = Mini::defaultEditorZoom;
    ByteStream unzoomed;
    ASSERT_EQ(host.getState(&unzoomed), kResultOk);
    EXPECT_EQ(unzoomed.bytes.size(), 12u);

    // A null stream is an invalid argument here, while setComponentState answers null with
    // kResultFalse.
    EXPECT_EQ(host.getState(nullptr), kInvalidArgument);
    EXPECT_EQ(host.setState(nullptr), kInvalidArgument);
}

TEST_F(ControllerTest, AFailedWriteReportsFailureAndLeavesWhatWasWritten)
{
    ByteStream cramped;
    // Six bytes let the 4-byte magic through and run out in the middle of the version.
    cramped.writeLimit = 6;
    EXPECT_EQ(host.getState(&cramped), kResultFalse);
    // Fatal because the next check reads four bytes from the front. How much of the cut version
    // field arrives is left open.
    ASSERT_GE(cramped.bytes.size(), 4u);
    EXPECT_EQ(std::vector<std::uint8_t>(cramped.bytes.begin(), cramped.bytes.begin() + 4),
              (std::vector<std::uint8_t>{0x49, 0x4C, 0x41, 0x4B}));
}

TEST_F(ControllerTest, ReadsItsStateOrRefusesItKeepingTheLook)
{
    const std::int32_t magic = ControllerState::magic;
    // Takes its bytes by value, so the shortened stream is a copy.
    auto cut = [](std::vector<std::uint8_t> b, std::size_t n) {
        b.resize(n);
        return b;
    };
    // The expected outcomes follow three rules. Fewer than four bytes count as nothing saved:
    // success, with look and size kept. From a whole magic on, a wrong or incomplete look part
    // refuses the stream and keeps both, even when a size record follows. Once the look is good
    // the stream is accepted, and a missing, foreign, cut or out-of-range size record gives the
    // default size 1, not the earlier 2.
    struct Case
    {
        const char* what;
        std::vector<std::uint8_t> bytes;
        tresult result;
        std::int32_t look;
        double zoom;
    };
    std::vector<std::uint8_t> trailing = controllerBytes(magic, 1, Mini::Original);
    trailing.insert(trailing.end(), {0xFF, 0xFF, 0xFF, 0xFF});
    // Refused and empty streams keep the earlier look and size (Vintage, 2).
    const Case cases[] = {
        {"empty: nothing was saved", {}, kResultOk, Mini::Vintage, 2},
        {"three bytes", {0x49, 0x4C, 0x41}, kResultOk, Mini::Vintage, 2},
        {"a good stream", controllerBytes(magic, 1, Mini::Silver), kResultOk, Mini::Silver, 1},
        {"foreign bytes after the twelfth", trailing, kResultOk, Mini::Original, 1},
        {"a size record", withZoomRecord(Mini::Silver, 0.5), kResultOk, Mini::Silver, 0.5},
        {"a size record of version 2", withZoomRecord(Mini::Silver, 3, 2), kResultOk, Mini::Silver, 1},
        {"a size record with another tag", withZoomRecord(Mini::Silver, 3, 1, magic), kResultOk, Mini::Silver, 1},
        {"a size below the range", withZoomRecord(Mini::Silver, 0.49), kResultOk, Mini::Silver, 1},
        {"a size above the range", withZoomRecord(Mini::Silver, 4.01), kResultOk, Mini::Silver, 1},
        {"a size not a number", withZoomRecord(Mini::Silver, nan), kResultOk, Mini::Silver, 1},
        {"a size record cut short", cut(withZoomRecord(Mini::Silver, 3), 27), kResultOk, Mini::Silver, 1},
        {"version 2", controllerBytes(magic, 2, Mini::Silver), kResultFalse, Mini::Vintage, 2},
        {"look 3", controllerBytes(magic, 1, 3), kResultFalse, Mini::Vintage, 2},
        {"look -1 with a size record", withZoomRecord(-1, 3), kResultFalse, Mini::Vintage, 2},
        {"magic bytes reversed", controllerBytes(0x494C414B, 1, Mini::Silver), kResultFalse, Mini::Vintage, 2},
        {"processor magic", controllerBytes(ProcessorState::magic, 1, Mini::Silver), kResultFalse, Mini::Vintage, 2},
        {"magic only", cut(controllerBytes(magic, 1, Mini::Silver), 4), kResultFalse, Mini::Vintage, 2},
        {"eleven bytes", cut(controllerBytes(magic, 1, Mini::Silver), 11), kResultFalse, Mini::Vintage, 2},
    };
    for (const Case& c : cases)
    {
        // Set again for each case because accepted streams change both. No accepted case expects
        // Vintage or 2, so a kept value cannot be mistaken for one that was read.
        controller->panel.look = Mini::Vintage;
        controller->panel.zoom = 2;
        ByteStream stream(c.bytes);
        EXPECT_EQ(host.setState(&stream), c.result) << c.what;
        EXPECT_EQ(controller->panel.look, c.look) << c.what;
        EXPECT_EQ(controller->panel.zoom, c.zoom) << c.what;
    }
}

// Awkward but valid values: exact ends, negative zero, the smallest denormal, just below 1.
const double loaded[paramCount] = {
    0.123456789012345, 1.0, 0.0, -0.0, 5e-324, 0.9999999999999999, 0.3, 0.3, 0.3, 0.7, 0.5};

TEST_F(ControllerTest, FollowsTheProcessorStateBitForBit)
{
    // Set before the load, to a value other than its default of 0.5, so the check below can tell
    // that the state leaves the meter alone.
    host.setParamNormalized(Mini::ControlMeter, 0.3);
    ByteStream stream(testhost::stateBytes(loaded));
    stream.bytes.push_back(0xAB); // anything after the 96 bytes is left alone
    ASSERT_EQ(host.setComponentState(&stream), kResultOk);
    // Compares bits because -0.0 == 0.0 would hide a lost sign. The waveform's 0.3 must also come
    // back as 0.3: the controller keeps what the state holds and does not snap it.
    for (ParamID id = 0; id < paramCount; ++id)
        EXPECT_TRUE(Mini::sameBits(host.getParamNormalized(id), loaded[id])) << "id " << id;
    EXPECT_EQ(host.getParamNormalized(Mini::ControlMeter), 0.3);
    // The 96 bytes are an 8-byte header and eleven 8-byte values; the cursor shows that the extra
    // byte was not read.
    EXPECT_EQ(stream.cursor, 96u);
}

TEST_F(ControllerTest, ARefusedProcessorStateChangesNothing)
{
    // A good state goes in first, so a refused one that fell back to the defaults would be noticed
    // as well.
    ByteStream first(testhost::stateBytes(loaded));
    ASSERT_EQ(host.setComponentState(&first), kResultOk);
    host.setParamNormalized(Mini::ControlMeter, 0.3);
    const std::vector<double> before = allValues();

    // The other ten values are a valid 0.9, which differs from every value loaded before. A reader
    // that stored values as it went and refused at the bad one would therefore leave a visible
    // change, most clearly with the bad value at index 10.
    auto withValue = [](int index, double v) {
        double values[paramCount] = {0.9, 0.9, 0.9, 0.9, 0.9, 0.9, 0.9, 0.9, 0.9, 0.9, 0.9};
        values[index] = v;
        return testhost::stateBytes(values);
    };
    const ParamValues defaults = Mini::defaults();
    std::vector<std::uint8_t> short95 = testhost::stateBytes(defaults);
    short95.pop_back();
    const struct
    {
        const char* what;
        std::vector<std::uint8_t> bytes;
    } cases[] = {
        {"95 bytes", short95},
        {"empty", {}},
        {"version 2", testhost::stateBytes(defaults, ProcessorState::magic, 2)},
        {"magic bytes reversed", testhost::stateBytes(defaults, 0x314C414B)},
        {"seventh value NaN", withValue(6, nan)},
        {"next double above 1", withValue(10, std::nextafter(1.0, 2.0))},
        {"negative value", withValue(0, -0.1)},
        {"infinite value", withValue(3, std::numeric_limits<double>::infinity())},
    };
    for (const auto& c : cases)
    {
        ByteStream stream(c.bytes);
        EXPECT_EQ(host.setComponentState(&stream), kResultFalse) << c.what;
        // One snapshot serves all cases: each must leave the values as they were, so the next
        // starts from the same ones.
        EXPECT_EQ(allValues(), before) << c.what;
    }
    EXPECT_EQ(host.setComponentState(nullptr), kResultFalse);
}

} // namespace
