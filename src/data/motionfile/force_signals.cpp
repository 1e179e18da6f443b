/*
 * Computes the force, centre-of-pressure and free-moment signals of a motion file's platforms from
 * its analog channels, then those of its force structures from the platform signals, and reads
 * single samples back. ComputeForcePlatformSignals is the main path: it finds or adds rows in the
 * data table, gathers channel data through ChannelTable, fills the rows and ends with
 * UpdateForceStructureSignals. That order matters, as structures read the platform rows just
 * written. Results live in the data table under names such as FP1 and FS1_2, which the getters
 * rebuild to find them. kMissing marks samples that could not be computed or addressed.
 */
#include "data/motionfile/force_signals.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include "core/strings.h"
#include "data/data_table.h"
#include "data/motionfile/motion_file.h"
#include "data/row.h"
#include "data/signal_types.h"
#include "force/force_platform_frame.h"
#include "force/platform_rule.h"

namespace {

using kw::data::kMissing;
// A vertical force below this is not taken for a load when a platform's loads are judged.
constexpr float kLeastReportedLoad = 20.0f;
// The row triples below use this order, so index 1 is the centre of pressure in outRows as well;
// the fourth component written there depends on it.
const SignalType kForceTypes[3] = {SignalTypes::FORCE, SignalTypes::COFP, SignalTypes::FREEMOMENT};

// The analog channels of a file as sample arrays of at least the file's analog length; entry 0
// and every channel without data point at a shared zero array. A channel sampled faster than the
// file's analog rate keeps all its samples.
class ChannelTable {
 public:
  // Every channel starts out pointing at the zero array, so one that is skipped below reads as
  // zeros over the file's length rather than as a null pointer.
  ChannelTable(CDataTable& table, const ZIdCapDataFile& file, size_t length) : zeros_(length, 0.0f) {
    const int count = file.m_AnalogUsed;
    pointers_.assign(static_cast<size_t>(count) + 1, zeros_.data());
    lengths_.assign(static_cast<size_t>(count) + 1, length);
    owned_.resize(static_cast<size_t>(count) + 1);
    for (int i = 1; i <= count; ++i) {
      const CRow* row = FindAnalogRow(table, file, i);
      if (row == nullptr || row->samples.empty() || row->componentsStored < 1) continue;
      // A row that is long enough and has one component is used in place, without a copy.
      if (row->componentsStored == 1 && row->samples.size() >= length) {
        pointers_[static_cast<size_t>(i)] = row->samples.data();
        lengths_[static_cast<size_t>(i)] = row->samples.size();
        continue;
      }
      // Shorter or multi-component rows are copied, padded with zeros to the file's length.
      std::vector<float>& copy = owned_[static_cast<size_t>(i)];
      const size_t stride = static_cast<size_t>(row->componentsStored);
      const size_t own = row->samples.size() / stride;
      // Takes the first component of each sample. With length 4, a two-component row of 6 floats
      // has stride 2 and 3 samples of its own, so the copy is floats 0, 2 and 4 followed by one
      // zero.
      copy.assign(std::max(length, own), 0.0f);
      for (size_t k = 0; k < own; ++k) copy[k] = row->samples[k * stride];
      pointers_[static_cast<size_t>(i)] = copy.data();
      lengths_[static_cast<size_t>(i)] = copy.size();
    }
  }

  // Channel numbers start at 1 and labels at 0. When the table asks for processed analogs, that
  // row is tried first and the unprocessed one is the fallback, so a channel that was never
  // processed is still found.
  static CRow* FindAnalogRow(CDataTable& table, const ZIdCapDataFile& file, int channel) {
    if (channel < 1 || static_cast<size_t>(channel) > file.m_AnalogLabels.size()) return nullptr;
    const std::string& label = file.m_AnalogLabels[static_cast<size_t>(channel - 1)];
    CRow* row = nullptr;
    if (table.UseProcessedAnalogs != 0)
      row = table.FindSignal(file.m_FileName, label, SignalTypes::ANALOG, true, "");
    if (row == nullptr) row = table.FindSignal(file.m_FileName, label, SignalTypes::ANALOG, false, "");
    return row;
  }

