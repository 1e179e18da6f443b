// The readers of numbers in the engine's own text formats, each its own rule for its format (a
// header field, a table cell, a streamed marker value), give what the one number rule gives for the
// same text: its number where it takes one, and nothing where it takes none, so that no format
// turns "1,5" into 1, "12abc" into 12 or "1e" into 1, and every one reads "3e2" as 300.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/file_cells.h"
#include "core/header_numbers.h"
#include "core/number_text.h"
#include "realtime/stream_protocol.h"

namespace {

using kw::core::NumberPrecision;
using kw::core::NumberReading;

const char* const kTexts[] = {"3e2", "1,5", "12abc", "nan",  "inf", "",    " 7 ",  "+4",  "-0",   "1e",
                              "70000", "0x10", ".5",  "5.",   "1e39", "-",  "1 2", "1e+2", "2E-3", "+-1"};

// The marker value's text as the first, a middle or the last value of a target.
std::string LabWith(const std::string& text, int index) {
  std::string values;
  for (int k = 0; k < 4; ++k) values += "<c d=\"" + (k == index ? text : std::string("1")) + "\"/>";
  return "<lab><cmdt><o><t v=\"TARGET\"><l><m v=\"A\">" + values + "</m></l></t></o></cmdt></lab>";
}

}  // namespace

TEST(TextNumbers, EveryFormatsReaderTakesTheNumberTheRuleTakes) {
  for (const char* text : kTexts) {
    double single = 0.0, wide = 0.0;
    const NumberReading inSingle = kw::core::ReadNumberIn(text, NumberPrecision::kSingle, single);
    const NumberReading inDouble = kw::core::ReadNumberIn(text, NumberPrecision::kDouble, wide);

    double header = 0.0;
    const bool headerRead = kw::core::ReadHeaderNumber(text, kw::core::HeaderKind::number, header);
    EXPECT_EQ(headerRead, inSingle == NumberReading::kFits) << "header field \"" << text << "\"";
    if (headerRead) EXPECT_EQ(header, single) << "header field \"" << text << "\"";

    double cell = 0.0;
    const kw::core::FileCell cellKind = kw::core::ReadFileCell(text, cell);
    EXPECT_EQ(cellKind == kw::core::FileCell::number, inDouble == NumberReading::kFits) << "cell \"" << text << "\"";
    if (cellKind == kw::core::FileCell::number) EXPECT_EQ(cell, wide) << "cell \"" << text << "\"";
    float narrowCell = 0.0f;
    const kw::core::FileCell narrowKind = kw::core::ReadFileCell(text, narrowCell);
    EXPECT_EQ(narrowKind == kw::core::FileCell::number, inSingle == NumberReading::kFits)
        << "float cell \"" << text << "\"";
    if (narrowKind == kw::core::FileCell::number)
      EXPECT_EQ(narrowCell, static_cast<float>(single)) << "float cell \"" << text << "\"";

    // A streamed value: its number, a missing marker for a number no float holds, and a refused
    // document for no number, wherever the value stands.
    for (int index : {0, 1, 3}) {
      std::vector<TargetDataV2> targets;
      const kw::realtime::LabReading read = kw::realtime::ParseLabDocument(LabWith(text, index), 1.0f, targets);
      const std::string where = "stream value " + std::to_string(index) + " \"" + text + "\"";
      if (inSingle == NumberReading::kNotANumber) {
        EXPECT_EQ(read.fault, kw::realtime::FrameFault::BadValue) << where;
        continue;
      }
      ASSERT_EQ(read.fault, kw::realtime::FrameFault::None) << where;
      ASSERT_EQ(targets.size(), 1u) << where;
      if (inSingle == NumberReading::kUnfit) {
        EXPECT_EQ(read.notFinite, 1) << where;
        EXPECT_EQ(targets[0].valid, 0) << where;
        continue;
      }
      const float values[4] = {targets[0].x, targets[0].y, targets[0].z, targets[0].residual};
      EXPECT_EQ(values[index], static_cast<float>(single)) << where;
    }
  }
}
