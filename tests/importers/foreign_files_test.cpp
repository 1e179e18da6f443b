// Text files of other laboratories and programs through the whole text import: rows cut short by
// the end of the file, channel lists past 255 (kept in the trial and in the C3D it writes), EMG
// text with raw converter channels and the analog export with keyword headers.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "data/c3d/c3d_file.h"
#include "data/data_table.h"
#include "data/row.h"
#include "data/signal_types.h"
#include "importers/ascii_import.h"
#include "importers/dispatcher.h"
#include "importers/parotec_reader.h"
#include "support/command_output.h"
#include "support/insole_texts.h"
#include "kestrova_test_paths.h"

namespace {

namespace fs = std::filesystem;

struct Imported {
  std::unique_ptr<CDataTable> table = std::make_unique<CDataTable>();
  std::unique_ptr<C3DFile> file;
  std::string error;
  std::vector<std::string> warnings;
  const CRow* Analog(const std::string& name) const {
    return table->FindSignal("/lab/t.txt", name, SignalTypes::ANALOG, false, "");
  }
  bool Warned(const std::string& part) const {
    for (const std::string& w : warnings)
      if (w.find(part) != std::string::npos) return true;
    return false;
  }
};

Imported Import(const std::string& text) {
  Imported i;
  i.file = kw::importers::ImportTextMotionBytes(text, "/lab/t.txt", i.table.get(), "/lab/t.txt", i.error, i.warnings);
  return i;
}

std::string Trc(int frames) {
  std::string text =
      "PathFileType\t4\t(X/Y/Z)\tt.trc\nDataRate\tCameraRate\tNumFrames\tNumMarkers\tUnits\n100\t100\t9\t2\tmm\n"
      "Frame#\tTime\tA\t\t\tB\n\t\tX1\tY1\tZ1\tX2\tY2\tZ2\n\n";
  for (int f = 1; f <= frames; ++f) text += std::to_string(f) + "\t0\t1\t2\t3\t4\t5\t6\n";
  return text;
}

std::string Anc(const std::vector<std::string>& names, int samples) {
  std::string name = "Name", rate = "Rate", range = "Range";
  for (const std::string& n : names) {
    name += "\t" + n;
    rate += "\t1000";
    range += "\t10000";
  }
  std::string text = "File_Type:\tAnalog R/C ASCII\nBoard_Type:\tx\nTrial_Name:\tt\n" + name + "\n" + rate + "\n" + range + "\n";
  for (int s = 0; s < samples; ++s) {
    text += std::to_string(s * 0.001);
    for (size_t c = 0; c < names.size(); ++c) text += "\t" + std::to_string(s + static_cast<int>(c));
    text += "\n";
  }
  return text;
}

// How another laboratory's program writes the same numbers: the field separator, the decimal mark,
// the line end and a byte-order mark.
struct Writing {
  std::string separator = "\t";
  char decimal = '.';
  std::string end = "\n";
  bool byteOrderMark = false;
  bool quoted = false;  // the rows' numbers between double quotes, as spreadsheets write them
};

std::string Number(double value, char decimal) {
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%.5f", value);
  std::string text(buffer);
  if (decimal == ',') std::replace(text.begin(), text.end(), '.', ',');
  return text;
}

// A row's number as the writing gives it.
std::string Value(double value, const Writing& w) {
  const std::string text = Number(value, w.decimal);
  return w.quoted ? "\"" + text + "\"" : text;
}

float Coordinate(int marker, int frame, int axis) {
  return 100.0f * axis + marker + 0.25f * static_cast<float>(frame);
}

struct TrcLayout {
  Writing w;
  int markers = 2;
  int frames = 3;
  std::string numFrames;      // the header's NumFrames (the frames when empty)
  std::string origNumFrames;  // OrigNumFrames (the frames when empty)
  std::string rowExtra;       // after every row's coordinates
  std::string tail;           // after the rows (a row cut by the end of the file)
  bool withoutLastLineEnd = false;
};

std::string TrcRow(const TrcLayout& t, int f) {
  const std::string& s = t.w.separator;
  std::string row = std::to_string(f + 1) + s + Value(0.01 * f, t.w);
  for (int m = 0; m < t.markers; ++m)
    for (int axis = 0; axis < 3; ++axis) row += s + Value(Coordinate(m, f, axis), t.w);
  return row;
}

std::string TrcText(const TrcLayout& t) {
  const std::string& s = t.w.separator;
  const std::string& e = t.w.end;
  const std::string frames = std::to_string(t.frames);
  std::string text = (t.w.byteOrderMark ? "\xEF\xBB\xBF" : "") + std::string("PathFileType") + s + "4" + s +
                     "(X/Y/Z)" + s + "t.trc" + e;
  text += "DataRate" + s + "CameraRate" + s + "NumFrames" + s + "NumMarkers" + s + "Units" + s +
          "OrigDataRate" + s + "OrigDataStartFrame" + s + "OrigNumFrames" + e;
  text += Value(100.0, t.w) + s + Value(100.0, t.w) + s + (t.numFrames.empty() ? frames : t.numFrames) + s +
          std::to_string(t.markers) + s + "mm" + s + Value(100.0, t.w) + s + "1" + s +
          (t.origNumFrames.empty() ? frames : t.origNumFrames) + e;
  text += "Frame#" + s + "Time";
  for (int m = 0; m < t.markers; ++m) text += s + "M" + std::to_string(m + 1) + s + s;
  text += e + s;
  for (int m = 1; m <= t.markers; ++m)
    text += s + "X" + std::to_string(m) + s + "Y" + std::to_string(m) + s + "Z" + std::to_string(m);
  text += e + e;
  for (int f = 0; f < t.frames; ++f) text += TrcRow(t, f) + t.rowExtra + e;
  if (t.withoutLastLineEnd) text.resize(text.size() - e.size());
  return text + t.tail;
}

// TRC text of other laboratories through the whole import: every variant gives its frames and
// each marker's own coordinates in the trial; a last row that the end of the file cut short of its
// fields is left out, and a whole one without its line end kept, with a warning that quotes it.
TEST(ForeignTexts, TrcVariantsOfOtherLaboratoriesGiveTheirOwnCoordinates) {
  const Writing semicolonsCommas{";", ',', "\n", false};
  const struct {
    const char* what;
    TrcLayout layout;
    int frames;           // the frames the trial holds
    const char* warning;  // nullptr: no warning
  } cases[] = {
      {"tabs and points", {}, 3, nullptr},
      {"tabs and decimal commas", {{"\t", ','}}, 3, nullptr},
      {"semicolons and decimal commas", {semicolonsCommas}, 3, nullptr},
      {"semicolons and points", {{";", '.'}}, 3, nullptr},
      {"commas and points", {{",", '.'}}, 3, nullptr},
      {"quoted numbers between commas", {{",", '.', "\n", false, true}}, 3, nullptr},
      {"quoted decimal commas between commas", {{",", ',', "\r\n", false, true}}, 3, nullptr},
      {"byte-order mark and CR LF", {{"\t", '.', "\r\n", true}}, 3, nullptr},
      {"a trailing field", {{}, 2, 3, "", "", "\t9"}, 3, nullptr},
      {"a number cut by the end of the file",
       {{}, 2, 3, "", "", "", "4\t0.03000\t3.75000\t103.75000\t203.7"},
       3,
       "ends inside line 10 without a line end, in the row of frame 4 (\"4 0.03000 3.75000 103.75000 "
       "203.7\")"},
      {"a cut number with decimal commas and semicolons",
       {semicolonsCommas, 2, 3, "", "", "", "4;0,03000;3,75000;103,75000;203,7"},
       3,
       "in the row of frame 4"},
      {"a number cut inside the last field by the end of the file",
       {{}, 2, 3, "", "", "", "4\t0.03000\t0.75000\t100.75000\t200.75000\t1.75000\t101.75000\t201.7"},
       3,
       "in the row of frame 4 (\"4 0.03000 0.75000 100.75000 200.75000 1.75000 101.75000 201....\"), whose last field "
       "\"201.7\" is written shorter than the row before writes its column (\"201.50000\"), and is left out"},
      {"a whole last row without a line end",
       {{}, 2, 4, "", "", "", "", true},
       4,
       "in the row of frame 4 (\"4 0.03000 0.75000 100.75000 200.75000 1.75000 101.75000 201..."},
      {"NumFrames that the rows do not match",
       {{}, 2, 3, "5"},
       3,
       "its header gives NumFrames 5, and it holds 3 frames"},
      {"more frames than 16 bits count", {{}, 1, 100000}, 100000, nullptr},
      {"more markers than 255", {{}, 300, 2}, 2, nullptr},
  };
  for (const auto& c : cases) {
    const int frames = c.frames;
    const Imported i = Import(TrcText(c.layout));
    if (i.file == nullptr) {
      ADD_FAILURE() << c.what << ": " << i.error;
      continue;
    }
    EXPECT_EQ(i.file->m_FrameCount, frames) << c.what;
    EXPECT_EQ(i.file->m_PointsUsed, c.layout.markers) << c.what;
    for (int m : {0, c.layout.markers - 1}) {
      const CRow* row =
          i.table->FindSignal("/lab/t.txt", "M" + std::to_string(m + 1), SignalTypes::TARGET, false, "");
      if (row == nullptr || row->samples.size() != static_cast<size_t>(frames) * 5) {
        ADD_FAILURE() << c.what << ": marker " << m << (row == nullptr ? " missing" : " of another length");
        continue;
      }
      for (int f : {0, frames - 1})
        for (int axis = 0; axis < 3; ++axis)
          // The trial holds metres; the file millimetres.
          EXPECT_NEAR(row->samples[static_cast<size_t>(f) * 5 + axis], 0.001 * Coordinate(m, f, axis),
                      1e-6 * (1.0 + 0.001 * Coordinate(m, f, axis)))
              << c.what << " marker " << m << " frame " << f << " axis " << axis;
    }
    if (c.warning != nullptr) {
      EXPECT_TRUE(i.Warned(c.warning)) << c.what << ": " << (i.warnings.empty() ? "" : i.warnings[0]);
    } else {
      EXPECT_TRUE(i.warnings.empty()) << c.what << ": " << i.warnings[0];
    }
  }
}

// BTKData's gait trial cut at 60 % of its bytes, inside a row and just after one (its last line
// end left out): the row the end cuts short is left out, the whole one kept, each with a warning.
TEST(ForeignTexts, AGaitTrialCutByTheEndOfItsFileKeepsItsWholeRows) {
  const fs::path gait = fs::path(KESTROVA_TESTDATA) / "importers/btkdata/TRCSamples/Gait.trc";
  if (!fs::exists(gait)) GTEST_SKIP() << "no BTKData TRC sample at " << gait;
  std::ifstream in(gait, std::ios::binary);
  const std::string whole((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::string inside = whole.substr(0, whole.size() * 6 / 10);
  if (inside.back() == '\r') inside.pop_back();
  const std::string atRowEnd = whole.substr(0, whole.rfind("\r\n", inside.size()));
  const Imported all = Import(whole);
  ASSERT_NE(all.file, nullptr) << all.error;
  for (const std::string& cut : {inside, atRowEnd}) {
    const Imported i = Import(cut);
    ASSERT_NE(i.file, nullptr) << i.error;
    // The rows before the last line of the cut text, and that line when it is whole.
    const bool whole = cut.size() == atRowEnd.size();
    const size_t lines = static_cast<size_t>(std::count(cut.begin(), cut.end(), '\n'));
    EXPECT_EQ(i.file->m_FrameCount, static_cast<int>(lines) - (whole ? 5 : 6)) << cut.size();
    EXPECT_TRUE(i.Warned("without a line end, in the row of frame " + std::to_string(lines - 5)))
        << cut.size();
    EXPECT_TRUE(i.Warned(whole ? "and is kept" : "and is left out")) << cut.size();
    const CRow* row = i.table->FindSignal("/lab/t.txt", "R.SHOULDER", SignalTypes::TARGET, false, "");
    const CRow* full = all.table->FindSignal("/lab/t.txt", "R.SHOULDER", SignalTypes::TARGET, false, "");
    ASSERT_NE(row, nullptr);
    ASSERT_NE(full, nullptr);
    EXPECT_TRUE(std::equal(row->samples.begin(), row->samples.end(), full->samples.begin()));
  }
}

struct AncLayout {
  Writing w;
  std::vector<std::string> names = {"F1", "F2"};
  int samples = 3;
  std::string rowExtra;
  std::string tail;
  std::string trialExtra;  // after the Trial_Name line's name (its duration and channel count)
};

float Sample(int channel, int s) {
  return static_cast<float>(channel * 10 + s) - 0.5f;
}

std::string AncText(const AncLayout& a) {
  const std::string& s = a.w.separator;
  const std::string& e = a.w.end;
  std::string name = "Name", rate = "Rate", range = "Range";
  for (const std::string& n : a.names) {
    name += s + n;
    rate += s + "1000";
    range += s + "10000";
  }
  std::string text = (a.w.byteOrderMark ? "\xEF\xBB\xBF" : "") + std::string("File_Type:") + s +
                     "Analog R/C ASCII" + e + "Board_Type:" + s + "x" + e + "Trial_Name:" + s + "t" + a.trialExtra +
                     e + name + e + rate + e + range + e;
  for (int i = 0; i < a.samples; ++i) {
    text += Value(i * 0.001, a.w);
    for (size_t c = 0; c < a.names.size(); ++c) text += s + Value(Sample(static_cast<int>(c), i), a.w);
    text += a.rowExtra + e;
  }
  return text + a.tail;
}

// ANC text of other laboratories, by itself: every variant gives each channel's own samples.
TEST(ForeignTexts, AncVariantsOfOtherLaboratoriesGiveTheirOwnSamples) {
  std::vector<std::string> wide;
  for (int c = 1; c <= 300; ++c) wide.push_back("CH" + std::to_string(c));
  const struct {
    const char* what;
    AncLayout layout;
    std::vector<std::string> labels;  // the first and the last
    int samples;
    const char* warning;
  } cases[] = {
      {"tabs and points", {}, {"F1", "F2"}, 3, nullptr},
      {"tabs and decimal commas", {{"\t", ','}}, {"F1", "F2"}, 3, nullptr},
      {"semicolons and decimal commas", {{";", ','}}, {"F1", "F2"}, 3, nullptr},
      {"semicolons and points", {{";", '.'}}, {"F1", "F2"}, 3, nullptr},
      {"commas and points", {{",", '.'}}, {"F1", "F2"}, 3, nullptr},
      {"quoted numbers between commas", {{",", '.', "\n", false, true}}, {"F1", "F2"}, 3, nullptr},
      {"quoted decimal commas between semicolons", {{";", ',', "\n", false, true}}, {"F1", "F2"}, 3, nullptr},
      {"byte-order mark and CR LF", {{"\t", '.', "\r\n", true}}, {"F1", "F2"}, 3, nullptr},
      {"a trailing field", {{}, {"F1", "F2"}, 3, "\t"}, {"F1", "F2"}, 3, nullptr},
      // The duration is the last sample's time (or the span of the samples): three samples at
      // 1000 Hz cover 0.002 or 0.003 s.
      {"the header's duration and channel count", {{}, {"F1", "F2"}, 3, "", "", "\tDuration(Sec.):\t0.003000\t#Channels:\t2"},
       {"F1", "F2"}, 3, nullptr},
      {"fewer rows than the header's duration",
       {{}, {"F1", "F2"}, 3, "", "", "\tTrial#:\t2\tDuration(Sec.):\t5.345000\t#Channels:\t2"},
       {"F1", "F2"},
       3,
       "its header gives Duration(Sec.): 5.345000, 5345 samples at 1000 Hz, and it holds 3 samples"},
      {"fewer channels than the header's count", {{}, {"F1", "F2"}, 3, "", "", "\t#Channels:\t28"}, {"F1", "F2"}, 3,
       "its header gives #Channels: 28, and its Name line names 2 channels"},
      {"an unnamed channel", {{}, {"", "F2"}, 3}, {"A001", "F2"}, 3, nullptr},
      {"a number cut by the end of the file, short of a field",
       {{}, {"F1", "F2"}, 3, "", "0.00300\t2.5"},
       {"F1", "F2"},
       3,
       "ends inside line 10 without a line end, in the row of sample 4 (\"0.00300 2.5\"), which holds 2 of the 3 "
       "fields of a row and is left out"},
      {"a number cut inside the last field by the end of the file",
       {{}, {"F1", "F2"}, 3, "", "0.00300\t2.50000\t12.5"},
       {"F1", "F2"},
       3,
       "whose last field \"12.5\" is written shorter than the row before writes its column (\"11.50000\"), and is left "
       "out"},
      {"a whole last row without a line end",
       {{}, {"F1", "F2"}, 3, "", "0.00300\t2.50000\t12.50000"},
       {"F1", "F2"},
       4,
       "in the row of sample 4 (\"0.00300 2.50000 12.50000\"), which holds all 3 fields of a row and is kept"},
      {"more samples than 16 bits count", {{}, {"F1", "F2"}, 70000}, {"F1", "F2"}, 70000, nullptr},
      {"more channels than 255", {{}, wide, 2}, {"CH1", "CH300"}, 2, nullptr},
  };
  for (const auto& c : cases) {
    const Imported i = Import(AncText(c.layout));
    if (i.file == nullptr) {
      ADD_FAILURE() << c.what << ": " << i.error;
      continue;
    }
    EXPECT_EQ(i.file->m_FrameCount, c.samples) << c.what;
    const int channels = static_cast<int>(c.layout.names.size());
    EXPECT_EQ(i.file->m_AnalogUsed, channels) << c.what;
    for (int k : {0, 1}) {
      const int channel = k == 0 ? 0 : channels - 1;
      const CRow* row = i.Analog(c.labels[k]);
      if (row == nullptr || row->samples.size() != static_cast<size_t>(c.samples)) {
        ADD_FAILURE() << c.what << ": " << c.labels[k]
                      << (row == nullptr ? " missing" : " of another length");
        continue;
      }
      for (int s : {0, c.samples - 1})
        EXPECT_FLOAT_EQ(row->samples[s], Sample(channel, s)) << c.what << " " << s;
    }
    if (c.warning != nullptr) {
      EXPECT_TRUE(i.Warned(c.warning)) << c.what << ": " << (i.warnings.empty() ? "" : i.warnings[0]);
    } else {
      EXPECT_TRUE(i.warnings.empty()) << c.what << ": " << i.warnings[0];
    }
  }
}

// The analog export with keyword headers (the table beside a marker export) of other
// laboratories: every variant gives each channel its own samples.
TEST(ForeignTexts, AnalogExportVariantsOfOtherLaboratoriesGiveTheirOwnSamples) {
  auto table = [](const Writing& w, int samples, const std::string& extra, const std::string& tail) {
    const std::string& s = w.separator;
    const std::string& e = w.end;
    std::string text = std::string(w.byteOrderMark ? "\xEF\xBB\xBF" : "") + "NO_OF_SAMPLES" + s +
                       std::to_string(samples) + e + "TOT_NO_OF_CHAN" + s + "2" + e + "FREQUENCY" + s +
                       Number(1000.0, w.decimal) + e + "CHANNEL_NAMES" + s + "F1" + s + "EMG" + e +
                       "CHANNEL_UNITS" + s + "N" + s + "V" + e + "CHANNEL_GAIN" + s + "2" + s + "1" + e;
    for (int i = 0; i < samples; ++i)
      text += Value(Sample(0, i), w) + s + Value(Sample(1, i), w) + extra + e;
    return text + tail;
  };
  const struct {
    const char* what;
    std::string text;
    int samples;
    const char* warning;
  } cases[] = {
      {"tabs and points", table({}, 3, "", ""), 3, nullptr},
      {"tabs and decimal commas", table({"\t", ','}, 3, "", ""), 3, nullptr},
      {"semicolons and decimal commas", table({";", ','}, 3, "", ""), 3, nullptr},
      {"commas and points", table({",", '.'}, 3, "", ""), 3, nullptr},
      {"quoted numbers between commas", table({",", '.', "\n", false, true}, 3, "", ""), 3, nullptr},
      {"quoted decimal commas between semicolons", table({";", ',', "\n", false, true}, 3, "", ""), 3, nullptr},
      {"byte-order mark and CR LF", table({"\t", '.', "\r\n", true}, 3, "", ""), 3, nullptr},
      {"a trailing field", table({}, 3, "\t7", ""), 3, nullptr},
      {"a number cut by the end of the file, short of a field", table({}, 3, "", "2.5"), 3,
       "ends inside line 10 without a line end, in the row of sample 4 (\"2.5\"), which holds 1 of the 2"},
      {"a whole last row without a line end", table({}, 3, "", "2.50000\t12.50000"), 4,
       "in the row of sample 4 (\"2.50000 12.50000\"), which holds all 2 fields of a row and is kept"},
      {"more samples than 16 bits count", table({}, 70000, "", ""), 70000, nullptr},
  };
  for (const auto& c : cases) {
    const Imported i = Import(c.text);
    if (i.file == nullptr) {
      ADD_FAILURE() << c.what << ": " << i.error;
      continue;
    }
    EXPECT_EQ(i.file->m_FrameCount, c.samples) << c.what;
    EXPECT_FLOAT_EQ(i.file->GetAnalogRate(), 1000.0f) << c.what;
    for (int k : {0, 1}) {
      const CRow* row = i.Analog(k == 0 ? "F1" : "EMG");
      if (row == nullptr || row->samples.size() != static_cast<size_t>(c.samples)) {
        ADD_FAILURE() << c.what << ": channel " << k << (row == nullptr ? " missing" : " of another length");
        continue;
      }
      for (int s : {0, c.samples - 1}) EXPECT_FLOAT_EQ(row->samples[s], Sample(k, s)) << c.what << " " << s;
    }
    if (c.warning != nullptr) {
      EXPECT_TRUE(i.Warned(c.warning)) << c.what << ": " << (i.warnings.empty() ? "" : i.warnings[0]);
    } else {
      EXPECT_TRUE(i.warnings.empty()) << c.what << ": " << i.warnings[0];
    }
  }
}

// The plantar-pressure text and the analog export beside a marker export: a last data line that
// the end of the file cut short of its fields, or inside its last number (fewer digits than its
// column), is left out with a warning; one that holds them all is kept, named in a warning too.
TEST(ForeignTexts, LastLinesOfPressureAndAnalogExportsAreLeftOutOnlyWhenShort) {
  const struct {
    std::string last;
    int frames;
    const char* outcome;
  } parotec[] = {{"4\t0.06\t41 42", 3, "which holds 2 of the 6 fields of a row and is left out"},
                 {"4\t0.06\t41 42 43 | 44 45 4", 3,
                  "whose last field \"4\" is written shorter than the row before writes its column (\"36\"), and is left out"},
                 {"4\t0.06\t41 42 43 | 44 45 46", 4, "which holds all 6 fields of a row and is kept"}};
  for (const auto& c : parotec) {
    kw::importers::ParotecRecording recording;
    std::string error;
    ASSERT_TRUE(kw::importers::ParseParotecText(kw::test::ParotecText() + c.last, recording, error)) << error;
    EXPECT_EQ(recording.frames, c.frames) << c.last;
    ASSERT_EQ(recording.warnings.size(), 1u) << c.last;
    EXPECT_NE(recording.warnings[0].find("without a line end, in the row of frame 4 (\"4 0.06 41 42"), std::string::npos)
        << recording.warnings[0];
    EXPECT_NE(recording.warnings[0].find(c.outcome), std::string::npos) << recording.warnings[0];
  }
  const std::string header =
      "NO_OF_SAMPLES\t3\nTOT_NO_OF_CHAN\t2\nFREQUENCY\t1000\nCHANNEL_NAMES\tF1\tEMG\nCHANNEL_UNITS\tN\tV\n"
      "CHANNEL_GAIN\t2\t1\n0.5\t1\n0.75\t2\n";
  const Imported cut = Import(header + "-1.25");
  ASSERT_NE(cut.file, nullptr) << cut.error;
  EXPECT_EQ(cut.file->m_FrameCount, 2);
  EXPECT_TRUE(cut.Warned("ends inside line 9 without a line end, in the row of sample 3 (\"-1.25\")"))
      << (cut.warnings.empty() ? "" : cut.warnings[0]);
  const Imported whole = Import(header + "-1.25\t3.2");
  ASSERT_NE(whole.file, nullptr) << whole.error;
  EXPECT_EQ(whole.file->m_FrameCount, 3);
  EXPECT_TRUE(whole.Warned("in the row of sample 3 (\"-1.25 3.2\"), which holds all 2 fields of a row and is kept"))
      << (whole.warnings.empty() ? "" : whole.warnings[0]);
}

TEST(ForeignTexts, ChannelsPast255KeepTheirNamesInTheTrialAndInItsC3D) {
  std::vector<std::string> names;
  for (int c = 1; c <= 300; ++c) names.push_back("CH" + std::to_string(c));
  const Imported i = Import(Anc(names, 4));
  ASSERT_NE(i.file, nullptr) << i.error;
  ASSERT_EQ(i.file->m_AnalogUsed, 300);
  for (const char* name : {"CH1", "CH255", "CH256", "CH300"}) {
    const CRow* row = i.Analog(name);
    ASSERT_NE(row, nullptr) << name;
    EXPECT_EQ(row->samples.size(), 4u);
  }
  EXPECT_EQ(i.Analog("CH300")->samples[3], 302.0f);

  // The trial's groups written again (as every edit and import does) and saved as C3D hold
  // LABELS2, DESCRIPTIONS2 and UNITS2: an independent decoder and the program's reader find every
  // name.
  i.file->UpdateParameterGroups();
  std::string bytes;
  ASSERT_TRUE(i.file->SaveC3DToBytes(bytes));
  const fs::path path = fs::temp_directory_path() / ("kestrova_wide_" + std::to_string(::getpid()) + ".c3d");
  std::ofstream(path, std::ios::binary) << bytes;
  const std::string decoded =
      CommandOutput(std::string("python3 ") + KESTROVA_C3D_DECODER + " '" + path.string() + "' ANALOG");
  fs::remove(path);
  EXPECT_NE(decoded.find("channel\t299\tCH300\n"), std::string::npos);
  for (const char* parameter : {"ANALOG:LABELS2\t", "ANALOG:DESCRIPTIONS2\t", "ANALOG:UNITS2\t"})
    EXPECT_NE(decoded.find(parameter), std::string::npos) << parameter;
  CDataTable table;
  C3DFile again(std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()), &table,
                "/lab/again.c3d");
  ASSERT_EQ(again.m_AnalogUsed, 300) << again.GetReadError();
  EXPECT_NE(table.FindSignal("/lab/again.c3d", "CH300", SignalTypes::ANALOG, false, ""), nullptr);
  EXPECT_EQ(again.GetAnalogLabel(299), "CH300");
}

TEST(ForeignTexts, ScalesPast255ChannelsThatTheModelChainsAreReadForEveryChannel) {
  // The model writes a SCALE list of more than 255 values as SCALE and SCALE2; the C3D reader
  // takes channel 300's scale from SCALE2.
  std::vector<std::string> names;
  std::vector<float> scales;
  for (int c = 1; c <= 300; ++c) {
    names.push_back("CH" + std::to_string(c));
    scales.push_back(0.5f * static_cast<float>(c));
  }
  kw::importers::KWAsciiBasedC3DFile frame(Anc(names, 2), "/lab/t.anc");
  ASSERT_TRUE(frame.Succeeded()) << frame.Error();
  kw::importers::c3dgroup analog;
  ASSERT_TRUE(frame.GetGroup("ANALOG", analog));
  analog.SetFloatArrayParameter("SCALE", "Analog Scale", scales, {300, 1});
  frame.SetGroup(analog);
  std::string bytes, error;
  ASSERT_TRUE(frame.WriteModelBytes(bytes, error)) << error;
  CDataTable table;
  C3DFile file(std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()), &table,
               "/lab/t.c3d");
  ASSERT_EQ(file.m_AnalogUsed, 300) << file.GetReadError();
  for (int c : {1, 255, 256, 300}) {
    const CRow* row =
        table.FindSignal("/lab/t.c3d", "CH" + std::to_string(c), SignalTypes::ANALOG, false, "");
    ASSERT_NE(row, nullptr) << c;
    ASSERT_EQ(row->samples.size(), 2u);
    // Sample s of channel c holds s + c - 1 in the text.
    EXPECT_FLOAT_EQ(row->samples[1], static_cast<float>(c) * 0.5f * static_cast<float>(c)) << c;
  }
}

TEST(ForeignTexts, ANameLineOfMoreChannelsThanATrialHoldsIsRefusedForThatReason) {
  std::string text = "File_Type:\tAnalog R/C ASCII\nBoard_Type:\tx\nTrial_Name:\tt\nName";
  for (int c = 0; c < 200000; ++c) text += "\tC" + std::to_string(c);
  text += "\nRate\t1000\nRange\t10\n0\t1\n";
  const Imported i = Import(text);
  EXPECT_EQ(i.file, nullptr);
  EXPECT_NE(i.error.find("names 200000 channels; a trial holds at most 65535"), std::string::npos) << i.error;
}

TEST(ForeignTexts, EmgTextWithRawConverterChannelsOpensWithItsSamples) {
  const Imported i = Import(
      "File Name: rec.emg\nChannel 1: 'TibAnt' 4 values, raw ADC, 1000 Hz\nChannel 2: 'Sol' 4 values, mV\n"
      "Channel 3: 'Slow' 2 values, mV\n12 40 7\n13 41 8\n14 42\n15 43\n");
  ASSERT_NE(i.file, nullptr) << i.error;
  EXPECT_EQ(i.file->m_FrameCount, 4);
  EXPECT_FLOAT_EQ(i.file->GetAnalogRate(), 1000.0f);
  ASSERT_EQ(i.file->m_AnalogUsed, 2);
  ASSERT_NE(i.Analog("TibAnt"), nullptr);
  EXPECT_EQ(i.Analog("TibAnt")->samples, (std::vector<float>{12, 13, 14, 15}));
  EXPECT_EQ(i.Analog("Sol")->samples, (std::vector<float>{40, 41, 42, 43}));
  EXPECT_EQ(i.file->GetAnalogUnits(0), "Raw_ADC");
  // The channel of fewer values has another rate: left out, named in a warning.
  EXPECT_TRUE(i.Warned("Slow (2)")) << (i.warnings.empty() ? "" : i.warnings[0]);
}

TEST(ForeignTexts, AnalogExportWithKeywordHeadersOpensWithItsChannels) {
  const Imported i = Import(
      "NO_OF_SAMPLES\t3\nTOT_NO_OF_CHAN\t2\nFREQUENCY\t1000\nCHANNEL_NAMES\tF1\tEMG\nCHANNEL_UNITS\tN\tV\n"
      "CHANNEL_GAIN\t2\t1\n0.5\t1\n0.75\t2\n-1.25\t3\n");
  ASSERT_NE(i.file, nullptr) << i.error;
  EXPECT_EQ(i.file->m_FrameCount, 3);
  EXPECT_FLOAT_EQ(i.file->GetAnalogRate(), 1000.0f);
  ASSERT_NE(i.Analog("F1"), nullptr);
  EXPECT_EQ(i.Analog("F1")->samples, (std::vector<float>{0.5f, 0.75f, -1.25f}));
  EXPECT_EQ(i.Analog("EMG")->samples, (std::vector<float>{1, 2, 3}));
  EXPECT_EQ(i.file->GetAnalogUnits(0), "N");
}

}  // namespace

