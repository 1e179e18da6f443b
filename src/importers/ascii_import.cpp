/*
 * Turns the text of a motion or analog file into the C3D model this class inherits. Each
 * constructor obtains the text, from a path, a caller's memory or a caller's open file, and then
 * picks a reader from one table, by the first test that holds or by a given name. Readers fill the
 * model and answer true, or leave a reason through Refuse. After a success, repeated labels are
 * renamed, and a chain run also looks for a companion file beside the source. Where the text comes
 * from a file, the check for shortening comes last, because it overrules even a successful
 * reading.
 */
#include "importers/ascii_import.h"

#include <algorithm>
#include <filesystem>

#include "core/safe_write.h"
#include "data/sample_memory.h"
#include "importers/parotec_reader.h"
#include "importers/text_bytes.h"

namespace kw::importers {

// The 64-bit constant widens the product before it is formed. A text of 1000 bytes may make 16 *
// 1000 + 4096 = 20096 cells, and an empty one still 4096.
uint64_t CellLimitForText(size_t bytes) { return uint64_t{16} * bytes + 4096; }

// Keeps a reference to data, which must outlive this object. The limit counts frames times items,
// not width: 20096 cells over 50 items allow 401 frames. Zero items count as one, which avoids a
// division by zero.
FrameRows::FrameRows(FrameData& data, size_t items, size_t width, float fill, size_t estimate, uint64_t cellLimit)
    : data_(data), fill_(fill), limitFrames_(static_cast<size_t>(cellLimit / std::max<size_t>(items, 1))) {
  data_.Reset(items, width);
  // The arrays of a big file go into memory of large pages (see data/sample_memory.h).
  const size_t frames = std::min(estimate, limitFrames_);
  kw::data::PrepareSampleArrays(frames * std::max<size_t>(items, 1) * width * sizeof(float));
  data_.Resize(frames, fill_);
  kw::data::FinishSampleArrays();
}

// Callers must test for SIZE_MAX before using the result as an index. With 100 frames full, the
// next call grows the data to 150, or to the limit if that is lower; the floor of 64 is what lets
// growth start from 0 or 1 frames, where adding half adds nothing.
size_t FrameRows::Next() {
  if (count_ >= limitFrames_) return SIZE_MAX;
  if (count_ >= data_.Frames())
    data_.Resize(std::min(limitFrames_, std::max<size_t>(count_ + count_ / 2, 64)), fill_);
  return count_++;
}

KWAsciiBasedC3DFile::KWAsciiBasedC3DFile(const std::string& sourcePath) : sourcePath_(sourcePath) {
  if (sourcePath.empty()) {
    success_ = false;
    error_ = "no file was named";
    return;
  }
  if (!OpenSource()) return;
  RunChain();
  RefuseIfShortened();
}

bool KWAsciiBasedC3DFile::OpenSource() {
  std::string reason;
  if (!file_.Open(std::filesystem::path(sourcePath_), reason)) {
    success_ = false;
    error_ = reason;
    return false;
  }
  // The view points into file_, so it holds only while that stays open. Setting source_ is what
  // switches on page release and the shortening check.
  text_ = file_.View();
  source_ = &file_;
  return true;
}

// source_ stays null here, so no pages are given back and no shortening is checked. The caller's
// bytes are viewed, not copied.
KWAsciiBasedC3DFile::KWAsciiBasedC3DFile(std::string_view text, const std::string& sourcePath)
    : text_(text), sourcePath_(sourcePath) {
  RunChain();
}

KWAsciiBasedC3DFile::KWAsciiBasedC3DFile(FileText& file, const std::string& sourcePath)
    : text_(file.View()), source_(&file), sourcePath_(sourcePath) {
  RunChain();
  RefuseIfShortened();
}

void KWAsciiBasedC3DFile::RefuseIfShortened() {
  std::string reason;
  if (source_ == nullptr || !source_->Shortened(reason)) return;
  // Writes error_ directly, since Refuse would keep an earlier reason, and drops warnings about a
  // text that was cut off.
  success_ = false;
  warnings_.clear();
  error_ = reason;
}

KWAsciiBasedC3DFile::~KWAsciiBasedC3DFile() = default;

// The first reason wins, so a general refusal further out does not hide a specific one. The
// constant false lets a reader end with "return Refuse(...)".
bool KWAsciiBasedC3DFile::Refuse(const std::string& reason) {
  if (error_.empty()) error_ = reason;
  return false;
}

namespace {

// The chain of text formats, in the order their tests are tried: the format's name, its test and
// its reader.
struct TextFormat {
  const char* name;
  bool (KWAsciiBasedC3DFile::*test)() const;
  bool (KWAsciiBasedC3DFile::*read)();
};

}  // namespace

bool KWAsciiBasedC3DFile::ReadSignalTextChecked() {
  return CheckSignalTextFile() ? ReadSignalTextFile() : Refuse("its header is not that of a signal text export");
}

// Its place in the table gives a recognised normal-data file this reason instead of the general
// one that no format recognised it.
bool KWAsciiBasedC3DFile::RefuseNormalData() { return Refuse("it is a normal-data file, not motion data"); }

// The names are keys as well as labels: RunChain, CompanionFormat and CompanionFits compare
// against "TRC" and "marker TSV", and the AsFormat constructor looks a reader up by name. Rename
// them together.
static const TextFormat kTextFormats[] = {
    {"TRC", &KWAsciiBasedC3DFile::IsTrcFile, &KWAsciiBasedC3DFile::ReadTrcFile},
    {"ANC", &KWAsciiBasedC3DFile::IsAncFile, &KWAsciiBasedC3DFile::ReadAncFile},
    {"marker TSV", &KWAsciiBasedC3DFile::IsMarkerTsvFile, &KWAsciiBasedC3DFile::ReadMarkerTsvFile},
    {"analog TSV", &KWAsciiBasedC3DFile::IsAnalogTsvFile, &KWAsciiBasedC3DFile::ReadAnalogTsvFile},
    {"EMG text", &KWAsciiBasedC3DFile::IsEmgRawAdcFile, &KWAsciiBasedC3DFile::ReadEmgRawAdcFile},
    {"Trigno text", &KWAsciiBasedC3DFile::IsTrignoTextFile, &KWAsciiBasedC3DFile::ReadTrignoTextFile},
    {"tracker text", &KWAsciiBasedC3DFile::IsTrackerTextFile, &KWAsciiBasedC3DFile::ReadTrackerTextFile},
    {"signal text", &KWAsciiBasedC3DFile::IsSignalTextFile, &KWAsciiBasedC3DFile::ReadSignalTextChecked},
    {"normal data", &KWAsciiBasedC3DFile::IsP2DNormalDataFile, &KWAsciiBasedC3DFile::RefuseNormalData},
    {"Parotec", &KWAsciiBasedC3DFile::IsParotecFile, &KWAsciiBasedC3DFile::ReadParotecFile},
};

const std::vector<std::string>& KWAsciiBasedC3DFile::FormatNames() {
  static const std::vector<std::string> names = [] {
    std::vector<std::string> all;
    for (const TextFormat& format : kTextFormats) all.emplace_back(format.name);
    return all;
  }();
  return names;
}

void KWAsciiBasedC3DFile::RunChain() {
  success_ = true;
  companion_ = false;
  if (sourcePath_.empty()) {
    success_ = false;
    error_ = "no file was named";
    return;
  }
  const TextFormat* chosen = nullptr;
  for (const TextFormat& format : kTextFormats) {
    if ((this->*format.test)()) {
      chosen = &format;
      break;
    }
  }
  if (chosen == nullptr) {
    success_ = Refuse("no text motion format recognised it");
    return;
  }
  format_ = chosen->name;
  success_ = (this->*chosen->read)();
  if (success_) NameRepeatedLabels();
  // The companions: an ANC file beside a TRC file, an analog export beside a marker export.
  if (success_ && format_ == "TRC") companion_ = FindCompanionAncFile(CompanionAncPath(sourcePath_));
  if (success_ && format_ == "marker TSV") companion_ = CheckCompanionAnalogTsvFile();
  // A reason noted during a reading that still succeeded must not remain, as Error() is empty
  // after a success.
  if (success_) error_.clear();
}

void KWAsciiBasedC3DFile::NameRepeatedLabels() {
  for (const char* name : {"POINT", "ANALOG"}) {
    c3dgroup* group = FindGroup(name);
    c3dparameter* labels = group != nullptr ? group->Find("LABELS") : nullptr;
    if (labels == nullptr || labels->texts.empty()) continue;
    std::vector<std::string> names;
    for (const std::string& label : labels->texts) names.emplace_back(TrimmedView(label));
    // The names before renaming are needed twice: to see whether anything changed, and to find the
    // descriptions that merely repeated a label. If the second of two "LHEE" labels is renamed, a
    // description "LHEE" at that index follows it, while "left heel" stays.
    const std::vector<std::string> given = names;
    NameRepeatedMarkers(names);
    if (names == given) continue;
    labels->SetStringArray(names);
    // A description that repeats its label follows it.
    if (c3dparameter* descriptions = group->Find("DESCRIPTIONS"); descriptions != nullptr) {
      std::vector<std::string> texts;
      for (const std::string& text : descriptions->texts) texts.emplace_back(TrimmedView(text));
      for (size_t k = 0; k < texts.size() && k < names.size(); ++k)
        if (texts[k] == given[k]) texts[k] = names[k];
      descriptions->SetStringArray(texts);
    }
  }
}

bool KWAsciiBasedC3DFile::IsParotecFile() const { return IsParotecText(text_); }

bool KWAsciiBasedC3DFile::ReadParotecFile() {
  ParotecRecording recording;
  std::string reason;
  if (!ParseParotecText(text_, recording, reason)) return Refuse(reason);
  for (const std::string& warning : recording.warnings) Warn(warning);
  FillParotecModel(recording, *this);
  return true;
}

std::string KWAsciiBasedC3DFile::CompanionAncPath(const std::string& trcPath) {
  if (trcPath.size() < 3) return trcPath + "anc";
  const std::string tail = trcPath.substr(trcPath.size() - 3);
  // The second comparison excludes tails without letters, which equal both their upper and lower
  // copies. "TRC" gives "ANC"; "trc", "Trc" and "123" give "anc".
  const bool upper = tail == UpperCopy(tail) && tail != LowerCopy(tail);
  return trcPath.substr(0, trcPath.size() - 3) + (upper ? "ANC" : "anc");
}

std::string KWAsciiBasedC3DFile::CompanionAnalogTsvPath(const std::string& tsvPath) {
  // The last four characters are taken to be a dot and a three-letter extension, whose case is
  // kept; a shorter path comes back unchanged.
  if (tsvPath.size() < 4) return tsvPath;
  return tsvPath.substr(0, tsvPath.size() - 4) + "_a." + tsvPath.substr(tsvPath.size() - 3);
}

std::string KWAsciiBasedC3DFile::CompanionFormat() const {
  return format_ == "TRC" ? "ANC" : format_ == "marker TSV" ? "analog TSV" : "";
}

bool KWAsciiBasedC3DFile::CompanionFits(const KWAsciiBasedC3DFile& companion, std::string& reason) const {
  if (companion.Format() != CompanionFormat()) {
    reason = std::string("it is not read as ") + (format_ == "TRC" ? "an ANC file." : "an analog export.");
    return false;
  }
  return AnalogRateFits(companion, reason);
}

bool KWAsciiBasedC3DFile::FindCompanionAncFile(const std::string& named) {
  // A file of the companion's name is the companion, whatever it holds: one that cannot be read as
  // an ANC file is said when the trial opens (the merge gives the reason). Through a link it is the
  // one beside the file the link names; one beside the link is said and left.
  const kw::core::CompanionFile found = kw::core::CompanionOf(sourcePath_, named);
  if (!found.stale.empty()) warnings_.push_back(kw::core::StaleCompanionNote(sourcePath_, found, "analog file"));
  const std::string& candidate = found.path;
  std::error_code code;
  // A file is not its own companion. symlink_status does not follow a link, so a dangling link
  // counts as present, as does an entry whose status cannot be read; only "not found" rules a
  // candidate out.
  if (candidate == sourcePath_ ||
      std::filesystem::symlink_status(std::filesystem::path(candidate), code).type() == std::filesystem::file_type::not_found)
    return false;
  companionPath_ = candidate;
  return true;
}

// Runs no format test and looks for no companion, so reading a companion never leads on to
// another.
KWAsciiBasedC3DFile::KWAsciiBasedC3DFile(const std::string& sourcePath, const AsFormat& format)
    : sourcePath_(sourcePath) {
  if (!OpenSource()) return;
  for (const TextFormat& f : kTextFormats) {
    if (format.name != f.name) continue;
    format_ = f.name;
    success_ = (this->*f.read)();
    if (success_) NameRepeatedLabels();
    if (success_) error_.clear();
  }
  // format_ is set before its reader runs, so it is empty here only when no name in the table
  // matched, not when a reader refused.
  if (format_.empty()) {
    success_ = false;
    error_ = "no reader of " + format.name + " files";
  }
  RefuseIfShortened();
}

}  // namespace kw::importers
