/*
 * Reads four motion-laboratory formats into rows of the signal table or into C3D files built in
 * memory. Functions that take a path load the file and hand its content to the same code that
 * serves callers with text or bytes, so both ways in keep one set of rules. A refusal comes back
 * as false or a null pointer with a sentence in the error string; tolerated damage in GCD and SIMM
 * values, such as missing cells, is collected as warnings. SIMM goes one step further than the
 * others: its columns become analog signals and also drive the poses of a link model.
 */
#include "importers/vendor_readers.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "core/file_cells.h"
#include "core/header_numbers.h"
#include "core/strings.h"
#include "core/xml_node.h"
#include "data/c3d/c3d_file.h"
#include "data/data_table.h"
#include "data/row.h"
#include "data/signal_types.h"
#include "importers/number_format.h"
#include "importers/text_bytes.h"
#include "numerics/interpolation.h"
#include "platform/file_access.h"
#include "workspace/file_list.h"
#include "workspace/workspace_model.h"

namespace kw::importers {

namespace {

namespace fs = std::filesystem;
using kw::data::kMissing;

// Both kinds of slash count on every platform: "C:\a/b.gcd" gives "b.gcd". A path that ends in a
// slash gives an empty name.
std::string AfterLastSeparator(const std::string& path) {
  const size_t at = path.find_last_of("/\\");
  return at == std::string::npos ? path : path.substr(at + 1);
}

// The first `count` bytes of a file (fewer when it is shorter); false when it does not open as a
// regular file.
bool ReadFileHead(const std::string& path, size_t count, std::string& bytes) {
  if (!kw::platform::WhyFileUnreadable(path).empty()) return false;
  std::ifstream in(path, std::ios::binary);  // not an input: its first bytes tell its kind
  if (!in) return false;
  bytes.assign(count, '\0');
  // Reading past the end of a short file sets the eof and fail bits but not bad, so a short read
  // still succeeds. gcount then gives the true length to cut the buffer to.
  in.read(bytes.data(), static_cast<std::streamsize>(count));
  bytes.resize(static_cast<size_t>(in.gcount()));
  return !in.bad();
}

}  // namespace

// ===================================== GCD =====================================

bool ParseGcdText(std::string_view text, GcdContent& content, std::string& error) {
  content = GcdContent();
  // Values of another locale (decimal commas, semicolons between them) read whole.
  std::string owned;
  // From here on text may view into owned, so owned has to outlive the line and field views taken
  // below.
  text = TextInTabsAndPoints(text, "", 1, owned);
  TextLines lines(text);
  std::string_view line;
  if (!lines.Next(line) || !StartsWithNoCase(line, "#!DST")) {
    error = "its first line does not begin with #!DST.";
    return false;
  }
  std::vector<std::string_view> fields;
  auto field0 = [&](std::string_view l) {
    SplitFields(l, FieldSplit::tabsAndBlanks, fields);
    return FieldAt(fields, 0);
  };
  while (lines.Next(line)) {
    if (!StartsWithNoCase(line, "$PREFIX")) continue;
    // At most two lines after the first $PREFIX line are looked at, and the first field of each is
    // kept; an empty one adds nothing.
    for (int i = 0; i < 2 && lines.Next(line); ++i) {
      const std::string_view prefix = field0(line);
      if (!prefix.empty()) content.prefixes.emplace_back(prefix);
    }
    break;
  }
  // The search for $PREFIX may have run to the end of the text, so the variables are looked for
  // again from the top.
  lines.Rewind();
  // Every line of a variable is one of its values, each by the rule for cells: an empty cell and a
  // value no number holds (nan, inf, beyond a float, text) are missing, counted, and keep their
  // place. A line of one value gives 0 as its second (a metric of one number); a line short of the
  // fields the variable's other lines hold lacks its last value, or both where blanks alone cut it
  // (its one value's place is not known), said.
  SampleCells cells(text);
  std::vector<std::string_view> values;  // the lines of the variable read last
  size_t widest = 0;
  bool cut = false;
  // Turns the buffered lines into values of the variable opened last. It waits for all of them
  // because the largest count of filled fields decides whether a second value is expected: "1 2"
  // and "3" give width 2, so the second line is short, while "1" and "3" give width 1 and second
  // values of 0. It has to run before the next variable is pushed, since it writes to the back of
  // the list.
  auto flush = [&] {
    if (content.variables.empty()) return;
    GcdVariable& current = content.variables.back();
    size_t width = 0;
    for (std::string_view l : values) {
      SplitRowFields(text, l, NumberFormat{}, fields);
      width = std::max(width, CountFilledFields(fields));
    }
    size_t previousFields = 0;
    for (std::string_view l : values) {
      SplitRowFields(text, l, NumberFormat{}, fields);
      // The field count handed over leaves out the fields that trailing tabs make, and
      // previousFields is the count of the line before, 0 for the first. A line not worth keeping
      // sets cut, which ends this loop and then the reading of the whole text.
      if (IsCutLastLine(text, l)) {
        const LastRow last = CheckLastRow(
            text, l, fields.size() - std::min(fields.size(), TrailingTabs(text, l)), previousFields,
            "value " + std::to_string(current.first.size() + 1) + " of " + current.name);
        content.warnings.push_back(last.warning + ".");
        if (!last.keep) {
          cut = true;
          break;
        }
      }
      previousFields = fields.size();
      const bool short_ = fields.size() < width;
      const bool unplaced = short_ && !cells.CutAtSeparators(l, NumberFormat{});
      if (short_) cells.CountShort(l, unplaced, fields.size());
      auto value = [&](size_t i) {
        return unplaced || i >= fields.size() ? kMissing
                                              : cells.Read(fields[i], l, NumberFormat{}, kMissing, kMissing);
      };
      // Both vectors grow by one for each line kept, so first[i] and second[i] stay a pair;
      // StoreGcdVariables indexes them with one counter.
      current.first.push_back(value(0));
      current.second.push_back(width > 1 ? value(1) : 0.0f);
    }
    widest = std::max(widest, width);
    values.clear();
  };
  while (!cut && lines.Next(line)) {
    // This views the text and not the fields vector, so it is still valid after flush has refilled
    // fields.
    const std::string_view first = field0(line);
    if (!first.empty() && first.front() == '!') {
      flush();
      if (cut) break;
      content.variables.push_back(GcdVariable{std::string(first.substr(1)), {}, {}});
    } else if (!content.variables.empty()) {
      // Reached only once a variable is open. Lines before it, among them the #!DST line met again
      // after the rewind, are passed over.
      values.push_back(line);
    }
  }
  // The last variable has no following ! line to flush it. After a cut its values have been stored
  // already.
  if (!cut) flush();
  if (content.variables.empty()) {
    error = "it holds no variable (no line beginning with !).";
    return false;
  }
  for (const std::string& warning : cells.Warnings("values", widest))
    content.warnings.push_back(warning + ".");
  // Two variables of one name: the repeat takes "<name>_2".
  std::vector<std::string> names;
  for (const GcdVariable& variable : content.variables) names.push_back(variable.name);
  for (const std::string& warning : NameRepeatsSaid(names, "variables")) content.warnings.push_back(warning + ".");
  // The names were copied out in order and made distinct in that copy, so they go back by index.
  for (size_t i = 0; i < names.size(); ++i) content.variables[i].name = names[i];
  return true;
}

// The whole file name in lower case, extension included: "C:\Data\Walk1.GCD" gives "walk1.gcd".
// StoreGcdVariables uses it as the folder of its rows, so files of one name in different
// directories share a folder.
std::string GcdFolderName(const std::string& path) { return LowerCopy(AfterLastSeparator(path)); }

// A variable of exactly 51 values is a curve with three numbers a frame: the frame number from 1,
// then its two values, 153 floats in all. With another length it is a metric with its two values a
// frame. A row found under the same name, type and folder is refilled in place instead of being
// added again.
void StoreGcdVariables(const GcdContent& content, const std::string& path, CDataTable& table) {
  const std::string folder = GcdFolderName(path);
  for (const GcdVariable& variable : content.variables) {
    const bool curve = variable.first.size() == 51;
    const SignalType type = curve ? SignalTypes::P2D : SignalTypes::METRIC;
    const int32_t components = curve ? 3 : 2;
    CRow* row = table.FindSignal("GLOBAL", variable.name, type, true, folder);
    std::unique_ptr<CRow> created;
    if (row == nullptr) {
      created = std::make_unique<CRow>("GLOBAL", variable.name, folder, type, 1);
      row = created.get();
    }
    // A row loaded before is emptied first, so a shorter variable leaves no old tail.
    row->componentsStored = row->componentsUsed = components;
    row->samples.assign(variable.first.size() * static_cast<size_t>(components), 0.0f);
    for (size_t f = 0; f < variable.first.size(); ++f) {
      float* frame = row->samples.data() + f * static_cast<size_t>(components);
      if (curve) {
        frame[0] = static_cast<float>(f + 1);
        frame[1] = variable.first[f];
        frame[2] = variable.second[f];
      } else {
        frame[0] = variable.first[f];
        frame[1] = variable.second[f];
      }
    }
    // The table owns a new row once AddSignal returns true, so the unique_ptr gives it up; a row
    // the table declines is freed here. The MVNX and SIMM rows follow the same rule.
    if (created && table.AddSignal(created.get())) created.release();
  }
}

// Parses into its own content first and touches the table only on success, so a refused text
// leaves the table as it was. Warnings are appended to those the caller already holds, or dropped
// when the pointer is null.
bool ReadGcdText(std::string_view text, const std::string& path, CDataTable& table, std::string& error,
                 std::vector<std::string>* warnings) {
  GcdContent content;
  if (!ParseGcdText(text, content, error)) return false;
  StoreGcdVariables(content, path, table);
  if (warnings != nullptr) warnings->insert(warnings->end(), content.warnings.begin(), content.warnings.end());
  return true;
}

bool ReadGcdIntoTable(const std::string& path, CDataTable& table, std::string& error,
                      std::vector<std::string>* warnings) {
  std::string bytes, reason;
  if (!ReadFileBytes(fs::path(path), bytes, reason)) {
    error = "Vicon gcd file did not open";
    return false;
  }
  return ReadGcdText(bytes, path, table, error, warnings);
}

// ===================================== PBR =====================================

namespace {

// Bytes count as signed, so 0xFF is -1 and not 255. A position past the end gives 0.
int8_t SignedByteAt(std::string_view bytes, size_t at) {
  return at < bytes.size() ? static_cast<int8_t>(bytes[at]) : int8_t{0};
}

}  // namespace

// Takes the header from fixed byte positions: the channel count at 70, the rate word at 72 and its
// unit at 74, name slots of 15 bytes from 144, and one signed gain byte a channel from 1106. names
// and gains get one entry for each channel and share an index. They are filled only after the
// count and the rate have passed their checks.
bool ParsePbrHeader(std::string_view bytes, PbrHeader& header, std::string& error) {
  header = PbrHeader();
  if (bytes.size() < kPbrHeaderBytes) {
    error = "it holds " + std::to_string(bytes.size()) + " of the " + std::to_string(kPbrHeaderBytes) +
            " bytes of its header.";
    return false;
  }
  char block[kPbrHeaderBytes] = {};
  std::memcpy(block, bytes.data(), std::min(bytes.size(), kPbrHeaderBytes));
  const std::string_view head(block, kPbrHeaderBytes);
  const int channels = SignedByteAt(head, 70);
  // The cap keeps the name slots clear of the gains: 64 slots end at 144 + 15 * 64 = 1104. A
  // negative count passes here and is taken as no channels below.
  if (channels > kPbrMaxChannels) {
    error = "its header names " + std::to_string(channels) + " channels; at most 64 fit in it.";
    return false;
  }
  // Joins two bytes, the low one first: E8 03 gives 1000. Going through uint8_t keeps a low byte
  // of 0x80 or more from spreading its sign over the high byte.
  const int16_t r = static_cast<int16_t>(static_cast<uint8_t>(block[72]) | (static_cast<uint8_t>(block[73]) << 8));
  const int unit = SignedByteAt(head, 74);
  double rate = 0.0;
  // A word of -999 means that the rate stands as a double at byte 1176. memcpy fetches it because
  // a position in a char array need not be aligned for a double. Nan and infinity become 0, which
  // the range check refuses.
  if (r == -999) {
    double stored = 0.0;
    std::memcpy(&stored, block + 1176, sizeof stored);
    rate = std::isfinite(stored) ? std::round(stored) : 0.0;  // std::round: halves away from zero
  } else {
    // The unit scales the word: 2 with unit 2 gives 2000 Hz. The product is formed in 64 bits
    // because 32767 * 1000000 does not fit in 32.
    const int64_t factor = unit == 1 ? 1000000 : unit == 2 ? 1000 : 1;
    rate = static_cast<double>(int64_t{r} * factor);
  }
  // One point frame holds one second of samples, and that count is a 16-bit header word.
  if (!(rate >= 1.0 && rate <= 32767.0)) {
    char text[96];
    std::snprintf(text, sizeof text, "its rate of %.0f Hz lies outside 1 to 32767 Hz.", rate);
    error = text;
    return false;
  }
  header.rate = static_cast<int32_t>(rate);
  for (int c = 0; c < std::max(channels, 0); ++c) {
    const char* slot = block + 144 + 15 * c;
    // strnlen stops at a zero byte or after 15, so a name that fills its slot needs no terminator
    // and does not run on into the next one.
    header.names.emplace_back(slot, strnlen(slot, 15));
    header.gains.push_back(static_cast<float>(SignedByteAt(head, 1106 + static_cast<size_t>(c))));
  }
  return true;
}

// Gives the start of the last match, or -1 when there is none, so callers can test for a negative
// number instead of npos.
int64_t FindLast(std::string_view find, std::string_view text) {
  const size_t at = text.rfind(find);
  return at == std::string_view::npos ? -1 : static_cast<int64_t>(at);
}

// "out/", "trial", "c3d" and 3 give "out/trial_3.c3d". No separator is put after the folder, so it
// must bring its own; the extension comes without its dot.
void ComposeNumberedFileName(std::string& out, const std::string& folder, const std::string& name,
                             const std::string& extension, int number) {
  out = folder + name + "_" + std::to_string(number) + "." + extension;
}

// Works on the lower-cased path: "/Data/Run1.PBR" gives the header "/data/run1.pbr", the file name
// "run1.pbr" and the data path "/data/run1.dat". The cut is made at the last ".pbr"; a path
// without one gets ".dat" appended.
PbrPaths PbrPathsFor(const std::string& path) {
  PbrPaths paths;
  paths.header = LowerCopy(path);
  paths.fileName = AfterLastSeparator(paths.header);
  const int64_t at = FindLast(".pbr", paths.header);
  paths.data = (at < 0 ? paths.header : paths.header.substr(0, static_cast<size_t>(at))) + ".dat";
  return paths;
}

// Where letter case matters in file names, the two candidates are different files: for
// "/Data/Run1.PBR" it tries "/data/run1.dat" and then "/Data/Run1.dat". The position found in the
// lower-cased path is used to cut the path as given.
bool PbrDataFileOpens(const std::string& path) {
  const PbrPaths paths = PbrPathsFor(path);
  // The lower-case data path of the format, else the same name in the header's own letter case.
  const int64_t at = FindLast(".pbr", paths.header);
  const std::string kept = (at < 0 ? path : path.substr(0, static_cast<size_t>(at))) + ".dat";
  for (const std::string& candidate : {paths.data, kept})
    if (kw::platform::WhyFileUnreadable(candidate).empty()) return true;
  return false;
}

bool ReadPbrBytes(std::string_view bytes, const std::string& path, CDataTable& table, std::string& error,
                  int parameterBlocks) {
  PbrHeader header;
  if (!ParsePbrHeader(bytes, header, error)) return false;
  std::unique_ptr<C3DFile> file = C3DFile::CreateEmpty(path, &table, parameterBlocks);
  file->SetAnalogGenScale(file->m_AnalogGenScale);
  file->SetAnalogRate(static_cast<float>(header.rate));
  // The rate itself is the number of samples in a point frame: 1200 Hz gives 1200. This is the
  // count that ParsePbrHeader keeps within 16 bits.
  file->SetAnalogToPointRatio(header.rate);
  for (size_t c = 0; c < header.names.size(); ++c) {
    // A channel without a name gets the default label of its number, as ANC channels do.
    char fallback[16];
    // Numbers start at 1 and are padded to three digits, so an unnamed channel at index 11 becomes
    // "A012".
    std::snprintf(fallback, sizeof fallback, "A%03d", static_cast<int>(c + 1));
    file->AddAnalogChannel(header.names[c].empty() ? fallback : header.names[c], "", "", header.gains[c]);
  }
  // The object is only the reader: the channel rows it made stay in the table.
  file->m_RowOwnership.owns = false;
  return true;
}

// Loads no more than the header. A file shorter than that still goes on to ParsePbrHeader, whose
// message tells how many bytes there were.
bool ReadPbrIntoTable(const std::string& path, CDataTable& table, std::string& error, int parameterBlocks) {
  std::string bytes;
  if (!ReadFileHead(path, kPbrHeaderBytes, bytes)) {
    error = "Runtech PBR file did not open";
    return false;
  }
  return ReadPbrBytes(bytes, path, table, error, parameterBlocks);
}

// ===================================== MVNX =====================================

namespace {

// Null means that the attribute is absent, while one without a value gives "". The version check
// in BuildMvnx therefore asks only for presence. Of several names that differ in case alone, the
// first wins.
const char* AttributeNoCase(const XmlNode& node, const char* name) {
  for (int i = 0; i < node.AttributeCount(); ++i) {
    const XmlAttribute* attribute = node.GetAttributeAt(i);
    if (attribute != nullptr && XmlNamesEqual(attribute->name, name))
      return attribute->value ? attribute->value->c_str() : "";
  }
  return nullptr;
}

// Both MVNX readers end here. The parse result and the version attribute are checked before a C3D
// file is created. The segments are gathered in a local list and handed over at the very end, so a
// refusal leaves the caller's list as it was.
std::unique_ptr<C3DFile> BuildMvnx(const XmlNode& root, const XmlResults& results, CDataTable* table,
                                   const std::string& name, std::string& error,
                                   std::vector<CMvnSegment>* segments) {
  if (root.IsEmpty()) {
    if (results.error == XML_ERROR_FIRST_TAG_NOT_FOUND) {
      error = "its first element is not mvnx.";
    } else {
      error = std::string("its XML is not well formed: ") + XmlErrorText(results.error) + " at line " +
              std::to_string(results.line) + ", column " + std::to_string(results.column) + ".";
    }
    return nullptr;
  }
  // An element left open at the end, or closed out of order, is a file cut short or mangled: the
  // parser's warning refuses it too.
  if (results.error == XML_WARNING_UNMATCHED_END_TAG) {
    error = "its XML is not well formed: an element is left open or closed out of order at line " +
            std::to_string(results.line) + ", column " + std::to_string(results.column) +
            " (a file cut short ends so).";
    return nullptr;
  }
  if (AttributeNoCase(root, "version") == nullptr) {
    error = "its mvnx element has no version attribute.";
    return nullptr;
  }
  std::unique_ptr<C3DFile> file = C3DFile::CreateEmpty(name, table, 9);
  std::vector<CMvnSegment> list;
  int subjectAt = 0;
  // subjectAt is the cursor that GetChildNode moves on, so the first call and the step must share
  // it. The segments of all subjects go into one list, and the rate of the last subject that
  // states one stands.
  for (XmlNode subject = root.GetChildNode("subject", &subjectAt); !subject.IsEmpty();
       subject = root.GetChildNode("subject", &subjectAt)) {
    if (const char* rate = AttributeNoCase(subject, "frameRate")) {
      double value = 0.0;
      if (!kw::core::ReadHeaderRate(rate, value) || value > 1.0e6) {
        error = kw::core::HeaderFieldReason("frameRate", std::string(rate).substr(0, 40), kw::core::HeaderKind::rate) + ".";
        return nullptr;
      }
      file->SetPointRate(static_cast<float>(value));
    }
    const XmlNode group = subject.GetChildNode("segments");
    int segmentAt = 0;
    for (XmlNode node = group.GetChildNode("segment", &segmentAt); !node.IsEmpty();
         node = group.GetChildNode("segment", &segmentAt)) {
      CMvnSegment segment;
      if (const char* label = AttributeNoCase(node, "label")) segment.label = label;
      if (const char* id = AttributeNoCase(node, "id"))
        segment.id = LeadingInt32(id);
      const XmlNode scale = node.GetChildNode("segmentScale");
      for (int i = 0; i < scale.ChildNodeCount(); ++i) {
        const XmlNode part = scale.GetChildNode(i);
        const char* partName = part.GetName();
        if (partName == nullptr) continue;
        std::string* target = XmlNamesEqual(partName, "offset")     ? &segment.offset
                              : XmlNamesEqual(partName, "rotation") ? &segment.rotation
                                                                    : nullptr;
        // A later text replaces an earlier one; nothing is joined. For a part that is neither
        // offset nor rotation the target is null and the loop does not run.
        for (int t = 0; target != nullptr && t < part.TextCount(); ++t) *target = part.GetText(t);
      }
      list.push_back(segment);
    }
  }
  // The file gets a single frame, and the table rows below match it with one frame number and one
  // time.
  file->SetFrameRange(1, 1);
  file->UpdateParameterGroups();
  if (table != nullptr) {
    auto add = [&](const std::string& signal, std::vector<float> samples, float rate) {
      auto row = std::make_unique<CRow>(name, signal, "", SignalTypes::FRAME_NUMBERS, 0);
      row->componentsStored = row->componentsUsed = 1;
      row->samples = std::move(samples);
      row->rate = rate;
      row->pointRate = file->GetPointRate();
      if (table->AddSignal(row.get())) row.release();
    };
    const float rate = file->GetPointRate();
    // At least one sample is assumed, which keeps this factor of the divisor from being zero. The
    // times divide one frame evenly: 10 samples at 100 frames a second lie 1 / (10 * 100) = 0.001
    // s apart, from 0 to 0.009 s.
    const int samples = std::max<int>(file->m_AnalogSamplesPerFrame, 1);
    std::vector<float> analogTimes(static_cast<size_t>(samples));
    for (int k = 0; k < samples; ++k) analogTimes[static_cast<size_t>(k)] = static_cast<float>(k) / (samples * rate);
    add("FRAMES", {1.0f}, rate);
    add(table->TimeSignalName, {0.0f}, rate);
    add(table->AnalogTimeSignalName, std::move(analogTimes), file->GetAnalogRate());
    int32_t entry = 0;
    // Looked up first, so a name that is already listed gets no second entry.
    if (!table->FindFileEntry(name, entry)) table->AddFileEntry(name);
  }
  file->UpdateParameterGroups();
  if (segments != nullptr) *segments = std::move(list);
  return file;
}

}  // namespace

std::unique_ptr<C3DFile> ReadMvnxBytes(std::string_view text, CDataTable* table, const std::string& name,
                                       std::string& error, std::vector<CMvnSegment>* segments) {
  if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
  XmlResults results;
  const XmlNode root = XmlNode::ParseString(text, "mvnx", &results);
  return BuildMvnx(root, results, table, name, error, segments);
}

std::unique_ptr<C3DFile> ReadMvnxMotionFile(const std::string& path, CDataTable* table, const std::string& name,
                                            std::string& error, std::vector<CMvnSegment>* segments) {
  XmlResults results;
  // The file reader also takes UTF-16 files.
  const XmlNode root = XmlNode::ParseFile(path, "mvnx", &results);
  // Told apart here because BuildMvnx would report the empty root as XML that is not well formed.
  if (root.IsEmpty() && results.error == XML_ERROR_FILE_NOT_FOUND) {
    error = "the file did not open.";
    return nullptr;
  }
  return BuildMvnx(root, results, table, name, error, segments);
}

// ===================================== SIMM =====================================

std::array<double, 9> XYZAnglesToMatrix(double a, double b, double c) {
  const double ca = std::cos(a), sa = std::sin(a), cb = std::cos(b), sb = std::sin(b), cc = std::cos(c),
               sc = std::sin(c);
  // The product Rx(a) * Ry(b) * Rz(c), row by row, with angles in radians. With b = c = 0, as
  // PoseSimmModel calls it, the rows are (1, 0, 0), (0, cos a, -sin a) and (0, sin a, cos a).
  return {cb * cc,
          -cb * sc,
          sb,
          ca * sc + sa * sb * cc,
          ca * cc - sa * sb * sc,
          -sa * cb,
          sa * sc - ca * sb * cc,
          sa * cc + ca * sb * sc,
          ca * cb};
}

// Fills table.values row after row, nine values a row, so column c of row k lies at k *
// kSimmColumns + c; the functions below rely on this. A count that cannot be read, a missing
// endheader or names line, or fewer than nine names refuses the text. Damage within the rows leads
// only to warnings.
bool ParseSimmText(std::string_view text, SimmTable& table, std::string& error, std::vector<std::string>& warnings) {
  table = SimmTable();
  // Rows of another locale (decimal commas, semicolons or commas between the nine values) read whole.
  std::string owned;
  text = TextInTabsAndPoints(text, "endheader", kSimmColumns, owned);
  TextLines lines(text);
  std::string_view line;
  bool ended = false;
  while (lines.NextRaw(line)) {
    if (line.find("datacolumns") != std::string_view::npos) table.hasColumns = true;
    if (line.find("datarows") != std::string_view::npos) {
      const size_t blank = line.find_first_of(" \t");
      const std::string_view value = blank == std::string_view::npos ? std::string_view() : line.substr(blank);
      int64_t rows = 0;
      if (!kw::core::ReadHeaderCount(value, rows)) {
        error = kw::core::HeaderFieldReason("datarows", value, kw::core::HeaderKind::count) + ".";
        return false;
      }
      table.announcedRows = rows;
    }
    if (line.find("endheader") != std::string_view::npos) {
      ended = true;
      break;
    }
  }
  std::string_view names;
  // The order of the tests is the layout of the file: the names stand between two lines that are
  // read and dropped. ended comes first, so nothing more is read when the header never closed.
  if (!ended || !lines.NextRaw(line) || !lines.NextRaw(names) || !lines.NextRaw(line)) {
    error = ended ? "it ends before its column names." : "it ends before its endheader line.";
    return false;
  }
  std::vector<std::string_view> fields;
  SplitFields(names, FieldSplit::tabsAndBlanks, fields);
  if (fields.size() < static_cast<size_t>(kSimmColumns)) {
    error = "its names line holds " + std::to_string(fields.size()) + " names; nine are needed.";
    return false;
  }
  // A longer names line is accepted; names past the ninth are left out, as are cells past the
  // ninth in the rows.
  for (int c = 0; c < kSimmColumns; ++c) table.names.emplace_back(fields[static_cast<size_t>(c)]);
  // Two columns of one name are both kept: the repeat takes "<name>_2".
  for (const std::string& warning : NameRepeatsSaid(table.names, "columns")) warnings.push_back(warning + ".");
  // The rows announced are read only as far as the text has lines.
  int64_t present = 0;
  {
    std::string_view probe;
    // Counts on a copy of the reader, so lines itself stays before the first row. The count also
    // bounds the memory reserved: a header that announces 1000000 rows above 20 lines reserves
    // room for 180 values.
    TextLines count(lines);
    while (present < table.announcedRows && count.NextRaw(probe)) ++present;
  }
  table.values.reserve(static_cast<size_t>(present) * kSimmColumns);
  // Each cell by the rule for cells (the tabs around a row enclose its first and last cells): an
  // empty one, a missing mark, nan, inf, a number beyond a float and text are missing, counted; a
  // row short of its nine values lacks the last ones, or all where blanks alone cut it, said.
  SampleCells cells(text);
  for (int64_t k = 0; k < present && lines.NextRaw(line); ++k) {
    SplitRowFields(text, line, NumberFormat{}, fields);
    // A last row the end of the file cut short of its nine columns is left out.
    const bool cut = IsCutLastLine(text, line);
    if (cut) {
      const LastRow last =
          CheckLastRow(text, line, fields.size() - std::min(fields.size(), TrailingTabs(text, line)),
                       kSimmColumns, "row " + std::to_string(k + 1));
      warnings.push_back(last.warning + ".");
      if (!last.keep) break;
    }
    // A cut row that is kept has had its own warning, so it is not counted as short again; its
    // absent last values still become missing below.
    const bool short_ = !cut && fields.size() < static_cast<size_t>(kSimmColumns);
    const bool unplaced = short_ && !cells.CutAtSeparators(line, NumberFormat{});
    if (short_) cells.CountShort(line, unplaced, fields.size());
    // Adds exactly nine values whatever the row holds, which keeps the index rule of table.values
    // intact for the rows after it.
    for (size_t c = 0; c < static_cast<size_t>(kSimmColumns); ++c) {
      if (unplaced || c >= fields.size()) {
        table.values.push_back(kMissing);
      } else {
        float value = cells.Read(fields[c], line, NumberFormat{}, kMissing, kMissing);
        // The file's own missing mark is no number here either: counted.
        if (IsMissingField(fields[c]) && !TrimmedView(fields[c]).empty())
          cells.Count(kw::core::FileCell::notANumber, fields[c], line);
        table.values.push_back(value);
      }
    }
  }
  if (present < table.announcedRows)
    warnings.push_back("it announces " + std::to_string(table.announcedRows) + " rows but holds " +
                       std::to_string(present) + "; the rows present were read.");
  for (const std::string& warning : cells.Warnings("values", kSimmColumns)) warnings.push_back(warning + ".");
  return true;
}

// Turns the row order of the values into one signal a column: sample 2 of column 4 is values[2 * 9
// + 4], index 22. Without a signal table or a datacolumns line no signals are made, and the file
// carries just its frame range.
std::unique_ptr<C3DFile> MakeSimmMotionFile(const SimmTable& table, CDataTable* signals, const std::string& name) {
  std::unique_ptr<C3DFile> file = C3DFile::CreateEmpty(name, signals, 9);
  const int32_t frames = table.Frames();
  // The nine columns are ANALOG signals: the file has no point data, so POINT:USED stays 0.
  file->SetFrameRange(1, frames);
  if (signals != nullptr && table.hasColumns) {
    for (int c = 0; c < kSimmColumns; ++c) {
      auto row = std::make_unique<CRow>(name, table.names[static_cast<size_t>(c)], "", SignalTypes::ANALOG, 0);
      row->componentsStored = row->componentsUsed = 1;
      row->samples.resize(static_cast<size_t>(frames));
      for (int32_t k = 0; k < frames; ++k)
        row->samples[static_cast<size_t>(k)] = table.values[static_cast<size_t>(k) * kSimmColumns + c];
      row->rate = file->GetAnalogRate();
      row->pointRate = file->GetPointRate();
      if (signals->AddSignal(row.get())) row.release();
    }
  }
  file->UpdateParameterGroups();
  return file;
}

namespace {

// One step of a leg's chain. The steps are listed from the hip down, because each angle is added
// to the sum of those above it.
struct SimmLink {
  const char* segment;
  const char* angle;  // the coordinate added to θ
  double extra;       // degrees added to that coordinate
};

}  // namespace

// Poses the pelvis and then walks down both legs in every frame, summing the angles and moving the
// origin to the lower end of the segment just placed. A missing angle or a segment the model lacks
// ends the walk for that leg and frame, and what lies below it is not written.
void PoseSimmModel(ZIdCapDataFile& file, const SimmTable& table, const IWorkspaceLinkModel& model) {
  file.SetModelName(model.GetName());
  file.AllocateSegmentPoseBuffers(model.SegmentCount());
  // Bounded by both counts, so neither the rows of the table nor the frames of the file are
  // overrun.
  const int32_t frames = std::min(table.Frames(), file.m_FrameCount);
  // Gives -1 for an unknown name or a text without datacolumns. The lambda v below treats -1 as a
  // missing value, so an absent column simply leaves its segments unposed.
  auto column = [&](const char* name) {
    for (int c = 0; c < kSimmColumns && table.hasColumns; ++c)
      if (table.names[static_cast<size_t>(c)] == name) return c;
    return -1;
  };
  const int tx = column("leg_tx"), ty = column("leg_ty"), pelvis = column("pelvis_rotation");
  constexpr double kDegrees = 3.14159265358979323846 / 180.0;
  // The right leg comes first, matching side 0 in the hip offsets below. For the feet an ankle
  // angle of 10 turns the sum by 90 degrees.
  const SimmLink legs[2][3] = {{{"RTH", "hip_angle_r", 0.0}, {"RSK", "knee_angle_r", 0.0}, {"RFT", "ankle_angle_r", 80.0}},
                               {{"LTH", "hip_angle_l", 0.0}, {"LSK", "knee_angle_l", 0.0}, {"LFT", "ankle_angle_l", 80.0}}};
  int legColumns[2][3];
  int legSegments[2][3];
  for (int side = 0; side < 2; ++side)
    for (int j = 0; j < 3; ++j) {
      legColumns[side][j] = column(legs[side][j].angle);
      legSegments[side][j] = model.FindSegmentIndex(legs[side][j].segment);
    }
  const int pelvisSegment = model.FindSegmentIndex("RPV");

  // Stores a turn about the x axis by theta, in radians, with the origin and a residual of 0. The
  // legs ask for the transpose, which for a rotation is its inverse, the turn by -theta; the
  // pelvis is stored as computed. When either pointer is null, nothing is written for that
  // segment.
  auto write = [&](int32_t frame, int segment, const double origin[3], double theta, bool transpose) {
    float* rotation = file.GetSegmentRotation(frame, segment);
    float* position = file.GetSegmentPosition(frame, segment);
    if (rotation == nullptr || position == nullptr) return;
    const std::array<double, 9> r = XYZAnglesToMatrix(theta, 0.0, 0.0);
    for (int i = 0; i < 3; ++i)
      for (int j = 0; j < 3; ++j)
        rotation[i * 3 + j] = static_cast<float>(transpose ? r[static_cast<size_t>(j * 3 + i)] : r[static_cast<size_t>(i * 3 + j)]);
    for (int i = 0; i < 3; ++i) position[i] = static_cast<float>(origin[i]);
    file.SetSegmentResidual(frame, segment, 0.0f);
  };

  for (int32_t f = 1; f <= frames; ++f) {
    // Frames count from 1 and table rows from 0.
    const float* row = table.values.data() + static_cast<size_t>(f - 1) * kSimmColumns;
    // Leaves out untouched when it returns false, so the caller's starting zero stands.
    auto v = [&](int c, double& out) {
      if (c < 0 || row[c] == kMissing) return false;
      out = row[c];
      return true;
    };
    double legX = 0.0, legY = 0.0, pelvisAngle = 0.0;
    const bool pelvisKnown = v(tx, legX) && v(ty, legY) && v(pelvis, pelvisAngle);
    // The segment is tested apart from the values: a model without RPV still gets its legs, which
    // need only the pelvis numbers.
    if (pelvisKnown && pelvisSegment >= 0) {
      const double origin[3] = {0.0, legX, legY};
      write(f, pelvisSegment, origin, pelvisAngle * kDegrees, false);
    }
    for (int side = 0; side < 2; ++side) {
      // The hip origins are the pelvis origin plus fixed offsets, not rotated by the pelvis.
      double origin[3] = {side == 0 ? 0.071 : -0.071, legX + 0.007, legY - 0.136};
      // Each leg starts again from the pelvis angle. With pelvis 10, hip 20 and knee -5 degrees,
      // the thigh stands at 30 and the shank at 25.
      double theta = pelvisAngle * kDegrees;
      bool known = pelvisKnown;
      for (int j = 0; j < 3 && known; ++j) {
        double angle = 0.0;
        known = v(legColumns[side][j], angle);
        const int segment = legSegments[side][j];
        if (!known || segment < 0) break;  // what lies below needs this segment's angle and length
        theta += (angle + legs[side][j].extra) * kDegrees;
        write(f, segment, origin, theta, true);
        const double length = model.SegmentLength(segment);
        // The segment itself is already written; only those below it lack an origin when its
        // length is negative.
        if (length < 0.0) break;
        // Moves to the far end within the y-z plane. At theta 0 the segment hangs straight down; a
        // length of 0.4 at 30 degrees adds 0.2 to y and takes about 0.346 from z.
        origin[1] += length * std::sin(theta);
        origin[2] -= length * std::cos(theta);
      }
    }
  }
}

// Null comes back only when the text is refused. The link model is sought by the model name of
// source, not of the new file; without one the file is still returned, with its analog signals but
// no poses, and a warning says so.
std::unique_ptr<C3DFile> ReadSimmText(std::string_view text, CDataTable* table, const std::string& name,
                                      ZIdCapDataFile& source, CWorkspaceFileList& files, std::string& error,
                                      std::vector<std::string>& warnings) {
  SimmTable simm;
  if (!ParseSimmText(text, simm, error, warnings)) return nullptr;
  std::unique_ptr<C3DFile> file = MakeSimmMotionFile(simm, table, name);
  IWorkspaceLinkModel* model = files.modelList.FindWorkspaceModel(source.GetModelName());
  if (model == nullptr) {
    warnings.push_back("Could not process motion file because no linkmodel found.");
    return file;
  }
  PoseSimmModel(*file, simm, *model);
  return file;
}

std::unique_ptr<C3DFile> ReadSimmMotionFile(const std::string& path, CDataTable* table, const std::string& name,
                                            ZIdCapDataFile& source, CWorkspaceFileList& files, std::string& error,
                                            std::vector<std::string>& warnings) {
  // Holds the text that the parser's views point into. Names and values are copied into the table
  // before this returns, so the buffer can go.
  std::string bytes;
  if (!ReadFileBytes(fs::path(path), bytes, error)) return nullptr;
  return ReadSimmText(bytes, table, name, source, files, error, warnings);
}

}  // namespace kw::importers
