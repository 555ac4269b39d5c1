// The parameter changes of one block as the engine reads them, whatever form a plug-in format
// brings them in: points at sample offsets, each a parameter ID and a normalized value as the
// host sent it (the engine cleans and snaps it).
#pragma once

#include <cstdint>
#include <limits>

namespace engine {

struct ParamPoint
{
    std::uint32_t id;
    double value;
};

class ParamPoints
{
public:
    // What nextOffset gives when no point is left: past the end of every block.
    static constexpr std::int32_t none = std::numeric_limits<std::int32_t>::max();

    // The offset of the earliest point not yet taken, or `none`.
    virtual std::int32_t nextOffset() const = 0;
    // Takes one point whose offset is at most `sample`, in the order the format gives them (for
    // one parameter, the last point taken stands); false when no such point is left.
    virtual bool takeDue(std::int32_t sample, ParamPoint& point) = 0;

protected:
    ~ParamPoints() = default;
};

// A block without parameter changes.
class NoParamPoints final : public ParamPoints
{
public:
    std::int32_t nextOffset() const override { return none; }
    bool takeDue(std::int32_t, ParamPoint&) override { return false; }
};

} // namespace engine
