// Every reader the program has, taken from its own registries (the open dispatcher's routes, the
// text formats of its chain, the commands of the File Open/Import category and the other readers
// of other programs' files the command table names), given the
// hostile-but-valid files a lab meets: quoted cells, nan, inf and numbers a float cannot hold,
// text in a number column, another locale's separators and decimal commas, a byte-order mark,
// CR LF ends, a file cut inside its last number or just after a separator, a row whose first cell
// is no number, a name given again to a later channel of three (the second or the third, repeating
// the first or the second) and counts past 16 bits. Each file goes through File_Open
// or the reader's import command in a batch run of the program, its data exported as signal text;
// each gives the right data, a refusal naming the file, or missing values with a warning naming
// it, as the one rule for the readers says. A reader that joins a registry without a case here
// fails the test.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <future>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

#include "app/program_commands.h"
#include "core/scratch_folder.h"
#include "core/text_catalogue.h"
#include "importers/ascii_import.h"
#include "importers/dispatcher.h"
#include "pipeline/command_base.h"
#include "pipeline/command_catalogue.h"
#include "pipeline/command_table.h"
#include "support/as_nobody.h"
#include "kestrova_test_paths.h"

namespace {

namespace fs = std::filesystem;

std::string ReadAll(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

void WriteFile(const fs::path& path, const std::string& bytes) {
  fs::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary) << bytes;
}

// ---- The variants ----

enum class Variant {
  plain,
  quotedCell,       // the probed cell between double quotes
  allQuoted,        // every cell of every data row between double quotes
  e39,              // the probed cell 1e39 (beyond a float)
  minusE39,
  e400,             // beyond a double
  nan,
  inf,
  minusInf,
  abc,              // text in a number column
  n12abc,
  decimalComma,     // semicolons between the cells and decimal commas
  bom,              // a UTF-8 byte-order mark before the text
  crlf,             // CR LF line ends
  cutNumber,        // the file ends inside its last number
  cutAfterSeparator,  // the file ends just after a separator of its last row
  firstCellNoNumber,  // the row before the probed one begins with text
  duplicateNames,   // a file of three channels, one named as one before it (VariantInfo::repeated, repeat)
  manyRows,         // 70,000 rows
  fifo,             // a FIFO of the data file's name
};

struct VariantInfo {
  Variant variant;
  const char* name;
  const char* cell;  // the probed cell's text, for the variants that replace it
  // duplicateNames: the channel (0 first, 1 middle, 2 last) whose name the channel repeat gives again.
  size_t repeated = 0;
  size_t repeat = 0;
};

constexpr VariantInfo kVariants[] = {
    {Variant::plain, "plain", nullptr},
    {Variant::quotedCell, "quoted_cell", nullptr},
    {Variant::allQuoted, "all_quoted", nullptr},
    {Variant::e39, "1e39", "1e39"},
    {Variant::minusE39, "minus_1e39", "-1e39"},
    {Variant::e400, "1e400", "1e400"},
    {Variant::nan, "nan", "nan"},
    {Variant::inf, "inf", "inf"},
    {Variant::minusInf, "minus_inf", "-inf"},
    {Variant::abc, "abc", "abc"},
    {Variant::n12abc, "12abc", "12abc"},
    {Variant::decimalComma, "decimal_comma", nullptr},
    {Variant::bom, "bom", nullptr},
    {Variant::crlf, "crlf", nullptr},
    {Variant::cutNumber, "cut_number", nullptr},
    {Variant::cutAfterSeparator, "cut_after_separator", nullptr},
    {Variant::firstCellNoNumber, "first_cell_no_number", nullptr},
    {Variant::duplicateNames, "duplicate_names_first_middle", nullptr, 0, 1},
    {Variant::duplicateNames, "duplicate_names_middle_last", nullptr, 1, 2},
    {Variant::duplicateNames, "duplicate_names_first_last", nullptr, 0, 2},
    {Variant::manyRows, "many_rows", nullptr},
    {Variant::fifo, "fifo", nullptr},
};

constexpr size_t kManyRows = 70000;

// ---- A reader's table of numbers ----

using Names = std::vector<std::string>;

// The names joined, each after the separator.
std::string EachAfter(const std::string& separator, const Names& names) {
  std::string text;
  for (const std::string& name : names) text += separator + name;
  return text;
}

// The text made for each name (and its number, from 1), joined.
std::string ForEach(const Names& names, const std::function<std::string(const std::string& name, size_t n)>& make) {
  std::string text;
  for (size_t k = 0; k < names.size(); ++k) text += make(names[k], k + 1);
  return text;
}

// The text of a reader's file as a head, rows of cells and a tail; the probed cell is the last cell
// of row probeRow, which belongs to the probed signal.
struct Table {
  // The text before the rows for a file of `rows` rows whose channels the names name, as the file
  // writes them (the first and probed ones; three, the middle one between them, where a name is
  // repeated); trial is the path of the trial the rows go into (none for a file opened itself).
  std::function<std::string(size_t rows, const Names& names, const std::string& trial)> head;
  // The channels' names as the file writes them: first, middle (in files of three) and probed.
  std::vector<std::string> fileNames;
  // The cells of a channel in a row (its last ones those of the probed channel); a file of three
  // channels has the middle one's before them, the probed channel's values moved on. 0: the
  // channels before the probed one stand in the head.
  size_t channelCells = 1;
  // The row's cells joined (separator between cells, as the variant writes them); empty: joined by it.
  std::function<std::string(const std::vector<std::string>& cells, const std::string& separator)> join;
  // The cells of row i (from 0), numbers written with decimal points.
  std::function<std::vector<std::string>(size_t i)> row;
  std::string separator = "\t";
  std::string tail;  // after the rows
  size_t rows = 12;
  size_t probeRow = 6;
  // The value exported for the probed cell of row i.
  std::function<double(size_t i)> expected;
  // How the rows reach the program: the data file's name for a variant's base name, the trial's
  // frames for a file of `rows` rows (0: no trial, the file is opened itself) and the script that
  // imports it (the data file's path given).
  std::string extension = ".txt";
  std::function<size_t(size_t rows)> trialFrames;
  std::function<std::string(const std::string& dataPath)> import;
  // The signal exported: its type, its first channel's name, the probed channel's name, folder
  // and component (0 X ...). The exported frame of row i.
  std::string type;
  std::string firstName;
  std::string probeName;
  std::string middleName;  // the middle channel's, in files of three
  std::string folder = "ORIGINAL";
  // The folder for a data file's path (the signals of a GCD file live in a folder of its name).
  std::function<std::string(const std::string& dataPath)> folderOf;
  std::string namePrefix;  // "GLOBAL::" for signals of no trial
  // A file opened itself whose signals belong to no trial: a trial is open beside it, so that the
  // export has a selected file.
  bool besideATrial = false;
  size_t component = 0;
  std::function<size_t(size_t i)> frameOfRow = [](size_t i) { return i + 1; };
  // Whether the first cell of a row is a value the reader keeps (not a frame number or a time it
  // passes over): a row that begins with text is then said in a warning.
  bool firstCellIsValue = true;
  // The first cell of a row (from 0) that holds a value the reader keeps; cells after it hold
  // values too (valueCount of them, 0: all), but for a "|" between two insoles.
  size_t firstValue = 0;
  size_t valueCount = 0;
  // The values of a row are one item's pose: a cell of no number makes the item missing in its
  // frame, every signal of it.
  bool rowIsOneItem = false;
  // The format writes a missing value as an empty cell (a gap of a marker): an empty cell is
  // missing without a word.
  bool emptyIsGap = false;
  // The file holds that many rows whatever a test asks.
  bool rowsFixed = false;
  // Why an empty first cell is no cell of the row, where the format's rows are cut once trimmed.
  std::string emptyFirstCell;
  // Lines every run of the table gives (the setting of the test, not the file's), left aside.
  std::vector<std::string> tolerated;
  // Variants the format cannot take, with the reason.
  std::map<Variant, std::string> notApplicable;
};

// A reader's file that is no plain table (a structured text or a binary file): its seed with the
// probed number written where "@" stands (a text), the files beside it and how it is read. Its
// variants are the number's (every form a cell may take) and the file's own (a byte-order mark,
// CR LF ends, a cut before its end), checked on the log: a whole file reads without a word, a
// hostile one is refused naming the file or read with a warning naming it.
struct Document {
  std::string extension;
  std::string text;
  std::string value;    // written at "@" in the whole file
  bool binary = false;  // a binary file: its variants are the cuts alone
  // Files beside the data file (a name of the folder, the bytes).
  std::vector<std::pair<std::string, std::string>> companions;
  // The trial it goes into (frames at 100 Hz; 0 for none) and the script that reads it (empty:
  // File_Open of the file); the data file's and the trial's paths given.
  size_t trialFrames = 0;
  bool trialAnalog = false;  // the trial has analog channels of its own
  std::function<std::string(const std::string& data, const std::string& trial)> script;
  // Variants the format cannot take, with the reason.
  std::map<std::string, std::string> notApplicable;
  // Lines every run of the case gives (the setting of the test, not the file's), left aside.
  std::vector<std::string> tolerated;
  // The seed is a file the program writes itself: "trial", "trial with analog" or "workspace".
  std::string written;
  // The texts with a name of its items or columns given twice ("@" the probed value), where the
  // format names them, by the places of the name and its repeat ("first_middle", "middle_last",
  // "first_last"): both are kept, the repeat renamed, said in a warning naming the file.
  std::map<std::string, std::string> duplicateNames;
};

struct ReaderCase {
  std::string id;  // the registry's name of the reader
  std::string exemption;  // why no file of numbers is given (a reader of no outside numbers)
  Table table;
  std::optional<Document> document;
  // A document's rows as a table, for the cells placed wherever they stand.
  std::optional<Table> cells = std::nullopt;
};

std::string Quoted(const std::string& cell) { return "\"" + cell + "\""; }

std::string WithDecimalCommas(std::string cell) {
  std::replace(cell.begin(), cell.end(), '.', ',');
  return cell;
}

std::string Fixed(double value, int decimals = 2) {
  char text[64];
  std::snprintf(text, sizeof text, "%.*f", decimals, value);
  return text;
}

// One cell of a file written as another text: the file's rows, the row and cell (from 0) and the text.
struct Placed {
  size_t rows = 0;
  size_t row = 0;
  size_t column = 0;
  std::optional<std::string> cell;  // none: the plain file of that many rows
  bool cut = false;                 // the row ends before the cell
};

// The channels' names a file of the variant writes: the first and probed ones, or all three with
// the repeat named as the channel it repeats.
std::vector<std::string> FileNames(const Table& t, const VariantInfo& v) {
  if (t.fileNames.size() < 3) return t.fileNames;
  if (v.variant != Variant::duplicateNames) return {t.fileNames[0], t.fileNames[2]};
  std::vector<std::string> names = t.fileNames;
  names[v.repeat] = names[v.repeated];
  return names;
}

// The names the program gives those channels: a repeat's is the name it repeats, numbered.
std::vector<std::string> ExportedNames(const Table& t, const VariantInfo& v) {
  std::vector<std::string> names = {t.namePrefix + t.firstName, t.namePrefix + t.middleName, t.namePrefix + t.probeName};
  if (v.variant != Variant::duplicateNames) return {names[0], names[2]};
  names[v.repeat] = names[v.repeated] + "_2";
  return names;
}

// A cell of the middle channel: the probed channel's, its number 50 more (with as many decimals).
std::string MiddleCell(const std::string& cell) {
  char* end = nullptr;
  const double value = std::strtod(cell.c_str(), &end);
  if (end == cell.c_str() || *end != '\0') return cell;
  const size_t point = cell.find('.');
  return Fixed(value + 50.0, point == std::string::npos ? 0 : static_cast<int>(cell.size() - point - 1));
}

// The file of a variant (with the one cell placed, when given).
std::string VariantText(const Table& t, const VariantInfo& v, const std::string& trial,
                        const Placed* placed = nullptr) {
  const size_t rows = placed != nullptr ? placed->rows : v.variant == Variant::manyRows ? kManyRows : t.rows;
  const std::vector<std::string> names = FileNames(t, v);
  const bool middleInRows = names.size() == 3 && t.channelCells > 0;
  std::string head = t.head(rows, names, trial);
  std::string separator = t.separator;
  if (v.variant == Variant::decimalComma) {
    // Tabs become semicolons; lines of numbers in the head are written as the rows are.
    std::string written;
    std::istringstream lines(head);
    for (std::string line; std::getline(lines, line);) {
      if (!line.empty() && (std::isdigit(static_cast<unsigned char>(line[0])) || line[0] == '-')) {
        std::replace(line.begin(), line.end(), '.', ',');
        std::replace(line.begin(), line.end(), ' ', ';');
      }
      written += line + "\n";
    }
    head = written;
    std::replace(head.begin(), head.end(), '\t', ';');
    separator = ";";
  }
  std::string text = head;
  for (size_t i = 0; i < rows; ++i) {
    std::vector<std::string> cells = t.row(i);
    if (middleInRows) {
      const auto probed = cells.end() - static_cast<std::ptrdiff_t>(t.channelCells);
      std::vector<std::string> middle(probed, cells.end());
      for (std::string& cell : middle) cell = MiddleCell(cell);
      cells.insert(probed, middle.begin(), middle.end());
    }
    if (i == t.probeRow && v.cell != nullptr) cells.back() = v.cell;
    if (i == t.probeRow && v.variant == Variant::quotedCell) cells.back() = Quoted(cells.back());
    if (i + 1 == t.probeRow && v.variant == Variant::firstCellNoNumber) cells.front() = "abc";
    if (placed != nullptr && placed->cell && i == placed->row) {
      cells.at(placed->column) = *placed->cell;
      if (placed->cut) cells.resize(placed->column);
    }
    for (size_t c = 0; c < cells.size(); ++c) {
      if (v.variant == Variant::decimalComma) cells[c] = WithDecimalCommas(cells[c]);
      if (v.variant == Variant::allQuoted && cells[c] != "|") cells[c] = Quoted(cells[c]);
      if (!t.join) text += (c == 0 ? "" : separator) + cells[c];
    }
    if (t.join) text += t.join(cells, separator);
    const bool last = i + 1 == rows;
    if (last && v.variant == Variant::cutNumber) {
      text.pop_back();  // "125.25" ends as "125.2"
    } else if (last && v.variant == Variant::cutAfterSeparator) {
      text.resize(text.size() - cells.back().size());
    } else {
      text += "\n";
    }
  }
  if (v.variant != Variant::cutNumber && v.variant != Variant::cutAfterSeparator) text += t.tail;
  if (v.variant == Variant::crlf) {
    std::string crlf;
    for (char c : text) crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
    text = crlf;
  }
  if (v.variant == Variant::bom) text = "\xEF\xBB\xBF" + text;
  return text;
}

// ---- The signal text the program exports ----

// The columns of an exported table: (name, component) of each, by the header rows (file, name,
// type, folder, component), and the rows by their ITEM.
struct Exported {
  std::vector<std::string> names;
  std::vector<std::string> components;
  std::map<long, std::vector<std::string>> rows;

  static Exported Of(const std::string& text) {
    Exported e;
    std::istringstream lines(text);
    std::string line;
    for (int n = 0; std::getline(lines, line); ++n) {
      if (!line.empty() && line.back() == '\r') line.pop_back();
      std::vector<std::string> cells;
      std::stringstream cellsOf(line);
      for (std::string cell; std::getline(cellsOf, cell, '\t');) cells.push_back(cell);
      if (n == 1) e.names = cells;
      if (n == 4) e.components = cells;
      if (n < 5 || cells.empty()) continue;
      char* end = nullptr;
      const long item = std::strtol(cells[0].c_str(), &end, 10);
      if (end != cells[0].c_str()) e.rows[item] = cells;
    }
    return e;
  }
  // The column of a signal's component: the component-th column that names it.
  int Column(const std::string& name, size_t component) const {
    size_t seen = 0;
    for (size_t i = 1; i < names.size(); ++i)
      if (names[i] == name && seen++ == component) return static_cast<int>(i);
    return -1;
  }
  bool Has(const std::string& name) const { return Column(name, 0) >= 0; }
  // The cell of the frame; nullopt when the frame or column is not there, "" for a missing value.
  std::optional<std::string> Cell(const std::string& name, size_t component, size_t frame) const {
    const int column = Column(name, component);
    const auto row = rows.find(static_cast<long>(frame));
    if (column < 0 || row == rows.end()) return std::nullopt;
    return static_cast<size_t>(column) < row->second.size() ? row->second[static_cast<size_t>(column)] : std::string();
  }
};

bool IsMissingText(const std::string& cell) {
  return cell.empty() || cell == "NODATA" || cell.rfind("-999999", 0) == 0;
}

// ---- Running the program ----

struct Outcome {
  int status = -1;
  std::string log;
  Exported exported;
};

class ProgramRuns {
 public:
  explicit ProgramRuns(const fs::path& home) : home_(home) { fs::create_directories(home / "config/Kestrova"); }
  // The program run in folder with the arguments; its exit status and output.
  Outcome Run(const fs::path& folder, const std::string& arguments, const fs::path& exported = {}) const {
    const fs::path log = folder / "run.log";
    const std::string command = "cd '" + folder.string() + "' && env -u DISPLAY -u WAYLAND_DISPLAY HOME='" + home_.string() +
                                "' XDG_CONFIG_HOME='" + home_.string() + "/config' XDG_DATA_HOME='" + home_.string() +
                                "/data' ASAN_OPTIONS=detect_leaks=0 timeout 120 '" + std::string(KESTROVA_PROGRAM) +
                                "' " + arguments + " > '" + log.string() + "' 2>&1";
    const int raw = std::system(command.c_str());
    Outcome outcome;
    outcome.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    outcome.log = ReadAll(log);
    if (!exported.empty()) outcome.exported = Exported::Of(ReadAll(exported));
    return outcome;
  }
  // A workspace holding the trial of 12 frames, saved by the program.
  fs::path Workspace() {
    const fs::path trial = Trial(12);
    const std::lock_guard<std::mutex> lock(mutex_);
    const fs::path workspace = home_ / "workspace.kwo";
    if (fs::exists(workspace)) return workspace;
    const fs::path place = home_ / "making_workspace";
    WriteFile(place / "save.kss", "File_Save_As\n/FILE_NAME=" + workspace.string() + "\n;\n");
    const Outcome made = Run(place, "'" + trial.string() + "' -s save.kss --batch");
    EXPECT_EQ(made.status, 0) << made.log;
    return workspace;
  }
  // A trial of one marker at 100 Hz with the frames (and two analog channels at the same rate),
  // written by the program from a TRC (and ANC) of its own.
  fs::path Trial(size_t frames, bool analog = false) {
    const std::lock_guard<std::mutex> lock(mutex_);
    const std::string name = "trial_" + std::to_string(frames) + (analog ? "_analog" : "");
    const fs::path trial = home_ / (name + ".c3d");
    if (fs::exists(trial)) return trial;
    std::string trc = "PathFileType\t4\t(X/Y/Z)\tt.trc\nDataRate\tCameraRate\tNumFrames\tNumMarkers\tUnits\tOrigDataRate\t"
                      "OrigDataStartFrame\tOrigNumFrames\n100\t100\t" + std::to_string(frames) + "\t1\tmm\t100\t1\t" +
                      std::to_string(frames) + "\nFrame#\tTime\tT1\t\t\n\t\tX1\tY1\tZ1\n\n";
    for (size_t f = 0; f < frames; ++f) trc += std::to_string(f + 1) + "\t" + Fixed(f * 0.01) + "\t1\t2\t3\n";
    const fs::path place = home_ / ("making_" + name);
    WriteFile(place / "t.trc", trc);
    if (analog) {
      std::string anc = "File_Type:\t1.00\nBoard_Type:\tx\nTrial_Name:\tt\tDuration(Sec.):\t" + Fixed((frames - 1) * 0.01, 3) +
                        "\t#Channels:\t2\nName\tA1\tA2\nRate\t100\t100\nRange\t10\t10\n";
      for (size_t f = 0; f < frames; ++f) anc += Fixed(f * 0.01, 3) + "\t1\t2\n";
      WriteFile(place / "t.anc", anc);
    }
    WriteFile(place / "save.kss", "Export_C3DFile\n/OLD_FILE_NAME=*t.trc\n/NEW_FILE_NAME=" + trial.string() + "\n;\n");
    const Outcome made = Run(place, "t.trc -s save.kss --batch");
    EXPECT_EQ(made.status, 0) << made.log;
    return trial;
  }

