#include "importers/c3d_model.h"

#include <gtest/gtest.h>

namespace {
using kw::importers::c3d;
TEST(C3DModel, Placeholder) { c3d model; EXPECT_EQ(model.groups.size(), 7u); }
}  // namespace
