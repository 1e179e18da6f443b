// The text-import frame: recognises a text motion or analog file by a fixed chain of format tests,
// lets the matching reader fill its intermediate C3D model, and writes the model as C3D bytes that
// the C3D reader opens under the text file's own path (no temporary file).
//
// The readers are test-and-reader pairs over the bytes of the file. A test looks at a bounded
// number of lines and changes nothing; the first test that holds decides, and its reader's answer
// is the import's: a failing reader does not hand the file to later tests. A reader that refuses
// the file says why in Error(). Sizes and counts a file gives are bounded by its bytes and lines
// before anything is allocated for them.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "importers/analog_readers.h"
#include "importers/c3d_model.h"
#include "importers/number_format.h"
#include "importers/text_bytes.h"

namespace kw::importers {

// The most model cells (frames times points or channels) a text of `bytes` bytes may make.
uint64_t CellLimitForText(size_t bytes);

// The frames of one kind of the model filled one row at a time: sized from an estimate of the
// rows (within the cells the text may make) and grown by half when the estimate falls short. The
// caller trims the data to Count() frames at the end.
class FrameRows {
 public:
  FrameRows(FrameData& data, size_t items, size_t width, float fill, size_t estimate, uint64_t cellLimit);
  // The frame of the next row (its values fill); SIZE_MAX when the rows would pass the limit.
  size_t Next();
  size_t Count() const { return count_; }

 private:
  FrameData& data_;
  float fill_;
  size_t limitFrames_;
  size_t count_ = 0;
};

class KWAsciiBasedC3DFile : public c3d {
 public:
  // Reads the file at sourcePath (the whole chain runs in the constructor).
  explicit KWAsciiBasedC3DFile(const std::string& sourcePath);
  // Reads text held in memory as the file at sourcePath (the companion check looks beside it).
  KWAsciiBasedC3DFile(std::string_view text, const std::string& sourcePath);
  // Reads the text of the file at sourcePath; the pages of the text a reader has passed are given
  // back as it goes.
  KWAsciiBasedC3DFile(FileText& file, const std::string& sourcePath);
  // Reads the file at sourcePath with the reader of a format (one of FormatNames()), its test left
  // aside: a companion is read as what its name makes it, so that a refusal says why.
  struct AsFormat {
    std::string name;
  };
  KWAsciiBasedC3DFile(const std::string& sourcePath, const AsFormat& format);
  virtual ~KWAsciiBasedC3DFile();
  KWAsciiBasedC3DFile(const KWAsciiBasedC3DFile&) = delete;
  KWAsciiBasedC3DFile& operator=(const KWAsciiBasedC3DFile&) = delete;

  bool Succeeded() const { return success_; }
  // Set after a TRC file when a file of the ANC companion's name lies beside it, and after a marker
  // export when a file of its analog export's name does.
  bool HasCompanion() const { return companion_; }
  // The format its companion is read as ("ANC" beside a TRC file, "analog TSV" beside a marker
  // export); empty for a format without one.
  std::string CompanionFormat() const;
  const std::string& GetSourcePath() const { return sourcePath_; }
  const std::string& GetCompanionPath() const { return companionPath_; }
  // Whether companion, read from GetCompanionPath(), joins this model: an ANC file beside a TRC
  // file or an analog export beside a marker export, at a whole multiple of the point rate;
  // false with the reason.
  bool CompanionFits(const KWAsciiBasedC3DFile& companion, std::string& reason) const;
  // The format whose test held ("TRC", "ANC", ...), empty when none did.
  const std::string& Format() const { return format_; }
  // Why the reader refused the file (empty after a success).
  const std::string& Error() const { return error_; }
  // Warnings of a successful reading (values that are not numbers, channels dropped, ...).
  const std::vector<std::string>& Warnings() const { return warnings_; }

  // The text is not looked at again: a caller that holds it may free it.
  void ForgetText() {
    text_ = {};
    source_ = nullptr;
    std::string().swap(owned_);
    file_.Close();
  }
  // The model as C3D bytes (see c3d::WriteC3DBytes).
  bool WriteModelBytes(std::string& bytes, std::string& error) { return WriteC3DBytes(bytes, error); }

