#include "core/float_copy.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <limits>
#include <vector>

#include "core/simd_level.h"

namespace {

using kw::core::ScopedSimdLevel;
using kw::core::SimdLevel;

// Every path the CPU has copies exactly, for lengths around the vector steps and the 64-byte lines
// and for destinations at every offset modulo 64 bytes from the source, writing nothing outside
// the block: the cached copy and the one past the caches alike.
TEST(FloatCopy, EveryPathCopiesExactlyAndOnlyTheBlock) {
  const std::vector<std::size_t> counts = {0, 1, 7, 8, 15, 16, 17, 31, 33, 1000, 1039, 1040, 1041, 1057, 9975};
  std::vector<float> source(10100);
  for (std::size_t i = 0; i < source.size(); ++i) source[i] = static_cast<float>(i) * 0.5f - 7.25f;
  const struct {
    const char* name;
    void (*copy)(float*, const float*, std::size_t);
  } copies[] = {{"CopyFloats", kw::core::CopyFloats}, {"StreamFloats", kw::core::StreamFloats}};
  for (const auto& copy : copies) {
    SCOPED_TRACE(copy.name);
    for (SimdLevel level : {SimdLevel::Portable, SimdLevel::Avx2, SimdLevel::Avx512}) {
      if (!kw::core::SimdLevelSupported(level)) continue;
      SCOPED_TRACE(kw::core::SimdLevelName(level));
      const ScopedSimdLevel scoped(level);
      for (std::size_t count : counts)
        for (std::size_t offset = 0; offset < 16; ++offset) {
          std::vector<float> target(count + 40, -1.0f);
          copy.copy(target.data() + offset, source.data() + 3, count);
          kw::core::FinishStreamedFloats();
          for (std::size_t i = 0; i < target.size(); ++i) {
            const bool inside = i >= offset && i < offset + count;
            const float expected = inside ? source[i - offset + 3] : -1.0f;
            ASSERT_EQ(std::memcmp(&target[i], &expected, sizeof(float)), 0)
                << "count " << count << " offset " << offset << " at " << i;
          }
        }
    }
  }
}

// The fill and the count, around their 16-float steps and the page they read or write ahead: the
// fill writes only its block; the count takes every equal value and no NaN, at every offset.
TEST(FloatCopy, FillAndCountOverTheirSteps) {
  const std::vector<std::size_t> counts = {0, 1, 15, 16, 17, 1039, 1040, 1041, 1057, 5000, 9975};
  const float missing = -999999.0f;
  for (std::size_t count : counts)
    for (std::size_t offset = 0; offset < 16; offset += 5) {
      std::vector<float> block(count + 40, 1.5f);
      kw::core::FillFloats(block.data() + offset, count, missing);
      for (std::size_t i = 0; i < block.size(); ++i)
        ASSERT_EQ(block[i], i >= offset && i < offset + count ? missing : 1.5f) << count << " at " << i;
      // Every seventh value kept, a NaN every eleventh: the count is of the others.
      std::size_t expected = 0;
      for (std::size_t i = 0; i < count; ++i) {
        float& v = block[offset + i];
        if (i % 11 == 3) v = std::numeric_limits<float>::quiet_NaN();
        else if (i % 7 == 0) v = 2.0f;
        expected += v == missing ? 1 : 0;
      }
      EXPECT_EQ(kw::core::CountFloatsEqual(block.data() + offset, count, missing), expected) << count;
      EXPECT_EQ(kw::core::CountFloatsEqual(block.data() + offset, count,
                                           std::numeric_limits<float>::quiet_NaN()), 0u) << count;
    }
}

}  // namespace
