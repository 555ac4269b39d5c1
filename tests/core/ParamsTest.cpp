#include "params/Mini.h"

#include <gtest/gtest.h>

TEST(Params, placeholder) { EXPECT_EQ(Mini::specs.size(), 11u); }
