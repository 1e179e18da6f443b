// A C3D file cut short (a writer stopped in the middle of it) read from its path as the file-open
// path reads it: every section read frame by frame opens with the same whole frames, each value as
// written, and one warning, or the file is refused with the section named; and a file whose count
// says fewer frames than its data hold keeps its count, with a warning.
#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "c3d_sections_trial.h"
#include "c3d_trial_fixture.h"
#include "platform/scripted_user_interface.h"

namespace {

using c3dsections::Stored;

Trial ReadCut(const std::string& bytes, const std::string& name) {
  const fs::path path = TempPath(name);
  WriteBytes(path, std::vector<uint8_t>(bytes.begin(), bytes.end()));
  return Read(path);
}

const CRow* RowOf(Trial& t, const std::string& name, SignalType type) {
  return t.table->FindSignal(t.file->m_FileName, name, type, false, "");
}

// Every row of every section holds frames frames, each value where it was written.
void ExpectSectionsHold(Trial& t, int frames) {
  const CRow* m = RowOf(t, "M1", SignalTypes::TARGET);
  const CRow* a = RowOf(t, "A1", SignalTypes::ANALOG);
  ASSERT_NE(m, nullptr);
  ASSERT_NE(a, nullptr);
  ASSERT_EQ(m->samples.size(), 5u * frames);
  ASSERT_EQ(a->samples.size(), 2u * frames);
  for (int f = 0; f < frames; ++f) {
    EXPECT_FLOAT_EQ(m->samples[5 * f], 0.001f * static_cast<float>(f + 1)) << "M1 frame " << f + 1;
    EXPECT_FLOAT_EQ(a->samples[2 * f + 1], 1000.0f * static_cast<float>(f + 1) + 1.0f) << "A1 frame " << f + 1;
  }
  for (int r = 0; r < c3dsections::kRotations; ++r) {
    const CRow* row = RowOf(t, "R" + std::to_string(r + 1), SignalTypes::ROTATION);
    ASSERT_NE(row, nullptr) << r;
    ASSERT_EQ(row->samples.size(), 17u * frames) << row->signalName;
    for (int f = 0; f < frames; ++f)
      for (int i = 0; i < 17; ++i)
        ASSERT_FLOAT_EQ(row->samples[17 * f + i], Stored("ROTATION", r, f, i) * (i == 3 ? 1.0f : 0.001f))
            << row->signalName << " frame " << f + 1 << " value " << i;
  }
  for (int c = 0; c < c3dsections::kEmgChannels; ++c) {
    const CRow* row = RowOf(t, "EMG" + std::to_string(c + 1), SignalTypes::EMG);
    ASSERT_NE(row, nullptr) << c;
    ASSERT_EQ(row->samples.size(), static_cast<std::size_t>(c3dsections::kEmgRatio) * frames) << row->signalName;
    for (int f = 0; f < frames; ++f)
      for (int s = 0; s < c3dsections::kEmgRatio; ++s)
        ASSERT_FLOAT_EQ(row->samples[c3dsections::kEmgRatio * f + s], Stored("EMG", c, f, s))
            << row->signalName << " frame " << f + 1 << " sample " << s;
  }
  for (int k = 0; k < c3dsections::kSensors; ++k) {
    const CRow* row = RowOf(t, "S" + std::to_string(k + 1), SignalTypes::PRESSURE);
    ASSERT_NE(row, nullptr) << k;
    ASSERT_EQ(row->samples.size(), static_cast<std::size_t>(frames)) << row->signalName;
    for (int f = 0; f < frames; ++f)
      ASSERT_FLOAT_EQ(row->samples[f], Stored("PRESSURE", k, f, 0) * 0.001f) << row->signalName << " frame " << f + 1;
  }
}

}  // namespace

// Each section in turn written last, where a writer stopped in it cuts it: the file opens with the
// whole frames that section holds in every section, or is refused naming it. The cut frame's
// missing values were read as zeros (in the ROTATION, EMG and PRESSURE sections), and a section
// short of its last frames refused the whole file.
TEST(C3DCutSections, EverySectionOfACutFileOpensWithTheSameWholeFrames) {
  kw::platform::ScriptedUserInterface ui;
  constexpr int kFrames = 12;
  const std::vector<std::string> groups = {"POINT", "ROTATION", "EMG", "PRESSURE"};
  for (const std::string& last : groups) {
    std::vector<std::string> order;
    for (const std::string& g : groups)
      if (g != last) order.push_back(g);
    order.push_back(last);
    const c3dsections::Layout layout = c3dsections::Sections(kFrames, order);
    const std::size_t at = layout.sections.at(last).offset;
    const std::size_t b = layout.sections.at(last).perFrame;
    ASSERT_EQ(layout.bytes.size(), at + kFrames * b);
    struct Cut {
      const char* name;
      std::size_t size;
      int frames;  // -1: refused
    };
    const Cut cuts[] = {
        {"before its first frame", at, -1},
        {"in its first frame", at + b / 2, -1},
        {"in frame 6", at + 5 * b + b / 2, 5},
        {"at the end of frame 7", at + 7 * b, 7},
        {"one byte short of its last frame", at + kFrames * b - 1, kFrames - 1},
        {"not at all", at + kFrames * b, kFrames},
    };
    for (const Cut& cut : cuts) {
      SCOPED_TRACE(last + " cut " + cut.name);
      Trial t = ReadCut(layout.bytes.substr(0, cut.size), "cut_sections.c3d");
      const std::string section = last == "POINT" ? "the data section" : "the " + last + " data section";
      if (cut.frames < 0) {
        EXPECT_FALSE(t.file->ReadSucceeded());
        EXPECT_NE(t.file->GetReadError().find(section), std::string::npos) << t.file->GetReadError();
        EXPECT_EQ(RowOf(t, "R1", SignalTypes::ROTATION), nullptr);
        continue;
      }
      if (!t.file->ReadSucceeded()) {
        ADD_FAILURE() << "refused: " << t.file->GetReadError();
        continue;
      }
      EXPECT_EQ(t.file->m_FrameCount, cut.frames);
      ExpectSectionsHold(t, cut.frames);
      const std::vector<std::string>& warnings = t.file->GetReadWarnings();
      if (cut.frames == kFrames) {
        EXPECT_EQ(warnings, std::vector<std::string>{});
        continue;
      }
      ASSERT_EQ(warnings.size(), 1u) << ::testing::PrintToString(warnings);
      const std::string holder = last == "POINT" ? "" : "its " + last + " data section ";
      EXPECT_NE(warnings[0].find("cut_sections.c3d: the file declares 12 frames but " + holder + "holds only " +
                                 std::to_string(cut.frames)),
                std::string::npos)
          << warnings[0];
      const bool cutInFrame = (cut.size - at) % b != 0;
      EXPECT_EQ(warnings[0].find("cut short after " + std::to_string((cut.size - at) % b) + " of its " +
                                 std::to_string(b) + " bytes") != std::string::npos,
                cutInFrame)
          << warnings[0];
    }
  }
}

