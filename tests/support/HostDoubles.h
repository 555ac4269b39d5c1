// Small host-side implementations of the VST 3 interfaces a host hands to a processor:
// parameter change lists with their queues. Fixed-capacity, so they allocate nothing while
// a test counts allocations.
#pragma once

#include "pluginterfaces/vst/ivstparameterchanges.h"

#include <array>
#include <cstdint>
#include <cstring>
#include <functional>
#include <utility>

namespace testhost {

class ValueQueue final : public Steinberg::Vst::IParamValueQueue
{
public:
    static constexpr int capacity = 64;

    Steinberg::Vst::ParamID id = 0;
    int count = 0;
    std::array<Steinberg::int32, capacity> offsets{};
    std::array<Steinberg::Vst::ParamValue, capacity> values{};

    void add(Steinberg::int32 offset, double value)
    {
        offsets[count] = offset;
        values[count] = value;
        ++count;
    }

    Steinberg::Vst::ParamID PLUGIN_API getParameterId() override { return id; }
    Steinberg::int32 PLUGIN_API getPointCount() override { return count; }
    Steinberg::tresult PLUGIN_API getPoint(Steinberg::int32 index, Steinberg::int32& sampleOffset,
                                           Steinberg::Vst::ParamValue& value) override
    {
        if (index < 0 || index >= count)
            return Steinberg::kInvalidArgument;
        sampleOffset = offsets[index];
        value = values[index];
        return Steinberg::kResultOk;
    }
    Steinberg::tresult PLUGIN_API addPoint(Steinberg::int32 sampleOffset, Steinberg::Vst::ParamValue value,
                                           Steinberg::int32& index) override
    {
        if (count == capacity)
            return Steinberg::kResultFalse;
        index = count;
        add(sampleOffset, value);
        return Steinberg::kResultOk;
    }

    // Stack objects owned by the test: reference counting is not used.
    Steinberg::tresult PLUGIN_API queryInterface(const Steinberg::TUID, void** obj) override
    {
        *obj = nullptr;
        return Steinberg::kNoInterface;
    }
    Steinberg::uint32 PLUGIN_API addRef() override { return 1; }
    Steinberg::uint32 PLUGIN_API release() override { return 1; }
};

class ParameterChanges final : public Steinberg::Vst::IParameterChanges
{
public:
    static constexpr int capacity = 160;

    int count = 0;
    std::array<ValueQueue, capacity> queues{};
    bool refuseNewQueues = false; // an output list that has no room
    std::uint32_t holes = 0;      // bit i set: getParameterData(i) answers null, a hole in the list
    // Called at the first read of the list, as a block begins: what another thread of the host
    // does while that block runs.
    std::function<void()> meanwhile;

    ValueQueue& queue(Steinberg::Vst::ParamID id)
    {
        for (int i = 0; i < count; ++i)
            if (queues[i].id == id)
                return queues[i];
        ValueQueue& q = queues[count++];
        q.id = id;
        q.count = 0;
        return q;
    }
    // A new queue even when one for the id exists (hosts may send several).
    ValueQueue& extraQueue(Steinberg::Vst::ParamID id)
    {
        ValueQueue& q = queues[count++];
        q.id = id;
        q.count = 0;
        return q;
    }
    void point(Steinberg::Vst::ParamID id, Steinberg::int32 offset, double value) { queue(id).add(offset, value); }
    void clear()
    {
        count = 0;
        holes = 0;
    }

    Steinberg::int32 PLUGIN_API getParameterCount() override
    {
        if (meanwhile)
            std::exchange(meanwhile, nullptr)();
        return count;
    }
    Steinberg::Vst::IParamValueQueue* PLUGIN_API getParameterData(Steinberg::int32 index) override
    {
        const bool hole = index >= 0 && index < 32 && ((holes >> index) & 1u);
        return (index >= 0 && index < count && !hole) ? &queues[index] : nullptr;
    }
    Steinberg::Vst::IParamValueQueue* PLUGIN_API addParameterData(const Steinberg::Vst::ParamID& id,
                                                                  Steinberg::int32& index) override
    {
        if (refuseNewQueues || count == capacity)
            return nullptr;
        index = count;
        return &queue(id);
    }

    Steinberg::tresult PLUGIN_API queryInterface(const Steinberg::TUID, void** obj) override
    {
        *obj = nullptr;
        return Steinberg::kNoInterface;
    }
    Steinberg::uint32 PLUGIN_API addRef() override { return 1; }
    Steinberg::uint32 PLUGIN_API release() override { return 1; }
};

} // namespace testhost