 private:
  fs::path home_;
  std::mutex mutex_;
};

// ---- Judging a run ----

// Lines of the log that begin (after tabs) with the word and name the file.
bool LogSays(const std::string& log, const std::string& word, const std::string& file, const std::string& part = {}) {
  std::istringstream lines(log);
  for (std::string line; std::getline(lines, line);) {
    const size_t at = line.find_first_not_of('\t');
    if (at == std::string::npos || line.compare(at, word.size(), word) != 0) continue;
    if (line.find(file) != std::string::npos && (part.empty() || line.find(part) != std::string::npos)) return true;
  }
  return false;
}

bool HasLineWith(const std::string& log, const std::string& word) {
  std::istringstream lines(log);
  for (std::string line; std::getline(lines, line);)
    if (line.find(word) != std::string::npos) return true;
  return false;
}

// Whether an Error! or Warning! line names the file and the system's reason for a FIFO.
bool SaysFifo(const std::string& log, const std::string& file) {
  return LogSays(log, "Error!", file, "FIFO") || LogSays(log, "Warning!", file, "FIFO");
}

// Lines whose words users and stored logs know, which name no file: the line after each names it.
const std::set<std::string>& VerbatimUnnamedLines() {
  static const std::set<std::string> lines = {"Warning! Command aborted. There was no analog data in the file.",
                                              "Error! MP file is not a valid Vicon .mp file"};
  return lines;
}

// The first Error! or Warning! line the reading gives that does not name the file ("" when each
// does): a line about a file's content names the file. The lines after the export's own start are
// the export's.
std::string UnnamedLine(const std::string& log, const std::string& file) {
  std::vector<std::string> flagged;
  std::istringstream lines(log);
  for (std::string line; std::getline(lines, line);) {
    if (line.rfind("Export_Data_To_Ascii_File", 0) == 0) break;
    const size_t at = line.find_first_not_of('\t');
    if (at == std::string::npos) continue;
    if (line.compare(at, 6, "Error!") == 0 || line.compare(at, 8, "Warning!") == 0) flagged.push_back(line.substr(at));
  }
  for (size_t i = 0; i < flagged.size(); ++i) {
    if (flagged[i].find(file) != std::string::npos) continue;
    const bool namedNext = i + 1 < flagged.size() && flagged[i + 1].find(file) != std::string::npos;
    if (!(VerbatimUnnamedLines().count(flagged[i]) && namedNext)) return flagged[i];
  }
  return {};
}

// Why the outcome breaks the rule for the variant; empty when it keeps it.
std::string Judge(const Table& t, const VariantInfo& v, const std::string& dataName, const Outcome& o) {
  const bool refused = LogSays(o.log, "Error!", dataName);
  const bool warned = LogSays(o.log, "Warning!", dataName);
  const bool anyError = HasLineWith(o.log, "Error!");
  const bool anyWarning = HasLineWith(o.log, "Warning!");
  const size_t probeRow = v.variant == Variant::manyRows ? kManyRows - 2 : t.probeRow;
  const std::vector<std::string> channels = ExportedNames(t, v);
  const std::string& probe = channels.back();
  const std::optional<std::string> cell = o.exported.Cell(probe, t.component, t.frameOfRow(probeRow));
  auto right = [&](const std::string& text) {
    char* end = nullptr;
    const double value = std::strtod(text.c_str(), &end);
    const double expected = t.expected(probeRow);
    return end != text.c_str() && std::fabs(value - expected) <= 1e-4 * std::max(1.0, std::fabs(expected));
  };
  const std::string got = cell ? "\"" + *cell + "\"" : std::string("no cell");
  const std::string seen = " (exit " + std::to_string(o.status) + ", probed cell " + got + ")";
  if (o.status != 0 && o.status != 1) return "the run ended with exit " + std::to_string(o.status) + seen;
  if (v.variant == Variant::fifo) return SaysFifo(o.log, dataName) ? std::string() : "no word of the FIFO's reason" + seen;
  if (anyError && !refused) return "an Error! line that does not name " + dataName + seen;
  if (const std::string line = UnnamedLine(o.log, dataName); !line.empty())
    return "a line that does not name " + dataName + ": " + line + seen;
  switch (v.variant) {
    case Variant::plain:
    case Variant::quotedCell:
    case Variant::allQuoted:
    case Variant::bom:
    case Variant::crlf:
      if (anyError || anyWarning) return "an Error! or Warning! line for a whole, valid file" + seen;
      if (!cell || !right(*cell)) return "not the value written" + seen;
      return {};
    case Variant::decimalComma:
      if (refused) return {};
      if (!cell || !right(*cell)) return "neither the value written nor a refusal naming the file" + seen;
      return {};
    case Variant::manyRows:
      if (anyError || anyWarning) return "an Error! or Warning! line for a whole, valid file of 70,000 rows" + seen;
      if (!cell || !right(*cell)) return "not the value of row 69,999" + seen;
      return {};
    case Variant::duplicateNames: {
      // Three channels, two of one name: each kept under a name of its own, with its own values.
      if (anyError) return "a refusal of three channels, two of one name" + seen;
      std::vector<double> values;
      for (const std::string& name : channels) {
        const std::optional<std::string> own = o.exported.Cell(name, t.component, t.frameOfRow(probeRow));
        if (!own || IsMissingText(*own)) return "of three channels, two of one name, " + name + " is gone or empty" + seen;
        values.push_back(std::strtod(own->c_str(), nullptr));
      }
      for (size_t a = 0; a < values.size(); ++a)
        for (size_t b = a + 1; b < values.size(); ++b)
          if (values[a] == values[b])
            return "of three channels, two of one name, " + channels[a] + " and " + channels[b] + " hold one value" + seen;
      if (!right(*cell)) return "of three channels, two of one name, the last is not " + probe + seen;
      if (!LogSays(o.log, "Warning!", dataName, "_2"))
        return "a repeated name is numbered without a warning naming the file and the new name" + seen;
      return {};
    }
    case Variant::cutNumber:
    case Variant::cutAfterSeparator: {
      if (refused) return {};
      if (!LogSays(o.log, "Warning!", dataName, "left out")) return "no warning naming the file that its cut last row is left out" + seen;
      const std::optional<std::string> last =
          o.exported.Cell(t.namePrefix + t.probeName, t.component, t.frameOfRow(t.rows - 1));
      if (last && !IsMissingText(*last) && right(*last) == false && std::strtod(last->c_str(), nullptr) != 0.0)
        return "the cut last row kept (its last value " + *last + ")" + seen;
      return {};
    }
    case Variant::firstCellNoNumber:
      if (refused) return {};
      if (!cell || !right(*cell)) return "the row after a row that begins with text moved, or was lost" + seen;
      if (t.firstCellIsValue && !warned) return "no warning naming the file of the row that begins with text" + seen;
      return {};
    default:  // a cell that holds no number the stored precision can hold
      if (refused) return {};
      if (!cell) return "the probed row is gone, without a refusal" + seen;
      if (!IsMissingText(*cell)) return "the value is kept as a number" + seen;
      if (!warned) return "a missing value without a warning naming the file" + seen;
      return {};
  }
}

// The Error! and Warning! lines of a log, each indented on a line of its own, for a failure's text.
std::string ErrorAndWarningLines(const std::string& log) {
  std::string lines;
  std::istringstream in(log);
  for (std::string line; std::getline(in, line);)
    if (line.find("Error!") != std::string::npos || line.find("Warning!") != std::string::npos)
      lines += "\n      " + line.substr(0, 300);
  return lines;
}

// run(i) for each i below count, eight runs at a time.
void EightAtATime(size_t count, const std::function<void(size_t)>& run) {
  std::vector<std::future<void>> workers;
  std::atomic<size_t> next{0};
  for (int w = 0; w < 8; ++w)
    workers.push_back(std::async(std::launch::async, [&] {
      for (size_t i = next++; i < count; i = next++) run(i);
    }));
  for (auto& w : workers) w.get();
}

// Each job's failure added, named by name(job); answers how many failed.
template <typename Job, typename Name>
size_t AddFailures(const std::vector<Job>& jobs, Name name) {
  size_t failed = 0;
  for (const Job& job : jobs) {
    if (job.failure.empty()) continue;
    ++failed;
    ADD_FAILURE() << name(job) << ": " << job.failure;
  }
  return failed;
}

// How a reader's file of one base name reaches the program: the data file's name, the arguments
// (the trial it goes into, copied into the folder as <base>.c3d) and the script that reads it
// (File_Open, or the reader's import); the files beside it are written.
struct ReaderRun {
  std::string dataName;
  std::string arguments;
  std::string script;
  fs::path trial;
};

// A table's file of `rows` rows: read into a trial of the frames its rows give, or opened itself
// (beside a trial of 12 frames when its signals belong to none).
ReaderRun PrepareReaderRun(const Table& t, ProgramRuns& runs, const fs::path& folder, const std::string& base,
                           size_t rows) {
  ReaderRun run;
  run.trial = folder / (base + ".c3d");
  run.dataName = base + t.extension;
  const std::string data = (folder / run.dataName).string();
  if (t.trialFrames) {
    fs::copy_file(runs.Trial(t.trialFrames(rows)), run.trial);
    run.arguments = "'" + run.trial.string() + "' ";
    run.script = t.import(data);
    return run;
  }
  if (t.besideATrial) {
    fs::copy_file(runs.Trial(12), run.trial);
    run.arguments = "'" + run.trial.string() + "' ";
  }
  run.script = "File_Open\n/FILE_NAME=" + data + "\n;\n";
  return run;
}

// A reader's file: its document (a name that must begin with its format's mark, "c#" or "V1#",
// keeps it first), or its table of the table's own rows.
ReaderRun PrepareReaderRun(const ReaderCase& c, ProgramRuns& runs, const fs::path& folder, const std::string& base) {
  if (!c.document) return PrepareReaderRun(c.table, runs, folder, base, c.table.rows);
  ReaderRun run;
  run.trial = folder / (base + ".c3d");
  const Document& d = *c.document;
  const size_t mark = d.extension.find('#');
  run.dataName = mark != std::string::npos ? d.extension.substr(0, mark + 1) + base + d.extension.substr(mark + 1)
                                           : base + d.extension;
  for (const auto& [companion, bytes] : d.companions) WriteFile(folder / companion, bytes);
  if (d.trialFrames > 0) {
    fs::copy_file(runs.Trial(d.trialFrames, d.trialAnalog), run.trial);
    run.arguments = "'" + run.trial.string() + "' ";
  }
  run.script = d.script ? d.script((folder / run.dataName).string(), run.trial.string())
                        : "File_Open\n/FILE_NAME=" + (folder / run.dataName).string() + "\n;\n";
  return run;
}

// The outcome without the lines every run of a case gives (the setting of the test, not the
// file's): a run refused by them alone ended well.
void LeaveOut(Outcome& o, const std::vector<std::string>& tolerated) {
  if (tolerated.empty()) return;
  std::string kept;
  std::istringstream lines(o.log);
  for (std::string line; std::getline(lines, line);) {
    bool setting = false;
    for (const std::string& t : tolerated) setting = setting || line.find(t) != std::string::npos;
    if (!setting) kept += line + "\n";
  }
  o.log = kept;
  if (o.status == 1 && !HasLineWith(o.log, "Error!")) o.status = 0;
}

// ---- The cases ----

// Two markers' coordinates of row i in mm (M2's Z the probed one), after the cells given.
std::vector<std::string> MarkerCells(size_t i, std::vector<std::string> cells = {}) {
  for (int c = 0; c < 6; ++c) cells.push_back(Fixed(100.0 + 10.0 * i + c + 0.25));
  return cells;
}

// The two markers of MarkerCells, M1 and M2, as a table exports them (in m).
void ProbeMarkers(Table& t) {
  t.expected = [](size_t i) { return (100.0 + 10.0 * i + 5 + 0.25) / 1000.0; };
  t.type = "TARGET";
  t.firstName = "M1";
  t.probeName = "M2";
  t.component = 2;
}

// A TRC of two markers M1, M2 at 100 Hz.
Table TrcTable() {
  Table t;
  t.extension = ".trc";
  t.head = [](size_t rows, const Names& names, const std::string&) {
    return "PathFileType\t4\t(X/Y/Z)\tv.trc\nDataRate\tCameraRate\tNumFrames\tNumMarkers\tUnits\tOrigDataRate\t"
           "OrigDataStartFrame\tOrigNumFrames\n100\t100\t" + std::to_string(rows) + "\t" + std::to_string(names.size()) +
           "\tmm\t100\t1\t" + std::to_string(rows) + "\nFrame#\tTime" +
           ForEach(names, [](const std::string& name, size_t) { return "\t" + name + "\t\t"; }) + "\t\n\t" +
           ForEach(names, [](const std::string&, size_t n) {
             const std::string k = std::to_string(n);
             return "\tX" + k + "\tY" + k + "\tZ" + k;
           }) +
           "\n\n";
  };
  t.fileNames = {"M1", "M3", "M2"};
  t.middleName = "M3";
  t.channelCells = 3;
  t.row = [](size_t i) { return MarkerCells(i, {std::to_string(i + 1), Fixed(i * 0.01)}); };
  ProbeMarkers(t);
  t.firstCellIsValue = false;  // the frame number
  t.firstValue = 2;
  t.emptyIsGap = true;
  return t;
}

// The commands' analog tables: rows of a time and two channels at 100 Hz, into a trial of as many
// frames as the file has rows.
Table AnalogTable(const std::string& extension, const std::string& command,
                  std::function<std::string(size_t rows, const Names& names, const std::string&)> head, std::string first,
                  std::string probe,
                  bool timeColumn = true) {
  Table t;
  t.extension = extension;
  t.head = std::move(head);
  t.row = [timeColumn](size_t i) {
    std::vector<std::string> cells;
    if (timeColumn) cells.push_back(Fixed(i * 0.01));
    cells.push_back(Fixed(10.0 + i + 0.25));
    cells.push_back(Fixed(100.0 + i + 0.25));
    return cells;
  };
  t.expected = [](size_t i) { return 100.0 + i + 0.25; };
  t.trialFrames = [](size_t rows) { return rows; };
  t.import = [command](const std::string&) { return command + "\n;\n"; };
  t.firstCellIsValue = !timeColumn;
  t.firstValue = timeColumn ? 1 : 0;
  t.type = "ANALOG";
  t.firstName = std::move(first);
  t.probeName = std::move(probe);
  return t;
}

// The Delsys reader's second layout, a header block of CHANNEL entries.
const char* const kDelsysHeaderBlock = "command:Import_Analog_Signals_From_Delsys_Ascii_File with a header block";

std::vector<ReaderCase> Cases() {
  std::vector<ReaderCase> cases;
  cases.push_back({"text:TRC", "", TrcTable(), std::nullopt});
  {
    Table t;
    t.extension = ".anc";
    t.head = [](size_t rows, const Names& names, const std::string&) {
      const std::string count = std::to_string(names.size());
      return "File_Type:\t1.00\tGeneration#:\t1.00\tChannels:\t" + count +
             "\nBoard_Type:\tNational\tPolarity:\tBipolar\nTrial_Name:\tv\tDuration(Sec.):\t" +
             Fixed((rows - 1) * 0.01, 3) + "\t#Channels:\t" + count +
             "\nBitDepth:\t16\tPreciseRate:\t100.000\n\n\nName" + EachAfter("\t", names) + "\nRate" +
             EachAfter("\t", Names(names.size(), "100")) + "\nRange" + EachAfter("\t", Names(names.size(), "10000")) + "\n";
    };
    t.fileNames = {"F1", "F3", "F2"};
    t.middleName = "F3";
    t.row = [](size_t i) {
      return std::vector<std::string>{Fixed(i * 0.01, 3), std::to_string(10 + i), std::to_string(1000 + 7 * i)};
    };
    t.expected = [](size_t i) { return 1000.0 + 7.0 * i; };
    t.type = "ANALOG";
    t.firstName = "F1";
    t.probeName = "F2";
    t.firstCellIsValue = false;  // the sample time
    t.firstValue = 1;
    cases.push_back({"text:ANC", "", t, std::nullopt});
  }
  {
    Table t;
    t.extension = ".tsv";
    t.head = [](size_t rows, const Names& names, const std::string&) {
      return "NO_OF_FRAMES\t" + std::to_string(rows) + "\nNO_OF_CAMERAS\t4\nNO_OF_MARKERS\t" + std::to_string(names.size()) +
             "\nFREQUENCY\t100\nNO_OF_ANALOG\t0\nANALOG_FREQUENCY\t0\nDESCRIPTION\t--\nTIME_STAMP\t2020-01-01\n"
             "DATA_INCLUDED\t3D\nMARKER_NAMES" + EachAfter("\t", names) + "\n";
    };
    t.row = [](size_t i) { return MarkerCells(i); };
    ProbeMarkers(t);
    t.fileNames = {"M1", "M3", "M2"};
    t.middleName = "M3";
    t.channelCells = 3;
    cases.push_back({"text:marker TSV", "", t, std::nullopt});
  }
  cases.push_back({"command:Import_Analog_Signals_From_Amti_Ascii_File", "",
                   AnalogTable("_a.txt", "Import_Analog_Signals_From_Amti_Ascii_File\n/FREQUENCY=100",
                               [](size_t, const Names&, const std::string&) { return std::string(); }, "A002", "A003")});
  cases.back().table.notApplicable[Variant::duplicateNames] = "its channels have no names (A001, A002 ...)";
  cases.back().table.firstValue = 0;  // its first column is channel A001
  // The same rows with commas between their fields, as the plate's software writes them.
  cases.push_back(cases.back());
  cases.back().id += " with commas";
  cases.back().table.separator = ",";
  cases.push_back(
      {"command:Import_Analog_Signals_From_ADInstruments_Chart_Ascii_File", "",
       AnalogTable("_a.txt", "Import_Analog_Signals_From_ADInstruments_Chart_Ascii_File",
                   [](size_t, const Names&, const std::string&) {
                     return std::string("Interval=10 ms\nDateTime=x\nTimeFormat=y\nRange=1\t1\n");
                   },
                   "A_1", "A_2")});
  cases.back().table.notApplicable[Variant::duplicateNames] = "its channels have no names (A_1, A_2)";
  cases.push_back(
      {"command:Import_Analog_Signals_From_DASYLab_Ascii_File", "",
       AnalogTable(".asc", "Import_Analog_Signals_From_DASYLab_Ascii_File",
                   [](size_t, const Names& names, const std::string&) {
                     return "DASYLab\nDELTA : 0.01\nNUMBER OF CHANNELS : " + std::to_string(names.size()) +
                            "\nElapsed Time [s]" + ForEach(names, [](const std::string& name, size_t n) {
                              return "\t" + name + (n == 1 ? " [V]" : " [N]");
                            }) + "\n";
                   },
                   "EMG", "Force")});
  cases.back().table.fileNames = {"EMG", "Torque", "Force"};
  cases.back().table.middleName = "Torque";
  cases.push_back(
      {"command:Import_Analog_Signals_From_Delsys_Ascii_File", "",
       AnalogTable(".csv", "Import_Analog_Signals_From_Delsys_Ascii_File",
                   [](size_t rows, const Names& names, const std::string&) {
                     const std::string points = std::to_string(rows);
                     return ForEach(names,
                                    [&points](const std::string& name, size_t n) {
                                      return "Label: " + name + ": Sensor " + std::to_string(n) +
                                             "->Sampling frequency: 100 Number of points: " + points +
                                             " start: 0 Unit: V Domain Unit: s\n";
                                    }) +
                            "X[s]" + EachAfter(",", names) + "\n";
                   },
                   "EMG1", "EMG2")});
  cases.back().table.fileNames = {"EMG1", "EMG3", "EMG2"};
  cases.back().table.middleName = "EMG3";
  cases.back().table.separator = ",";
  // The same export with a header block of CHANNEL entries.
  cases.push_back(
      {kDelsysHeaderBlock, "",
       AnalogTable(".csv", "Import_Analog_Signals_From_Delsys_Ascii_File",
                   [](size_t, const Names& names, const std::string&) {
                     return "FILE ID: 1\nEMGworks 4.0\nSAMPLING FREQUENCY: 100\nNUMBER OF CHANNELS: " +
                            std::to_string(names.size()) + "\n" +
                            ForEach(names,
                                    [](const std::string& name, size_t n) {
                                      return "CHANNEL " + std::to_string(n) + "\nLABEL: " + name +
                                             "\nUNIT: V\nSYSTEM GAIN: 1\n";
                                    }) +
                            "X[s]" + EachAfter(",", names) + "\n";
                   },
                   "EMG1", "EMG2")});
  cases.back().table.fileNames = {"EMG1", "EMG3", "EMG2"};
  cases.back().table.middleName = "EMG3";
  cases.back().table.separator = ",";
  {
    Table t = AnalogTable("_a.txt", "", [](size_t, const Names&, const std::string&) { return std::string(); }, "D001", "D002", false);
    t.import = [](const std::string& data) {
      return "Import_Derived_Signals_From_Ascii_File\n/FILENAME_TEXT=" + fs::path(data).parent_path().string() +
             "/*_a.txt\n/RESULT_FOLDER=PROCESSED\n;\n";
    };
    t.type = "DERIVED";
    t.folder = "PROCESSED";
    t.notApplicable[Variant::duplicateNames] = "its columns have no names (D001, D002 ...)";
    cases.push_back({"command:Import_Derived_Signals_From_Ascii_File", "", t, std::nullopt});
  }
  {
    Table t = AnalogTable(".tsv", "", [](size_t rows, const Names& names, const std::string&) {
      return "NO_OF_SAMPLES\t" + std::to_string(rows) + "\nTOT_NO_OF_CHAN\t" + std::to_string(names.size()) +
             "\nFREQUENCY\t100\nCHANNEL_NAMES" + EachAfter("\t", names) + "\nCHANNEL_UNITS\tN" +
             EachAfter("\t", Names(names.size() - 1, "V")) + "\nCHANNEL_GAIN" + EachAfter("\t", Names(names.size(), "1")) +
             "\n";
    }, "F1", "F2", false);
    t.fileNames = {"F1", "F3", "F2"};
    t.middleName = "F3";
    t.trialFrames = nullptr;
    cases.push_back({"text:analog TSV", "", t, std::nullopt});
  }
  {
    Table t = AnalogTable(".txt", "", [](size_t rows, const Names& names, const std::string&) {
      const std::string values = std::to_string(rows) + " values, ";
      return "File Name: rec.emg\n" + ForEach(names, [&values](const std::string& name, size_t n) {
               return "Channel " + std::to_string(n) + ": '" + name + "' " + values +
                      (n == 1 ? "raw ADC, 1000 Hz\n" : "mV\n");
             });
    }, "TibAnt", "Sol", false);
    t.fileNames = {"TibAnt", "Gast", "Sol"};
    t.middleName = "Gast";
    t.trialFrames = nullptr;
    t.separator = " ";
    cases.push_back({"text:EMG text", "", t, std::nullopt});
  }
  {
    Table t = AnalogTable(".txt", "", [](size_t, const Names& names, const std::string&) {
      return "X[s]" + ForEach(names, [](const std::string& name, size_t n) {
               return "\tSensor " + std::to_string(n) + ": " + name + (n == 1 ? " [V]" : " [g]");
             }) + "\n";
    }, "EMG_1", "ACC_2");
    t.fileNames = {"EMG 1", "GYR 3", "ACC 2"};
    t.middleName = "GYR_3";
    t.trialFrames = nullptr;
    t.row = [](size_t i) {
      return std::vector<std::string>{Fixed(i * 0.01, 4), Fixed(10.0 + i + 0.25), Fixed(100.0 + i + 0.25)};
    };
    cases.push_back({"text:Trigno text", "", t, std::nullopt});
  }
  // The program's own signal text: opened as a trial of its own, and read into an open trial.
  auto signalText = [](bool intoTrial) {
    Table t;
    t.head = [intoTrial](size_t, const Names&, const std::string& trial) {
      const std::string file = intoTrial ? trial : std::string("/w/a.c3d");
      const char* type = intoTrial ? "DERIVED" : "TARGET";
      const char* folder = intoTrial ? "IMPORTED" : "ORIGINAL";
      std::string lines[5] = {"", "", "", "", "ITEM"};
      if (!intoTrial) {
        lines[0] += "\t" + file;
        lines[1] += "\tTIME";
        lines[2] += "\tFRAME_NUMBERS";
        lines[3] += "\tORIGINAL";
        lines[4] += "\t1";
      }
      for (int s = 0; s < 2; ++s)
        for (const char* axis : {"X", "Y", "Z"}) {
          lines[0] += "\t" + file;
          lines[1] += std::string("\t") + (s == 0 ? "S1" : "S2");
          lines[2] += std::string("\t") + type;
          lines[3] += std::string("\t") + folder;
          lines[4] += std::string("\t") + axis;
        }
      return lines[0] + "\n" + lines[1] + "\n" + lines[2] + "\n" + lines[3] + "\n" + lines[4] + "\n";
    };
    t.row = [intoTrial](size_t i) {
      std::vector<std::string> cells = {std::to_string(i + 1)};
      if (!intoTrial) cells.push_back(Fixed(i * 0.01, 6));
      for (int c = 0; c < 6; ++c) cells.push_back(Fixed(100.0 + 10.0 * i + c + 0.25));
      return cells;
    };
    t.expected = [](size_t i) { return 100.0 + 10.0 * i + 5 + 0.25; };
    t.type = intoTrial ? "DERIVED" : "TARGET";
    t.folder = intoTrial ? "IMPORTED" : "ORIGINAL";
    t.firstName = "S1";
    t.probeName = "S2";
    t.component = 2;
    t.firstCellIsValue = false;  // the frame number
    t.firstValue = intoTrial ? 1 : 2;
    t.emptyIsGap = true;  // its export writes a missing value as an empty cell
    if (intoTrial) {
      t.trialFrames = [](size_t rows) { return rows; };
      t.import = [](const std::string& data) { return "Import_Data_From_Ascii_File\n/FILE_NAME=" + data + "\n;\n"; };
    }
    return t;
  };
  cases.push_back({"text:signal text", "", signalText(false), std::nullopt});
  cases.back().table.notApplicable[Variant::duplicateNames] =
      "two columns of one signal are its components; one that gives a component an earlier column gives "
      "is left out, said";
  cases.push_back({"command:Import_Data_From_Ascii_File", "", signalText(true), std::nullopt});
  cases.back().table.notApplicable[Variant::duplicateNames] =
      "two columns of one signal are its components; one that gives a component an earlier column gives "
      "is left out, said";
  // The same text as the outside program of Call_EXE leaves it for the command to read back.
  {
    Table t = signalText(true);
    t.import = [](const std::string& data) {
      return "Call_EXE\n/EXE_FILE_NAME=true\n/INPUT_FILE=" + data + "\n;\n";
    };
    cases.push_back({"command:Call_EXE", "", t, std::nullopt});
    cases.back().table.notApplicable[Variant::duplicateNames] =
        "two columns of one signal are its components; one that gives a component an earlier column gives "
      "is left out, said";
  }
  // Plantar pressures: three sensors an insole, a static row, then the dynamic rows.
  auto parotec = [](const char* extension) {
    Table t;
    t.extension = extension;
    t.head = [](size_t, const Names&, const std::string&) {
      return std::string("parotec\t export\nFrequency \t Dynamic  [Hz]\t 100\nInsole Data\nSensor\n  1\t2  3 | 1 2 3 |\n"
                         "Koord. X(mm)\t1 2 3 | 1 2 3 |\nKoord. Y(mm)\t1 2 3 | 1 2 3 |\nArea\t1 1 1 | 1 1 1 |\nunits\n"
                         "Initial Values\na\nb\nc\nStatic Pressure Values\n1\n2\n3\n4\n1\t0.00\t5 6 7 | 8 9 10 |\n"
                         "Dynamic Pressure Values\n1\n2\n3\n4\n");
    };
    t.row = [](size_t i) {
      return std::vector<std::string>{std::to_string(i + 1), Fixed(i * 0.01), std::to_string(10 + i), std::to_string(20 + i),
                                      std::to_string(30 + i), "|", std::to_string(40 + i), std::to_string(50 + i),
                                      std::to_string(1000 + 7 * i)};
    };
    t.join = [](const std::vector<std::string>& cells, const std::string& separator) {
      std::string line;
      for (size_t c = 0; c < cells.size(); ++c) line += (c == 0 ? "" : c <= 2 ? separator : std::string(" ")) + cells[c];
      return line;
    };
    t.expected = [](size_t i) { return 1000.0 + 7.0 * i; };
    t.type = "ANALOG";
    t.firstName = "PL1";
    t.probeName = "PR3";
    t.firstCellIsValue = false;  // the frame number places the row
    t.firstValue = 2;
    t.notApplicable[Variant::duplicateNames] = "its channels are named by their sensors' numbers";
    return t;
  };
  cases.push_back({"text:Parotec", "", parotec(".txt")});
  cases.push_back({"route:plantar pressure", "", parotec(".ascii")});
  {
    // Two curves of 51 values (left, right): the second is probed.
    Table t;
    t.extension = ".gcd";
    t.rows = 51;
    t.probeRow = 30;
    t.head = [](size_t, const Names& names, const std::string&) {
      // Each curve but the probed one in the head, its values its own.
      std::string head = "#!DST gait\n$PREFIX\nLeft\nRight\n";
      for (size_t k = 0; k + 1 < names.size(); ++k) {
        head += "!" + names[k] + "\n";
        for (int i = 0; i < 51; ++i) head += Fixed(i * 0.5) + " " + Fixed(-1.0 * i - 100.0 * static_cast<double>(k)) + "\n";
      }
      return head + "!" + names.back() + "\n";
    };
    t.fileNames = {"LeftKneeAngles", "LeftHipAngles", "RightKneeAngles"};
    t.middleName = "LeftHipAngles";
    t.channelCells = 0;
    t.row = [](size_t i) { return std::vector<std::string>{Fixed(i * 0.25), Fixed(100.0 + i + 0.25)}; };
    t.separator = " ";
    t.expected = [](size_t i) { return 100.0 + i + 0.25; };
    t.type = "P2D";
    t.namePrefix = "GLOBAL::";
    t.folderOf = [](const std::string& dataPath) { return fs::path(dataPath).filename().string(); };
    t.besideATrial = true;
    t.firstName = "LeftKneeAngles";
    t.probeName = "RightKneeAngles";
    t.component = 2;
    t.notApplicable[Variant::manyRows] = "a curve holds 51 values";
    t.rowsFixed = true;
    cases.push_back({"route:GCD", "", t, std::nullopt});
  }
  {
    // Arsalis: columns 1 to 3 hold anything, the rate in 4, the time in milliseconds in 5; channels
    // in N are stored negated.
    Table t = AnalogTable(".afp", "Import_Analog_Signals_From_Arsalis_Ascii_File",
                          [](size_t, const Names& names, const std::string&) {
                            return "a\tb\tc\tRate\tTime (ms)" +
                                   ForEach(names, [](const std::string& name, size_t) { return "\t" + name + " (N)"; }) + "\n";
                          },
                          "Fx", "Fz");
    t.fileNames = {"Fx", "Fy", "Fz"};
    t.middleName = "Fy";
    t.row = [](size_t i) {
      return std::vector<std::string>{"0", "0", "0", "100", Fixed(10.0 * i), Fixed(10.0 + i + 0.25), Fixed(100.0 + i + 0.25)};
    };
    t.expected = [](size_t i) { return -(100.0 + i + 0.25); };
    t.firstCellIsValue = false;
    t.firstValue = 5;
    cases.push_back({"command:Import_Analog_Signals_From_Arsalis_Ascii_File", "", t, std::nullopt});
  }
  {
    // Microstrain: the sample of counter c lands at c + 1.
    Table t = AnalogTable("_a.txt", "Import_Analog_Signals_From_Microstrain_Ascii_File\n/FREQUENCY=100",
                          [](size_t, const Names& names, const std::string&) {
                            return "Port\t3\nNode\t7\nChannel Mask\t" + std::to_string((1 << names.size()) - 1) +
                                   "\nTime\t2020\nApplied Filters\tnone\n" +
                                   ForEach(names, [](const std::string& name, size_t) { return "Channel\t" + name + "\n"; }) +
                                   "Sweeps\t1\nAcquisition Attempt\t1\n";
                          },
                          "Channel_1", "Channel_2");
    t.fileNames = {"1", "3", "2"};
    t.middleName = "Channel_3";
    t.row = [](size_t i) { return std::vector<std::string>{std::to_string(i), Fixed(10.0 + i + 0.25), Fixed(100.0 + i + 0.25)}; };
    t.trialFrames = [](size_t rows) { return rows + 1; };
    t.frameOfRow = [](size_t i) { return i + 2; };
    cases.push_back({"command:Import_Analog_Signals_From_Microstrain_Ascii_File", "", t, std::nullopt});
  }
  {
    Table t = AnalogTable("_a.fsv", "Import_Analog_Fsv_Signals", [](size_t rows, const Names& names, const std::string&) {
      return "DESCRIPTION\tplate\nNO_OF_SAMPLES\t" + std::to_string(rows) + "\nTOT_NO_OF_CHAN\t" +
             std::to_string(names.size()) + "\nFREQUENCY\t100\nTIME_STAMP\t0\nCHANNEL_NAMES" + EachAfter("\t", names) +
             "\nCHANNEL_UNITS" + EachAfter("\t", Names(names.size(), "N")) + "\nCHANNEL_GAIN" +
             EachAfter("\t", Names(names.size(), "1")) + "\n";
    }, "Fx", "Fy", false);
    t.fileNames = {"Fx", "Fz", "Fy"};
    t.middleName = "Fz";
    cases.push_back({"command:Import_Analog_Fsv_Signals", "", t, std::nullopt});
  }
  {
    Table t = AnalogTable(".anc", "Import_Analog_Quenvar_Signals", [](size_t, const Names& names, const std::string&) {
      return "\"time\"" + ForEach(names, [](const std::string& name, size_t) { return "\t\"" + name + "\""; }) + "\n";
    }, "EMG", "F");
    t.fileNames = {"EMG", "G", "F"};
    t.middleName = "G";
    cases.push_back({"command:Import_Analog_Quenvar_Signals", "", t, std::nullopt});
  }
  {
    Table t = AnalogTable("force.csv", "Import_Surrey_Force_Platform_Signals", [](size_t, const Names&, const std::string&) {
      return std::string("Platform 1\nsampling rate = 100\nVertical Force,Fx,Fy,Mx,My,Mz\n");
    }, "Fx_1", "Mz_1", false);
    t.separator = ",";
    t.row = [](size_t i) {
      std::vector<std::string> cells;
      for (int c = 0; c < 5; ++c) cells.push_back(Fixed(10.0 * c + i + 0.25));
      cells.push_back(Fixed(100.0 + i + 0.25));
      return cells;
    };
    t.notApplicable[Variant::duplicateNames] = "its columns are the six of a platform, numbered by their platform";
    cases.push_back({"command:Import_Surrey_Force_Platform_Signals", "", t, std::nullopt});
  }
  {
    Table t = AnalogTable("_tsv.asc", "Import_Analog_Winternet_Signals", [](size_t, const Names& names, const std::string&) {
      return "[DEFINITIONS]\nChannelCount = " + std::to_string(names.size()) +
             "\nDataType = float\nSamplingFreq = 100\nFirstSampleTime = 0\nPhaseName = walk\n[COMMENT]\nnone\n"
             "[SOURCE NAMES]\n" + ForEach(names, [](const std::string& name, size_t) { return name + "\n"; }) + "[UNITS]\n" +
             ForEach(names, [](const std::string&, size_t) { return std::string("V\n"); }) + "[DATA]\n";
    }, "Vastus", "Soleus", false);
    t.fileNames = {"Vastus", "Gastro", "Soleus"};
    t.middleName = "Gastro";
    cases.push_back({"command:Import_Analog_Winternet_Signals", "", t, std::nullopt});
  }
  {
    // Runtech: nine header lines, the channel lines up to "#", then channel i in field i + 2.
    Table t = AnalogTable("_run.txt", "", [](size_t, const Names& names, const std::string&) {
      return "h\nh\nh\nh\nh\nh\nh\nh\nh\n" + ForEach(names, [](const std::string& name, size_t n) {
               return std::to_string(n) + "\t" + std::string(1, static_cast<char>('A' + n - 1)) + "\t" + name + "\tQuad\n";
             }) + "x\t#\n";
    }, "Left Quad", "Right Quad", false);
    t.fileNames = {"Left", "Mid", "Right"};
    t.middleName = "Mid Quad";
    t.row = [](size_t i) {
      return std::vector<std::string>{"0", "0", Fixed(10.0 + i + 0.25), Fixed(100.0 + i + 0.25)};
    };
    t.import = [](const std::string& data) { return "Import_Runtech_Signals\n/FILE_NAME=" + data + "\n;\n"; };
    t.firstCellIsValue = false;
    t.firstValue = 2;
    t.emptyFirstCell = "its sample lines are cut once trimmed (it writes a tab before them)";
    cases.push_back({"command:Import_Runtech_Signals", "", t, std::nullopt});
  }
  auto document = [&cases](const std::string& id, Document d) { cases.push_back({id, "", Table{}, std::move(d)}); };
  auto seed = [](const std::string& name) { return ReadAll(fs::path(KESTROVA_FUZZ_SEEDS) / name); };
  document("text:tracker text", {".txt",
                                 "1pos: 1 2 0\n1quat: 0 0 0 1\n2pos: 4 5 @\n2mat: 1 0 0 0 1 0 0 0 1\n2ang: 1 2 3\ntime: 0.00\n"
                                 "end-frame:\n1pos: 1 2 1\n1quat: 0 0 0 1\n2pos: 4 5 6\n2mat: 1 0 0 0 1 0 0 0 1\n2ang: 1 2 3\n"
                                 "time: 0.01\nend-frame:\n1pos: 1 2 1\n1quat: 0 0 0 1\n2pos: 4 5 6\n2mat: 1 0 0 0 1 0 0 0 1\n"
                                 "2ang: 1 2 3\ntime: 0.02\nend-frame:\n",
                                 "6"});
  document("text:normal data", {".txt", "3 2 0\n0 1.5 2.5\n50 3 @\n100 4 5\n", "3.5"});
  document("route:normal data", {".p2d", "3 2 0\n0 1.5 2.5\n50 3 @\n100 4 5\n", "3.5"});
  {
    // Rows of a percent and two values, blank-separated: a GLOBAL signal of the file's name.
    Table t;
    t.extension = ".p2d";
    t.head = [](size_t rows, const Names&, const std::string&) { return std::to_string(rows) + " 2 0\n"; };
    t.row = [](size_t i) {
      return std::vector<std::string>{Fixed(1.0 * i), Fixed(10.0 + i + 0.25), Fixed(100.0 + i + 0.25)};
    };
    t.separator = " ";
    t.type = "P2D";
    t.namePrefix = "GLOBAL::";
    t.firstName = t.probeName = "p.p2d";
    t.folderOf = [](const std::string& dataPath) { return fs::path(dataPath).parent_path().string(); };
    t.besideATrial = true;
    cases.back().cells = t;
  }
  document("route:MVNX", {".mvnx",
                          "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<mvnx version=\"4\">\n <subject label=\"s\" "
                          "frameRate=\"@\" segmentCount=\"2\">\n  <segments>\n   <segment label=\"Pelvis\" id=\"1\"/>\n"
                          "   <segment label=\"Head\" id=\"2\"/>\n  </segments>\n </subject>\n</mvnx>\n",
                          "240"});
  cases.back().document->notApplicable["quoted_cell"] = "its numbers are XML attribute values, between quotes already";
  document("route:Aurora data", {".ndi",
                                 "00 1 0 0 0 10 20 @ 0.2 x 0x0100\n01 0 1 0 0 1 2 3 0.3 x 0x0100\n"
                                 "00 1 0 0 0 11 21 31 0.2 x 0x0114\n01 0 0 1 0 1 2 3 0.4 x 0x0114\n",
                                 "30"});
  {
    // Lines of port 00: its quaternion, origin and error between the port and a status word and
    // the frame counter.
    Table t;
    t.extension = ".ndi";
    t.head = [](size_t, const Names&, const std::string&) { return std::string(); };
    t.row = [](size_t i) {
      char counter[16];
      std::snprintf(counter, sizeof counter, "0x%04X", static_cast<unsigned>(256 + 20 * i));
      return std::vector<std::string>{"00",
                                      "1",
                                      "0",
                                      "0",
                                      "0",
                                      Fixed(10.0 + i + 0.25),
                                      Fixed(20.0 + i + 0.25),
                                      Fixed(30.0 + i + 0.25),
                                      "0.2",
                                      "x",
                                      counter};
    };
    t.separator = " ";
    t.firstValue = 1;
    t.valueCount = 8;
    t.type = "LINK_MODEL_BASED";
    t.folder = "00";
    cases.back().cells = t;
  }
  document("route:SkillTech data", {".rw3",
                                    "[Units]\ncm\n[Sample Rate]\n120\n[Samples]\n3\n[Items]\n1\n[Subitems]\n9\n[Data]\n"
                                    "Pelvis|s\n10\t20\t30\t1\t0\t0\t0\t1\t0\n11\t21\t@\t1\t0\t0\t0\t1\t0\n"
                                    "12\t22\t32\t1\t0\t0\t0\t1\t0\n",
                                    "31"});
  // Three items, two of one name.
  for (const auto& [places, items] : std::map<std::string, std::vector<std::string>>{
           {"first_middle", {"Pelvis", "Pelvis", "Thigh"}},
           {"middle_last", {"Pelvis", "Thigh", "Thigh"}},
           {"first_last", {"Pelvis", "Thigh", "Pelvis"}}}) {
    std::string text = "[Units]\ncm\n[Sample Rate]\n120\n[Samples]\n2\n[Items]\n3\n[Subitems]\n9\n[Data]\n";
    for (size_t k = 0; k < items.size(); ++k) text += (k == 0 ? "" : "\t\t\t\t\t\t\t\t\t") + items[k] + "|s";
    text += "\n10\t20\t30\t1\t0\t0\t0\t1\t0\t15\t25\t35\t1\t0\t0\t0\t1\t0\t11\t21\t@\t1\t0\t0\t0\t1\t0\n"
            "12\t22\t32\t1\t0\t0\t0\t1\t0\t16\t26\t36\t1\t0\t0\t0\t1\t0\t13\t23\t33\t1\t0\t0\t0\t1\t0\n";
    cases.back().document->duplicateNames[places] = text;
  }
  {
    // Rows of an item's origin and two axes.
    Table t;
    t.extension = ".rw3";
    t.head = [](size_t rows, const Names&, const std::string&) {
      return "[Units]\ncm\n[Sample Rate]\n120\n[Samples]\n" + std::to_string(rows) +
             "\n[Items]\n1\n[Subitems]\n9\n[Data]\nPelvis|s\n";
    };
    t.row = [](size_t i) {
      return std::vector<std::string>{Fixed(10.0 + i + 0.25),
                                      Fixed(20.0 + i + 0.25),
                                      Fixed(30.0 + i + 0.25),
                                      "1",
                                      "0",
                                      "0",
                                      "0",
                                      "1",
                                      "0"};
    };
    t.type = "LINK_MODEL_BASED";
    t.folder = "Pelvis";
    t.rowIsOneItem = true;
    cases.back().cells = t;
  }
  {
    std::string rows;
    for (int r = 0; r < 3; ++r)
      rows += std::string(r == 1 ? "1 0 0 0 1 0 0 0 1 10 20 @" : "1 0 0 0 1 0 0 0 1 10 20 30") +
              " 1 0 0 0 1 0 0 0 1 10 20 30 1 0 0 0 1 0 0 0 1 10 20 30\n";
    document("route:MRI knee data", {".dat", rows, "30"});
  }
  {
    Document d{".motion",
               "name walk\ndatacolumns 9\ndatarows 3\nrange 0 1\nendheader\nunits\nleg_tx leg_ty pelvis_rotation "
               "hip_angle_r knee_angle_r ankle_angle_r hip_angle_l knee_angle_l ankle_angle_l\n\n1 0.9 0 0 0 0 0 0 0\n"
               "1.1 0.9 10 20 @ 5 -20 -10 0\n1.2 0.88 0 0 0 0 0 0 0\n",
               "-30"};
    d.trialFrames = 12;
    d.tolerated = {"no linkmodel found"};  // the trial beside it has no model to pose
    // A column's name given to the second column, or to the last (repeating the first or the probed one).
    for (const auto& [places, name, repeat] : {std::tuple<const char*, const char*, const char*>{"first_middle", "leg_ty", "leg_tx"},
                                                {"middle_last", "ankle_angle_l", "knee_angle_r"},
                                                {"first_last", "ankle_angle_l", "leg_tx"}}) {
      std::string text = d.text;
      text.replace(text.find(name), std::strlen(name), repeat);
      d.duplicateNames[places] = text;
    }
    cases.push_back({"route:SIMM motion", "", Table{}, d});
  }
  {
    Document d{".asc", "pedar ascii output\ntotal times [secs]:0.09\tsample interval[secs]:0.02\n"
                       "left insole: pedar,sole 2,2,\nright insole: pedar,sole 2,3,\ndropped after the insole lines\n"
                       "time[secs]\tsensors\n(units)\n0\t0\t5\t0\t5\t10\t\n0.02\t0.5\t5.5\t0.5\t@\t10.5\t\n"
                       "0.04\t1\t6\t1\t6\t11\t\n0.06\t1.5\t6.5\t1.5\t6.5\t11.5\t\n",
               "5.5"};
    d.companions = {{"sole.def", seed("importers_sole_definition/grid.def")}};
    d.trialFrames = 12;
    // The trial has no trigger channel and no shoe calibration trial to place the insoles by.
    d.tolerated = {"has no ANALOG signal RCATrigger", "Unable to load calibration file!"};
    d.notApplicable["first_field_text"] = "the first field is the row's time, which it does not read: rows are frames in order";
    d.script = [](const std::string& data, const std::string& trial) {
      const std::string sole = (fs::path(data).parent_path() / "sole.def").string();
      return "Import_Pedar_Data\n/RIGHT_DEF_FILE=" + sole + "\n/RIGHT_DATA_FILE=" + data + "\n/C3D_FILE=" + trial +
             "\n/LEFT_DEF_FILE=" + sole + "\n/LEFT_DATA_FILE=" + data + "\n/SHOE_CAL_FILE=\n;\n";
    };
    cases.push_back({"command:Import_Pedar_Data", "", Table{}, d});
    // The one-insole files, a line a frame: the right insole's rows, the left one's a plain file of
    // as many (their raw pressures are exported).
    Table t;
    t.extension = ".asc";
    const auto head = [](size_t rows, const char* insole) {
      return "pedar ascii output\ntotal times [secs]:" + Fixed((rows + 0.5) * 0.01, 3) +
             "\tsample interval[secs]:0.01\n" + insole + " insole: pedar,sole 2,3,\ndropped after the insole line\n"
             "time[secs]\tsensors\n";
    };
    t.head = [head](size_t rows, const Names&, const std::string&) { return head(rows, "right"); };
    t.row = [](size_t i) {
      return std::vector<std::string>{Fixed(i * 0.01), Fixed(10.0 + i + 0.25), Fixed(20.0 + i + 0.25),
                                      Fixed(30.0 + i + 0.25)};
    };
    t.rows = 24;
    t.rowsFixed = true;
    t.firstValue = 1;  // the time is not read
    t.trialFrames = [](size_t rows) { return rows; };
    t.import = [head, seed, row = t.row, rows = t.rows](const std::string& data) {
      const fs::path folder = fs::path(data).parent_path();
      std::string left = head(rows, "left");
      for (size_t i = 0; i < rows; ++i) {
        const std::vector<std::string> cells = row(i);
        for (size_t c = 0; c < cells.size(); ++c) left += (c == 0 ? "" : "\t") + cells[c];
        left += "\n";
      }
      WriteFile(folder / "left.asc", left);
      WriteFile(folder / "sole.def", seed("importers_sole_definition/grid.def"));
      const std::string sole = (folder / "sole.def").string();
      const std::string trial = fs::path(data).replace_extension(".c3d").string();
      return "Import_Pedar_Data\n/RIGHT_DEF_FILE=" + sole + "\n/RIGHT_DATA_FILE=" + data + "\n/C3D_FILE=" + trial +
             "\n/LEFT_DEF_FILE=" + sole + "\n/LEFT_DATA_FILE=" + (folder / "left.asc").string() + "\n/SHOE_CAL_FILE=\n;\n";
    };
    t.tolerated = d.tolerated;
    t.type = "DERIVED";
    t.folder = "PEDAR";
    cases.back().cells = t;
  }
  {
    Document d{".ndo", "[EXPERIMENT]\nNumberOfMarkers=@\nNumberOfOdaus=1\n[Marker 1]\nMarkerName=Heel\n[ODAU1_A0]\nDescription=Hip\n",
               "1"};
    d.trialFrames = 12;
    d.script = [](const std::string& data, const std::string& trial) {
      return "Import_Info_From_NDO_File\n/C3D_FILE_NAME=" + trial + "\n/NDO_FILE_NAME=" + data + "\n;\n";
    };
    cases.push_back({"command:Import_Info_From_NDO_File", "", Table{}, d});
  }
  {
    Document d{".enf", "[TRIAL_INFO]\nNOTES=Collection Notes\nDESCRIPTION=walking\nSUBJECTS=S01\n[SUBJECTS]\nHeight=@\n", "1.76"};
    d.trialFrames = 12;
    d.script = [](const std::string& data, const std::string&) {
      return "Import_Parameters_From_INI_File\n/FILE_NAME=" + data + "\n;\n";
    };
    for (const char* name : {"1e39", "minus_1e39", "1e400", "nan", "inf", "minus_inf", "abc", "12abc", "quoted_cell"})
      d.notApplicable[name] = "its values are kept as the text of C3D character parameters";
    cases.push_back({"command:Import_Parameters_From_INI_File", "", Table{}, d});
  }
  {
    // The trial's information file beside it, of the trial's name.
    Document d{".enf", "[TRIAL_INFO]\nNOTES=Collection Notes\nDESCRIPTION=walk @\nSUBJECTS=S01\n", "2"};
    d.trialFrames = 12;
    d.script = [](const std::string&, const std::string&) {
      return std::string("Modify_C3D_Trial_Parameters\n/LOAD_ENF_FILE=TRUE\n;\n");
    };
    for (const char* name : {"1e39", "minus_1e39", "1e400", "nan", "inf", "minus_inf", "abc", "12abc", "quoted_cell"})
      d.notApplicable[name] = "its values are kept as the text of C3D character parameters";
    cases.push_back({"command:Modify_C3D_Trial_Parameters", "", Table{}, d});
  }
  {
    // The spreadsheet of the trial's name beside it.
    Document d{".xls", "Orthotrak\nVersion\t6\nStarting Frame\t1\nRHS\t@\nLHS\t8\nRTO\t5\n", "3"};
    d.trialFrames = 12;
    d.script = [](const std::string&, const std::string&) { return std::string("Event_Import_From_Orthotrak\n;\n"); };
    d.notApplicable["first_field_text"] =
        "a line is named by its first field: one of another name is a row of the spreadsheet that holds no events";
    cases.push_back({"command:Event_Import_From_Orthotrak", "", Table{}, d});
  }
  {
    Document d{"_tool.txt",
               "Port Tool Info T1 A B C\nline\nFrame\tQ0\tQx\tQy\tQz\tTx\tTy\tTz\tError\tState\n"
               "100\t1\t0\t0\t0\t10\t20\t@\t0.1\tOK\n110\t1\t0\t0\t0\t11\t21\t31\t0.1\tOK\n"
               "120\t1\t0\t0\t0\t12\t22\t32\t0.1\tOK\n",
               "30"};
    d.script = [](const std::string& data, const std::string&) {
      return "Merge_Aurora_Files\n/INPUT_FILE_NAMES=" + data + "\n/OUTPUT_FILE_NAME=" +
             (fs::path(data).parent_path() / "merged.txt").string() + "\n;\n";
    };
    cases.push_back({"command:Merge_Aurora_Files", "", Table{}, d});
    // The merged file read into the trial: a tool's origin and quaternion a row.
    Table t;
    t.extension = "_tool.txt";
    t.head = [](size_t, const Names&, const std::string&) {
      return std::string("Port Tool Info T1 A B C\nline\nFrame\tQ0\tQx\tQy\tQz\tTx\tTy\tTz\tError\tState\n");
    };
    t.row = [](size_t i) {
      return std::vector<std::string>{
          std::to_string(100 + 10 * i), "1",   "0", "0", "0", Fixed(10.0 + i + 0.25), Fixed(20.0 + i + 0.25),
          Fixed(30.0 + i + 0.25),       "0.1", "OK"};
    };
    t.firstValue = 1;
    t.valueCount = 7;
    t.trialFrames = [](size_t rows) { return rows; };
    t.import = [](const std::string& data) {
      const std::string merged = (fs::path(data).parent_path() / "merged.txt").string();
      return "Merge_Aurora_Files\n/INPUT_FILE_NAMES=" + data + "\n/OUTPUT_FILE_NAME=" + merged +
             "\n;\nImport_Data_From_Ascii_File\n/FILE_NAME=" + merged + "\n;\n";
    };
    t.type = "LINK_MODEL_BASED";
    t.folder = "T1_A_B_C";
    t.rowIsOneItem = true;  // a sample with a value of no number is missing whole
    cases.back().cells = t;
  }
  // Binary files: their variants are the cuts.
  auto binary = [&cases](const std::string& id, const std::string& extension, const std::string& bytes,
                         size_t trialFrames, std::function<std::string(const std::string&, const std::string&)> script) {
    Document d;
    d.extension = extension;
    d.text = bytes;
    d.binary = true;
    d.trialFrames = trialFrames;
    d.script = std::move(script);
    cases.push_back({id, "", Table{}, d});
  };
  binary("route:Dudozazer data", "c#.dat", seed("importers_ndi/dudozazer.dat"), 0, nullptr);
  binary("route:C3D", ".c3d", "", 0, nullptr);
  cases.back().document->written = "trial";
  cases.back().document->notApplicable["cut_end"] = "its last block is padding: a cut there loses no sample";
  binary("route:a workspace", ".kwo", "", 0, nullptr);
  cases.back().document->written = "workspace";
  binary("command:Import_Signals_From_C3D_File", "_second.c3d", "", 12, [](const std::string& data, const std::string&) {
    return "Import_Signals_From_C3D_File\n/IMPORT_FILE_NAME=" + data + "\n;\n";
  });
  cases.back().document->written = "trial with analog";
  cases.back().document->notApplicable["cut_end"] = "its last block is padding: a cut there loses no sample";
  cases.push_back({"route:video", "it attaches the video to the motion file of its name and reads no byte of it", {}, {}});
  binary("route:PBR", ".pbr", seed("importers_pbr/run1.pbr"), 12, nullptr);
  binary("command:Import_Analog_ANB_Signals", ".anb", seed("importers_binary_analog/two_channels.anb"), 2,
         [](const std::string&, const std::string&) { return std::string("Import_Analog_ANB_Signals\n;\n"); });
  binary("command:Import_Analog_Bioware_Signals", ".dat", seed("importers_bioware/two_plates.dat"), 1,
         [](const std::string& data, const std::string&) { return "Import_Analog_Bioware_Signals\n/FILE_NAME=" + data + "\n;\n"; });
  // The seed's three records of four channels at 200 Hz, again until they fill the 24 samples of the
  // trial's 12 frames at 100 Hz: a shorter file leaves frames missing, and says so.
  const std::string ndiSeed = seed("importers_ndi/v1_analog.dat");
  std::string ndi = ndiSeed.substr(0, 256);
  for (int r = 0; r < 8; ++r) ndi += ndiSeed.substr(256, 3 * 16);
  const int32_t ndiRecords = 24;
  std::memcpy(ndi.data() + 5, &ndiRecords, sizeof ndiRecords);
  binary("command:Import_Analog_NDI_Signals", "V1#.dat", ndi, 12,
         [](const std::string& data, const std::string& trial) {
           return "Import_Analog_NDI_Signals\n/C3D_FILE_NAME=" + trial + "\n/IMPORT_FILE_NAME=" + data + "\n;\n";
         });
  binary("command:Import_Analog_Noraxon_EMG_Signals", ".emg", seed("importers_noraxon/emg.emg"), 64,
         [](const std::string& data, const std::string&) {
           return "Import_Analog_Noraxon_EMG_Signals\n/FILE_NAMES=" + data + "\n/ANALOG_RATE=100\n;\n";
         });
  binary("command:Import_Analog_SON_Signals", ".smr", seed("importers_son/adc_and_event.smr"), 12,
         [](const std::string& data, const std::string&) { return "Import_Analog_SON_Signals\n/FILE_NAME=" + data + "\n;\n"; });
  binary("command:Import_Analog_Signals_From_DATAPAC_Files", ".pbr", seed("importers_binary_analog/datapac.pbr"), 12,
         [](const std::string& data, const std::string&) {
           // Its samples beside the header, in a file of the trial's name.
           const fs::path dat = fs::path(data).replace_extension(".dat");
           WriteFile(dat, std::string(2 * 12 * 2, '\0'));
           return std::string("Import_Analog_Signals_From_DATAPAC_Files\n;\n");
         });
  cases.back().document->trialAnalog = true;  // the samples take the trial's analog rate
  // A MAT file whose variable z is one row of three numbers: a marker of the trial's one frame.
  binary("command:Import_Data_From_Matfile", ".mat", seed("mat_file/integers.mat"), 1,
         [](const std::string& data, const std::string&) {
           return "Import_Data_From_Matfile\n/FILE_NAME=" + data +
                  "\n/MATLAB_NAMES=z\n/SIGNAL_TYPES=TARGET\n/SIGNAL_NAMES=Z\n;\n";
         });
  // The sensors' recording given as each of the three recordings of the command.
  binary("command:Joint_Rotations_From_ZIR_IMU", ".bin", seed("imu_records/two_frames.bin"), 12,
         [](const std::string& data, const std::string& trial) {
           return "Joint_Rotations_From_ZIR_IMU\n/MOTION_FILE=" + data + "\n/FLOOR_FILE=" + data +
                  "\n/SUBJECT_CAL_FILE=" + data + "\n/C3D_FILE=" + trial + "\n;\n";
         });
  // The rotations are posed on a link model, which the test trials have none of.
  cases.back().document->tolerated = {"there is no active link model"};
  {
    // A subject's parameters as metrics of a model made on the trial.
    Document d{".mp",
               "Vicon\tBodyLanguage 1.0\nline two\nline three\nUnits DISTANCE a b mm c d e f\n{*General Parameters*}\n"
               "$LegLength = @\n$Knee = 0.1\n{*VCM Parameters*}\n$Ankle = 0.07\n{*Deadband*}\n$After = 1\n",
               "0.92"};
    d.trialFrames = 12;
    d.script = [](const std::string& data, const std::string& trial) {
      return "Create_Hybrid_Model\n/CALIBRATION_FILE=" + trial + "\n;\nGet_Vicon_Model_Metric\n/MP_FILE_NAME=" + data +
             "\n/METRIC_NAME=x\n;\n";
    };
    d.notApplicable["quoted_cell"] =
        "its fields are split at blanks: a quote is a character of the value, which no model file can hold "
        "(refused naming the file)";
    d.notApplicable["abc"] =
        "a metric's value may name a metric the model makes later (the rule of every metric's value)";
    cases.push_back({"command:Get_Vicon_Model_Metric", "", Table{}, d});
  }
  cases.push_back({"command:Locate_Force_Platform_Corners",
                   "it reads and rewrites the file only once four landmarks of the trial place one of its force "
                   "platforms, which the trials of these runs have none of; the file's lines are kept as text, each "
                   "byte read through the fuzz target ndo_merge (the rules on the file in the force commands' tests)",
                   {},
                   {}});
  cases.push_back({"command:Call_MFile",
                   "the program it runs is always confirmed first, which no batch run can; the file returned is read "
                   "by the reader of command:Import_Data_From_Matfile, whose case takes every variant",
                   {},
                   {}});
  return cases;
}

// ---- Documents ----

struct DocumentVariant {
  const char* name;
  const char* cell;  // the probed number's text ("" keeps the value)
  bool whole;        // a whole, valid file: read without a word
  bool text;         // a variant of texts only
};

constexpr DocumentVariant kDocumentVariants[] = {
    {"plain", "", true, false},        {"quoted_cell", "\"", true, true}, {"bom", "", true, true},
    {"crlf", "", true, true},          {"1e39", "1e39", false, true},    {"minus_1e39", "-1e39", false, true},
    {"1e400", "1e400", false, true},   {"nan", "nan", false, true},      {"inf", "inf", false, true},
    {"minus_inf", "-inf", false, true}, {"abc", "abc", false, true},      {"12abc", "12abc", false, true},
    {"cut_end", "", false, false},     {"cut_half", "", false, false},    {"fifo", "", false, false},
    // The first field of the probed number's line made text (a port, key, frame or time lost).
    {"first_field_text", "", false, true},
    // A name of the file's items or columns given twice (Document::duplicateNames).
    {"duplicate_names_first_middle", "", false, true},
    {"duplicate_names_middle_last", "", false, true},
    {"duplicate_names_first_last", "", false, true},
};

std::string DocumentText(const Document& d, const DocumentVariant& v) {
  const std::string kind = v.name;
  const bool repeated = kind.rfind("duplicate_names_", 0) == 0;
  std::string text = repeated ? d.duplicateNames.at(kind.substr(std::strlen("duplicate_names_"))) : d.text;
  std::string cell = d.value;
  if (std::string(v.cell) == "\"") {
    cell = "\"" + d.value + "\"";
  } else if (*v.cell != '\0') {
    cell = v.cell;
  }
  if (const size_t at = text.find('@'); at != std::string::npos && !d.binary && std::string(v.name) == "first_field_text") {
    const size_t start = text.find_first_not_of(" \t", text.rfind('\n', at) + 1);
    text.replace(start, text.find_first_of(" \t\n", start) - start, "abc");
  }
  if (const size_t at = text.find('@'); at != std::string::npos && !d.binary) text.replace(at, 1, cell);
  const std::string name = v.name;
  if (name == "bom") text = "\xEF\xBB\xBF" + text;
  if (name == "crlf") {
    std::string crlf;
    for (char c : text) crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
    text = crlf;
  }
  if (name == "cut_end") {
    if (d.binary)
      text.resize(text.size() - std::min<size_t>(text.size(), 3));
    else
      text = text.substr(0, text.find_last_not_of(" \t\r\n"));  // the last number loses its last digit
  }
  if (name == "cut_half") text.resize(text.size() / 2 + 1);
  return text;
}

// Whether a warning line names the file and holds one of the words.
bool WarnsWith(const std::string& log, const std::string& file, std::initializer_list<const char*> words) {
  for (const char* word : words)
    if (LogSays(log, "Warning!", file, word)) return true;
  return false;
}

std::string JudgeDocument(const DocumentVariant& v, const std::string& dataName, const Outcome& o) {
  const bool refused = LogSays(o.log, "Error!", dataName);
  const std::string seen = " (exit " + std::to_string(o.status) + ")";
  if (o.status != 0 && o.status != 1) return "the run ended with exit " + std::to_string(o.status) + seen;
  if (std::string(v.name) == "fifo") return SaysFifo(o.log, dataName) ? std::string() : "no word of the FIFO's reason" + seen;
  if (HasLineWith(o.log, "Error!") && !refused) return "an Error! line that does not name " + dataName + seen;
  if (const std::string line = UnnamedLine(o.log, dataName); !line.empty())
    return "a line that does not name " + dataName + ": " + line + seen;
  if (v.whole) {
    if (HasLineWith(o.log, "Error!") || HasLineWith(o.log, "Warning!"))
      return "an Error! or Warning! line for a whole, valid file" + seen;
    return {};
  }
  if (refused) return {};
  const std::string name = v.name;
  if (name == "first_field_text") {
    if (!LogSays(o.log, "Warning!", dataName)) return "a line whose first field is text read without a word naming the file" + seen;
    return {};
  }
  if (name.rfind("duplicate_names_", 0) == 0) {
    if (HasLineWith(o.log, "Error!")) return "a refusal of two items or columns of one name" + seen;
    if (!LogSays(o.log, "Warning!", dataName, "_2")) return "a name given twice without a warning naming the file and the repeat's new name" + seen;
    return {};
  }
  if (name.rfind("cut", 0) == 0) {
    if (!WarnsWith(o.log, dataName, {"left out", "ends", "cut", "shortened", "passed over", "holds"}))
      return "neither a refusal nor a warning naming the file that it is cut" + seen;
    return {};
  }
  if (!WarnsWith(o.log, dataName, {"missing", "no number", "no count"}))
    return "neither a refusal nor a warning naming the file of the value no number holds" + seen;
  return {};
}

// ---- The registry ----

std::string RouteId(kw::importers::ImportRoute route) { return "route:" + kw::importers::RouteFormatName(route); }

// Every reader the program's registries name.
std::vector<std::string> RegisteredReaders() {
  std::vector<std::string> ids;
  for (kw::importers::ImportRoute route : kw::importers::ImportRoutes()) {
    if (route == kw::importers::ImportRoute::text) {
      for (const std::string& format : kw::importers::KWAsciiBasedC3DFile::FormatNames()) ids.push_back("text:" + format);
      continue;
    }
    if (std::find(ids.begin(), ids.end(), RouteId(route)) == ids.end()) ids.push_back(RouteId(route));
  }
  CreateTextCatalogue();
  kw::app::AddProgramCommandFactories();
  CCommandCatalogue catalogue;
  RegisterAllCommands(catalogue);
  for (const auto& prototype : catalogue.Prototypes)
    if (prototype->GetCategory() == "File Open/Import" && prototype->ScriptName() != "File_Open")
      ids.push_back("command:" + prototype->ScriptName());
  // The readers of other programs' files in the other categories.
  for (size_t i = 0; i < kw::pipeline::kCommandTableSize; ++i)
    if (const kw::pipeline::CommandTableRow& row = kw::pipeline::kCommandTable[i]; row.input != nullptr)
      ids.push_back("command:" + std::string(row.names).substr(0, std::string(row.names).find('|')));
  return ids;
}

class BatchReaderRulesTest : public ::testing::Test {
 protected:
  ScratchFolder scratch;
};

TEST_F(BatchReaderRulesTest, EveryReaderOfTheRegistriesKeepsTheRuleOverEveryVariant) {
  const std::vector<ReaderCase> cases = Cases();
  std::set<std::string> known;
  for (const ReaderCase& c : cases) known.insert(c.id);
  std::vector<std::string> uncovered;
  for (const std::string& id : RegisteredReaders())
    if (!known.count(id)) uncovered.push_back(id);
  std::string missing;
  for (const std::string& id : uncovered) missing += " " + id;
  EXPECT_TRUE(uncovered.empty()) << "readers of the registries without a case:" << missing;

  ProgramRuns runs(fs::path(scratch.path()) / "home");
  struct Job {
    const ReaderCase* reader;
    const VariantInfo* variant;
    std::string failure;
    const DocumentVariant* documentVariant = nullptr;
  };
  std::vector<Job> jobs;
  for (const ReaderCase& c : cases) {
    if (!c.exemption.empty()) continue;
    if (c.document) {
      for (const DocumentVariant& v : kDocumentVariants)
        if ((!c.document->binary || !v.text) && !c.document->notApplicable.count(v.name) &&
            (std::string(v.name).rfind("duplicate_names_", 0) != 0 ||
             c.document->duplicateNames.count(std::string(v.name).substr(std::strlen("duplicate_names_")))))
          jobs.push_back({&c, nullptr, {}, &v});
      continue;
    }
    if (!c.table.notApplicable.count(Variant::duplicateNames))
      EXPECT_TRUE(c.table.fileNames.size() == 3 && !c.table.middleName.empty())
          << c.id << ": a table that names its channels names three (Table::fileNames, middleName)";
    for (const VariantInfo& v : kVariants)
      if (!c.table.notApplicable.count(v.variant)) jobs.push_back({&c, &v, {}});
  }
  // The folder of one run, named by its reader and variant.
  auto RunFolder = [&](const std::string& id, const char* variant) {
    std::string name = id + "_" + variant;
    for (char& ch : name)
      if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
    const fs::path folder = fs::path(scratch.path()) / name;
    fs::create_directories(folder);
    return folder;
  };
  auto runDocument = [&](Job& job) {
    const Document& d = *job.reader->document;
    const fs::path folder = RunFolder(job.reader->id, job.documentVariant->name);
    const ReaderRun run = PrepareReaderRun(*job.reader, runs, folder, std::string("v_") + job.documentVariant->name);
    const std::string& dataName = run.dataName;
    const fs::path data = folder / dataName;
    Document seeded = d;
    if (d.written == "workspace") seeded.text = ReadAll(runs.Workspace());
    if (d.written.rfind("trial", 0) == 0) seeded.text = ReadAll(runs.Trial(12, d.written == "trial with analog"));
    if (std::string(job.documentVariant->name) == "fifo") {
      ::mkfifo(data.c_str(), 0644);
    } else {
      WriteFile(data, DocumentText(seeded, *job.documentVariant));
    }
    WriteFile(folder / "run.kss", run.script);
    Outcome o = runs.Run(folder, run.arguments + "-s run.kss --batch");
    LeaveOut(o, d.tolerated);
    job.failure = JudgeDocument(*job.documentVariant, dataName, o);
    if (!job.failure.empty()) job.failure += ErrorAndWarningLines(o.log);
  };
  auto runJob = [&](Job& job) {
    if (job.documentVariant != nullptr) {
      runDocument(job);
      return;
    }
    const Table& t = job.reader->table;
    const fs::path folder = RunFolder(job.reader->id, job.variant->name);
    const size_t rows = job.variant->variant == Variant::manyRows ? kManyRows : t.rows;
    const ReaderRun run = PrepareReaderRun(t, runs, folder, std::string("v_") + job.variant->name, rows);
    const std::string& dataName = run.dataName;
    const fs::path data = folder / dataName;
    std::string script = run.script;
    if (job.variant->variant == Variant::fifo) {
      ::mkfifo(data.c_str(), 0644);
    } else {
      WriteFile(data, VariantText(t, *job.variant, t.trialFrames ? run.trial.string() : std::string()));
    }
    std::string names;
    for (const std::string& name : ExportedNames(t, *job.variant)) names += (names.empty() ? "" : "+") + name;
    script += "Export_Data_To_Ascii_File\n/FILE_NAME=" + (folder / "out.txt").string() +
              "\n/SIGNAL_TYPES=" + t.type + "\n/SIGNAL_NAMES=" + names +
              "\n/SIGNAL_FOLDER=" + (t.folderOf ? t.folderOf((folder / dataName).string()) : t.folder) +
              "\n;\n";
    WriteFile(folder / "run.kss", script);
    const Outcome o = runs.Run(folder, run.arguments + "-s run.kss --batch", folder / "out.txt");
    job.failure = Judge(t, *job.variant, dataName, o);
    if (!job.failure.empty()) job.failure += ErrorAndWarningLines(o.log);
  };
  EightAtATime(jobs.size(), [&](size_t i) { runJob(jobs[i]); });
  const size_t failed = AddFailures(jobs, [](const Job& job) {
    return job.reader->id + " / " + (job.variant != nullptr ? job.variant->name : job.documentVariant->name);
  });
  std::printf("%zu of %zu reader runs keep the rule\n", jobs.size() - failed, jobs.size());
}

// ---- A hostile cell wherever it stands ----

// The cells written in place of one value of a table: text, nothing, the value with a decimal
// comma in a file that writes decimal points, nan, inf, and the value between double quotes (which
// reads as the value itself).
struct PlacedCell {
  // cut: the row ends before the cell (a row cut short, a marker of X and Y but no Z): the cell
  // and those after it are absent.
  enum Kind { text, empty, decimalComma, nan, inf, quoted, cut } kind;
  const char* name;
};
constexpr PlacedCell kPlacedCells[] = {{PlacedCell::text, "abc"},
                                       {PlacedCell::empty, "empty"},
                                       {PlacedCell::cut, "cut_before"},
                                       {PlacedCell::decimalComma, "decimal_comma"},
                                       {PlacedCell::nan, "nan"},
                                       {PlacedCell::inf, "minus_inf"},
                                       {PlacedCell::quoted, "quoted"}};
// Where the cell stands: its row (the first, one of the 16 the number format is taken from, one
// past them, the last) and its column (the first, middle and last value of a row).
struct PlacedRow {
  const char* name;
  size_t row;  // SIZE_MAX: the last
};
constexpr PlacedRow kPlacedRows[] = {
    {"first_row", 0}, {"probed_row", 6}, {"row_past_the_probe", 20}, {"last_row", SIZE_MAX}};
// The first cell of a row where it holds no value the reader keeps (a frame number or a time):
// the row keeps its place, its values read or missing and said, or the file refused naming it.
constexpr const char* kPlacedColumns[] = {"first_column", "middle_column", "last_column", "frame_or_time_cell"};
constexpr size_t kFrameOrTimeCell = 3;
constexpr size_t kPlacedRowCount = 24;

// The cells of a row that hold values the reader keeps.
std::vector<size_t> ValueColumns(const Table& t) {
  std::vector<size_t> columns;
  const std::vector<std::string> cells = t.row(0);
  const size_t end = t.valueCount > 0 ? std::min(cells.size(), t.firstValue + t.valueCount) : cells.size();
  for (size_t c = t.firstValue; c < end; ++c)
    if (cells[c] != "|") columns.push_back(c);
  return columns;
}

std::string PlacedCellText(const PlacedCell& cell, const std::string& value) {
  switch (cell.kind) {
    case PlacedCell::text:
      return "abc";
    case PlacedCell::empty:
      return "";
    case PlacedCell::nan:
      return "nan";
    case PlacedCell::inf:
      return "-inf";
    case PlacedCell::quoted:
      return "\"" + value + "\"";
    case PlacedCell::cut:
      return {};
    case PlacedCell::decimalComma:
      break;
  }
  return value.find('.') != std::string::npos ? WithDecimalCommas(value) : value + ",0";
}

// The fields of a line as a reader of the separator must count them: at each comma of a file of
// commas; else at each tab, and once at a run of blanks (blanks at the ends make none).
size_t FieldCount(const std::string& line, const std::string& separator) {
  if (separator == ",") return static_cast<size_t>(std::count(line.begin(), line.end(), ',')) + 1;
  const size_t first = line.find_first_not_of(' ');
  if (first == std::string::npos) return 0;
  const std::string s = line.substr(first, line.find_last_not_of(' ') + 1 - first);
  size_t fields = 1;
  for (size_t i = 0; i < s.size();) {
    if (s[i] != ' ' && s[i] != '\t') {
      ++i;
      continue;
    }
    size_t tabs = 0;
    while (i < s.size() && (s[i] == ' ' || s[i] == '\t')) tabs += s[i++] == '\t' ? 1 : 0;
    fields += std::max<size_t>(tabs, 1);
  }
  return fields;
}

// Line n (from 1) of a text.
std::string LineOf(const std::string& text, size_t n) {
  std::istringstream lines(text);
  std::string line;
  for (size_t i = 0; i < n && std::getline(lines, line); ++i) {
  }
  return line;
}

// Whether a Warning! line names the file and "line n" (no digit after it).
bool WarnsOfLine(const std::string& log, const std::string& file, size_t n) {
  std::istringstream lines(log);
  const std::string word = "line " + std::to_string(n);
  for (std::string line; std::getline(lines, line);) {
    if (line.find("Warning!") == std::string::npos || line.find(file) == std::string::npos) continue;
    for (size_t at = line.find(word); at != std::string::npos; at = line.find(word, at + 1))
      if (at + word.size() == line.size() ||
          !std::isdigit(static_cast<unsigned char>(line[at + word.size()])))
        return true;
  }
  return false;
}

bool SameCell(const std::string& a, const std::string& b) {
  if (a == b || (IsMissingText(a) && IsMissingText(b))) return true;
  char* endA = nullptr;
  char* endB = nullptr;
  const double x = std::strtod(a.c_str(), &endA);
  const double y = std::strtod(b.c_str(), &endB);
  return endA != a.c_str() && endB != b.c_str() && std::fabs(x - y) <= 1e-4 * std::max(1.0, std::fabs(x));
}

// Why a run with one placed cell breaks the rule, against the run of the plain file; empty when
// it keeps it. Every value is the plain file's but the placed cell's, which is missing (or, for a
// decimal comma, may be read as the number it writes); a row whose fields the cell changed (an
// empty cell among blanks, a decimal comma among commas) may lose its values, said. A value made
// missing is said in a Warning! line naming the file and the line, but where an empty cell is the
// format's own gap.
std::string JudgePlaced(const Table& t, const PlacedCell& cell, bool rowChanged, size_t frame, size_t line,
                        const std::string& dataName, const Outcome& plain, const Outcome& o,
                        bool frameOrTime = false) {
  const std::string seen = " (exit " + std::to_string(o.status) + ")";
  if (o.status != 0 && o.status != 1) return "the run ended with exit " + std::to_string(o.status);
  // A frame number or time of no number may refuse the file (the rate is taken from it), naming it.
  if (cell.kind == PlacedCell::quoted && (HasLineWith(o.log, "Error!") || HasLineWith(o.log, "Warning!")))
    return "an Error! or Warning! line for a number between quotes" + seen;
  if (frameOrTime && LogSays(o.log, "Error!", dataName)) return {};
  if (HasLineWith(o.log, "Error!")) return "an Error! line for a file with one cell of no number" + seen;
  if (const std::string unnamed = UnnamedLine(o.log, dataName); !unnamed.empty())
    return "a line that does not name " + dataName + ": " + unnamed + seen;
  if (o.exported.names != plain.exported.names || o.exported.components != plain.exported.components)
    return "the exported signals are not those of the plain file" + seen;
  if (o.exported.rows.size() != plain.exported.rows.size())
    return std::to_string(o.exported.rows.size()) + " rows exported where the plain file gives " +
           std::to_string(plain.exported.rows.size()) + seen;
  // The signals with a value made missing (a marker's coordinates are missing together).
  std::set<std::string> missingSignals;
  for (const auto& [item, cells] : plain.exported.rows) {
    const auto got = o.exported.rows.find(item);
    if (got == o.exported.rows.end()) return "frame " + std::to_string(item) + " is gone" + seen;
    for (size_t c = 1; c < cells.size(); ++c) {
      const std::string now = c < got->second.size() ? got->second[c] : std::string();
      if (SameCell(cells[c], now)) continue;
      const std::string where =
          "frame " + std::to_string(item) + " " + o.exported.names[c] + " " +
          (c < o.exported.components.size() ? o.exported.components[c] : std::string()) + ": \"" + now +
          "\" where the plain file gives \"" + cells[c] + "\"";
      if (static_cast<size_t>(item) != frame) return "another row's value changed, " + where + seen;
      if (!IsMissingText(now)) return "a value of the row moved or changed, " + where + seen;
      missingSignals.insert(o.exported.names[c]);
    }
  }
  const size_t missing = missingSignals.size();
  if (cell.kind == PlacedCell::quoted)
    return missing == 0 ? std::string() : "a number between quotes is read as missing" + seen;
  if (missing == 0 && cell.kind != PlacedCell::decimalComma && !frameOrTime) return "no value of the row is missing" + seen;
  if (missing > 1 && !rowChanged && !t.rowIsOneItem)
    return std::to_string(missing) + " signals of the row lost a value, of one cell" + seen;
  const bool gap = cell.kind == PlacedCell::empty && t.emptyIsGap && !rowChanged;
  if (missing > 0 && !gap && !WarnsOfLine(o.log, dataName, line))
    return "no Warning! line naming " + dataName + " and line " + std::to_string(line) + seen;
  return {};
}

// The text readers whose files hold no rows of cells, each with the reason.
const std::map<std::string, std::string>& WithoutRowsOfCells() {
  static const std::map<std::string, std::string> readers = {
      {"text:tracker text", "blocks of keyword lines, a frame each"},
      {"route:MVNX", "XML elements and attributes"},
      {"route:SIMM motion",
       "its rows pose the link model of the trial it opens beside, which the program's own "
       "test trials lack (its reader's cells are tested apart)"},
      {"text:normal data", "the chain of text formats refuses it as normal data (the .p2d route reads it)"},
      {"route:MRI knee data",
       "a row is the rigid pose of three bones: one with a cell of no number is refused, "
       "naming its line and the cell"},
      {"command:Import_Info_From_NDO_File", "keyword = value lines"},
      {"command:Get_Vicon_Model_Metric", "\"$name = value\" lines in sections"},
      {"command:Import_Parameters_From_INI_File", "keyword = value lines, kept as text"},
      {"command:Modify_C3D_Trial_Parameters", "keyword = value lines, kept as text"},
      {"command:Event_Import_From_Orthotrak",
       "a line is an event label and the frame offsets of its events, as many as it holds: no column "
       "stands for a value of its own"},
  };
  return readers;
}

// Every text reader's table with one cell of text, one empty cell, a row cut short before the
// cell (its cells from it on absent), one stray decimal comma, nan, -inf or a number between
// quotes in its first, middle or last column of values and in its first row, a row of the format's probe, a row past it and its last row: every other value is read as
// the plain file reads it, the cell's value is missing and said in a warning naming the file and
// line (the quoted number read as written, without a word). A text reader of the
// registries without a table must say why its files hold no rows of cells.
// Every parameter whose name says it names a file, of every command outside File Open/Import (all
// of whose commands are readers): the file the command writes or reads of another program (the
// table's output and input, which the rules above are held to), or one of these, with the reason
// it is neither. A parameter added later that names a file read must be declared, or said here.
TEST_F(BatchReaderRulesTest, EveryParameterThatNamesAFileIsDeclaredOrSaidToBeNoReadFile) {
  const char* const openFile = "names a file of the workspace, read as the program's own when it was opened";
  const char* const aSwitch = "a switch";
  const char* const own = "names a file of the program's own (a script, a pattern or prior it wrote)";
  const std::map<std::string, const char*> notRead = {
      {"Add_Functional_Joint_Landmark MOTION_FILE", openFile},
      {"Assign_Model_File MOTION_FILE_NAMES", openFile},
      {"Assign_Tags_To_Files MOTION_FILE_NAMES", openFile},
      {"Associate_Digitizing_Landmarks_With_Files FILE_NAME", openFile},
      {"Associate_Functional_Joints_With_Files FILE_NAME", openFile},
      {"Compute_Muscle_Length MOTION_FILE_NAMES", openFile},
      {"Export_3D_Animation_To_Image FILE_NAME", openFile},
      {"Export_3D_Animation_To_Video FILE_NAME", openFile},
      {"Export_C3DFile OLD_FILE_NAME", openFile},
      {"Export_FBX_File C3D_FILE_NAME", openFile},
      {"Export_HTR_File C3D_FILE_NAME", openFile},
      {"File_Close FILE_NAME", openFile},
      {"Export_Acclaim_File C3D_FILE_NAME", openFile},
      {"Export_Polygon_C3DFile OLD_FILE_NAME", openFile},
      {"Joint_Rotations_From_ZIR_IMU C3D_FILE", openFile},
      {"Metric_Cross_Product METRIC1_FILE", openFile},
      {"Metric_Cross_Product METRIC2_FILE", openFile},
      {"Metric_Dot_Product METRIC1_FILE", openFile},
      {"Metric_Dot_Product METRIC2_FILE", openFile},
      {"Open_Peak_C3DFile CAL_FILE_NAME", "a C3D file, opened as the program's trials are"},
      {"Set_Default_Folders MOTION_FILE", "names a folder setting"},
      {"Joint_Rotations_From_ZIR_IMU FLOOR_FILE", "read by the reader of its MOTION_FILE, the table's input"},
      {"Joint_Rotations_From_ZIR_IMU SUBJECT_CAL_FILE", "read by the reader of its MOTION_FILE, the table's input"},
      {"Set_Segment_Properties MODEL_FILE", "a geometry file, read by the geometry readers, each with its fuzz target"},
      {"Set_Segment_Properties MATERIAL_FILE", "a geometry file, read by the geometry readers, each with its fuzz target"},
      {"Animated_Surface OBJ_FILENAME", "a geometry file, read by the geometry readers, each with its fuzz target"},
      {"Animated_Surface COL_FILENAME", "a geometry file, read by the geometry readers, each with its fuzz target"},
      {"File_Rename EXISTING_FILE_NAME", openFile},
      {"File_Rename NEW_FILE_NAME", "the new name of an open file"},
      {"Fix_Hulbos_C3DFile OLD_FILE_NAME", openFile},
      {"Make_Line_Graph FILES_TO_GRAPH", openFile},
      {"Remove_Tags MOTION_FILE_NAMES", openFile},
      {"Rename_Signals FILE_NAME", openFile},
      {"Select_Active_File FILE_NAME", openFile},
      {"Set_Animate_Multiple_Files FILE_NAME", openFile},
      {"Set_Pipeline_Parameter_To_Folder_Path PARAMETER_VALUE_MOTION_FILE", openFile},
      {"Update_Force_Corners MOTION_FILE_NAMES", openFile},
      {"Export_3D_Animation_To_Image APPEND_FRAME_TO_FILENAME", aSwitch},
      {"Modify_Force_Platform_Parameters MODIFY_CAL_FILE", aSwitch},
      {"Modify_One_Force_Platform MODIFY_CAL_FILE", aSwitch},
      {"Export_Data_To_Ascii_File USE_SHORT_FILENAME", aSwitch},
      {"Modify_Analog_Parameters UPDATE_C3D_FILE", aSwitch},
      {"Modify_Force_Platform_Parameters UPDATE_C3D_FILE", aSwitch},
      {"Modify_One_Force_Platform UPDATE_C3D_FILE", aSwitch},
      {"Modify_Force_Structure_Parameters UPDATE_C3D_FILE", aSwitch},
      {"Update_Force_Corners UPDATE_C3D_FILE", aSwitch},
      {"Call_Script SCRIPT_FILE_NAME", own},
      {"Event_Save_TPR_Signal PATTERN_FILE", own},
      {"Event_TPR_File FILE_NAME", own},
      {"Event_TPR_Signal PATTERN_FILE", own},
      {"Load_RT_Graph_Pipeline FILE_NAME", own},
      {"Load_RT_Pipeline FILE_NAME", own},
      {"Set_Model_Pose_Algorithm PRIOR_FILE", own},
      {"Call_EXE EXE_FILE_NAME", "the program it runs"},
      {"Call_MFile MFILE_NAME", "the script the outside program runs"},
      {"Set_Pipeline_Parameter_To_List_Of_Files FILE_MASK", "a mask of the names listed; no file is read"},
      {"HYBRID_SEGMENT OBJFILE", "a geometry file, read by the geometry readers, each with its fuzz target"},
      {"HYBRID_SEGMENT COLFILE", "a geometry file, read by the geometry readers, each with its fuzz target"},
      {"Make_Image_Item IMAGE_FILE", "an image, shown by the window's image reader"},
      {"Biofeedback_Graph WARN_SOUND_FILE_WHEN_LESS_THAN", "a sound, played"},
      {"Biofeedback_Graph WARN_SOUND_FILE_WHEN_GREATER_THAN", "a sound, played"},
  };
  CreateTextCatalogue();
  kw::app::AddProgramCommandFactories();
  CCommandCatalogue catalogue;
  RegisterAllCommands(catalogue);
  std::map<std::string, const kw::pipeline::CommandTableRow*> rows;
  for (size_t i = 0; i < kw::pipeline::kCommandTableSize; ++i) {
    const std::string names = kw::pipeline::kCommandTable[i].names;
    rows[names.substr(0, names.find('|'))] = &kw::pipeline::kCommandTable[i];
  }
  const auto declared = [](const char* column, const std::string& parameter) {
    return column != nullptr && parameter == column;
  };
  std::set<std::string> seen;
  std::string undeclared;
  for (const auto& prototype : catalogue.Prototypes) {
    if (prototype->GetCategory() == "File Open/Import") continue;
    const auto row = rows.find(prototype->ScriptName());
    for (const CCommandParameter& parameter : prototype->Parameters) {
      const std::string name = parameter.CanonicalName();
      if (name.find("FILE") == std::string::npos || parameter.TypeCode == PARAM_SWITCH) continue;
      if (row != rows.end() && (declared(row->second->output, name) || declared(row->second->input, name))) continue;
      // A name of the open files or models (CALIBRATION_FILE and its aliases) is the workspace's.
      if (parameter.HasName("CALIBRATION_FILE")) continue;
      const std::string key = prototype->ScriptName() + " " + name;
      seen.insert(key);
      if (!notRead.count(key)) undeclared += "\n  " + key;
    }
  }
  EXPECT_TRUE(undeclared.empty()) << "parameters that name a file, neither declared in the command table nor said here:"
                                  << undeclared;
  for (const auto& [key, why] : notRead) EXPECT_TRUE(seen.count(key)) << key << " is said here but no command has it";
}

TEST_F(BatchReaderRulesTest, EveryTextReaderReadsACellOfNoNumberWhereverItStands) {
  const std::vector<ReaderCase> cases = Cases();
  std::string unplaced;
  for (const ReaderCase& c : cases) {
    const bool binary = c.document && c.document->binary;
    if (c.document && !binary && !c.cells && c.exemption.empty() && !WithoutRowsOfCells().count(c.id))
      unplaced += " " + c.id;
  }
  EXPECT_TRUE(unplaced.empty()) << "text readers without a table of cells:" << unplaced;

  ProgramRuns runs(fs::path(scratch.path()) / "home");
  struct Job {
    const ReaderCase* reader;
    const PlacedCell* cell = nullptr;  // null: the plain file
    const PlacedRow* row = nullptr;
    size_t column = 0;  // index into kPlacedColumns
    Outcome outcome;
    std::string failure;
  };
  std::vector<Job> plain, jobs;
  for (const ReaderCase& c : cases) {
    if ((c.document && !c.cells) || !c.exemption.empty()) continue;
    plain.push_back({&c, nullptr, nullptr, 0, {}, {}});
    const Table& t = c.cells ? *c.cells : c.table;
    for (const PlacedCell& cell : kPlacedCells)
      for (const PlacedRow& row : kPlacedRows)
        for (size_t column = 0; column < std::size(kPlacedColumns); ++column) {
          // The frame number or time: where the row's first cell holds no value, as text or
          // nothing (the format's own decimal mark there is the stray comma's).
          if (column == kFrameOrTimeCell &&
              (t.firstCellIsValue || t.firstValue == 0 || cell.kind == PlacedCell::decimalComma ||
               cell.kind == PlacedCell::cut || (cell.kind == PlacedCell::empty && !t.emptyFirstCell.empty())))
            continue;
          // A row cut before its first cell is an empty line, no row.
          if (cell.kind == PlacedCell::cut && column == 0 && t.firstValue == 0) continue;
          jobs.push_back({&c, &cell, &row, column, {}, {}});
        }
  }
  auto run = [&](Job& job) {
    const Table& t = job.reader->cells ? *job.reader->cells : job.reader->table;
    std::string name = "placed_" + job.reader->id;
    if (job.cell != nullptr)
      name += std::string("_") + job.cell->name + "_" + job.row->name + "_" + kPlacedColumns[job.column];
    for (char& ch : name)
      if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
    const fs::path folder = fs::path(scratch.path()) / name;
    fs::create_directories(folder);
    Placed placed;
    placed.rows = t.rowsFixed ? t.rows : kPlacedRowCount;
    const ReaderRun reading = PrepareReaderRun(t, runs, folder, "p", placed.rows);
    const std::string& dataName = reading.dataName;
    const fs::path data = folder / dataName;
    std::string script = reading.script;
    const std::string trialPath = t.trialFrames ? reading.trial.string() : std::string();
    const std::string plainText = VariantText(t, kVariants[0], trialPath, &placed);
    std::string text = plainText;
    size_t line = 0;
    bool rowChanged = false;
    if (job.cell != nullptr) {
      placed.row = job.row->row == SIZE_MAX ? placed.rows - 1 : job.row->row;
      const std::vector<size_t> columns = ValueColumns(t);
      placed.column = job.column == kFrameOrTimeCell ? 0
                      : columns[job.column == 0   ? 0
                                : job.column == 1 ? columns.size() / 2
                                                  : columns.size() - 1];
      placed.cell = PlacedCellText(*job.cell, t.row(placed.row)[placed.column]);
      placed.cut = job.cell->kind == PlacedCell::cut;
      text = VariantText(t, kVariants[0], trialPath, &placed);
      const std::string head = t.head(placed.rows, FileNames(t, kVariants[0]), trialPath);
      line = static_cast<size_t>(std::count(head.begin(), head.end(), '\n')) + placed.row + 1;
      rowChanged =
          FieldCount(LineOf(plainText, line), t.separator) != FieldCount(LineOf(text, line), t.separator);
    }
    WriteFile(data, text);
    std::string names;
    if (!t.namePrefix.empty())
      names = "\n/SIGNAL_NAMES=" + t.namePrefix + t.firstName +
              (t.probeName != t.firstName ? "+" + t.namePrefix + t.probeName : std::string());
    script += "Export_Data_To_Ascii_File\n/FILE_NAME=" + (folder / "out.txt").string() +
              "\n/SIGNAL_TYPES=" + t.type + names +
              "\n/SIGNAL_FOLDER=" + (t.folderOf ? t.folderOf((folder / dataName).string()) : t.folder) +
              "\n;\n";
    WriteFile(folder / "run.kss", script);
    job.outcome = runs.Run(folder, reading.arguments + "-s run.kss --batch", folder / "out.txt");
    LeaveOut(job.outcome, t.tolerated);
    if (job.cell == nullptr) {
      const size_t frames = t.trialFrames ? t.trialFrames(placed.rows) : placed.rows;
      if (job.outcome.exported.rows.size() != frames || HasLineWith(job.outcome.log, "Error!") ||
          HasLineWith(job.outcome.log, "Warning!"))
        job.failure = "the plain file of " + std::to_string(placed.rows) +
                      " rows is not read whole without a word (" +
                      std::to_string(job.outcome.exported.rows.size()) + " frames exported)" +
                      ErrorAndWarningLines(job.outcome.log);
      return;
    }
    const auto base =
        std::find_if(plain.begin(), plain.end(), [&](const Job& p) { return p.reader == job.reader; });
    if (!base->failure.empty()) {
      job.failure = "its plain file failed";
      return;
    }
    job.failure = JudgePlaced(t, *job.cell, rowChanged, t.frameOfRow(placed.row), line, dataName,
                              base->outcome, job.outcome, job.column == kFrameOrTimeCell);
    if (!job.failure.empty()) job.failure += ErrorAndWarningLines(job.outcome.log);
  };
  EightAtATime(plain.size(), [&](size_t i) { run(plain[i]); });
  AddFailures(plain, [](const Job& job) { return job.reader->id + " / plain"; });
  EightAtATime(jobs.size(), [&](size_t i) { run(jobs[i]); });
  const size_t failed = AddFailures(jobs, [](const Job& job) {
    return job.reader->id + " / " + job.cell->name + " / " + job.row->name + " / " +
           kPlacedColumns[job.column];
  });
  std::printf("%zu of %zu placed cells keep the rule\n", jobs.size() - failed, jobs.size());
}

}  // namespace