namespace {

// Row r of a device's recording holds 1.5 + r in its first channel and -0.25 (r + 1) in its second.
float First(int r) { return 1.5f + static_cast<float>(r); }
float Second(int r) { return -0.25f * static_cast<float>(r + 1); }

// What a device text variant adds to its rows: a trailing field, and a last row that the end of
// the file cuts (inside its first number, short of its fields, without a line end), or the last
// line end left out after whole rows.
struct DeviceLayout {
  Writing w;
  int rows = 12;
  bool trailing = false;
  bool cut = false;
  bool withoutLastLineEnd = false;
};

// The rows in a layout: what comes before the values, first, second, what comes after (and a
// trailing 9), each row ended by the layout's line end; a cut last row when the layout has one.
std::string DeviceRows(const DeviceLayout& l, const std::function<std::string(int)>& before,
                       const std::string& after = "") {
  std::string text;
  const std::string& s = l.w.separator;
  for (int r = 0; r < l.rows + (l.cut ? 1 : 0); ++r) {
    std::string row = before(r) + Value(First(r), l.w) + s + Value(Second(r), l.w) + after +
                      (l.trailing ? s + "9" : "");
    if (r == l.rows) return text + before(r) + Number(First(r), l.w.decimal).substr(0, 4);
    text += row + l.w.end;
  }
  if (l.withoutLastLineEnd) text.resize(text.size() - l.w.end.size());
  return text;
}

std::string HeaderSeparator(const Writing& w) { return w.separator == " " ? "\t" : w.separator; }

}  // namespace