  // Channel data indexed by channel number - 1, as the zero-offset averaging expects.
  const float* const* ByChannel() const { return pointers_.data() + 1; }
  // A channel's samples and their count; none (0 samples) for a channel number outside the file.
  void Channel(int channel, const float*& data, size_t& length) const {
    // Cleared first, so a channel number outside the file leaves the caller with a null pointer
    // and a length of 0.
    data = nullptr;
    length = 0;
    if (channel < 1 || static_cast<size_t>(channel) >= pointers_.size()) return;
    data = pointers_[static_cast<size_t>(channel)];
    length = lengths_[static_cast<size_t>(channel)];
  }

 private:
  // pointers_ refers into this array, into owned_ or straight into rows of the data table, so
  // those analog rows must keep their sample buffers while this object is in use.
  std::vector<float> zeros_;
  std::vector<size_t> lengths_;
  // Filled only for channels that could not be used in place; the other entries stay empty.
  std::vector<std::vector<float>> owned_;
  std::vector<const float*> pointers_;
};

// The table takes over the new row only when AddSignal accepts it. Otherwise the unique_ptr frees
// it and the caller gets null, which it has to check.
CRow* FindOrAddRow(CDataTable& table, const std::string& file, const std::string& name, SignalType type) {
  CRow* row = table.FindSignal(file, name, type, false, "");
  if (row != nullptr) return row;
  auto fresh = std::make_unique<CRow>(file, name, "", type, 0);
  fresh->componentsStored = 3;
  fresh->componentsUsed = 3;
  if (!table.AddSignal(fresh.get())) return nullptr;
  return fresh.release();
}

// Gives the rate shared by the platform's channels, or kMissing when they differ, because samples
// taken at different rates cannot be combined one by one. Channels without a row are left out of
// the comparison.
float PlatformRate(CDataTable& table, const ZIdCapDataFile& file, const CForceItem& item, int width) {
  float reference = 0.0f;
  bool allEqual = true;
  for (int c = 0; c < width && c < 12; ++c) {
    const int h = item.channels[c];
    if (h > file.m_AnalogUsed) continue;
    const CRow* row = ChannelTable::FindAnalogRow(table, file, h);
    if (row == nullptr) continue;
    if (c == 0)
      reference = row->rate;
    else if (row->rate != reference)
      allEqual = false;
  }
  return allEqual ? reference : kMissing;
}

// Samples count from 0 here, unlike in CRow::SetValue calls below. With four stored components,
// sample 2 and component 1 are at index 2 * 4 + 1 = 9. A null row, an absent component or a sample
// past the end gives kMissing, so input rows may be shorter than the file.
float ReadComponent(const CRow* row, size_t sample, int component) {
  if (row == nullptr || row->componentsStored <= component) return kMissing;
  const size_t index = sample * static_cast<size_t>(row->componentsStored) + static_cast<size_t>(component);
  return index < row->samples.size() ? row->samples[index] : kMissing;
}

Vector3 ReadSampleVector(const CRow* row, size_t sample) {
  return Vector3(ReadComponent(row, sample, 0), ReadComponent(row, sample, 1), ReadComponent(row, sample, 2));
}

// Component 3 is allowed because the centre-of-pressure rows of structures store a fourth value.
// Rows with three components are caught later, against componentsStored.
bool ValidAddress(int32_t frame, int32_t number, int32_t component, int32_t subFrame) {
  return frame >= 1 && number >= 1 && component >= 0 && component <= 3 && subFrame >= 0;
}

}  // namespace

// Writer and readers both build the name here, so platform 3 is "FP3" throughout; a change of
// format must also suit PlatformNumberOfName in the drawing code.
std::string ForcePlatformSignalName(int platform) {
  return FormatStdString("FP%1d", platform);
}

