/*
 * Keeps a motion file's tags, labels, rates and unit factors, and its tie to a data table that can
 * also hold rows of others. The file name is the key of the table entry, so SetFileName renames
 * both and the destructor uses the name to find the rows to remove. The index lookups ignore
 * letter case and return a negative number on a miss.
 */
#include "data/motionfile/motion_file.h"

#include <cctype>

#include "core/strings.h"
#include "data/data_table.h"
#include "data/motionfile/motion_file_services.h"
#include "data/row.h"

KW_IMPLEMENT_DYNCREATE(ZIdCapDataFile, KWObject)

namespace {

// Case folding through the classic locale.
bool EqualsClassicNoCase(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (std::toupper(static_cast<unsigned char>(a[i])) != std::toupper(static_cast<unsigned char>(b[i])))
      return false;
  }
  return true;
}


}  // namespace

std::string& TrimTrailingBlanks(std::string& text) {
  const size_t last = text.find_last_not_of(' ');
  text.erase(last == std::string::npos ? 0 : last + 1);
  return text;
}

ZIdCapDataFile::ZIdCapDataFile() {
  // Slot 0 is the origin, so marker labels start at 1, as FindTargetNumber expects.
  m_PointLabels.assign(1, "ORIGIN");
  m_FileName.clear();
  m_ForceItems.threshold = kw::motionfile::DefaultMinimumForce();
  m_SignalNameMap.rehash(17);
}

ZIdCapDataFile::~ZIdCapDataFile() {
  RemoveOwnRows();
  FreeSegmentPoseBuffers();
}

// Removes the rows whose deferred flag equals m_FromWorkspaceLibrary; rows with the other flag
// under the same file name stay and keep the entry in the table. Does nothing without a table or
// when the rows are not owned.
void ZIdCapDataFile::RemoveOwnRows() {
  if (m_pDataTable == nullptr || !m_RowOwnership.owns) return;
  int32_t index = 0;
  if (!m_pDataTable->FindFileEntry(m_FileName, index)) return;
  DataTableFileEntry& entry = *m_pDataTable->FileEntries[static_cast<size_t>(index)];
  bool othersLeft = false;
  for (SignalType type = SignalTypes::FIRST_SLOT; type <= SignalTypes::LAST_SLOT; ++type) {
    // Frame numbers are neither removed nor counted here, so they alone do not keep the entry.
    if (type == SignalTypes::FRAME_NUMBERS) continue;
    DataTableFileEntry::RowList& slot = *entry.Slot(type);
    // Backwards, so that an erase moves only rows already looked at.
    for (size_t i = slot.size(); i-- > 0;) {
      if (slot[i]->deferred == m_FromWorkspaceLibrary)
        slot.erase(slot.begin() + static_cast<std::ptrdiff_t>(i));
    }
    if (!slot.empty()) othersLeft = true;
  }
  m_pDataTable->IndexValid = false;
  m_pDataTable->LastEntryIndex = -1;
  if (othersLeft) return;
  m_pDataTable->FileEntries.erase(m_pDataTable->FileEntries.begin() + index);
}

void ZIdCapDataFile::Serialize(CArchive& /*ar*/) {}

bool ZIdCapDataFile::AddTag(const std::string& tag) {
  if (tag.empty()) return false;
  for (const std::string& existing : m_Tags) {
    if (EqualsClassicNoCase(existing, tag)) return false;
  }
  m_Tags.push_back(tag);
  return true;
}

bool ZIdCapDataFile::RemoveTag(const std::string& tag) {
  if (tag.empty() || m_Tags.empty()) return false;
  for (size_t i = 0; i < m_Tags.size(); ++i) {
    if (EqualsClassicNoCase(m_Tags[i], tag)) {
      m_Tags.erase(m_Tags.begin() + static_cast<std::ptrdiff_t>(i));
      return true;
    }
  }
  return false;
}

