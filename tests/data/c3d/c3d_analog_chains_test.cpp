// Lists past 255 entries: analog scales and offsets go on in SCALE2, OFFSET2 ... as the labels do
// in LABELS2, and so do the POINT type lists, the EMG group's lists and the EVENT group's; a trial
// saved with them reads back with every entry, checked by an independent decoder and by the
// program's reader.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <span>
#include <sstream>
#include <string>
#include <type_traits>
#include <vector>

#include "c3d_trial_fixture.h"
#include "data/c3d/c3d_export_options.h"
#include "support/command_output.h"
#include "kestrova_test_paths.h"

namespace {

constexpr int kChannels = 300;
constexpr int kFrames = 3;
constexpr int kSamplesPerFrame = 2;

float ChannelScale(int c) {
  return 0.001f * static_cast<float>(c + 1);
}
uint16_t ChannelOffset(int c) {
  return static_cast<uint16_t>(c % 7);
}
// The count stored for sample i of channel c, so that the value read back is exact.
int Count(int c, int i) {
  return (i + 1) * 10 + c % 50;
}

// 300 channels with a scale and an offset of their own, in 16-bit integer form.
Trial WideTrial() {
  Trial t = MakeTrial(0, 0, kFrames, kSamplesPerFrame, 0.1f);
  C3DFile& f = *t.file;
  for (int c = 0; c < kChannels; ++c) {
    C3DFile::AnalogChannelRecord record;
    record.label = "CH" + std::to_string(c + 1);
    record.scale = ChannelScale(c);
    record.offset = ChannelOffset(c);
    record.units = "V";
    f.AddAnalogChannel(record);
    CRow* row = t.table->FindSignal(f.m_FileName, record.label, SignalTypes::ANALOG, false, "");
    for (std::size_t i = 0; i < row->samples.size(); ++i)
      row->samples[i] = static_cast<float>(Count(c, static_cast<int>(i))) * ChannelScale(c);
  }
  return t;
}

TEST(C3DAnalogChains, ScalesAndOffsetsPast255ChannelsReadBackForEveryChannel) {
  Trial t = WideTrial();
  t.file->UpdateParameterGroups();
  std::string bytes;
  ASSERT_TRUE(t.file->SaveC3DToBytes(bytes));
  const fs::path path = TempPath("wide_scales.c3d");
  std::ofstream(path, std::ios::binary) << bytes;

  // The independent decoder: the chains' parts and every channel's value from its own scale.
  const std::string decoded = CommandOutput(std::string("python3 ") + KESTROVA_C3D_DECODER + " '" +
                                            path.string() + "' ANALOG values");
  for (const char* part : {"param\tANALOG:SCALE\t4\t255\t", "param\tANALOG:SCALE2\t4\t45\t",
                           "param\tANALOG:OFFSET\t2\t255\t", "param\tANALOG:OFFSET2\t2\t45\t"})
    EXPECT_NE(decoded.find(part), std::string::npos) << part;
  std::istringstream lines(decoded);
  int checked = 0;
  for (std::string line; std::getline(lines, line);) {
    if (line.rfind("v\t", 0) != 0) continue;
    int frame = 0, sample = 0, channel = 0;
    double value = 0.0;
    ASSERT_EQ(std::sscanf(line.c_str(), "v\t%d\t%d\t%d\t%lf", &frame, &sample, &channel, &value), 4) << line;
    const int i = (frame - 1) * kSamplesPerFrame + sample;
    ASSERT_NEAR(value, Count(channel, i) * ChannelScale(channel), 1e-4 * (channel + 1)) << line;
    ++checked;
  }
  EXPECT_EQ(checked, kChannels * kFrames * kSamplesPerFrame);

  // The program's reader.
  CDataTable table;
  C3DFile again(std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()),
                &table, "/lab/wide.c3d");
  ASSERT_EQ(again.m_AnalogUsed, kChannels) << again.GetReadError();
  for (int c : {0, 254, 255, 299}) {
    const std::string name = "CH" + std::to_string(c + 1);
    const CRow* row = table.FindSignal("/lab/wide.c3d", name, SignalTypes::ANALOG, false, "");
    ASSERT_NE(row, nullptr) << name;
    ASSERT_EQ(row->samples.size(), static_cast<std::size_t>(kFrames * kSamplesPerFrame));
    for (std::size_t i = 0; i < row->samples.size(); ++i)
      EXPECT_NEAR(row->samples[i], Count(c, static_cast<int>(i)) * ChannelScale(c), 1e-4 * (c + 1))
          << name << " " << i;
  }
}