namespace {

// The markers of the TRC of TrcTable as a file of 12 rows.
std::string TwelveRowTrc() {
  const Table t = TrcTable();
  return VariantText(t, kVariants[0], {});
}

}  // namespace

// ---- Header numbers ----

// A number of a reader's header: where it stands in the plain file (the first context of the file
// is changed, each value in it that stands as a word of its own), what it must hold, and the
// variants its format cannot write or reads as numbers of its own (with the reason).
struct HeaderNumber {
  std::string id;
  std::string field;
  std::string context;
  std::string value;
  enum Kind { count, rate, number, integer } kind;
  std::map<std::string, std::string> readAsNumbers;
  // The number is what makes the file one of its format (a chain of text formats tells them by
  // their headers): a file whose number breaks the rule is refused as none, naming the file.
  bool tellsTheFormat = false;
  // A gain or scale the samples are multiplied or divided by: 0 would make every sample 0 (or
  // none), and is refused too.
  bool scale = false;
};

struct HeaderVariant {
  const char* name;
  const char* text;
};

constexpr HeaderVariant kHeaderVariants[] = {
    {"decimal_comma", "120,5"},
    {"12abc", "100abc"},
    {"hex", "0x10"},
    {"nan", "nan"},
    {"inf", "inf"},
    {"empty", ""},
    {"past_32_bits", "99999999999"},  // no count or integer: a rate or a number may be that large
    {"negative", "-3"},               // no count or rate
    {"beyond_a_float", "1e39"},       // no number a reader's float holds
    {"zero", "0"},                    // no gain or scale (HeaderNumber::scale)
};