// Structure 2 with output 1 gives "FS2_1". UpdateForceStructureSignals deletes old signals by the
// "FS" prefix, so that must stay in step with this format.
std::string ForceStructureSignalName(int structure, int output) {
  return FormatStdString("FS%1d_%1d", structure, output);
}

// Empty when there is nothing to report: a platform number out of range, or a load that is not
// above 0. The loads come from the last ComputeForcePlatformSignals run.
std::string ReversedPlatformLoadText(const ZIdCapDataFile& file, int platform) {
  if (platform < 1 || static_cast<size_t>(platform) > file.m_ReversedPlatformLoads.size()) return {};
  const float load = file.m_ReversedPlatformLoads[static_cast<size_t>(platform - 1)];
  // Written as a negated comparison so that a NaN also ends up here.
  if (!(load > 0.0f)) return {};
  return FormatStdString(
      "force platform %d pushes out of the plate under load (up to %.0f N, where a load on a platform reads "
      "negative along its z axis), so those samples read as no force: its corners or its calibration may "
      "turn "
      "its axes the wrong way",
      platform, static_cast<double>(load));
}

// The largest channel count among the platforms in use, and at least 6. One width serves all
// platforms, so a file with 6-channel and 8-channel platforms uses 8 for both.
int ForcePlatformFrameWidth(const CForceItems& items) {
  int width = 6;
  for (int n = 0; n < items.used && static_cast<size_t>(n) < items.items.size(); ++n) {
    const int count = kw::force::PlatformChannelCount(items.items[static_cast<size_t>(n)].type);
    if (count > width) width = count;
  }
  return width;
}

// Rounds to the nearest whole number of samples per point frame: 1000 over 100 gives 10, and 250
// over 100 gives 2.5 and so 3. A point rate that is zero, negative or NaN gives 0, and so does a
// quotient too large to convert to int.
int ForcePlatformRatio(float rate, float pointRate) {
  if (!(pointRate > 0.0f)) return 0;
  const double q = static_cast<double>(rate) / pointRate;
  if (!std::isfinite(q) || std::fabs(q) > 1e9) return 0;
  return static_cast<int>(q >= 0 ? q + 0.5 : q - 0.5);
}

// Finds the platforms that use one of the given channels, recomputes the signals and returns a
// sentence about it. When no platform reads them, it returns an empty text and computes nothing.
std::string RecomputePlatformsReading(ZIdCapDataFile& file, const std::vector<int>& channels, const std::string& source) {
  const CForceItems& items = file.m_ForceItems;
  std::vector<int> read, platforms;
  for (int p = 0; p < items.used && static_cast<size_t>(p) < items.items.size(); ++p) {
    const CForceItem& item = items.items[static_cast<size_t>(p)];
    bool reads = false;
    for (int k = 0; k < kw::force::PlatformChannelCount(item.type); ++k)
      if (std::find(channels.begin(), channels.end(), item.channels[k]) != channels.end()) {
        reads = true;
        // A channel shared by two platforms is listed once in the message.
        if (std::find(read.begin(), read.end(), item.channels[k]) == read.end()) read.push_back(item.channels[k]);
      }
    if (reads) platforms.push_back(p + 1);
  }
  if (platforms.empty()) return {};
  std::sort(read.begin(), read.end());
  // "A, B and C"
  const auto joined = [](const std::vector<std::string>& names) {
    std::string text;
    for (size_t i = 0; i < names.size(); ++i) text += (i == 0 ? "" : i + 1 == names.size() ? " and " : ", ") + names[i];
    return text;
  };
  std::vector<std::string> labels, named;
  for (int channel : read) {
    std::string label = file.GetAnalogLabel(channel - 1);
    while (!label.empty() && label.back() == ' ') label.pop_back();
    labels.push_back(label);
  }
  for (int p : platforms) named.push_back(ForcePlatformSignalName(p));
  // Recomputes all platforms of the file, and the structures built on them, not just the platforms
  // named in the message.
  file.ComputeForcePlatformSignals();
  const bool one = platforms.size() == 1;
  return source + " replaces the samples of the channel" + (labels.size() == 1 ? " " : "s ") + joined(labels) + " of " +
         file.GetFileName() + ", which " + joined(named) + (one ? " reads: its force is" : " read: their forces are") +
         " computed again from them";
}