// A writer stopped before it wrote its final count leaves a header that declares fewer frames than
// the data hold, or none. The declared count stands (the bytes past it may be another section or a
// block's padding), and a warning says how many whole frames the data hold past it; the zeros that
// fill a block, the bytes within the block the declared frames end in, and a next section, are no
// frames.
TEST(C3DCutSections, WholeFramesPastTheDeclaredCountAreSaidAndNotRead) {
  kw::platform::ScriptedUserInterface ui;
  const std::vector<std::string> all = {"POINT", "ROTATION", "EMG", "PRESSURE"};
  const std::vector<std::string> pointsLast = {"ROTATION", "EMG", "PRESSURE", "POINT"};
  struct Case {
    const char* name;
    int written;
    std::optional<int> declared;
    std::vector<std::string> order;
    int past;  // -1: no warning
  };
  const Case cases[] = {
      {"every frame declared, the point section padded before the next", 12, {}, all, -1},
      {"every frame declared, the point section last", 12, {}, pointsLast, -1},
      {"5 of 40 declared, the point section last", 40, 5, pointsLast, 35},
      {"5 of 40 declared, the next section after the point section's blocks", 40, 5, all, 35},
      // Bytes within the block the declared frames end in are as a writer's filling.
      {"5 of 12 declared, the frames past them within its block", 12, 5, pointsLast, -1},
      {"none of 40 declared", 40, 0, pointsLast, 40},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const c3dsections::Layout layout = c3dsections::Sections(c.written, c.order, c.declared);
    Trial t = ReadCut(layout.bytes, "undeclared.c3d");
    ASSERT_TRUE(t.file->ReadSucceeded()) << t.file->GetReadError();
    const int declared = c.declared.value_or(c.written);
    EXPECT_EQ(t.file->m_FrameCount, declared);
    ExpectSectionsHold(t, declared);
    const std::vector<std::string>& warnings = t.file->GetReadWarnings();
    if (c.past < 0) {
      EXPECT_EQ(warnings, std::vector<std::string>{});
      continue;
    }
    ASSERT_EQ(warnings.size(), 1u) << ::testing::PrintToString(warnings);
    EXPECT_NE(warnings[0].find("undeclared.c3d: the data section holds " + std::to_string(c.past) +
                               " whole frames past the " + std::to_string(declared) +
                               " frames the file declares; only the declared frames are read"),
              std::string::npos)
        << warnings[0];
  }
  // The raw trial's point section ends with the zeros that fill its block: no frames past its count.
  c3draw::Options padded;
  padded.frames = 10;
  Trial t = ReadCut(c3draw::Trial(padded), "padded.c3d");
  ASSERT_TRUE(t.file->ReadSucceeded()) << t.file->GetReadError();
  EXPECT_EQ(t.file->GetReadWarnings(), std::vector<std::string>{});
}

// The public samples: none says frames past its count that are not there.
TEST(C3DCutSections, ThePublicSamplesHoldNoFramesPastTheirCount) {
  kw::platform::ScriptedUserInterface ui;
  const fs::path folder = fs::path(KESTROVA_TESTDATA);
  if (!fs::is_directory(folder / "c3d")) GTEST_SKIP() << "the public C3D samples are not at " << folder / "c3d";
  int read = 0;
  for (const char* sub : {"c3d", "importers/btkdata"}) {
    if (!fs::is_directory(folder / sub)) continue;
    for (const auto& entry : fs::recursive_directory_iterator(folder / sub)) {
      std::string extension = entry.path().extension().string();
      for (char& ch : extension) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
      if (!entry.is_regular_file() || extension != ".c3d") continue;
      Trial t = Read(entry.path());
      ++read;
      for (const std::string& w : t.file->GetReadWarnings())
        EXPECT_EQ(w.find("whole frames past"), std::string::npos) << entry.path() << ": " << w;
    }
  }
  EXPECT_GT(read, 0);
}