// The context with each word of its own equal to value (between characters that are no letters,
// digits or points) made text.
std::string WithValue(std::string context, const std::string& value, const std::string& text) {
  auto word = [](char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '.'; };
  for (size_t at = context.find(value); at != std::string::npos; at = context.find(value, at)) {
    const bool alone = (at == 0 || !word(context[at - 1])) &&
                       (at + value.size() == context.size() || !word(context[at + value.size()]));
    if (!alone) {
      ++at;
      continue;
    }
    context.replace(at, value.size(), text);
    at += text.size();
  }
  return context;
}

const char* kBlanksSeparate = "its counts stand between blanks: an empty one is no word of the line";
const char* kCommaIsItsMark = "a decimal comma is its header's decimal mark: 120,5 is read whole as 120.5";

std::vector<HeaderNumber> HeaderNumbers() {
  using K = HeaderNumber::Kind;
  return {
      {"command:Event_Import_From_Orthotrak", "Version", "Version\t6", "6", K::number, {{"decimal_comma", kCommaIsItsMark}}},
      {"command:Event_Import_From_Orthotrak",
       "Starting Frame",
       "Starting Frame\t1",
       "1",
       K::number,
       {{"decimal_comma", kCommaIsItsMark}}},
      {"text:TRC", "DataRate", "\n100\t100\t", "100", K::rate, {}},
      {"text:TRC", "NumMarkers", "\t2\tmm", "2", K::count, {}},
      {"text:TRC",
       "OrigDataStartFrame",
       "\tmm\t100\t1\t",
       "1",
       K::integer,
       {{"empty", "the original start frame only describes the recording: an empty one is left out"}}},
      {"text:TRC", "PathFileType", "PathFileType\t4", "4", K::integer, {}},
      {"text:ANC", "Rate", "Rate\t100\t100", "100", K::count, {}},
      {"text:ANC",
       "#Channels:",
       "#Channels:\t2",
       "2",
       K::count,
       {{"empty", "the header's channel count only checks the rows: an empty one is left out"}}},
      {"text:marker TSV", "NO_OF_MARKERS", "NO_OF_MARKERS\t2", "2", K::count, {}},
      {"text:marker TSV", "FREQUENCY", "FREQUENCY\t100", "100", K::rate, {}},
      {"command:Import_Analog_Signals_From_ADInstruments_Chart_Ascii_File",
       "Interval",
       "Interval=10",
       "10",
       K::number,
       {{"decimal_comma", kCommaIsItsMark}}},
      {"command:Import_Analog_Signals_From_DASYLab_Ascii_File",
       "DELTA",
       "DELTA : 0.01",
       "0.01",
       K::number,
       {{"decimal_comma", kCommaIsItsMark}}},
      {"command:Import_Analog_Signals_From_DASYLab_Ascii_File",
       "NUMBER OF CHANNELS",
       "CHANNELS : 2",
       "2",
       K::count,
       {}},
      {"command:Import_Analog_Signals_From_Delsys_Ascii_File",
       "Sampling frequency",
       "frequency: 100",
       "100",
       K::rate,
       {{"decimal_comma", kCommaIsItsMark}}},
      {"text:analog TSV", "FREQUENCY", "FREQUENCY\t100", "100", K::rate, {}},
      {"text:analog TSV", "CHANNEL_GAIN", "CHANNEL_GAIN\t1", "1", K::number, {}, false, true},
      {"text:Parotec", "dynamic frequency", "[Hz]\t 100", "100", K::rate, {}},
      {"text:Parotec",
       "sensor number",
       "  1\t2  3",
       "2",
       K::count,
       {{"empty", "its sensor numbers stand between blanks: an empty one is no number of the line"}}},
      {"route:plantar pressure", "dynamic frequency", "[Hz]\t 100", "100", K::rate, {}},
      {"command:Import_Analog_Fsv_Signals", "FREQUENCY", "FREQUENCY\t100", "100", K::rate, {}},
      {"command:Import_Analog_Fsv_Signals", "CHANNEL_GAIN", "CHANNEL_GAIN\t1", "1", K::number, {}, false, true},
      {kDelsysHeaderBlock, "Sampling frequency", "FREQUENCY: 100", "100", K::rate, {{"decimal_comma", kCommaIsItsMark}}},
      {kDelsysHeaderBlock,
       "System Gain",
       "SYSTEM GAIN: 1\nCHANNEL 2",
       "1",
       K::number,
       {{"decimal_comma", kCommaIsItsMark}},
       false,
       true},
      {"command:Import_Surrey_Force_Platform_Signals", "sampling rate", "rate = 100", "100", K::rate, {}},
      {"command:Import_Analog_Winternet_Signals", "ChannelCount", "ChannelCount = 2", "2", K::count, {}},
      {"command:Import_Analog_Winternet_Signals", "SamplingFreq", "SamplingFreq = 100", "100", K::rate, {}},
      {"route:MVNX", "frameRate", "frameRate=\"240\"", "240", K::rate, {}},
      {"route:SkillTech data", "[Sample Rate]", "[Sample Rate]\n120", "120", K::rate, {}},
      {"route:SkillTech data", "[Samples]", "[Samples]\n3", "3", K::count, {}},
      {"route:SkillTech data", "[Subitems]", "[Subitems]\n9", "9", K::count, {}},
      {"text:EMG text", "count of values of channel 1", "'TibAnt' 12 values", "12", K::count, {}},
      {"text:normal data", "row count", "3 2 0\n", "3", K::count, {{"empty", kBlanksSeparate}}, true},
      {"text:normal data", "column count", "3 2 0\n", "2", K::count, {{"empty", kBlanksSeparate}}, true},
      {"route:normal data", "row count", "3 2 0\n", "3", K::count, {{"empty", kBlanksSeparate}}},
      {"route:normal data", "column count", "3 2 0\n", "2", K::count, {{"empty", kBlanksSeparate}}},
      {"route:SIMM motion", "datarows", "datarows 3", "3", K::count, {}},
      {"command:Import_Info_From_NDO_File",
       "NumberOfOdaus",
       "NumberOfOdaus=1",
       "1",
       K::count,
       {{"empty", "an empty count is an absent one: no unit is named"}}},
      {"command:Import_Pedar_Data", "total time", "[secs]:0.09", "0.09", K::number, {}},
      {"command:Import_Pedar_Data",
       "right insole sensor count",
       "sole 2,3,",
       "3",
       K::count,
       {{"decimal_comma", "its count stands between the line's last two commas: 120,5 gives the count 5"}}},
  };
}

