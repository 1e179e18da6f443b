#include "data/motionfile/motion_file.h"

#include <gtest/gtest.h>

TEST(MotionFile, FreshFileHasOriginLabel) {
  ZIdCapDataFile file;
  ASSERT_EQ(file.m_PointLabels.size(), 1u);
  EXPECT_EQ(file.GetTargetName(0), "ORIGIN");
  EXPECT_EQ(file.GetTargetName(1), "");
  EXPECT_EQ(file.GetPointRate(), 1.0f);
}