void ZIdCapDataFile::ComputeForcePlatformSignals() {
  // Cleared ahead of the early return, so that loads from an earlier run are not reported for a
  // file that no longer has platforms.
  m_ReversedPlatformLoads.clear();
  CDataTable* table = m_pDataTable;
  int32_t entry = 0;
  if (table == nullptr || m_ForceItems.used < 1 || !table->FindFileEntry(m_FileName, entry)) return;
  m_ForceItems.EnsureItems();
  const int count = m_ForceItems.used;
  const float pointRate = GetPointRate();

  // Holds the force, centre-of-pressure and free-moment rows per platform. An entry is null where
  // the table refused the row, and the loops below skip it.
  std::vector<std::array<CRow*, 3>> rows(static_cast<size_t>(count));
  for (int n = 1; n <= count; ++n) {
    for (int t = 0; t < 3; ++t) {
      CRow* row = FindOrAddRow(*table, m_FileName, ForcePlatformSignalName(n), kForceTypes[t]);
      if (row != nullptr) row->pointRate = pointRate;
      rows[static_cast<size_t>(n - 1)][static_cast<size_t>(t)] = row;
    }
  }

  m_ReversedPlatformLoads.assign(static_cast<size_t>(count), 0.0f);
  const int frames = m_FrameCount > 0 ? m_FrameCount : 0;
  const size_t analogSamples = static_cast<size_t>(m_AnalogSamplesPerFrame) * static_cast<size_t>(frames);
  const ChannelTable channels(*table, *this, analogSamples);
  // Runs before the platform loop and over the whole file, as the channel arrays are at least
  // analogSamples long, padded with zeros where the recording is shorter.
  m_ForceItems.ComputeZeroOffsets(channels.ByChannel(), m_AnalogUsed, static_cast<int>(analogSamples),
                                  m_AnalogSamplesPerFrame, m_AnalogBaselines);
  m_ForceItems.ComputePlatformFrames();
  const int width = ForcePlatformFrameWidth(m_ForceItems);

  for (int n = 1; n <= count; ++n) {
    const CForceItem& item = m_ForceItems.items[static_cast<size_t>(n - 1)];
    auto& platformRows = rows[static_cast<size_t>(n - 1)];
    // A platform its parameters cannot compute has every sample missing, at the analog rate.
    const bool computed = kw::force::PlatformFault(item, m_AnalogUsed).empty();
    const float rate = computed ? PlatformRate(*table, *this, item, width) : GetAnalogRate();
    // Samples per point frame set the row size: 500 frames with channels at 1000 Hz and points at
    // 100 Hz give a ratio of 10 and 5000 samples. A ratio below 1 leaves the rows empty.
    const int ratio = ForcePlatformRatio(rate, pointRate);
    const size_t total = ratio < 1 ? 0 : static_cast<size_t>(frames) * static_cast<size_t>(ratio);
    if (!computed) {
      for (CRow* row : platformRows) {
        if (row == nullptr) continue;
        row->rate = rate;
        row->samples.assign(total * static_cast<size_t>(row->componentsStored), kMissing);
      }
      continue;
    }
    for (CRow* row : platformRows) {
      if (row == nullptr) continue;
      row->rate = rate;
      // Every sample's three components are written below: a row of three that has the size already
      // (the step run again) needs no clearing first.
      const size_t size = total * static_cast<size_t>(row->componentsStored);
      if (ratio < 1 || row->componentsStored != 3 || row->samples.size() != size) {
        row->samples.clear();
        if (ratio >= 1) row->samples.assign(size, 0.0f);
      }
    }
    if (ratio < 1) continue;
    // The platform's channels and its rows (each holds total samples), looked up once.
    PlatformChannels inputs;
    // The channel arrays of an item are read up to 12 entries, the same bound as in PlatformRate.
    inputs.used = std::min(width, 12);
    for (int c = 0; c < inputs.used; ++c)
      channels.Channel(item.channels[c], inputs.data[c], inputs.length[c]);
    PlatformTargets targets;
    for (int t = 0; t < 3; ++t) {
      CRow* row = platformRows[static_cast<size_t>(t)];
      // Writing needs three components per sample, so a row that stores fewer gets no target.
      if (row == nullptr || row->componentsStored < 3) continue;
      targets.rows[t] = row->samples.data();
      targets.stride[t] = static_cast<size_t>(row->componentsStored);
    }
    // pushedOut is recorded only when it exceeds pushedIn and reaches both the threshold and
    // kLeastReportedLoad. With a threshold of 10, loads of 5 in and 300 out are recorded as 300,
    // while 5 in and 15 out are not, since 15 is below 20.
    float pushedIn = 0.0f, pushedOut = 0.0f;  // the largest vertical loads each way, plate coordinates
    ComputeForcePlatformFrames(item, inputs, total, m_PointUnitFactor, m_ForceItems.threshold, targets,
                               pushedIn, pushedOut);
    // Types 100 and above are not thresholded: their loads read either way.
    if (static_cast<uint16_t>(item.type) < 100 && pushedOut > pushedIn &&
        pushedOut >= std::max(m_ForceItems.threshold, kLeastReportedLoad))
      m_ReversedPlatformLoads[static_cast<size_t>(n - 1)] = pushedOut;
  }
  // Has to come last, because structures are computed from the platform rows filled above.
  UpdateForceStructureSignals();
}