// The readers whose files hold no number in a header, each with the reason.
const std::map<std::string, std::string>& WithoutHeaderNumbers() {
  static const std::map<std::string, std::string> readers = {
      {"command:Import_Analog_Signals_From_Amti_Ascii_File", "a file of rows alone; the rate is the command's FREQUENCY"},
      {"command:Import_Analog_Signals_From_Amti_Ascii_File with commas", "a file of rows alone; the rate is the command's FREQUENCY"},
      {"command:Import_Derived_Signals_From_Ascii_File", "a file of rows alone"},
      {"command:Import_Analog_Quenvar_Signals", "a title line, then rows"},
      {"command:Import_Analog_Signals_From_Arsalis_Ascii_File", "its rate is a column of every row"},
      {"text:Trigno text", "a title line, then rows"},
      {"text:signal text", "its header lines are names"},
      {"command:Import_Data_From_Ascii_File", "its header lines are names"},
      {"command:Call_EXE", "its header lines are names (the text Import_Data_From_Ascii_File reads)"},
      {"route:GCD", "its header lines are names"},
      {"text:tracker text", "lines of values alone"},
      {"route:Aurora data", "lines of values alone"},
      {"route:MRI knee data", "lines of values alone"},
      {"command:Merge_Aurora_Files", "a title line, then rows"},
      {"command:Import_Parameters_From_INI_File", "its values are kept as text"},
      {"command:Modify_C3D_Trial_Parameters", "its values are kept as text"},
      {"route:video", "no byte of it is read"},
      {"command:Get_Vicon_Model_Metric", "its head is a title and a units line of words; its numbers are the parameters' values"},
      {"command:Import_Analog_Signals_From_Microstrain_Ascii_File", "its header lines are keywords and channel names"},
      {"command:Import_Runtech_Signals", "its header lines are names"},
  };
  return readers;
}