// The parameters the decoder prints of the groups named: "GROUP:NAME" -> its values (texts
// without their trailing blanks), and the part sizes in partSizes ("GROUP:NAME" -> dims[last]).
struct DecodedParameters {
  std::map<std::string, std::vector<std::string>> values;
  std::map<std::string, int> partSizes;
  // The values of the chain NAME, NAME2, NAME3 ... in order.
  std::vector<std::string> Chain(const std::string& name) const {
    std::vector<std::string> out;
    for (int part = 1; part < 300; ++part) {
      const auto it = values.find(part == 1 ? name : name + std::to_string(part));
      if (it == values.end()) break;
      out.insert(out.end(), it->second.begin(), it->second.end());
    }
    return out;
  }
};

DecodedParameters DecodeParameters(const std::string& decoded) {
  DecodedParameters out;
  std::istringstream lines(decoded);
  for (std::string line; std::getline(lines, line);) {
    if (line.rfind("param\t", 0) != 0) continue;
    std::vector<std::string> cells;
    std::istringstream in(line);
    for (std::string cell; std::getline(in, cell, '\t');) cells.push_back(cell);
    if (cells.size() < 4) continue;
    const std::string dims = cells[3];
    out.partSizes[cells[1]] = std::atoi(dims.substr(dims.rfind(',') + 1).c_str());
    std::vector<std::string>& values = out.values[cells[1]];
    for (std::size_t i = 4; i < cells.size(); ++i) {
      std::string v = cells[i];
      v.erase(v.find_last_not_of(' ') + 1);
      values.push_back(v);
    }
  }
  return out;
}

std::vector<std::string> Numbered(const std::string& prefix, int count) {
  std::vector<std::string> out;
  for (int i = 1; i <= count; ++i) out.push_back(prefix + std::to_string(i));
  return out;
}