// Deletes the structure signals of the file and builds them again from the current platform rows.
// It can run without recomputing the platforms, but then uses whatever their rows hold.
void ZIdCapDataFile::UpdateForceStructureSignals() {
  CDataTable* table = m_pDataTable;
  int32_t entryIndex = 0;
  if (table == nullptr || !table->FindFileEntry(m_FileName, entryIndex)) return;

  // Old structure signals go first.
  DataTableFileEntry& entry = *table->FileEntries[static_cast<size_t>(entryIndex)];
  if (DataTableFileEntry::RowList* forces = entry.Slot(SignalTypes::FORCE)) {
    // Walks backwards because deleting shortens the list. The check inside covers a deletion that
    // removed more than one row.
    for (size_t i = forces->size(); i-- > 0;) {
      if (i >= forces->size()) continue;
      const CRow& row = *(*forces)[i];
      if (row.processed || row.signalName.compare(0, 2, "FS") != 0) continue;
      // Copied, since row refers to an object that the deletions below remove.
      const std::string name = row.signalName, folder = row.folder;
      table->DeleteSignal(name, SignalTypes::COFP, m_FileName, false, folder);
      table->DeleteSignal(name, SignalTypes::FREEMOMENT, m_FileName, false, folder);
      table->DeleteSignal(name, SignalTypes::FORCE, m_FileName, false, folder);
    }
  }

  // Set back to true first, so a platform that no structure claims any more counts for kinetics
  // again. Structures with useForKinetics switch their input platforms off further down.
  for (CForceItem& item : m_ForceItems.items) item.useForKinetics = true;

  const int frames = m_FrameCount > 0 ? m_FrameCount : 0;
  const size_t samples = static_cast<size_t>(m_AnalogSamplesPerFrame) * static_cast<size_t>(frames);
  const float analogRate = GetAnalogRate();
  const float pointRate = GetPointRate();

  for (size_t si = 0; si < m_ForceStructureItems.items.size(); ++si) {
    CForceStructureItem& structure = m_ForceStructureItems.items[si];
    const int s = static_cast<int>(si) + 1;
    for (CStructureSurface& surface : structure.surfaces) ComputePlateRotationFromCorners(surface);

    // Combined forces give one output per surface, else there is one per input platform under that
    // platform's number. For structure 1, two combined surfaces give FS1_1 and FS1_2, while
    // separate platforms 3 and 4 give FS1_3 and FS1_4.
    std::vector<int> outputs;
    if (structure.combineForces)
      for (size_t k = 0; k < structure.surfaces.size(); ++k) outputs.push_back(static_cast<int>(k) + 1);
    else
      outputs.assign(structure.inputPlatforms.begin(), structure.inputPlatforms.end());

    std::vector<std::array<CRow*, 3>> outRows(outputs.size());
    for (size_t o = 0; o < outputs.size(); ++o) {
      const std::string name = ForceStructureSignalName(s, outputs[o]);
      for (int t = 0; t < 3; ++t) {
        table->DeleteSignal(name, kForceTypes[t], m_FileName, false, "");
        auto row = std::make_unique<CRow>(m_FileName, name, "", kForceTypes[t], 0);
        // The fourth stored component holds the index returned with each output. componentsUsed
        // stays 3, as the position itself has three.
        row->componentsStored = kForceTypes[t] == SignalTypes::COFP ? 4 : 3;
        row->componentsUsed = 3;
        row->samples.assign(samples * static_cast<size_t>(row->componentsStored), 0.0f);
        row->rate = analogRate;
        row->pointRate = pointRate;
        CRow* raw = row.get();
        if (table->AddSignal(raw)) {
          row.release();
        } else {
          raw = nullptr;  // a repeated output number: the first output keeps the name
        }
        outRows[o][static_cast<size_t>(t)] = raw;
      }
    }

    if (structure.useForKinetics)
      for (int p : structure.inputPlatforms)
        if (CForceItem* item = m_ForceItems.GetPlatform(p); item != nullptr && p <= m_ForceItems.used)
          item->useForKinetics = false;

    std::vector<std::array<const CRow*, 3>> inputs;
    bool missingInput = false;
    for (int p : structure.inputPlatforms) {
      const std::string name = ForcePlatformSignalName(p);
      const CRow* force = table->FindSignal(m_FileName, name, SignalTypes::FORCE, false, "");
      // Only a missing force row rules the structure out. Without a centre-of-pressure or
      // free-moment row, ReadSampleVector supplies kMissing for those values.
      if (force == nullptr) missingInput = true;
      inputs.push_back({force, table->FindSignal(m_FileName, name, SignalTypes::COFP, false, ""),
                        table->FindSignal(m_FileName, name, SignalTypes::FREEMOMENT, false, "")});
    }
    // The output rows are kept but filled with kMissing, so that readers find the signal and see
    // no force instead of the zeros it was created with.
    if (missingInput) {
      for (const auto& triple : outRows)
        for (CRow* row : triple)
          if (row != nullptr)
            for (size_t z = 0; z < samples; ++z)
              for (int c = 0; c < 3; ++c) row->SetValue(static_cast<int32_t>(z + 1), c, kMissing);
      continue;
    }

    std::vector<Vector3> inForces(inputs.size()), inCops(inputs.size()), inMoments(inputs.size());
    // Declared outside the sample loop so that their storage can be reused from one sample to the
    // next.
    std::vector<Vector3> outForces, outCops, outMoments;
    std::vector<int> indices;
    for (size_t z = 0; z < samples; ++z) {
      for (size_t k = 0; k < inputs.size(); ++k) {
        inForces[k] = ReadSampleVector(inputs[k][0], z);
        inCops[k] = ReadSampleVector(inputs[k][1], z);
        inMoments[k] = ReadSampleVector(inputs[k][2], z);
      }
      ComputeForceStructureSignals(structure, inForces, inCops, inMoments, outForces, outCops, outMoments,
                                   indices);
      // SetValue counts samples from 1 and components from 0.
      const int32_t sample = static_cast<int32_t>(z + 1);
      for (size_t o = 0; o < outRows.size() && o < outForces.size(); ++o) {
        const Vector3* values[3] = {&outForces[o], &outCops[o], &outMoments[o]};
        for (int t = 0; t < 3; ++t) {
          CRow* row = outRows[o][static_cast<size_t>(t)];
          if (row == nullptr) continue;
          for (int c = 0; c < 3; ++c) row->SetValue(sample, c, (*values[t])[c]);
        }
        if (CRow* cop = outRows[o][1]) cop->SetValue(sample, 3, static_cast<float>(indices[o]));
      }
    }
  }
}