// Each header number of every reader given each hostile text: the file is refused with an Error!
// line naming it, the field and its text, and nothing of it is loaded. A reader of the registries
// must be among those with header numbers, those without (with the reason) or the binary readers
// (whose sizes and offsets their fuzz targets and cut variants keep).
TEST_F(BatchReaderRulesTest, EveryHeaderNumberIsReadWholeOrTheFileIsRefusedNamingTheField) {
  const std::vector<ReaderCase> cases = Cases();
  const std::vector<HeaderNumber> numbers = HeaderNumbers();
  std::set<std::string> withNumbers;
  for (const HeaderNumber& n : numbers) withNumbers.insert(n.id);
  std::string unplaced;
  for (const ReaderCase& c : cases) {
    const bool binary = c.document && c.document->binary;
    if (!withNumbers.count(c.id) && !WithoutHeaderNumbers().count(c.id) &&
        !binary && c.exemption.empty())
      unplaced += " " + c.id;
  }
  EXPECT_TRUE(unplaced.empty()) << "readers whose header numbers are not placed:" << unplaced;

  ProgramRuns runs(fs::path(scratch.path()) / "home");
  struct Job {
    const ReaderCase* reader;
    const HeaderNumber* number;
    const HeaderVariant* variant;
    std::string failure;
  };
  std::vector<Job> jobs;
  for (const HeaderNumber& n : numbers) {
    const auto c = std::find_if(cases.begin(), cases.end(), [&](const ReaderCase& r) { return r.id == n.id; });
    ASSERT_NE(c, cases.end()) << n.id;
    for (const HeaderVariant& v : kHeaderVariants) {
      if (n.readAsNumbers.count(v.name)) continue;
      const std::string name = v.name;
      if (name == "past_32_bits" && n.kind != HeaderNumber::count && n.kind != HeaderNumber::integer) continue;
      if (name == "negative" && n.kind != HeaderNumber::count && n.kind != HeaderNumber::rate) continue;
      if (name == "zero" && !n.scale) continue;
      jobs.push_back({&*c, &n, &v, {}});
    }
  }
  auto runJob = [&](Job& job) {
    const ReaderCase& c = *job.reader;
    std::string name = "header_" + c.id + "_" + job.number->field + "_" + job.variant->name;
    for (char& ch : name)
      if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
    const fs::path folder = fs::path(scratch.path()) / name;
    fs::create_directories(folder);
    const ReaderRun run = PrepareReaderRun(c, runs, folder, "h");
    const std::string& dataName = run.dataName;
    const std::string& arguments = run.arguments;
    std::string script = run.script;
    std::string text;
    if (c.document) {
      text = DocumentText(*c.document, kDocumentVariants[0]);
    } else {
      const Table& t = c.table;
      text = VariantText(t, kVariants[0], t.trialFrames ? run.trial.string() : std::string());
      script += "Export_Data_To_Ascii_File\n/FILE_NAME=" + (folder / "out.txt").string() + "\n/SIGNAL_TYPES=" + t.type +
                "\n/SIGNAL_NAMES=" + t.namePrefix + t.probeName + "\n/SIGNAL_FOLDER=" +
                (t.folderOf ? t.folderOf((folder / dataName).string()) : t.folder) + "\n;\n";
    }
    const size_t at = text.find(job.number->context);
    if (at == std::string::npos) {
      job.failure = "the plain file holds no \"" + job.number->context + "\"";
      return;
    }
    text.replace(at, job.number->context.size(), WithValue(job.number->context, job.number->value, job.variant->text));
    WriteFile(folder / dataName, text);
    WriteFile(folder / "run.kss", script);
    const Outcome o = runs.Run(folder, arguments + "-s run.kss --batch", folder / "out.txt");
    // An empty field is named as the format allows: as empty, or by the field its absence moves.
    const std::string bad = job.variant->text;
    if (o.status != 0 && o.status != 1) {
      job.failure = "the run ended with exit " + std::to_string(o.status);
    } else if (bad.empty() || job.number->tellsTheFormat ? !LogSays(o.log, "Error!", dataName)
                           : !LogSays(o.log, "Error!", dataName, bad) || !LogSays(o.log, "Error!", dataName, job.number->field)) {
      job.failure = "no Error! line naming " + dataName + (bad.empty() ? "" : ", " + job.number->field + " and " + bad);
    } else if (!c.document && o.exported.Has(c.table.namePrefix + c.table.probeName)) {
      job.failure = "the refused file's " + c.table.probeName + " was loaded";
    } else if (const std::string line = UnnamedLine(o.log, dataName); !line.empty()) {
      job.failure = "a line that does not name " + dataName + ": " + line;
    }
    if (!job.failure.empty()) job.failure += ErrorAndWarningLines(o.log);
  };
  EightAtATime(jobs.size(), [&](size_t i) { runJob(jobs[i]); });
  const size_t failed = AddFailures(jobs, [](const Job& job) {
    return job.reader->id + " / " + job.number->field + " / " + job.variant->name;
  });
  std::printf("%zu of %zu header-number runs keep the rule\n", jobs.size() - failed, jobs.size());
}