// 300 angle points listed as such and a group of 300 EMG channels, each with its own label,
// description, units, scale and offset: the export writes every list as its chain of parts of
// 255 (ANGLES, ANGLES2; LABELS, LABELS2 ...), the independent decoder finds every entry, and the
// program's reader takes every point as an angle and every EMG channel's texts and numbers back.
TEST(C3DAnalogChains, TypeListsAndEmgListsPast255ChannelsAreWrittenAndReadWhole) {
  constexpr int kPoints = 300;
  constexpr int kEmg = 300;
  const std::vector<std::string> points = Numbered("M", kPoints);
  const std::vector<std::string> emgLabels = Numbered("EMG", kEmg);
  const std::vector<std::string> emgDescriptions = Numbered("muscle ", kEmg);
  const std::vector<std::string> emgUnits = Numbered("u", kEmg);
  std::vector<float> emgScales;
  std::vector<int16_t> emgOffsets;
  for (int c = 0; c < kEmg; ++c) {
    emgScales.push_back(ChannelScale(c));
    emgOffsets.push_back(static_cast<int16_t>(c % 11 - 5));
  }

  // Another laboratory's trial: its EMG group written as parts of 255 entries.
  std::string source;
  {
    Trial t = MakeTrial(kPoints, 0, kFrames, 1, -1.0f);
    C3DFile& f = *t.file;
    f.UpdateParameterGroups();
    f.WriteIntScalar("DATA_START", "EMG", 0, "");
    f.WriteIntScalar("USED", "EMG", kEmg, "");
    auto part = [](const auto& list, std::size_t first) {
      using List = std::decay_t<decltype(list)>;
      return List(list.begin() + static_cast<std::ptrdiff_t>(first),
                  list.begin() + static_cast<std::ptrdiff_t>(std::min<std::size_t>(first + 255, list.size())));
    };
    for (std::size_t first : {std::size_t{0}, std::size_t{255}}) {
      const std::string suffix = first == 0 ? "" : "2";
      f.WriteTextListParameter("LABELS" + suffix, "EMG", part(emgLabels, first), 0, "");
      f.WriteTextListParameter("DESCRIPTIONS" + suffix, "EMG", part(emgDescriptions, first), 0, "");
      f.WriteTextListParameter("UNITS" + suffix, "EMG", part(emgUnits, first), 0, "");
      const std::vector<float> scales = part(emgScales, first);
      const int dims[1] = {static_cast<int>(scales.size())};
      f.WriteFloatParameter("SCALE" + suffix, "EMG", dims, scales.data(), "");
      const std::vector<int16_t> offsets = part(emgOffsets, first);
      f.WriteIntListParameter("OFFSET" + suffix, "EMG", static_cast<int>(offsets.size()), offsets.data(), "");
    }
    ASSERT_TRUE(f.SaveC3DToBytes(source));
  }
  CDataTable table;
  C3DFile trial(std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(source.data()), source.size()), &table,
                "/lab/lists.c3d");
  ASSERT_EQ(trial.m_OpenStatus, 0) << trial.GetReadError();
  ASSERT_EQ(trial.m_EmgUsed, kEmg);

  // Every point exported as an angle in degrees.
  C3DExportOptions options;
  options.pointTypeGroups.push_back({"ANGLE", points});
  C3DParameterWrite units;
  units.kind = C3DParameterWrite::kText;
  units.group = "POINT";
  units.name = "ANGLE_UNITS";
  units.dimensions = {3};
  units.characters = "deg";
  options.parameterWrites.push_back(units);
  const fs::path path = TempPath("wide_lists.c3d");
  ASSERT_TRUE(trial.ExportC3D(options, path.string())) << trial.GetWriteError();

  // The independent decoder.
  const std::string decoded =
      CommandOutput(std::string("python3 ") + KESTROVA_C3D_DECODER + " '" + path.string() + "' POINT,EMG");
  const DecodedParameters parameters = DecodeParameters(decoded);
  for (const char* chain : {"POINT:ANGLES", "EMG:LABELS", "EMG:DESCRIPTIONS", "EMG:UNITS", "EMG:SCALE", "EMG:OFFSET"}) {
    EXPECT_EQ(parameters.partSizes.count(chain) ? parameters.partSizes.at(chain) : 0, 255) << chain;
    const std::string second = std::string(chain) + "2";
    EXPECT_EQ(parameters.partSizes.count(second) ? parameters.partSizes.at(second) : 0, 45) << second;
  }
  EXPECT_EQ(parameters.Chain("POINT:ANGLES"), points);
  EXPECT_EQ(parameters.Chain("EMG:LABELS"), emgLabels);
  EXPECT_EQ(parameters.Chain("EMG:DESCRIPTIONS"), emgDescriptions);
  EXPECT_EQ(parameters.Chain("EMG:UNITS"), emgUnits);
  std::vector<float> scales;
  for (const std::string& v : parameters.Chain("EMG:SCALE")) scales.push_back(std::stof(v));
  EXPECT_EQ(scales, emgScales);
  std::vector<int16_t> offsets;
  for (const std::string& v : parameters.Chain("EMG:OFFSET")) offsets.push_back(static_cast<int16_t>(std::stoi(v)));
  EXPECT_EQ(offsets, emgOffsets);
  // The last angle of the list holds its degrees as they are (a length would be in millimetres).
  const std::string lastLabel = "label\t";
  int slot = -1;
  std::istringstream lines(decoded);
  int checked = 0;
  for (std::string line; std::getline(lines, line);) {
    if (line.rfind(lastLabel, 0) == 0 && line.substr(line.rfind('\t') + 1) == points.back())
      slot = std::atoi(line.c_str() + lastLabel.size());
    int frame = 0, point = 0;
    double x = 0.0, y = 0.0, z = 0.0, residual = 0.0;
    if (std::sscanf(line.c_str(), "p\t%d\t%d\t%lf\t%lf\t%lf\t%lf", &frame, &point, &x, &y, &z, &residual) != 6 ||
        point != slot || residual < 0.0)
      continue;
    EXPECT_NEAR(x, PointValue(kPoints - 1, frame - 1, 0), 1e-5) << line;
    ++checked;
  }
  EXPECT_GT(checked, 0);

  // The program's reader.
  CDataTable again;
  C3DFile reread(path.string(), &again);
  ASSERT_EQ(reread.m_OpenStatus, 0) << reread.GetReadError();
  EXPECT_EQ(reread.m_AngleLabels, points);
  const CRow* last = again.FindSignal(path.string(), points.back(), SignalTypes::TARGET, false, "");
  ASSERT_NE(last, nullptr);
  EXPECT_NEAR(last->samples[0], PointValue(kPoints - 1, 0, 0), 1e-5);
  ASSERT_EQ(reread.m_EmgUsed, kEmg);
  std::vector<std::string> labels, descriptions, unitTexts;
  for (int c = 0; c < kEmg; ++c) {
    for (auto [list, text] : {std::pair{&labels, reread.GetEmgLabel(c)}, std::pair{&descriptions, reread.GetEmgDescription(c)},
                              std::pair{&unitTexts, reread.GetEmgUnits(c)}}) {
      text.erase(text.find_last_not_of(' ') + 1);
      list->push_back(text);
    }
  }
  EXPECT_EQ(labels, emgLabels);
  EXPECT_EQ(descriptions, emgDescriptions);
  EXPECT_EQ(unitTexts, emgUnits);
  EXPECT_EQ(reread.m_EmgScales, emgScales);
  EXPECT_EQ(reread.m_EmgOffsets, std::vector<int32_t>(emgOffsets.begin(), emgOffsets.end()));

  // A point renamed keeps the whole list, under its new name.
  reread.RenamePointLabel(points.back(), "LAST");
  std::vector<std::string> renamed;
  reread.ReadPointNameList(renamed, "ANGLES");
  ASSERT_EQ(renamed.size(), static_cast<std::size_t>(kPoints));
  EXPECT_EQ(renamed.back(), "LAST");
  EXPECT_EQ(renamed[kPoints - 2], points[kPoints - 2]);
}