// Device and program exports of other laboratories through the whole text import: each variant of
// the EMG text with raw converter channels, the Trigno and tracker text, the program's own signal
// text (saved again by a spreadsheet) and the plantar-pressure text gives each channel its own
// numbers; a last row the end of the file cuts is left out with a warning.
TEST(ForeignTexts, DeviceTextVariantsOfOtherLaboratoriesGiveTheirOwnNumbers) {
  const struct Reader {
    const char* name;
    std::string (*text)(const DeviceLayout&);
    const char* signal;  // the channel of First (its sample r, or its point's X in metres)
    bool point;          // a TARGET of centimetres rather than an ANALOG channel
    bool otherSeparators;  // reads semicolons and commas between its fields too
    bool quotes = false;   // a spreadsheet may have saved it, its numbers between quotes
  } readers[] = {
      {"EMG raw converter channels",
       [](const DeviceLayout& l) {
         const std::string values = std::to_string(l.rows + (l.cut ? 1 : 0)) + " values";
         return std::string(l.w.byteOrderMark ? "\xEF\xBB\xBF" : "") + "File Name: rec.emg" + l.w.end +
                "Channel 1: 'TibAnt' " + values + ", raw ADC, 1000 Hz" + l.w.end + "Channel 2: 'Sol' " + values +
                ", mV" + l.w.end + DeviceRows(l, [](int) { return std::string(); });
       },
       "TibAnt", false, true, true},
      {"Trigno",
       [](const DeviceLayout& l) {
         const std::string s = HeaderSeparator(l.w);
         return std::string(l.w.byteOrderMark ? "\xEF\xBB\xBF" : "") + "X[s]" + s + "Sensor 1: EMG 1 [V]" + s +
                "Sensor 2: EMG 2 [V]" + l.w.end +
                DeviceRows(l, [&](int r) { return Value(0.001 * r, l.w) + l.w.separator; });
       },
       "EMG_1", false, true, true},
      {"tracker",
       [](const DeviceLayout& l) {
         const std::string& s = l.w.separator;
         const std::string e = l.w.end;
         std::string text = l.w.byteOrderMark ? "\xEF\xBB\xBF" : "";
         DeviceLayout one = l;
         one.rows = 1;
         one.cut = false;
         for (int r = 0; r < l.rows; ++r) {
           text += "1pos: " + Number(First(r), l.w.decimal) + s + Number(Second(r), l.w.decimal) + s + "3" +
                   (l.trailing ? s + "9" : "") + e + "1quat: 0" + s + "0" + s + "0" + s + "1" + e +
                   "time: " + Number(0.01 * r, l.w.decimal) + e + "end-frame:" + e;
         }
         if (l.withoutLastLineEnd) text.resize(text.size() - e.size());
         if (l.cut) text += "1pos: " + Number(First(l.rows), l.w.decimal) + s + Number(Second(l.rows), l.w.decimal).substr(0, 4);
         return text;
       },
       "CH1_O", true, true},
      {"signal text",
       [](const DeviceLayout& l) {
         const std::string e = l.w.end;
         std::string text = std::string(l.w.byteOrderMark ? "\xEF\xBB\xBF" : "") +
                            "\t/w/a.c3d\t/w/a.c3d\t/w/a.c3d" + e + "\tTIME\tA\tB" + e +
                            "\tFRAME_NUMBERS\tANALOG\tANALOG" + e + "\tORIGINAL\tORIGINAL\tORIGINAL" + e +
                            "ITEM\t1\t1\t1" + e;
         return text + DeviceRows(l, [&](int r) {
                  return std::to_string(r + 1) + l.w.separator + Value(0.01 * r, l.w) + l.w.separator;
                });
       },
       "A", false, false, true},
      {"plantar pressure",
       [](const DeviceLayout& l) {
         const std::string e = l.w.end;
         std::string text = std::string(l.w.byteOrderMark ? "\xEF\xBB\xBF" : "") + "parotec  \t export" + e +
                            "Frequency \t Dynamic  [Hz]\t 50" + e + "Insole Data" + e + "Sensor" + e +
                            "  1\t2  3 | 1 2 3 |" + e + "Koord. X(mm)\t1 2 3 | 1 2 3 |" + e +
                            "Koord. Y(mm)\t1 2 3 | 1 2 3 |" + e + "Area\t1 1 1 | 1 1 1 |" + e + "units" + e +
                            "Initial Values" + e + "a" + e + "b" + e + "c" + e + "Static Pressure Values" + e +
                            "1" + e + "2" + e + "3" + e + "4" + e + "1\t0\t5 6 7 | 8 9 10 |" + e +
                            "Dynamic Pressure Values" + e + "1" + e + "2" + e + "3" + e + "4" + e;
         return text + DeviceRows(
                           l, [&](int r) { return std::to_string(r + 1) + "\t" + Number(0.02 * r, l.w.decimal) + "\t"; },
                           " 1 | 4 5 6 |");
       },
       "PL1", false, false},
  };
  const struct {
    const char* what;
    DeviceLayout layout;
    bool otherSeparators;  // semicolons or commas between fields
    bool quoted = false;   // the numbers between quotes
  } variants[] = {
      {"tabs and points", {}, false},
      {"tabs and decimal commas", {{"\t", ','}}, false},
      {"blanks and decimal commas", {{" ", ','}}, false},
      {"semicolons and decimal commas", {{";", ','}}, true},
      {"commas and points", {{",", '.'}}, true},
      {"byte-order mark and CR LF", {{"\t", '.', "\r\n", true}}, false},
      {"a trailing field", {{"\t", ','}, 12, true}, false},
      {"a number cut by the end of the file", {{"\t", ','}, 12, false, true}, false},
      {"whole rows without the last line end", {{"\t", ','}, 12, false, false, true}, false},
      {"quoted numbers between tabs", {{"\t", '.', "\n", false, true}}, false, true},
      {"quoted decimal commas between tabs", {{"\t", ',', "\n", false, true}}, false, true},
      {"quoted numbers between commas", {{",", '.', "\n", false, true}}, true, true},
  };
  for (const auto& reader : readers) {
    for (const auto& variant : variants) {
      if ((variant.otherSeparators && !reader.otherSeparators) || (variant.quoted && !reader.quotes)) continue;
      const std::string what = std::string(reader.name) + ", " + variant.what;
      const Imported i = Import(reader.text(variant.layout));
      if (i.file == nullptr) {
        ADD_FAILURE() << what << ": " << i.error;
        continue;
      }
      const CRow* row = reader.point
                            ? i.table->FindSignal("/lab/t.txt", reader.signal, SignalTypes::TARGET, false, "")
                            : i.Analog(reader.signal);
      const size_t stride = reader.point ? 5 : 1;
      if (row == nullptr || row->samples.size() < variant.layout.rows * stride) {
        ADD_FAILURE() << what << ": " << reader.signal << (row == nullptr ? " missing" : " too short");
        continue;
      }
      for (int r : {0, 1, variant.layout.rows - 1}) {
        const float expected = reader.point ? 0.01f * First(r) : First(r);
        EXPECT_NEAR(row->samples[r * stride], expected, 1e-5f) << what << " row " << r;
      }
      if (variant.layout.cut || variant.layout.withoutLastLineEnd) {
        if (variant.layout.cut) EXPECT_TRUE(i.Warned("the file ends inside")) << what;
        // A tracker block ends at its end-frame line, with or without a line end after it.
        if (!reader.point)
          EXPECT_TRUE(i.Warned(variant.layout.cut ? "and is left out" : "and is kept")) << what;
        EXPECT_EQ(i.file->m_FrameCount, variant.layout.rows) << what;
      } else {
        EXPECT_TRUE(i.warnings.empty()) << what << ": " << i.warnings[0];
      }
    }
  }
}