std::string ZIdCapDataFile::GetTag(int32_t i) const {
  if (i < 0 || static_cast<size_t>(i) >= m_Tags.size()) return {};
  return m_Tags[static_cast<size_t>(i)];
}

// The set names are matched with letter case, tags without. A library file asked for ALL_FILES
// falls through to its tags, while GLOBAL returns before them, so a tag of that name has no
// effect.
bool ZIdCapDataFile::IsInFileSet(const std::string& fileSet) const {
  if ((fileSet == "ALL_FILES" || fileSet.empty()) && !m_FromWorkspaceLibrary) return true;
  if (fileSet == "EACH_KWO_WORKSPACE" && m_FromWorkspaceLibrary) return true;
  if (fileSet == "GLOBAL") return false;
  for (const std::string& tag : m_Tags) {
    if (EqualsClassicNoCase(tag, fileSet)) return true;
  }
  return false;
}

std::string ZIdCapDataFile::GetShortFileName() const {
  const size_t slash = m_FileName.find_last_of("\\/");
  return slash == std::string::npos ? m_FileName : m_FileName.substr(slash + 1);
}

void ZIdCapDataFile::SetFileName(const std::string& newPath) {
  // The rename needs the old name, so it comes before the assignment. Without it RemoveOwnRows
  // would look for the entry under a name the table does not hold.
  if (m_pDataTable != nullptr) m_pDataTable->RenameFileEntry(m_FileName, newPath);
  if (newPath != m_FileName) m_FileName = newPath;
}

float ZIdCapDataFile::GetPointRate() const {
  return m_PointRate == 0.0f ? 1.0f : m_PointRate;
}

float ZIdCapDataFile::GetAnalogRate() const {
  // The derived rate wins over the stored one: 100 points per second with 10 samples per frame
  // give 1000.
  if (m_PointRate != 0.0f && m_AnalogSamplesPerFrame != 0) return m_PointRate * m_AnalogSamplesPerFrame;
  return m_AnalogRate;
}

void ZIdCapDataFile::SetModelName(const std::string& name) {
  if (name != m_ModelName) m_ModelName = name;
}

void ZIdCapDataFile::SetCalibrationFileName(const std::string& path) {
  if (path != m_CalibrationFileName) m_CalibrationFileName = path;
}

float ZIdCapDataFile::GetEmgRate() const {
  if (m_PointRate != 0.0f && m_EmgRatio != 0) return static_cast<float>(m_EmgRatio) * m_PointRate;
  return m_EmgRate;
}

// The first group that holds the label decides, so the order of the groups matters for a label
// found in two. m_UnconvertedPointNames is compared with letter case, unlike the groups, and any
// other label gets the point factor.
float ZIdCapDataFile::GetLabelUnitsFactor(const std::string& label) const {
  std::string name = label;
  TrimRightWhitespace(name);
  const struct {
    const std::vector<std::string>& labels;
    float factor;
  } groups[] = {{m_AngleLabels, m_AngleUnitFactor},       {m_AngVelLabels, m_AngleUnitFactor},
                {m_ForceLabels, m_ForceUnitFactor},       {m_GrfLabels, m_ForceUnitFactor},
                {m_CopLabels, m_PointUnitFactor},         {m_MomentLabels, m_MomentUnitFactor},
                {m_FreeMomentLabels, m_MomentUnitFactor}, {m_PowerLabels, m_PowerUnitFactor}};
  for (const auto& group : groups) {
    for (const std::string& entry : group.labels) {
      if (CompareNoCase(entry, name) == 0) return group.factor;
    }
  }
  for (const std::string& entry : m_UnconvertedPointNames) {
    if (entry == name) return 1.0f;
  }
  return m_PointUnitFactor;
}

std::string ZIdCapDataFile::GetTargetName(int32_t i) const {
  if (i < 0 || static_cast<size_t>(i) >= m_PointLabels.size()) return {};
  return m_PointLabels[static_cast<size_t>(i)];
}