// An ANC file's Rate line that leaves a named channel without a rate: an empty cell at its end is
// refused as one within it, and a line short of cells opens with the warning naming the channel.
TEST_F(BatchReaderRulesTest, AnAncChannelWithoutARateIsRefusedOrSaid) {
  ProgramRuns runs(fs::path(scratch.path()) / "home");
  const std::string head = "File_Type:\t1\nBoard_Type:\tx\nTrial_Name:\tt\nName\tA\tB\tC\n";
  const std::string rows = "Range\t1\t1\t1\n0\t1\t2\t3\n0.001\t4\t5\t6\n";
  const struct {
    const char* what;
    const char* rate;
    const char* said;  // what the log says
    bool opens;
  } cases[] = {
      {"an empty first cell", "Rate\t\t1000\t1000\n", "its Rate \"\" is no count", false},
      {"an empty middle cell", "Rate\t1000\t\t1000\n", "its Rate \"\" is no count", false},
      {"an empty last cell", "Rate\t1000\t1000\t\n", "its Rate \"\" is no count (a whole number from 0 to 1000000) (channel C)",
       false},
      {"an empty last cell of blanks", "Rate\t1000\t\t \n", "(channel B)", false},
      {"one rate for three channels", "Rate\t1000\n", "its Rate line gives no rate for B, C: they are read at the rate 1000",
       true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::string folderName = std::string("rate_") + c.what;
    std::replace(folderName.begin(), folderName.end(), ' ', '_');
    const fs::path folder = fs::path(scratch.path()) / folderName;
    WriteFile(folder / "a.anc", head + c.rate + rows);
    WriteFile(folder / "run.kss", "File_Open\n/FILE_NAME=" + (folder / "a.anc").string() +
                                      "\n;\nExport_Data_To_Ascii_File\n/FILE_NAME=" + (folder / "out.txt").string() +
                                      "\n/SIGNAL_TYPES=ANALOG\n/SIGNAL_NAMES=C\n;\n");
    const Outcome o = runs.Run(folder, "-s run.kss --batch", folder / "out.txt");
    EXPECT_TRUE(LogSays(o.log, c.opens ? "Warning!" : "Error!", (folder / "a.anc").string(), c.said)) << o.log;
    EXPECT_EQ(o.exported.Has("C"), c.opens) << o.log;
  }
}

// A TRC with an ANC file of its name that cannot be read as one (random bytes, its header alone,
// channels of two rates, no read permission... a directory), and a marker export with an analog
// export of that kind: each opens with its markers, and a warning names the companion and why.
TEST_F(BatchReaderRulesTest, AnUnreadableCompanionIsSaidAndTheTrialOpensWithItsMarkers) {
  ProgramRuns runs(fs::path(scratch.path()) / "home");
  std::string noise(3000, '\0');
  for (size_t i = 0; i < noise.size(); ++i) noise[i] = static_cast<char>((i * 7919 + 13) % 251);
  const std::string ancHead = "File_Type:\t1\nBoard_Type:\tx\nTrial_Name:\tt\nName\tA\tB\n";
  const std::string tsv = ReadAll(fs::path(KESTROVA_FUZZ_SEEDS) / "importers_text/walk.tsv");
  const struct {
    const char* what;
    std::string main;       // the file opened
    const char* mainName;
    const char* companion;  // its companion's name
    std::string bytes;      // the companion ("" makes a directory)
    const char* reason;
    const char* marker;     // a marker of the file, exported
  } cases[] = {
      {"random bytes", TwelveRowTrc(), "w.trc", "w.anc", noise, "it has no File_Type: line", "M2"},
      {"its header alone", TwelveRowTrc(), "w.trc", "w.anc", ancHead + "Rate\t100\t100\nRange\t1\t1\n",
       "it holds no sample line", "M2"},
      {"channels of two rates", TwelveRowTrc(), "w.trc", "w.anc", ancHead + "Rate\t100\t200\nRange\t1\t1\n0\t1\t2\n",
       "its channels have different rates", "M2"},
      {"a directory", TwelveRowTrc(), "w.trc", "w.anc", "", "it is a directory", "M2"},
      {"an analog export of random bytes", tsv, "walk.tsv", "walk_a.tsv", noise, "Couldn't read the file header rows",
       nullptr},
      {"an analog export of its header alone", tsv, "walk.tsv", "walk_a.tsv",
       "NO_OF_SAMPLES\t3\nTOT_NO_OF_CHAN\t2\nFREQUENCY\t1000\nCHANNEL_NAMES\tF1\tEMG\n", "CHANNEL_UNITS", nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::string folderName = std::string("companion_") + c.what;
    std::replace(folderName.begin(), folderName.end(), ' ', '_');
    const fs::path folder = fs::path(scratch.path()) / folderName;
    WriteFile(folder / c.mainName, c.main);
    if (c.bytes.empty())
      fs::create_directories(folder / c.companion);
    else
      WriteFile(folder / c.companion, c.bytes);
    // The marker export's own marker: the first name on its MARKER_NAMES line.
    std::string marker = c.marker != nullptr ? c.marker : "";
    if (marker.empty()) {
      const size_t at = c.main.find("MARKER_NAMES\t") + 13;
      marker = c.main.substr(at, c.main.find_first_of("\t\r\n", at) - at);
    }
    WriteFile(folder / "run.kss", "File_Open\n/FILE_NAME=" + (folder / c.mainName).string() +
                                      "\n;\nExport_Data_To_Ascii_File\n/FILE_NAME=" + (folder / "out.txt").string() +
                                      "\n/SIGNAL_TYPES=TARGET\n/SIGNAL_NAMES=" + marker + "\n;\n");
    const Outcome o = runs.Run(folder, "-s run.kss --batch", folder / "out.txt");
    EXPECT_EQ(o.status, 0) << o.log;
    EXPECT_TRUE(LogSays(o.log, "Warning!", std::string(c.companion) + " was not merged: ", c.reason)) << o.log;
    EXPECT_TRUE(o.exported.Has(marker)) << o.log;
  }
}

// File_Open of a trial inside a folder the user may not enter says so with the system's reason
// (not that the file may have been deleted). Root enters any folder: that run is made as nobody.
TEST_F(BatchReaderRulesTest, AFileInAFolderThatMayNotBeEnteredIsRefusedForThatReason) {
  // A folder of /tmp itself (the test's scratch folder is private), so that nobody may enter every
  // folder above it.
  std::string pattern = "/tmp/kestrova-folder-XXXXXX";
  ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
  const fs::path place = pattern;
  const fs::path home = place / "home";
  fs::create_directories(home / "config/Kestrova");
  WriteFile(place / "closed" / "w.trc", TwelveRowTrc());
  WriteFile(place / "open.kss", "File_Open\n/FILE_NAME=" + (place / "closed/w.trc").string() + "\n;\n");
  fs::permissions(place, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                             fs::perms::others_read | fs::perms::others_exec);
  fs::permissions(place / "open.kss", fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
  fs::permissions(home, fs::perms::all);
  fs::permissions(place / "closed", fs::perms::none);
  const NobodyRun nobody = AsNobody(place, KESTROVA_PROGRAM);
  const std::string command = "cd '" + place.string() + "' && " + nobody.wrapper + " env -u DISPLAY HOME='" +
                              home.string() + "' XDG_CONFIG_HOME='" + home.string() +
                              "/config' ASAN_OPTIONS=detect_leaks=0 timeout 120 '" + nobody.program +
                              "' -s open.kss --batch > '" + (home / "out.txt").string() + "' 2>&1";
  const int raw = std::system(command.c_str());
  const std::string log = ReadAll(home / "out.txt");
  fs::permissions(place / "closed", fs::perms::owner_all);
  fs::remove_all(place);
  EXPECT_EQ(WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, 1) << log;
  EXPECT_NE(log.find("Error! " + (place / "closed/w.trc").string() + " failed to open!  It cannot be read: permission denied."),
            std::string::npos)
      << log;
  EXPECT_EQ(log.find("No such file or directory"), std::string::npos) << log;
}

// A TRC, an ANC and a marker export of some 60 MB shortened while File_Open reads them: never a
// bus error; a run that read the text whole, or read it before the cut, ends as a reading of that
// text does, and one cut under the reader refuses the file naming it and both sizes.
TEST_F(BatchReaderRulesTest, AFileShortenedWhileItIsReadIsRefusedNamingIt) {
  ProgramRuns runs(fs::path(scratch.path()) / "home");
  // Rows of text for a file of about the size.
  auto grown = [](std::string text, const std::function<std::string(size_t)>& row, size_t bytes) {
    for (size_t i = 0; text.size() < bytes; ++i) text += row(i);
    return text;
  };
  constexpr size_t kBytes = 60u << 20;
  const struct {
    const char* name;
    std::string text;
  } files[] = {
      {"big.trc", grown("PathFileType\t4\t(X/Y/Z)\tbig.trc\nDataRate\tCameraRate\tNumFrames\tNumMarkers\tUnits\t"
                        "OrigDataRate\tOrigDataStartFrame\tOrigNumFrames\n100\t100\t0\t2\tmm\t100\t1\t0\n"
                        "Frame#\tTime\tM1\t\t\tM2\t\t\t\n\t\tX1\tY1\tZ1\tX2\tY2\tZ2\n\n",
                        [](size_t i) {
                          return std::to_string(i + 1) + "\t" + Fixed(i * 0.01) +
                                 "\t101.25000\t102.25000\t103.25000\t104.25000\t105.25000\t106.25000\n";
                        },
                        kBytes)},
      {"big.anc", grown("File_Type:\t1\nBoard_Type:\tx\nTrial_Name:\tt\nName\tF1\tF2\nRate\t1000\t1000\nRange\t1\t1\n",
                        [](size_t i) { return Fixed(i * 0.001, 3) + "\t1012\t-2045\n"; }, kBytes)},
      {"big.tsv", grown("NO_OF_FRAMES\t0\nNO_OF_MARKERS\t2\nFREQUENCY\t100\nMARKER_NAMES\tM1\tM2\n",
                        [](size_t) { return std::string("101.25000\t102.25000\t103.25000\t104.25000\t105.25000\t106.25000\n"); },
                        kBytes)},
  };
  size_t refused = 0, runsMade = 0;
  for (const auto& f : files) {
    SCOPED_TRACE(f.name);
    const fs::path folder = fs::path(scratch.path()) / (std::string("shortened_") + f.name);
    WriteFile(folder / "open.kss", "File_Open\n/FILE_NAME=" + (folder / f.name).string() + "\n;\n");
    for (const int delayMs : {20, 100, 250, 400}) {
      WriteFile(folder / f.name, f.text);
      // The program reads the file while this thread cuts it to a third after the delay.
      std::thread cutter([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(delayMs));
        fs::resize_file(folder / f.name, kBytes / 3);
      });
      const Outcome o = runs.Run(folder, "-s open.kss --batch");
      cutter.join();
      ++runsMade;
      ASSERT_TRUE(o.status == 0 || o.status == 1) << "exit " << o.status << " after " << delayMs << " ms\n" << o.log;
      // A sanitizer's report of the bus error ends the run with exit 1: that is no refusal.
      ASSERT_EQ(o.log.find("AddressSanitizer"), std::string::npos) << "after " << delayMs << " ms\n" << o.log.substr(0, 2000);
      if (o.log.find("it was shortened while it was read (from ") != std::string::npos) {
        ++refused;
        EXPECT_TRUE(LogSays(o.log, "Error!", f.name, "it was shortened while it was read")) << o.log;
        EXPECT_EQ(o.status, 1);
      }
    }
    fs::remove(folder / f.name);
  }
  // Most cuts land while the reader has the file: the guard was met.
  EXPECT_GT(refused, 0u) << "of " << runsMade << " runs";
  std::printf("%zu of %zu shortened files were cut under their reader\n", refused, runsMade);
}

// Every reader of the registries given a file that holds nothing (no byte, or blank lines alone):
// the file is refused with an Error! line naming it, or read with a warning naming it; never taken
// in silence as if it had been read.
TEST_F(BatchReaderRulesTest, EveryReaderRefusesOrSaysAFileThatHoldsNothing) {
  const std::vector<ReaderCase> cases = Cases();
  ProgramRuns runs(fs::path(scratch.path()) / "home");
  struct Job {
    const ReaderCase* reader;
    const char* variant;
    std::string bytes;
    std::string failure;
  };
  std::vector<Job> jobs;
  for (const ReaderCase& c : cases) {
    if (!c.exemption.empty()) continue;
    jobs.push_back({&c, "no_byte", "", {}});
    if (!c.document || !c.document->binary) jobs.push_back({&c, "blank_lines", "\n  \r\n\t\n", {}});
  }
  auto runJob = [&](Job& job) {
    const ReaderCase& c = *job.reader;
    std::string name = "nothing_" + c.id + "_" + job.variant;
    for (char& ch : name)
      if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
    const fs::path folder = fs::path(scratch.path()) / name;
    fs::create_directories(folder);
    const ReaderRun run = PrepareReaderRun(c, runs, folder, "n");
    const std::string& dataName = run.dataName;
    WriteFile(folder / dataName, job.bytes);
    WriteFile(folder / "run.kss", run.script);
    const Outcome o = runs.Run(folder, run.arguments + "-s run.kss --batch");
    if (o.status != 0 && o.status != 1) {
      job.failure = "the run ended with exit " + std::to_string(o.status);
    } else if (!LogSays(o.log, "Error!", dataName) && !LogSays(o.log, "Warning!", dataName)) {
      job.failure = "neither a refusal nor a warning naming " + dataName + " (exit " + std::to_string(o.status) + ")";
    } else if (HasLineWith(o.log, "Error!") && !LogSays(o.log, "Error!", dataName)) {
      job.failure = "an Error! line that does not name " + dataName;
    }
    if (!job.failure.empty()) job.failure += ErrorAndWarningLines(o.log);
  };
  EightAtATime(jobs.size(), [&](size_t i) { runJob(jobs[i]); });
  const size_t failed = AddFailures(jobs, [](const Job& job) { return job.reader->id + " / " + job.variant; });
  std::printf("%zu of %zu runs of files that hold nothing keep the rule\n", jobs.size() - failed, jobs.size());
}

// A tracker text whose end cuts its last block anywhere in its lines (its time line among them):
// the whole blocks are read at the rate their own times give, and the cut block is left out,
// said in a warning naming the file.
TEST_F(BatchReaderRulesTest, ATrackerTextCutInItsLastBlockKeepsTheRateOfItsWholeBlocks) {
  std::string text;
  for (int b = 0; b < 10; ++b)
    text += "1pos: 1 2 " + std::to_string(b) + "\n1quat: 0 0 0 1\ntime: " + Fixed(0.001 + b * 0.01, 3) +
            "\nend-frame:\n";
  const std::string last = "1pos: 1 2 10\n1quat: 0 0 0 1\ntime: 0.101\nend-frame:\n";
  // Where the end cuts the last block: after its position line, inside its time line (after the
  // word, inside the number) and before its end-frame line.
  const std::pair<const char*, size_t> cuts[] = {{"after_its_position", 13},
                                                 {"after_the_time_word", 34},
                                                 {"inside_the_time", 38},
                                                 {"before_end_frame", 40}};
  ProgramRuns runs(fs::path(scratch.path()) / "home");
  for (const auto& [where, length] : cuts) {
    SCOPED_TRACE(where);
    const fs::path folder = fs::path(scratch.path()) / (std::string("tracker_cut_") + where);
    WriteFile(folder / "k.txt", text + last.substr(0, length));
    WriteFile(folder / "run.kss", "Export_Data_To_Ascii_File\n/FILE_NAME=" + (folder / "out.txt").string() +
                                      "\n/SIGNAL_TYPES=FRAME_NUMBERS\n/SIGNAL_NAMES=TIME\n;\n");
    const Outcome o = runs.Run(folder, "k.txt -s run.kss --batch", folder / "out.txt");
    ASSERT_EQ(o.status, 0) << o.log;
    EXPECT_TRUE(LogSays(o.log, "Warning!", "k.txt", "left out")) << o.log;
    ASSERT_EQ(o.exported.rows.size(), 10u) << o.log;
    const std::optional<std::string> time = o.exported.Cell("TIME", 0, 10);
    ASSERT_TRUE(time.has_value());
    EXPECT_NEAR(std::strtod(time->c_str(), nullptr), 0.09, 1e-6) << "the frames' rate is not 100 Hz: " << o.log;
  }
}

// Every file File_Open reads, named on the command line of a batch run instead: it is read as
// File_Open reads it, and the script runs (a file read into the signal table alone, as GCD curves,
// normal data and a PBR header's channels are, was said not to be read, and the run ended with 2).
TEST_F(BatchReaderRulesTest, EveryFileFileOpenReadsOpensNamedOnTheCommandLine) {
  const std::vector<ReaderCase> cases = Cases();
  ProgramRuns runs(fs::path(scratch.path()) / "home");
  struct Job {
    const ReaderCase* reader;
    std::string failure;
  };
  std::vector<Job> jobs;
  for (const ReaderCase& c : cases) {
    if (!c.exemption.empty()) continue;
    const bool opened = c.document ? !c.document->script && c.document->written.empty() : !c.table.trialFrames;
    if (opened) jobs.push_back({&c, {}});
  }
  auto runJob = [&](Job& job) {
    const ReaderCase& c = *job.reader;
    std::string name = "command_line_" + c.id;
    for (char& ch : name)
      if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
    const fs::path folder = fs::path(scratch.path()) / name;
    fs::create_directories(folder);
    const ReaderRun run = PrepareReaderRun(c, runs, folder, "c");
    const fs::path data = folder / run.dataName;
    if (c.document) {
      WriteFile(data, DocumentText(*c.document, kDocumentVariants[0]));
    } else {
      WriteFile(data, VariantText(c.table, kVariants[0], {}));
    }
    WriteFile(folder / "run.kss", "Set_Pipeline_Parameter\n/PARAMETER_NAME=RAN\n/PARAMETER_VALUE=1\n;\n");
    Outcome o = runs.Run(folder, run.arguments + "'" + data.string() + "' -s run.kss --batch");
    if (c.document) LeaveOut(o, c.document->tolerated);
    if (o.status != 0 || HasLineWith(o.log, "Error!") || !HasLineWith(o.log, "Set_Pipeline_Parameter"))
      job.failure = "exit " + std::to_string(o.status) + ErrorAndWarningLines(o.log);
  };
  EightAtATime(jobs.size(), [&](size_t i) { runJob(jobs[i]); });
  const size_t failed = AddFailures(jobs, [](const Job& job) { return job.reader->id; });
  EXPECT_GT(jobs.size(), 10u);
  std::printf("%zu of %zu files named on the command line were read\n", jobs.size() - failed, jobs.size());
}