namespace {

// Structure 0 selects a platform signal, another number a structure output. The first call looks
// the row up by name and may fill rowCache; later calls with a filled cache ignore type,
// structure, number and processed. A caller must therefore keep one cache per signal and start it
// at null.
float ReadForceSample(ZIdCapDataFile& file, SignalType type, int32_t frame, int32_t structure, int32_t number,
                      int32_t component, int32_t subFrame, int32_t processed, CRow*& rowCache) {
  if (file.m_pDataTable == nullptr || !ValidAddress(frame, number, component, subFrame)) return kMissing;
  const int32_t spf = file.m_AnalogSamplesPerFrame;
  if (rowCache != nullptr) {
    if (component >= rowCache->componentsStored) return kMissing;
    // subFrame counts from 0 and the sample from 1: with 10 samples per frame, frame 3 and
    // subFrame 4 give 10 * 2 + 4 + 1 = 25.
    return rowCache->GetValue(spf * (frame - 1) + subFrame + 1, component);
  }
  const std::string name =
      structure == 0 ? ForcePlatformSignalName(number) : ForceStructureSignalName(structure, number);
  const float value = file.m_pDataTable->GetSignalSample(file.m_FileName, name, type, processed != 0, "",
                                                         frame, spf, subFrame, component, rowCache);
  // Can only be tested after the lookup, which is what supplies the row.
  if (rowCache != nullptr && component >= rowCache->componentsStored) return kMissing;
  return value;
}

// Looks the name up on every call and keeps no cache, so it suits drawing a single frame better
// than a loop over a recording. It reads the frame's first analog sample and requests processed
// data.
float ReadNamedSample(ZIdCapDataFile& file, SignalType type, const std::string& name, int32_t frame,
                      int32_t component) {
  if (file.m_pDataTable == nullptr || frame < 1 || name.empty() || component < 0 || component > 3)
    return kMissing;
  CRow* row = nullptr;
  const float value = file.m_pDataTable->GetSignalSample(file.m_FileName, name, type, true, "", frame,
                                                         file.m_AnalogSamplesPerFrame, 0, component, row);
  if (row != nullptr && component >= row->componentsStored) return kMissing;
  return value;
}

}  // namespace