// The last integer of a file that ends without its line end is cut only where the rows before
// write its column at one width (sign and all); an integer's width otherwise follows its value, so
// the row is kept, said in a warning.
TEST(ForeignTexts, ALastIntegerIsCutOnlyWhereItsColumnHasOneWidth) {
  auto Fixed3 = [](double v) {
    char text[32];
    std::snprintf(text, sizeof text, "%.3f", v);
    return std::string(text);
  };
  const struct {
    std::vector<const char*> before;
    const char* last;
    bool kept;
  } cases[] = {
      {{"12", "16"}, "-7", true},      {{"3", "16"}, "-7", true},        {{"2097", "101"}, "210", true},
      {{"-16", "15"}, "-1", true},     {{"2097", "2101"}, "210", false}, {{"2097"}, "210", false},
      {{"-16", "-15"}, "-1", false},
  };
  for (const auto& c : cases) {
    std::string text = "File_Type:\tAnalog R/C ASCII\nBoard_Type:\tx\nTrial_Name:\tt\nName\tA\nRate\t100\nRange\t10\n";
    int s = 0;
    for (const char* value : c.before) text += Fixed3(0.01 * s++) + "\t" + value + "\n";
    text += Fixed3(0.01 * s++) + "\t" + c.last;
    const Imported i = Import(text);
    ASSERT_NE(i.file, nullptr) << i.error;
    const CRow* a = i.Analog("A");
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->samples.size(), c.kept ? c.before.size() + 1 : c.before.size()) << c.last;
    if (c.kept) EXPECT_FLOAT_EQ(a->samples.back(), std::stof(c.last)) << c.last;
    EXPECT_TRUE(i.Warned(c.kept ? "which holds all 2 fields of a row and is kept"
                                : std::string("whose last field \"") + c.last + "\" is written shorter"))
        << c.last << ": " << (i.warnings.empty() ? "" : i.warnings[0]);
  }
}