namespace {
// Grows the list with empty texts up to the index: storing at 4 in a list of 2 leaves 2 and 3
// empty. A negative index is ignored.
void StoreAt(std::vector<std::string>& list, const std::string& text, int32_t index) {
  if (index < 0) return;
  if (list.size() <= static_cast<size_t>(index)) list.resize(static_cast<size_t>(index) + 1);
  list[static_cast<size_t>(index)] = text;
}
}  // namespace

int32_t ZIdCapDataFile::FindAnalogIndex(const std::string& name) const {
  const std::string_view wanted = TrimmedWhitespaceView(name);
  for (size_t i = 0; i < m_AnalogLabels.size(); ++i) {
    if (CompareNoCase(TrimmedWhitespaceView(m_AnalogLabels[i]), wanted) == 0) return static_cast<int32_t>(i);
  }
  return -1;
}

void ZIdCapDataFile::SetAnalogLabel(const std::string& text, int32_t index) { StoreAt(m_AnalogLabels, text, index); }

void ZIdCapDataFile::SetAnalogDescription(const std::string& text, int32_t index) {
  StoreAt(m_AnalogDescriptions, text, index);
}

std::string ZIdCapDataFile::GetAnalogLabel(int32_t i) const {
  if (i < 0 || static_cast<size_t>(i) >= m_AnalogLabels.size()) return {};
  return m_AnalogLabels[static_cast<size_t>(i)];
}

int32_t ZIdCapDataFile::FindTargetNumber(const std::string& name) const {
  const std::string_view wanted = TrimmedWhitespaceView(name);
  // Stops at the smaller of the points used and the last label, so with 30 points used and 40
  // labels, labels 31 to 39 are not found.
  const size_t last = std::min<size_t>(m_PointsUsed, m_PointLabels.empty() ? 0 : m_PointLabels.size() - 1);
  for (size_t i = 1; i <= last; ++i) {
    if (CompareNoCase(TrimmedWhitespaceView(m_PointLabels[i]), wanted) == 0) return static_cast<int32_t>(i);
  }
  return -999999;
}

// Unlike FindTargetNumber it also searches slot 0 and labels past the points used, and returns -1
// on a miss. The name is not trimmed here, so one with outer blanks finds nothing.
int32_t ZIdCapDataFile::FindTargetIndex(const std::string& name) const {
  for (size_t i = 0; i < m_PointLabels.size(); ++i) {
    // Trimming only shortens a label: one shorter than the name cannot match.
    if (m_PointLabels[i].size() < name.size()) continue;
    if (CompareNoCase(TrimmedWhitespaceView(m_PointLabels[i]), name) == 0) return static_cast<int32_t>(i);
  }
  return -1;
}

namespace {
// Rounds to the nearest whole number, at least 1: 1000 over 120 gives 8, while 30 over 100 gives 0
// and is raised to 1.
int32_t SamplesPerFrame(float rate, float pointRate) {
  if (pointRate <= 0.0f || rate <= 0.0f) return 1;
  const int32_t ratio = static_cast<int32_t>(rate / pointRate + 0.5f);
  return ratio < 1 ? 1 : ratio;
}
}  // namespace

int32_t ZIdCapDataFile::EmgSamplesPerFrame() const {
  if (m_EmgRatio > 0) return m_EmgRatio;
  // GetPointRate turns a point rate of 0 into 1, so a stored rate of 1000 then gives 1000 samples
  // per frame.
  return SamplesPerFrame(m_EmgRate, GetPointRate());
}

int32_t ZIdCapDataFile::RotationSamplesPerFrame() const {
  return SamplesPerFrame(m_RotationRate, GetPointRate());
}

int32_t ZIdCapDataFile::PressureSamplesPerFrame() const {
  return SamplesPerFrame(m_PressureRate, GetPointRate());
}

void ZIdCapDataFile::RenamePointLabel(const std::string& /*oldLabel*/, const std::string& /*newLabel*/) {}
void ZIdCapDataFile::RenameAnalogLabel(const std::string& /*oldLabel*/, const std::string& /*newLabel*/) {}