  // --- The format tests and readers ---
  bool IsTrcFile() const;
  bool ReadTrcFile();
  // True when the companion named from the source's name (kw::core::CompanionOf: beside the file a
  // link names) exists; it is kept as the companion path.
  bool FindCompanionAncFile(const std::string& named);
  static bool IsAncText(std::string_view text);
  bool IsAncFile() const { return IsAncText(text_); }
  bool ReadAncFile();
  bool IsMarkerTsvFile() const;
  bool ReadMarkerTsvFile();
  // True when a file of the analog export's name lies beside a marker export; it is kept as the
  // companion path.
  bool CheckCompanionAnalogTsvFile();
  static bool IsAnalogTsvText(std::string_view text);
  bool IsAnalogTsvFile() const;
  bool ReadAnalogTsvFile();
  bool IsEmgRawAdcFile() const;
  bool ReadEmgRawAdcFile();
  bool IsTrignoTextFile() const;
  bool ReadTrignoTextFile();
  bool IsTrackerTextFile() const;
  bool ReadTrackerTextFile();
  bool IsSignalTextFile() const;
  bool CheckSignalTextFile() const;
  bool ReadSignalTextFile();
  bool IsP2DNormalDataFile() const;
  // Plantar-pressure text (parotec_reader.h): the model of its channels.
  bool IsParotecFile() const;
  bool ReadParotecFile();
  // The signal text after its header check; a normal-data file, which the dispatcher reads apart.
  bool ReadSignalTextChecked();
  bool RefuseNormalData();
  // The formats of the chain in the order their tests are tried ("TRC", "ANC", ...): Format() is
  // one of them.
  static const std::vector<std::string>& FormatNames();

  // The companion names: X.trc gives X.anc (X.TRC gives X.ANC); walk.tsv gives walk_a.tsv.
  static std::string CompanionAncPath(const std::string& trcPath);
  static std::string CompanionAnalogTsvPath(const std::string& tsvPath);

 protected:
  bool Refuse(const std::string& reason);
  // The rows a reader keeps of the rows it read when the text ends without a line end after its
  // last row (lastLine, a view into the text, holding fields of the needed fields of a whole row):
  // all of them when that row holds every field, else one fewer; either way with a warning that
  // quotes the row (a "frame" or "sample") and says where the file ends.
  size_t WholeRows(size_t rows, std::string_view lastLine, size_t fields, size_t needed, const char* what);
  // When the data lines OtherLocale looks at (after the first line that begins with after, when it
  // is given) hold at least minFields numbers only with semicolons or commas between their fields
  // or with decimal commas, the text is read on as the same text with tabs and points.
  void ReadInTabsAndPoints(std::string_view after, size_t minFields);
  // The text is read on as the same text with tabs and points, written as it is in the format.
  void ReadInTabsAndPoints(NumberFormat format);
  // The rows the text holds from lines' position on at the most (its line ends and one).
  size_t CountRowsAhead(const TextLines& lines);
  // An integer parameter, or a float one for a count past 16 bits.
  void SetCountParameter(const std::string& group, const std::string& name, int64_t count);
  // An analog-only model of the channels (their samples moved in, as values: scale 1) at the rate.
  void FillAnalogModel(std::vector<AnalogFileChannel>& channels, double rate);
  void Warn(const std::string& warning) { warnings_.push_back(warning); }
  // Counts a cell of line (its field-th field) that the rule for cells makes missing; the first of
  // each kind is named with its text and line.
  void CountCell(kw::core::FileCellTally& tally, kw::core::FileCell kind, std::string_view line, size_t field);
  // The first count cells of a row as ReadRowValues reads them, the tabs before the line (a trimmed
  // view into the text) enclosing empty first cells; answers the cells the row has, up to count.
  size_t ReadRowCells(std::string_view line, size_t count, float* values, CellKind* cells) const;
  // The name of a marker its file leaves unnamed, by its number (counted from 1): "M002". Its
  // values keep their columns.
  static std::string UnnamedMarkerName(size_t number);
  // The one rule for names given twice (NameRepeats), each repeat named in a warning.
  void NameRepeatedMarkers(std::vector<std::string>& names);
  void NameRepeatedMarkers(std::vector<AnalogFileChannel>& channels);
  // Gives back the pages of the file's text before p, a pointer into the text that a reader has
  // passed (nothing for text held in memory by the caller).
  void ReleaseTextBefore(const char* p) {
    if (source_ != nullptr) source_->Release(p);
  }

 private:
  void RunChain();
  // The labels of the points and of the channels a reader gave twice take the one rule for names
  // given twice (NameRepeats), each repeat said in a warning.
  void NameRepeatedLabels();
  // Opens the file at the source path as the text; false with the reason in Error().
  bool OpenSource();
  // A file shortened while it was read gives no model: the reading is refused, saying so.
  void RefuseIfShortened();

  FileText file_;  // the file's text when the frame reads it from its path
  std::string owned_;
  std::string_view text_;
  FileText* source_ = nullptr;
  bool success_ = true;
  bool companion_ = false;
  std::string sourcePath_;
  std::string companionPath_;
  std::string format_;
  std::string error_;
  std::vector<std::string> warnings_;
};

}  // namespace kw::importers
