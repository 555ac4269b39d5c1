// cairo keeps its font caches, and fontconfig its configuration, for the life of the process;
// emptied at exit, so the sanitizer build's leak check sees only what the editor leaves.
#include <cairo.h>
#include <fontconfig/fontconfig.h>
#include <gtest/gtest.h>

namespace {

class FontCaches : public ::testing::Environment
{
public:
    void TearDown() override
    {
        cairo_debug_reset_static_data();
        FcFini();
    }
};

const auto* const registered = ::testing::AddGlobalTestEnvironment(new FontCaches);

} // namespace