namespace {

// The case of each text format of the chain (its registry, in its order) but those left out: a
// format without a case is a failure, so that no later format of the chain escapes a table.
template <typename Form>
std::vector<std::pair<std::string, const Form*>> ChainCases(const std::map<std::string, Form>& forms,
                                                            const std::set<std::string>& without) {
  std::vector<std::pair<std::string, const Form*>> cases;
  for (const std::string& format : kw::importers::KWAsciiBasedC3DFile::FormatNames()) {
    if (without.count(format) > 0) continue;
    const auto form = forms.find(format);
    if (form == forms.end())
      ADD_FAILURE() << "no case for the text format " << format;
    else
      cases.emplace_back(format, &form->second);
  }
  return cases;
}

}  // namespace

// Every text format of the chain whose header names its markers or channels on one line: a name
// left empty, first, among the others or last, is an item of its own, named by its number, and
// every item keeps the values of its own columns (none takes the next one's, none is dropped).
TEST(ForeignTexts, AnUnnamedMarkerOrChannelKeepsItsColumns) {
  // The value of item m (0-based) in row r, axis a.
  auto value = [](int m, int r, int a) { return 100 * (m + 1) + 10 * a + r; };
  struct Form {
    SignalType kind;
    int width;                 // values an item a row
    const char* numbered;      // the prefix an unnamed item is numbered with
    std::function<std::string(const std::vector<std::string>&)> text;
  };
  auto rows = [&](int items, int width, bool time) {
    std::string text;
    for (int r = 0; r < 2; ++r) {
      text += time ? std::to_string(r + 1) + "\t" + std::to_string(0.01 * r) : std::string();
      for (int m = 0; m < items; ++m)
        for (int a = 0; a < width; ++a) text += (time || m + a > 0 ? "\t" : "") + std::to_string(value(m, r, a));
      text += "\n";
    }
    return text;
  };
  const std::map<std::string, Form> forms = {
      {"TRC",
       {SignalTypes::TARGET, 3, "M", [&](const std::vector<std::string>& names) {
          std::string text =
              "PathFileType\t4\t(X/Y/Z)\tt.trc\nDataRate\tCameraRate\tNumFrames\tNumMarkers\tUnits\n100\t100\t2\t" +
              std::to_string(names.size()) + "\tmm\nFrame#\tTime";
          for (const std::string& n : names) text += "\t" + n + "\t\t";
          text += "\n\t";
          for (size_t m = 1; m <= names.size(); ++m)
            for (const char* axis : {"X", "Y", "Z"}) text += "\t" + std::string(axis) + std::to_string(m);
          return text + "\n\n" + rows(static_cast<int>(names.size()), 3, true);
        }}},
      {"marker TSV",
       {SignalTypes::TARGET, 3, "M", [&](const std::vector<std::string>& names) {
          std::string text = "NO_OF_FRAMES\t2\nNO_OF_CAMERAS\t6\nNO_OF_MARKERS\t" + std::to_string(names.size()) +
                             "\nFREQUENCY\t100\nMARKER_NAMES";
          for (const std::string& n : names) text += "\t" + n;
          return text + "\n" + rows(static_cast<int>(names.size()), 3, false);
        }}},
      {"ANC",
       {SignalTypes::ANALOG, 1, "A", [&](const std::vector<std::string>& names) {
          std::string text = "File_Type:\tAnalog R/C ASCII\nBoard_Type:\tx\nTrial_Name:\tt\nName";
          for (const std::string& n : names) text += "\t" + n;
          text += "\nRate";
          for (size_t c = 0; c < names.size(); ++c) text += "\t1000";
          text += "\nRange";
          for (size_t c = 0; c < names.size(); ++c) text += "\t10000";
          std::string samples;
          for (int r = 0; r < 2; ++r) {
            samples += std::to_string(0.001 * r);
            for (size_t c = 0; c < names.size(); ++c) samples += "\t" + std::to_string(value(static_cast<int>(c), r, 0));
            samples += "\n";
          }
          return text + "\n" + samples;
        }}},
      {"analog TSV",
       {SignalTypes::ANALOG, 1, "A", [&](const std::vector<std::string>& names) {
          std::string text = "NO_OF_SAMPLES\t2\nTOT_NO_OF_CHAN\t" + std::to_string(names.size()) +
                             "\nFREQUENCY\t1000\nCHANNEL_NAMES";
          for (const std::string& n : names) text += "\t" + n;
          text += "\nCHANNEL_UNITS";
          for (size_t c = 0; c < names.size(); ++c) text += "\tV";
          text += "\nCHANNEL_GAIN";
          for (size_t c = 0; c < names.size(); ++c) text += "\t1";
          return text + "\n" + rows(static_cast<int>(names.size()), 1, false);
        }}},
  };
  // The chain's other formats name no items on one line of names a file may leave empty: the EMG
  // text names each channel on a line of its own (by its number when unnamed), the Trigno and
  // tracker texts name their sensors in every block, the signal text names each column with its
  // folder and type, normal data are refused and the plantar-pressure text names no items.
  const std::set<std::string> without = {"EMG text", "Trigno text", "tracker text", "signal text",
                                         "normal data", "Parotec"};
  for (const auto& [format, form] : ChainCases(forms, without)) {
    const Form& f = *form;
    for (int empty : {0, 1, 2}) {
      std::vector<std::string> names = {"LASI", "RASI", "SACR"};
      names[static_cast<size_t>(empty)] = "";
      const Imported i = Import(f.text(names));
      const std::string what = format + " with item " + std::to_string(empty + 1) + " unnamed";
      if (i.file == nullptr) {
        ADD_FAILURE() << what << ": " << i.error;
        continue;
      }
      EXPECT_EQ(f.kind == SignalTypes::TARGET ? i.file->m_PointsUsed : i.file->m_AnalogUsed, 3) << what;
      names[static_cast<size_t>(empty)] = std::string(f.numbered) + "00" + std::to_string(empty + 1);
      for (int m = 0; m < 3; ++m) {
        const CRow* row = i.table->FindSignal("/lab/t.txt", names[static_cast<size_t>(m)], f.kind, false, "");
        if (row == nullptr) {
          ADD_FAILURE() << what << ": no " << names[static_cast<size_t>(m)];
          continue;
        }
        const size_t stride = f.kind == SignalTypes::TARGET ? 5 : 1;
        ASSERT_EQ(row->samples.size(), 2 * stride) << what;
        for (int r = 0; r < 2; ++r)
          for (int a = 0; a < f.width; ++a)
            EXPECT_FLOAT_EQ(row->samples[static_cast<size_t>(r) * stride + static_cast<size_t>(a)],
                            (f.kind == SignalTypes::TARGET ? 0.001f : 1.0f) * static_cast<float>(value(m, r, a)))
                << what << ": " << names[static_cast<size_t>(m)] << " row " << r << " axis " << a;
      }
    }
  }
}