// 600 events, each with a context, description, subject, icon id and generic flag of its own: the
// EVENT group goes on in LABELS2, LABELS3, TIMES2 ... (parts of 255 events) with EVENT:USED the
// total; the independent decoder finds every event with its time and texts in order, and the
// program's reader puts every event back on its label with its details.
TEST(C3DAnalogChains, EventListsPast255EventsAreWrittenAndReadWhole) {
  constexpr int kPerLabel = 200;
  const std::vector<std::string> contexts = {"Left", "Right", "General"};
  const int events = kPerLabel * static_cast<int>(contexts.size());
  Trial t = MakeTrial(1, 0, 500, 1, -1.0f);
  C3DFile& f = *t.file;
  f.m_EventShift = true;  // as a file whose EVENT group has contexts, subjects ... is read
  auto timeOf = [](int label, int i) { return static_cast<float>(2 * i + label % 2) / 100.0f; };
  for (int l = 0; l < static_cast<int>(contexts.size()); ++l) {
    const std::string name = contexts[l] + " Foot Strike";
    auto row = std::make_unique<CRow>(f.m_FileName, name, "", SignalTypes::EVENT_LABEL, 0);
    row->componentsStored = row->componentsUsed = 1;
    for (int i = 0; i < kPerLabel; ++i) {
      row->samples.push_back(timeOf(l, i));
      EventDetail d;
      d.label = "Foot Strike";
      d.context = contexts[l];
      d.description = "step " + std::to_string(i);
      d.subject = "S" + std::to_string(l);
      d.iconId = i;
      d.genericFlag = i % 2 != 0 ? '1' : '0';
      f.m_EventDetails.push_back({{name, timeOf(l, i)}, d});
    }
    ASSERT_TRUE(t.table->AddSignal(row.release()));
  }
  f.UpdateParameterGroups();
  std::string bytes;
  ASSERT_TRUE(f.SaveC3DToBytes(bytes));
  const fs::path path = TempPath("many_events.c3d");
  std::ofstream(path, std::ios::binary) << bytes;

  // The independent decoder.
  const std::string decoded =
      CommandOutput(std::string("python3 ") + KESTROVA_C3D_DECODER + " '" + path.string() + "' EVENT");
  const DecodedParameters parameters = DecodeParameters(decoded);
  for (const char* chain : {"EVENT:LABELS", "EVENT:TIMES", "EVENT:CONTEXTS", "EVENT:DESCRIPTIONS",
                            "EVENT:SUBJECTS", "EVENT:ICON_IDS", "EVENT:GENERIC_FLAGS"}) {
    int part = 1;
    for (const int size : {255, 255, 90}) {
      const std::string name = part == 1 ? std::string(chain) : chain + std::to_string(part);
      EXPECT_EQ(parameters.partSizes.count(name) ? parameters.partSizes.at(name) : 0, size) << name;
      ++part;
    }
    EXPECT_EQ(parameters.partSizes.count(chain + std::string("4")), 0u) << chain;
  }
  EXPECT_NE(decoded.find("\nevents\t600\n"), std::string::npos);
  // Each label's events in their order, the labels in the file's order.
  std::istringstream lines(decoded);
  int checked = 0;
  std::map<std::string, int> seen;
  for (std::string line; std::getline(lines, line);) {
    if (line.rfind("event\t", 0) != 0) continue;
    std::vector<std::string> cells;
    std::istringstream in(line);
    for (std::string cell; std::getline(in, cell, '\t');) cells.push_back(cell);
    ASSERT_EQ(cells.size(), 9u) << line;
    EXPECT_EQ(std::stoi(cells[1]), checked) << line;
    const auto context = std::find(contexts.begin(), contexts.end(), cells[4]);
    ASSERT_NE(context, contexts.end()) << line;
    const int l = static_cast<int>(context - contexts.begin()), i = seen[cells[4]]++;
    EXPECT_EQ(cells[2], "Foot Strike") << line;
    EXPECT_NEAR(std::stod(cells[3]), timeOf(l, i), 1e-6) << line;
    EXPECT_EQ(cells[5], "step " + std::to_string(i)) << line;
    EXPECT_EQ(cells[6], "S" + std::to_string(l)) << line;
    EXPECT_EQ(cells[7], std::to_string(i)) << line;
    EXPECT_EQ(cells[8], std::to_string(i % 2 != 0 ? '1' : '0')) << line;
    ++checked;
  }
  EXPECT_EQ(checked, events);

  // The program's reader.
  CDataTable table;
  C3DFile again(std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()),
                &table, "/lab/events.c3d");
  ASSERT_EQ(again.m_OpenStatus, 0) << again.GetReadError();
  for (int l = 0; l < static_cast<int>(contexts.size()); ++l) {
    const std::string name = contexts[l] + " Foot Strike";
    const CRow* row = table.FindSignal("/lab/events.c3d", name, SignalTypes::EVENT_LABEL, false, "");
    ASSERT_NE(row, nullptr) << name;
    std::vector<float> expected;
    for (int i = 0; i < kPerLabel; ++i) expected.push_back(timeOf(l, i));
    EXPECT_EQ(row->samples, expected) << name;
  }
  EXPECT_EQ(again.m_EventDetails.size(), static_cast<std::size_t>(events));
  const EventDetail* last = again.FindEventDetail("General Foot Strike", timeOf(2, kPerLabel - 1));
  ASSERT_NE(last, nullptr);
  EXPECT_EQ(last->description, "step 199");
  EXPECT_EQ(last->subject, "S2");
  EXPECT_EQ(last->iconId, 199);
  EXPECT_EQ(last->genericFlag, '1');
}

}  // namespace
