// Analog samples of C3D files that are no number, through batch runs of the program: nan and inf
// words, a channel's scale that is nan and a product past a float's range are missing, counted in
// the file-cell rule's one warning that names the file and the first place; a general scale of 0
// or nan is said. The samples around them read as the file holds them.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <limits>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "batch_fixture.h"
#include "data/c3d/c3d_raw_trial.h"

namespace batch {

namespace {

constexpr int kAnalogFrames = 20;

// Channel, frame and sample all count from 0, so channel 1, frame 9, sample 1 gives 200 + 90 + 1 =
// 291. The values are small whole numbers, which a float holds exactly, and within one channel no
// two samples are equal, so a shifted row shows up as a wrong value.
float UsualSample(int c, int f, int s) { return static_cast<float>(100 * (c + 1) + 10 * f + s); }

class BatchC3DAnalogValuesTest : public MadeTrialsBatchTest {};

}  // namespace

TEST_F(BatchC3DAnalogValuesTest, SamplesThatAreNoNumberAreMissingAndCountedWithTheFirstPlace) {
  const float nan = std::numeric_limits<float>::quiet_NaN(), inf = std::numeric_limits<float>::infinity();
  struct Case {
    std::string name;
    std::function<void(c3draw::Options&)> change;
    // The number of entries is checked too: a case with an empty list must log no warning for its
    // file.
    std::vector<std::string> said;  // lines after "Warning! C3D file <name>.c3d: "
    // The samples missing in the export: (channel, frame, sample), all from 0.
    std::vector<std::tuple<int, int, int>> missing;
    float generalScale = 1.0f;  // the samples read as the file's values times this
  };
  // Builds a change that puts the given words at their places and leaves UsualSample elsewhere.
  // The words are captured by value because the sample function is called after the argument of
  // this lambda is gone.
  const auto at = [](std::vector<std::tuple<int, int, int, float>> words) {
    return [words](c3draw::Options& o) {
      o.analog = [words](int c, int f, int s) {
        for (const auto& [wc, wf, ws, v] : words)
          if (wc == c && wf == f && ws == s) return v;
        return UsualSample(c, f, s);
      };
    };
  };
  // Places here count from 0 but the messages count from 1, so {1, 9, 1} is said as channel A2 at
  // frame 10. In "beyond" the stored 3e38 is still a finite float; only its product with the
  // channel scale of 10 passes the range of about 3.4e38. "scale" loses a whole channel, 20 frames
  // of 2 samples = 40, and leaves its missing list empty because the check below picks that
  // channel by the case's name.
  const Case cases[] = {
      {"plain", [](c3draw::Options&) {}, {}, {}},
      {"first", at({{0, 0, 0, nan}}),
       {"1 analog sample is missing: 1 is nan, inf or beyond a float's range (the first \"nan\"), the first in channel "
        "A1 at frame 1"},
       {{0, 0, 0}}},
      {"middle", at({{1, 9, 1, inf}, {1, 12, 0, -inf}}),
       {"2 analog samples are missing: 2 are nan, inf or beyond a float's range (the first \"inf\"), the first in "
        "channel A2 at frame 10"},
       {{1, 9, 1}, {1, 12, 0}}},
      {"beyond", [&](c3draw::Options& o) { at({{2, kAnalogFrames - 1, 1, 3e38f}})(o), o.scales = {1, 1, 10}; },
       {"1 analog sample is missing: 1 is nan, inf or beyond a float's range (the first \"inf\"), the first in channel "
        "A3 at frame 20"},
       {{2, kAnalogFrames - 1, 1}}},
      {"scale", [nan](c3draw::Options& o) { o.scales = {1, nan, 1}; },
       {"ANALOG:SCALE is no number for the channel A2, so its samples are missing",
        "40 analog samples are missing: 40 are nan, inf or beyond a float's range (the first \"nan\"), the first in "
        "channel A2 at frame 1"},
       {}},
      {"zero", [](c3draw::Options& o) { o.genScale = 0.0f; }, {"ANALOG:GEN_SCALE is 0, so every analog sample reads as 0"}, {},
       0.0f},
      {"channelzero", [](c3draw::Options& o) { o.scales = {1, 0, 1}; },
       {"ANALOG:SCALE is 0 for the channel A2, so its samples read as 0"}, {}},
      {"nangeneral", [nan](c3draw::Options& o) { o.genScale = nan; },
       {"ANALOG:GEN_SCALE of nan is no scale; the analog samples are read with a general scale of 1"}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    c3draw::Options o;
    o.frames = kAnalogFrames;
    o.spf = 2;
    o.channels = 3;
    o.analog = UsualSample;
    // Runs after the defaults are set, since a change may replace the sample function or add
    // scales.
    c.change(o);
    const std::string trial = c.name + ".c3d";
    Write(trial, c3draw::Trial(o));
    const std::string log = Run(trial,
                                "Export_Data_To_Ascii_File\n/FILE_NAME=a.txt\n/SIGNAL_TYPES=ANALOG+ANALOG+ANALOG\n"
                                "/SIGNAL_NAMES=A1+A2+A3\n;\n");
    const std::string prefix = "Warning! C3D file " + trial + ": ";
    size_t warnings = 0;
    // Counts every warning about this file, so an unexpected extra one fails the case even when
    // all the expected lines are there.
    for (size_t at = log.find(prefix); at != std::string::npos; at = log.find(prefix, at + 1)) ++warnings;
    EXPECT_EQ(warnings, c.said.size()) << log;
    for (const std::string& line : c.said) EXPECT_TRUE(LineHolding(log, {prefix + line})) << log;
    const auto rows = ExportedNumberRows(ReadAll((Folder() / "a.txt").string()));
    // One row per sample: 20 frames of 2 samples make 40 rows.
    ASSERT_EQ(rows.size(), static_cast<size_t>(2 * kAnalogFrames));
    for (int channel = 0; channel < 3; ++channel)
      for (int f = 0; f < kAnalogFrames; ++f)
        for (int s = 0; s < 2; ++s) {
          // Frame f, sample s stands in row 2 * f + s, and the channels start at the second cell.
          // A row too short to reach the channel counts as an empty cell.
          const std::vector<std::string>& row = rows[static_cast<size_t>(2 * f + s)];
          const std::string cell = static_cast<size_t>(channel + 1) < row.size() ? row[static_cast<size_t>(channel + 1)] : "";
          const bool gone = c.name == "scale" ? channel == 1
                                               : std::find(c.missing.begin(), c.missing.end(),
                                                           std::make_tuple(channel, f, s)) != c.missing.end();
          if (gone) {
            EXPECT_EQ(cell, "") << "A" << channel + 1 << " frame " << f + 1 << " sample " << s + 1;
          } else {
            // Must stop the test here, because std::stod throws on an empty text.
            ASSERT_FALSE(cell.empty()) << "A" << channel + 1 << " frame " << f + 1 << " sample " << s + 1;
            // Channel scales the program applies on reading: the first sample of A3 in "beyond" is
            // stored as 300 and expected as 3000.
            const float scale = c.name == "beyond" && channel == 2        ? 10.0f
                                : c.name == "channelzero" && channel == 1 ? 0.0f
                                                                          : 1.0f;
            EXPECT_NEAR(std::stod(cell), UsualSample(channel, f, s) * scale * c.generalScale, 1e-3)
                << "A" << channel + 1 << " frame " << f + 1 << " sample " << s + 1;
          }
        }
  }
}

}  // namespace batch