// The warnings of a companion merged into its trial (a TRC file's ANC file, a marker table's
// analog export) name the companion, whose lines they count, not the trial.
TEST(ForeignTexts, ACompanionsWarningsNameTheCompanion) {
  const fs::path folder = fs::temp_directory_path() / ("kestrova_companion_" + std::to_string(::getpid()));
  fs::create_directories(folder);
  std::string trcRows, tsvRows, ancRows, analogRows;
  for (int f = 0; f < 2; ++f) {
    trcRows += std::to_string(f + 1) + "\t" + std::to_string(0.01 * f) + "\t1\t2\t3\n";
    tsvRows += "1\t2\t3\n";
  }
  // 20 samples at 1000 Hz, ten a frame; the ninth is nan in the last channel, and two channels share
  // one name.
  for (int s = 0; s < 20; ++s) {
    const std::string last = s == 8 ? "nan" : std::to_string(s);
    ancRows += std::to_string(0.001 * s) + "\t1\t2\t" + last + "\n";
    analogRows += "1\t2\t" + last + "\n";
  }
  const struct {
    const char* trial;
    std::string trialText;
    const char* companion;
    std::string companionText;
    const char* missing;  // the companion's warning of its nan
  } cases[] = {
      {"walk.trc",
       "PathFileType\t4\t(X/Y/Z)\tt.trc\nDataRate\tCameraRate\tNumFrames\tNumMarkers\tUnits\n100\t100\t2\t1\tmm\n"
       "Frame#\tTime\tA\t\t\n\t\tX1\tY1\tZ1\n\n" + trcRows,
       "walk.anc",
       "File_Type:\tAnalog R/C ASCII\nBoard_Type:\tx\nTrial_Name:\tt\nName\tF\tF\tG\nRate\t1000\t1000\t1000\n"
       "Range\t10\t10\t10\n" + ancRows,
       "1 value is missing: 1 is nan, inf or beyond a float's range (the first \"nan\", line 15)"},
      {"walk.tsv",
       "NO_OF_FRAMES\t2\nNO_OF_CAMERAS\t6\nNO_OF_MARKERS\t1\nFREQUENCY\t100\nANALOG_FREQUENCY\t1000\nMARKER_NAMES\tA\n" +
           tsvRows,
       "walk_a.tsv",
       "NO_OF_SAMPLES\t20\nTOT_NO_OF_CHAN\t3\nFREQUENCY\t1000\nCHANNEL_NAMES\tF\tF\tG\nCHANNEL_UNITS\tV\tV\tV\n"
       "CHANNEL_GAIN\t1\t1\t1\n" + analogRows,
       "1 sample value is missing: 1 is nan, inf or beyond a float's range (the first \"nan\", line 15)"},
  };
  for (const auto& c : cases) {
    const fs::path trial = folder / c.trial, companion = folder / c.companion;
    std::ofstream(trial, std::ios::binary) << c.trialText;
    std::ofstream(companion, std::ios::binary) << c.companionText;
    Imported i;
    i.file = kw::importers::ImportTextMotionBytes(c.trialText, trial.string(), i.table.get(), trial.string(), i.error,
                                                  i.warnings);
    ASSERT_NE(i.file, nullptr) << c.trial << ": " << i.error;
    EXPECT_EQ(i.file->m_AnalogUsed, 3) << c.trial;
    const std::string of = "its analog file " + companion.string() + ": ";
    EXPECT_TRUE(i.Warned(of + "it names two markers or channels F; the repeat is named F_2")) << c.trial;
    EXPECT_TRUE(i.Warned(of + c.missing))
        << c.trial << ": " << (i.warnings.empty() ? "" : i.warnings.back());
  }
  fs::remove_all(folder);
}