// The three getters differ only in signal type. As a filled cache hides the type, force, centre of
// pressure and free moment each need their own.
float ZIdCapDataFile::GetForceSample(int32_t frame, int32_t structure, int32_t number, int32_t component,
                                     int32_t subFrame, int32_t processed, CRow*& rowCache) {
  return ReadForceSample(*this, SignalTypes::FORCE, frame, structure, number, component, subFrame, processed,
                         rowCache);
}

float ZIdCapDataFile::GetCopSample(int32_t frame, int32_t structure, int32_t number, int32_t component,
                                   int32_t subFrame, int32_t processed, CRow*& rowCache) {
  return ReadForceSample(*this, SignalTypes::COFP, frame, structure, number, component, subFrame, processed,
                         rowCache);
}

float ZIdCapDataFile::GetFreeMomentSample(int32_t frame, int32_t structure, int32_t number, int32_t component,
                                          int32_t subFrame, int32_t processed, CRow*& rowCache) {
  return ReadForceSample(*this, SignalTypes::FREEMOMENT, frame, structure, number, component, subFrame,
                         processed, rowCache);
}

// For signals whose name does not follow from a platform number, such as "VFP". An empty name or a
// frame below 1 gives kMissing.
float ZIdCapDataFile::GetNamedForceSample(const std::string& name, int32_t frame, int32_t component) {
  return ReadNamedSample(*this, SignalTypes::FORCE, name, frame, component);
}

float ZIdCapDataFile::GetNamedCopSample(const std::string& name, int32_t frame, int32_t component) {
  return ReadNamedSample(*this, SignalTypes::COFP, name, frame, component);
}