// Every text format of the chain whose first rows write whole numbers takes its decimal mark from
// the first number that shows one, wherever it stands: in the first row, in the row after those the
// form is first told by, or in the last row. A later "17,5" among tabs is 17.5, not a missing value.
TEST(ForeignTexts, ALaterFirstDecimalCommaIsTheFilesDecimalMark) {
  constexpr int kRows = 40;
  struct Form {
    const char* signal;  // the channel whose sample r is the row's value (a point's X in metres)
    SignalType kind;
    float scale;         // of the value written to the sample read
    std::function<std::string(const std::function<std::string(int)>&)> text;  // over the value of row r
  };
  auto rows = [](const std::function<std::string(int)>& row) {
    std::string text;
    for (int r = 0; r < kRows; ++r) text += row(r) + "\n";
    return text;
  };
  const std::string n = std::to_string(kRows);
  const std::map<std::string, Form> forms = {
      {"TRC",
       {"A", SignalTypes::TARGET, 0.001f, [&](const auto& v) {
          return "PathFileType\t4\t(X/Y/Z)\tt.trc\nDataRate\tCameraRate\tNumFrames\tNumMarkers\tUnits\n100\t100\t" + n +
                 "\t2\tmm\nFrame#\tTime\tA\t\t\tB\n\t\tX1\tY1\tZ1\tX2\tY2\tZ2\n\n" +
                 rows([&](int r) { return std::to_string(r + 1) + "\t0\t" + v(r) + "\t2\t3\t4\t5\t6"; });
        }}},
      {"ANC",
       {"F1", SignalTypes::ANALOG, 1.0f, [&](const auto& v) {
          return "File_Type:\tAnalog R/C ASCII\nBoard_Type:\tx\nTrial_Name:\tt\nName\tF1\tF2\nRate\t1\t1\n"
                 "Range\t10000\t10000\n" +
                 rows([&](int r) { return std::to_string(r) + "\t" + v(r) + "\t2"; });
        }}},
      {"marker TSV",
       {"A", SignalTypes::TARGET, 0.001f, [&](const auto& v) {
          return "NO_OF_FRAMES\t" + n + "\nNO_OF_CAMERAS\t6\nNO_OF_MARKERS\t2\nFREQUENCY\t100\nMARKER_NAMES\tA\tB\n" +
                 rows([&](int r) { return v(r) + "\t2\t3\t4\t5\t6"; });
        }}},
      {"analog TSV",
       {"F1", SignalTypes::ANALOG, 1.0f, [&](const auto& v) {
          return "NO_OF_SAMPLES\t" + n + "\nTOT_NO_OF_CHAN\t2\nFREQUENCY\t1000\nCHANNEL_NAMES\tF1\tF2\n"
                 "CHANNEL_UNITS\tV\tV\nCHANNEL_GAIN\t1\t1\n" +
                 rows([&](int r) { return v(r) + "\t2"; });
        }}},
      {"EMG text",
       {"TibAnt", SignalTypes::ANALOG, 1.0f, [&](const auto& v) {
          return "File Name: rec.emg\nChannel 1: 'TibAnt' " + n + " values, raw ADC, 1000 Hz\nChannel 2: 'Sol' " + n +
                 " values, mV\n" + rows([&](int r) { return v(r) + "\t2"; });
        }}},
      {"Trigno text",
       {"EMG_1", SignalTypes::ANALOG, 1.0f, [&](const auto& v) {
          return "X[s]\tSensor 1: EMG 1 [V]\tSensor 2: EMG 2 [V]\n" +
                 rows([&](int r) { return std::to_string(r) + "\t" + v(r) + "\t2"; });
        }}},
      {"tracker text",
       {"CH1_O", SignalTypes::TARGET, 0.01f, [&](const auto& v) {
          return rows([&](int r) {
            return "1pos: " + v(r) + "\t2\t3\n1quat: 0\t0\t0\t1\ntime: " + std::to_string(r) + "\nend-frame:";
          });
        }}},
      {"signal text",
       {"A", SignalTypes::ANALOG, 1.0f, [&](const auto& v) {
          return "\t/w/a.c3d\t/w/a.c3d\t/w/a.c3d\n\tTIME\tA\tB\n\tFRAME_NUMBERS\tANALOG\tANALOG\n"
                 "\tORIGINAL\tORIGINAL\tORIGINAL\nITEM\t1\t1\t1\n" +
                 rows([&](int r) { return std::to_string(r + 1) + "\t" + std::to_string(r) + "\t" + v(r) + "\t2"; });
        }}},
      {"Parotec",
       {"PL1", SignalTypes::ANALOG, 1.0f, [&](const auto& v) {
          return "parotec  \t export\nFrequency \t Dynamic  [Hz]\t 50\nInsole Data\nSensor\n  1\t2  3 | 1 2 3 |\n"
                 "Koord. X(mm)\t1 2 3 | 1 2 3 |\nKoord. Y(mm)\t1 2 3 | 1 2 3 |\nArea\t1 1 1 | 1 1 1 |\nunits\n"
                 "Initial Values\na\nb\nc\nStatic Pressure Values\n1\n2\n3\n4\n1\t0\t5 6 7 | 8 9 10 |\n"
                 "Dynamic Pressure Values\n1\n2\n3\n4\n" +
                 rows([&](int r) {
                   return std::to_string(r + 1) + "\t" + std::to_string(r) + "\t" + v(r) + "\t2 1 | 4 5 6 |";
                 });
        }}},
  };
  // Normal data are refused by the chain.
  const std::set<std::string> without = {"normal data"};
  for (const auto& [format, form] : ChainCases(forms, without)) {
    const Form& f = *form;
    // Row 17 follows the 16 rows a form was told by alone.
    for (int comma : {0, 16, kRows - 1}) {
      const std::string what = format + " with its first decimal comma in row " + std::to_string(comma + 1);
      const Imported i = Import(f.text([&](int r) { return std::to_string(r + 1) + (r == comma ? ",5" : ""); }));
      if (i.file == nullptr) {
        ADD_FAILURE() << what << ": " << i.error;
        continue;
      }
      const CRow* row = i.table->FindSignal("/lab/t.txt", f.signal, f.kind, false, "");
      const size_t stride = f.kind == SignalTypes::TARGET ? 5 : 1;
      if (row == nullptr || row->samples.size() < kRows * stride) {
        ADD_FAILURE() << what << ": " << f.signal << (row == nullptr ? " missing" : " too short");
        continue;
      }
      for (int r : {0, comma, kRows - 1})
        EXPECT_NEAR(row->samples[static_cast<size_t>(r) * stride], f.scale * (r + (r == comma ? 1.5f : 1.0f)), 1e-5f)
            << what << ", row " << r + 1;
      EXPECT_FALSE(i.Warned("missing")) << what << ": " << i.warnings.front();
    }
  }
}

// A keyword-header text a spreadsheet saved, its header values or every header field between double
// quotes, reads as the same text unquoted, in the TRC file and in the marker and analog tables
// alike: the quoted unit "cm" scales the markers, the quoted counts, rates and names are those
// values.
TEST(ForeignTexts, AQuotedHeaderValueIsTheSameValueUnquoted) {
  const struct {
    const char* format;
    // Over the writing of a header value (q) and of a keyword (k).
    std::function<std::string(const std::function<std::string(const char*)>&,
                              const std::function<std::string(const char*)>&)>
        text;
    const char* signal;
    SignalType kind;
    std::vector<float> first;  // the first samples of the signal
  } cases[] = {
      {"TRC",
       [](const auto& q, const auto&) {
         return "PathFileType\t4\t(X/Y/Z)\tt.trc\nDataRate\tCameraRate\tNumFrames\tNumMarkers\tUnits\n" + q("100") +
                "\t" + q("100") + "\t" + q("2") + "\t" + q("1") + "\t" + q("cm") + "\nFrame#\tTime\t" + q("A") +
                "\t\t\n\t\tX1\tY1\tZ1\n\n1\t0\t1\t2\t3\n2\t0.01\t4\t5\t6\n";
       },
       "A", SignalTypes::TARGET, {0.01f, 0.02f, 0.03f}},
      {"marker TSV",
       [](const auto& q, const auto& k) {
         return k("NO_OF_FRAMES") + "\t" + q("2") + "\n" + k("NO_OF_MARKERS") + "\t" + q("1") + "\n" + k("FREQUENCY") +
                "\t" + q("100") + "\n" + k("UNITS") + "\t" + q("cm") + "\n" + k("MARKER_NAMES") + "\t" + q("A") +
                "\n1\t2\t3\n4\t5\t6\n";
       },
       "A", SignalTypes::TARGET, {0.01f, 0.02f, 0.03f}},
      {"analog TSV",
       [](const auto& q, const auto& k) {
         return k("NO_OF_SAMPLES") + "\t" + q("2") + "\n" + k("TOT_NO_OF_CHAN") + "\t" + q("2") + "\n" +
                k("FREQUENCY") + "\t" + q("1000") + "\n" + k("CHANNEL_NAMES") + "\t" + q("F1") + "\t" + q("F2") +
                "\n" + k("CHANNEL_UNITS") + "\t" + q("N") + "\t" + q("V") + "\n" + k("CHANNEL_GAIN") + "\t" +
                q("1") + "\t" + q("1") + "\n1\t2\n3\t4\n";
       },
       "F1", SignalTypes::ANALOG, {1.0f, 3.0f}},
  };
  for (const auto& c : cases) {
    for (int quoted : {0, 1, 2}) {  // nothing, the values, every field
      const std::string what = std::string(c.format) + (quoted == 0 ? ", plain" : quoted == 1 ? ", values quoted" : ", all quoted");
      auto quote = [](bool on) {
        return [on](const char* t) { return on ? "\"" + std::string(t) + "\"" : std::string(t); };
      };
      const Imported i = Import(c.text(quote(quoted > 0), quote(quoted > 1)));
      if (i.file == nullptr) {
        ADD_FAILURE() << what << ": " << i.error;
        continue;
      }
      const CRow* row = i.table->FindSignal("/lab/t.txt", c.signal, c.kind, false, "");
      if (row == nullptr || row->samples.size() < c.first.size()) {
        ADD_FAILURE() << what << ": no " << c.signal;
        continue;
      }
      for (size_t k = 0; k < c.first.size(); ++k) EXPECT_NEAR(row->samples[k], c.first[k], 1e-6f) << what << " " << k;
      if (c.kind == SignalTypes::ANALOG) EXPECT_EQ(i.file->GetAnalogUnits(0), "N") << what;
    }
  }
}
