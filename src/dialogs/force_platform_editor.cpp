/*
 * Holds the state behind the force platform dialog as plain texts and flags, and turns it into
 * parameters of the force platform command. The platform records in values are the model, in
 * stored units. ShowPlatform writes the selected record into controls, and StorePlatform reads the
 * controls back. The snapshot shown_ links the two: a text that still equals what was shown leaves
 * the exact stored value alone. Open must run first, because it fills the list and picks the first
 * platform. Accept checks the fields before it stores them, and the direct-mode functions at the
 * end then compare the result with a baseline and run the command.
 */
#include "dialogs/force_platform_editor.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <map>
#include <optional>
#include <vector>

#include "commands/force/force_command_support.h"
#include "core/message_boxes.h"
#include "core/number_text.h"
#include "core/strings.h"
#include "data/c3d/c3d_file.h"
#include "dialogs/force_platform_fields.h"
#include "force/force_items.h"
#include "pipeline/command_properties.h"
#include "pipeline/parameter_numbers.h"
#include "workspace/document/kestrova_doc.h"
#include "workspace/real_time_signals.h"

namespace kw::dialogs {

namespace {

constexpr const char* kDefaultTypeCaption = "Type                 Zeros             Origin";
// Types 3 and 7 take this caption in ShowPlatform; the other types take the default one.
constexpr const char* kTypeCaption37 = "Type                 Zeros                a, c, d";

// Gives list cells a visible mark where a platform has no text of its own.
std::string Dash(const std::string& text) { return text.empty() ? std::string("-") : text; }

// The largest matrix rows and columns of the platforms whose type lies from 4 to 100.
std::pair<int, int> LargestMatrix(const std::vector<ForcePlatformDialogPlatform>& platforms) {
  // Rows and columns are maximised separately, so the pair need not belong to one platform: a 6 by
  // 8 beside an 8 by 6 would give 8 by 8. With no type in the range the result is 0 by 0, which
  // TransposeState takes as "no matrix".
  int rows = 0, columns = 0;
  for (const ForcePlatformDialogPlatform& p : platforms) {
    if (p.type < 4 || p.type > 100) continue;
    const PlatformTypeSizes sizes = SizesOfPlatformType(p.type);
    rows = std::max(rows, sizes.rows);
    columns = std::max(columns, sizes.columns);
  }
  return {rows, columns};
}

// The test is a plain function pointer, so callers can pass only lambdas that capture nothing.
bool AnyType(const std::vector<ForcePlatformDialogPlatform>& platforms, bool (*test)(int)) {
  return std::any_of(platforms.begin(), platforms.end(), [test](const auto& p) { return test(p.type); });
}

// A number text in its shortest form ("400.00000" and "400." give "400"), so that the same corner
// gives the same parameter text however it was shown; an expression stays as it is.
std::string ShortestNumberText(const std::string& text) {
  // Without a precision argument, to_chars writes the shortest digits that read back as the same
  // double. Such a text is at most 24 characters long, so the buffer of 32 cannot run out and the
  // error code needs no look.
  const std::optional<double> number = kw::pipeline::PlainNumberOf(text);
  if (!number) return text;
  char buffer[32];
  const auto result = std::to_chars(buffer, buffer + sizeof(buffer), *number);
  return std::string(buffer, result.ptr);
}

}  // namespace

// Only takes over the values; the list, the controls and the frame stay at their defaults until
// Open.
ForcePlatformEditor::ForcePlatformEditor(ForcePlatformDialogValues v) : values(std::move(v)) {}

// Looked up again on each call rather than cached. The result can be null, so callers test it
// before they take a scale from it.
ZIdCapDataFile* ForcePlatformEditor::EditedFile() const { return ForcePlatformEditedFile(values.calibrationFile); }

// The factor from stored to shown lengths, which the store path divides by again. With point units
// of 0.001 m, a stored 400 is shown as 0.4, and 0.4 / 0.001 gives back 400. While
// readBackWithPreviousScale_ is set, the answer is for the state before the checkbox changed,
// since the texts were written then. Without a file the factor is 1.
double ForcePlatformEditor::DisplayScale() const {
  const bool scaled = readBackWithPreviousScale_ ? !displayScaled : displayScaled;
  const ZIdCapDataFile* file = EditedFile();
  return scaled && file != nullptr ? PointUnitScale(*file) : 1.0;
}

// Returns 0 when no platform has a matrix, 1 when the largest extents are square and 2 when they
// are not. It judges the platforms together, not the selected one.
int ForcePlatformEditor::TransposeState() const {
  const auto [rows, columns] = LargestMatrix(values.platforms);
  if (rows == 0) return 0;
  return rows == columns ? 1 : 2;
}

// Prepares the frame, lists the platforms, shows the first one and only then settles the matrix
// buttons. The switch has to come last, because ShowPlatform and ShowCalMatrix set the same frame
// flags and would overwrite its choice.
void ForcePlatformEditor::Open() {
  displayScaled = false;
  frame.scaledBoxShown = frame.unitLineShown = values.directMode;
  if (!values.directMode) frame.transposeShown = frame.transposeEnabled = frame.kyowaShown = frame.kyowaEnabled = false;
  frame.reReadShown = frame.reReadEnabled = false;
  frame.pcsShown = false;
  ClearPlatformControls(true);
  // The common interval is taken only from a complete pair; a pair of another length gives two
  // empty texts. Without platforms the interval is left as it was.
  if (!values.platforms.empty()) {
    const bool two = values.zeroPair.size() == 2;
    zeroInterval = {two ? values.zeroPair[0] : std::string(), two ? values.zeroPair[1] : std::string()};
  }
  selectedPlatform = -1;
  FillPlatformList();
  if (values.readFileOnOpen) {
    GetCurrentParameters();
  } else {
    // With no platform nothing is shown and the per-platform controls stay disabled.
    selectedPlatform = values.platforms.empty() ? -1 : 0;
    ShowPlatform();
  }
  // Replaces the caption that ShowCalMatrix has just set; the next show of a matrix writes its own
  // again.
  frame.reReadCaption = "Reinterpret CalMatrix BYCOLUMN";
  switch (TransposeState()) {
    case 0:
      frame.transposeShown = false;
      frame.reReadShown = frame.reReadEnabled = false;
      break;
    case 1:
      frame.transposeShown = true;
      frame.reReadShown = frame.reReadEnabled = true;
      break;
    default:
      frame.transposeShown = false;
      break;
  }
}

// Rebuilds the controls from their defaults, so that no text of the platform shown before can
// remain and be stored into another one.
void ForcePlatformEditor::ClearPlatformControls(bool enable) {
  const std::array<std::string, 2> zeros = controls.zeros;  // the zero edits keep their texts
  controls = ForcePlatformControls();
  controls.zeros = zeros;
  controls.enabled = enable;
}

// Rows run parallel to values.platforms, index for index: cell 0 is the type, 1 to 3 the origin, 4
// and 5 the zeros. The origin is listed in stored units, whatever the scaled checkbox says.
void ForcePlatformEditor::FillPlatformList() {
  listRows.clear();
  for (const ForcePlatformDialogPlatform& p : values.platforms) {
    listRows.push_back({FormatStdString("%d", p.type), FormatStdString("%0.5f", p.origin[0]),
                        FormatStdString("%0.5f", p.origin[1]), FormatStdString("%0.5f", p.origin[2]),
                        p.zeros.empty() ? "-" : Dash(p.zeros[0]), p.zeros.size() < 2 ? "-" : Dash(p.zeros[1])});
  }
}

// The index is checked against the rows and then used on the platforms as well, so both lists must
// have the same length. Code that adds or removes a platform has to change both.
void ForcePlatformEditor::UpdateListZeros(int index) {
  if (index < 0 || static_cast<size_t>(index) >= listRows.size()) return;
  const ForcePlatformDialogPlatform& p = values.platforms[static_cast<size_t>(index)];
  listRows[static_cast<size_t>(index)][4] = p.zeros.empty() ? "-" : Dash(p.zeros[0]);
  listRows[static_cast<size_t>(index)][5] = p.zeros.size() < 2 ? "-" : Dash(p.zeros[1]);
}

// Copies the selected record into the controls. An index outside the list drops the selection and
// leaves the controls cleared and disabled.
void ForcePlatformEditor::ShowPlatform() {
  if (selectedPlatform < 0 || static_cast<size_t>(selectedPlatform) >= values.platforms.size()) {
    selectedPlatform = -1;
    ClearPlatformControls(false);
    return;
  }
  // Taken by writable reference because showing also tidies the record: the zeros are brought to
  // two entries and the corners to three texts.
  ForcePlatformDialogPlatform& p = values.platforms[static_cast<size_t>(selectedPlatform)];
  ClearPlatformControls(true);
  controls.typeIndex = ForcePlatformTypeToIndex(p.type);
  controls.typeCaption = p.type == 3 || p.type == 7 ? kTypeCaption37 : kDefaultTypeCaption;
  const double scale = DisplayScale();

  // The point-unit line.
  std::string unitLine;
  if (values.directMode || values.valuesFromFile) {
    frame.unitLineShown = false;
    // The unit line, and with it the scaled checkbox, needs a file to take the units from. Without
    // one, the line stays hidden and its text empty.
    if (const ZIdCapDataFile* file = EditedFile()) {
      unitLine = FormatStdString("Current Data File POINT Units : %0.6g *m", PointUnitScale(*file));
      frame.unitLineShown = frame.scaledBoxShown = true;
      if (p.type > 3) frame.reReadShown = frame.reReadEnabled = true;
      frame.pcsShown = p.type == 9;
      // Transposing makes sense only where some platform carries a matrix, that is a type above 3,
      // and where the largest extents are square.
      if (AnyType(values.platforms, [](int t) { return t > 3; })) frame.transposeEnabled = TransposeState() == 1;
    }
  }
  frame.unitLine = unitLine;

  // Zeros: the file's interval and the platform's own pair; setting the edits stores them.
  if (values.zeroPair.size() >= 1) zeroInterval[0] = values.zeroPair[0];
  if (values.zeroPair.size() >= 2) zeroInterval[1] = values.zeroPair[1];
  // Copied before the calls below, because SetZeroText writes into p.zeros itself. Afterwards the
  // platform has at least two entries, possibly empty ones; outside direct mode Accept drops them
  // if no platform has a zero.
  const std::array<std::string, 2> zeros = {p.zeros.size() >= 1 ? p.zeros[0] : std::string(),
                                            p.zeros.size() >= 2 ? p.zeros[1] : std::string()};
  SetZeroText(0, zeros[0]);
  SetZeroText(1, zeros[1]);

  for (size_t i = 0; i < 3; ++i) controls.origin[i] = TrimmedNumber(p.origin[i] * scale);

  // Channels and row captions.
  const PlatformTypeSizes sizes = SizesOfPlatformType(p.type);
  for (int k = 0; k < 12; ++k) {
    // The first six channels are open for any type, and further ones as far as the type has them.
    // With 8 channels, fields 0 to 7 are enabled and 8 to 11 are empty; StorePlatform reads those
    // empty fields as 0.
    const bool used = k < 6 || k < sizes.channels;
    controls.channelEnabled[static_cast<size_t>(k)] = used;
    controls.channels[static_cast<size_t>(k)] = used ? FormatStdString("%d", p.channels[static_cast<size_t>(k)]) : "";
  }
  controls.rowCaptions = PlatformRowCaptions(p.type);

  ShowCalMatrix();

  // Corners: exactly three texts each, numbers scaled.
  for (size_t k = 0; k < 4; ++k) {
    // Pads a short corner with "0" and cuts a long one in the record itself, so that the loops
    // over three texts stay in range.
    std::vector<std::string>& corner = p.corners[k];
    corner.resize(3, "0");
    for (size_t c = 0; c < 3; ++c) controls.corners[k][c] = CornerShownText(corner[c], scale);
  }

  // The Kistler section and the miscellaneous data.
  controls.copShown = p.type == 7;
  if (controls.copShown)
    for (size_t i = 0; i < 12; ++i) controls.cop[i] = FormatStdString("%f", p.copPolynomial[i]);
  // Shown as soon as one platform is of type 7, even when the selected one is not.
  controls.copMiscellaneousShown = AnyType(values.platforms, [](int t) { return t == 7; });
  if (controls.copMiscellaneousShown) {
    controls.copTranslationCaption = "COP Translation (X,Y)";
    // The two translations are lengths and follow the display scale. The rotation is no length, so
    // it is shown and stored without it.
    controls.copMiscellaneous = {FormatStdString("%0.6g", p.copTranslation[0] * scale),
                                 FormatStdString("%0.6g", p.copTranslation[1] * scale),
                                 FormatStdString("%0.6g", p.copRotation[2])};
  }
  frame.kyowaShown = frame.kyowaEnabled = p.type == 8;
  // The snapshot must be taken last, when the controls are complete. StorePlatform compares
  // against it to tell typed texts from untouched ones.
  shown_ = controls;
}

// Fills just the matrix cells and the frame items around them, so Transpose can redraw the matrix
// while edits in the other controls stay.
void ForcePlatformEditor::ShowCalMatrix() {
  if (selectedPlatform < 0) return;
  const ForcePlatformDialogPlatform& p = values.platforms[static_cast<size_t>(selectedPlatform)];
  controls.cells.fill(std::string());
  controls.cellEnabled.fill(false);
  frame.reReadShown = true;
  // Any stored order other than BYROW, an empty one included, is shown as BYCOLUMN. The button
  // caption offers the opposite order.
  const bool byRow = CompareNoCase(p.calMatrixStore, "BYROW") == 0;
  frame.reReadCaption = byRow ? "Re-read CalMatrix BYCOLUMN" : "Re-read CalMatrix BYROW";
  frame.storageOrder = byRow ? "BYROW" : "BYCOLUMN";
  const PlatformTypeSizes sizes = SizesOfPlatformType(p.type);
  if (p.type > 3) {
    const double scale = DisplayScale();
    for (int r = 0; r < sizes.rows; ++r)
      for (int c = 0; c < sizes.columns; ++c) {
        // The grid has a fixed stride of 12 whatever the matrix size, so row 3, column 4, counted
        // from 0, is cell 40.
        const size_t cell = static_cast<size_t>(12 * r + c);
        double value = p.calMatrix[cell];
        // Only elements that carry a length change with the display units; the rest look the same
        // with the box on or off.
        if (displayScaled && IsMomentCalMatrixElement(p.type, r, c, p.calMatrixStore)) value *= scale;
        controls.cellEnabled[cell] = true;
        controls.cells[cell] = TrimmedNumber(value);
      }
  }
  frame.transposeShown = TransposeState() == 1;
  // Refreshes the cells of the snapshot and nothing else. Copying all the controls here would make
  // pending edits elsewhere look untouched, and StorePlatform would then skip them.
  shown_.cells = controls.cells;
}

// The inverse of ShowCalMatrix. It visits the whole grid: cells beyond the size of the type are
// empty, read as 0 and so clear that part of the stored matrix.
void ForcePlatformEditor::StoreCalMatrix(ForcePlatformDialogPlatform& p) {
  const double scale = DisplayScale();
  for (int r = 0; r < 12; ++r)
    for (int c = 0; c < 12; ++c) {
      const size_t cell = static_cast<size_t>(12 * r + c);
      // The test asks for a non-empty text, because a cell the user has emptied, or one that is
      // disabled, must go on and be stored as 0.
      if (controls.cellEnabled[cell] && !controls.cells[cell].empty() && controls.cells[cell] == shown_.cells[cell])
        continue;  // as shown: the exact value stays
      double value = FieldNumber(controls.cells[cell]);
      // Uses the type and storage order of the record, which must be the ones the cells were shown
      // under; otherwise the wrong elements would be divided.
      if (IsMomentCalMatrixElement(p.type, r, c, p.calMatrixStore)) value /= scale;
      p.calMatrix[cell] = static_cast<float>(value);
    }
}

// Reads the controls back into one record. It does nothing for an index outside the list or while
// no type is chosen, so Accept may call it with -1.
void ForcePlatformEditor::StorePlatform(int index) {
  if (index < 0 || static_cast<size_t>(index) >= values.platforms.size() || controls.typeIndex < 0) return;
  ForcePlatformDialogPlatform& p = values.platforms[static_cast<size_t>(index)];
  const double scale = DisplayScale();
  // The type goes first, since StoreCalMatrix below asks it which elements are moments.
  p.type = ForcePlatformIndexToType(controls.typeIndex);
  p.zeros = {controls.zeros[0], controls.zeros[1]};
  // A number edit that still shows its text keeps the exact value it came from.
  auto read = [](const std::string& text, const std::string& was, float& value, double divisor) {
    // Text and division could shift a value slightly at each pass, hence the early return. An
    // empty text is never taken as untouched, so a field left empty stores 0.
    if (!text.empty() && text == was) return;
    value = static_cast<float>(FieldNumber(text) / divisor);
  };
  for (size_t i = 0; i < 3; ++i) read(controls.origin[i], shown_.origin[i], p.origin[i], scale);
  for (size_t k = 0; k < 12; ++k) p.channels[k] = RoundHalfAway(FieldNumber(controls.channels[k]));
  StoreCalMatrix(p);
  // The corners are rebuilt in a new order from this copy, because the originals are cleared
  // before they are read.
  const std::array<std::vector<std::string>, 4> old = p.corners;
  for (auto& corner : p.corners) corner.clear();
  for (size_t row = 0; row < 4; ++row) {
    // The number beside a row names the corner its texts go to. With the order 2, 3, 4, 1, the
    // first row becomes corner 2 and the last becomes corner 1. Numbers outside 1 to 4 are skipped
    // here, and Accept refuses them beforehand.
    const int n = static_cast<int>(FieldNumber(controls.cornerOrder[row]));
    if (n < 1 || n > 4) continue;
    for (size_t c = 0; c < 3; ++c) {
      const std::string& text = controls.corners[row][c];
      // An untouched text brings back the stored one, which may have more digits or be in other
      // units than the shown one. The size check guards corners that held fewer than three texts.
      const bool asShown = text == shown_.corners[row][c] && c < old[row].size();
      p.corners[static_cast<size_t>(n - 1)].push_back(asShown ? old[row][c] : CornerStoredText(text, scale));
    }
  }
  // The order has now been applied to the record, so it goes back to the identity. If 2, 1, 3, 4
  // stayed in place, a second store would swap the first two corners back.
  controls.cornerOrder = {"1", "2", "3", "4"};
  for (size_t i = 0; i < 12; ++i) read(controls.cop[i], shown_.cop[i], p.copPolynomial[i], 1.0);
  read(controls.copMiscellaneous[0], shown_.copMiscellaneous[0], p.copTranslation[0], scale);
  read(controls.copMiscellaneous[1], shown_.copMiscellaneous[1], p.copTranslation[1], scale);
  read(controls.copMiscellaneous[2], shown_.copMiscellaneous[2], p.copRotation[2], 1.0);
  // Brings the type and origin of the list up to date; the zeros need nothing here, as SetZeroText
  // updates them while they are typed.
  if (static_cast<size_t>(index) < listRows.size()) {
    listRows[static_cast<size_t>(index)][0] = FormatStdString("%d", p.type);
    for (size_t i = 0; i < 3; ++i) listRows[static_cast<size_t>(index)][i + 1] = FormatStdString("%0.5f", p.origin[i]);
  }
}

// Stores the platform being left before the selection moves, since showing the next one overwrites
// the controls. A row outside the list still stores the edits but leaves the selection where it
// is.
void ForcePlatformEditor::SelectRow(int row) {
  if (row == selectedPlatform) return;
  if (selectedPlatform >= 0) StorePlatform(selectedPlatform);
  if (row < 0 || static_cast<size_t>(row) >= values.platforms.size()) return;
  selectedPlatform = row;
  ShowPlatform();
}

// Stores the current platform first, then appends a record and selects it.
void ForcePlatformEditor::AddPlatform() {
  if (selectedPlatform >= 0) StorePlatform(selectedPlatform);
  ForcePlatformDialogPlatform platform;
  if (values.zeroPair.size() == 2) platform.zeros = values.zeroPair;
  // Step 13 on a stride of 12 walks the diagonal, cells 0, 13, up to 143, so a new platform starts
  // with the identity matrix.
  for (size_t i = 0; i < 12; ++i) platform.calMatrix[13 * i] = 1.0f;
  values.platforms.push_back(platform);
  // Type and origin keep their dashes until a type is chosen or the platform is stored. The two
  // zero cells are filled at once by ShowPlatform.
  listRows.push_back({"-", "-", "-", "-", "-", "-"});
  selectedPlatform = static_cast<int>(values.platforms.size()) - 1;
  ShowPlatform();
}

// The controls are not stored, as they belong to the platform that goes away.
void ForcePlatformEditor::DeletePlatform() {
  if (selectedPlatform < 0) return;
  const size_t removed = static_cast<size_t>(selectedPlatform);
  values.platforms.erase(values.platforms.begin() + static_cast<std::ptrdiff_t>(removed));
  listRows.erase(listRows.begin() + static_cast<std::ptrdiff_t>(removed));
  // Remembered so that an empty list can later be sent as a count of "0" instead of as no count.
  values.platformsDeleted = true;
  // The next platform moves up into the selection, or the new last one is taken: removing index 2
  // of 3 selects 1, removing index 0 selects 0 again. The empty list is tested first because
  // size() - 1 would wrap round.
  selectedPlatform = values.platforms.empty() ? -1 : static_cast<int>(std::min(removed, values.platforms.size() - 1));
  ShowPlatform();
}

void ForcePlatformEditor::SelectType(int index) {
  if (selectedPlatform < 0) return;
  // With no type chosen the record keeps its old type, and typeIndex -1 makes StorePlatform leave
  // the whole record alone.
  if (index < 0) {
    listRows[static_cast<size_t>(selectedPlatform)][0] = "-";
    controls.typeIndex = -1;
    return;
  }
  ForcePlatformDialogPlatform& p = values.platforms[static_cast<size_t>(selectedPlatform)];
  p.type = ForcePlatformIndexToType(index);
  listRows[static_cast<size_t>(selectedPlatform)][0] = FormatStdString("%d", p.type);
  // A full redraw is needed because the type decides the channels, the row captions, the matrix
  // size and the type-specific sections.
  ShowPlatform();
}

// Writes the edit and the record together, so the zeros survive a redraw that happens before the
// platform is stored.
void ForcePlatformEditor::SetZeroText(int which, const std::string& text) {
  if (which < 0 || which > 1) return;
  controls.zeros[static_cast<size_t>(which)] = text;
  if (selectedPlatform < 0) return;
  std::vector<std::string>& zeros = values.platforms[static_cast<size_t>(selectedPlatform)].zeros;
  if (which == 0) {
    if (zeros.empty()) zeros.push_back(text);
    else zeros[0] = text;
  } else if (zeros.empty()) {
    // A second zero without a first one gets an empty text in front, so that it keeps its position
    // in the pair.
    zeros = {std::string(), text};
  } else if (zeros.size() == 1) {
    zeros.push_back(text);
  } else {
    zeros[1] = text;
  }
  UpdateListZeros(selectedPlatform);
}

// Stores the channel while it is typed, so it survives a redraw such as the one in SelectType. An
// empty text leaves the record alone here, whereas StorePlatform reads it as 0.
void ForcePlatformEditor::SetChannelText(int k, const std::string& text) {
  if (k < 0 || k > 11) return;
  controls.channels[static_cast<size_t>(k)] = text;
  if (selectedPlatform < 0 || text.empty()) return;
  // Read as StorePlatform reads it; a text that is no number leaves the channel as it was (OK names it).
  if (const std::optional<double> channel = kw::pipeline::PlainNumberOf(text))
    values.platforms[static_cast<size_t>(selectedPlatform)].channels[static_cast<size_t>(k)] = RoundHalfAway(*channel);
}

// The texts still stand in the old units when the box changes, so they are read back with the old
// factor and then shown with the new one. With units of 0.001 m, an origin typed as 500 is stored
// as 500 and then shown as 0.5. The call must be a real change of state, because the old factor is
// taken as the opposite of the new one.
void ForcePlatformEditor::SetDisplayScaled(bool on) {
  displayScaled = on;
  if (selectedPlatform < 0) return;
  readBackWithPreviousScale_ = true;
  StorePlatform(selectedPlatform);
  readBackWithPreviousScale_ = false;
  ShowPlatform();
}

// ---------------------------------------------------------------------------------------------
// The matrix operations

void ForcePlatformEditor::Transpose() {
  if (selectedPlatform < 0) return;
  ForcePlatformDialogPlatform& p = values.platforms[static_cast<size_t>(selectedPlatform)];
  // Typed cells are stored first; otherwise the redraw at the end would lose them.
  StoreCalMatrix(p);
  const PlatformTypeSizes sizes = SizesOfPlatformType(p.type);
  if (p.type <= 3 || sizes.rows != sizes.columns) return;
  // Starting at i + 1 swaps each pair once. Running j from 0 would swap it twice and leave the
  // matrix as it was.
  for (size_t i = 0; i < static_cast<size_t>(sizes.rows); ++i)
    for (size_t j = i + 1; j < static_cast<size_t>(sizes.columns); ++j) std::swap(p.calMatrix[12 * i + j], p.calMatrix[12 * j + i]);
  // A transposed matrix is the matrix read in the other order: each element keeps its unit.
  p.calMatrixStore = IsColumnOrder(p.calMatrixStore.empty() ? values.storage : p.calMatrixStore) ? "BYROW" : "BYCOLUMN";
  ShowCalMatrix();
}

// Reads the matrices of all platforms from the file again under the other order, so it replaces
// typed cells. It needs a C3D file and a selected platform.
void ForcePlatformEditor::ReReadCalMatrix() {
  auto* file = dynamic_cast<C3DFile*>(EditedFile());
  if (selectedPlatform < 0 || file == nullptr) return;
  // The order is common to the platforms, so it is flipped once, before the loops use it. Anything
  // but "BYROW", an empty text included, becomes "BYROW".
  values.storage = values.storage == "BYROW" ? "BYCOLUMN" : "BYROW";
  std::vector<int> used;
  if (!file->GetParameterInts("USED", "FORCE_PLATFORM", used) || used.empty() || used[0] == 0) {
    ShowPlatform();
    return;
  }
  // Matrices and platforms are matched by position, which means nothing when the file counts a
  // different number of platforms.
  if (used[0] != static_cast<int>(values.platforms.size())) {
    ShowMessageBox(kInconsistentCount, nullptr, 0, kw::platform::MB_OK);
    return;
  }
  std::vector<float> data;
  if (file->FindParameter("CAL_MATRIX", "FORCE_PLATFORM") != nullptr &&
      file->GetParameterFloats("CAL_MATRIX", "FORCE_PLATFORM", data)) {
    const C3DLastFoundParameter& found = file->LastFound();
    const size_t d1 = static_cast<size_t>(std::max(found.dimensions[0], 0));
    const size_t d2 = static_cast<size_t>(std::max(found.dimensions[1], 0));
    // A parameter with fewer than three dimensions holds a single matrix; the third dimension
    // otherwise counts them.
    const size_t n = found.storedDimensionCount >= 3 ? static_cast<size_t>(std::max(found.dimensions[2], 0)) : 1;
    // The raw values of each matrix read in the chosen order: consecutive values fill a column
    // for BYCOLUMN, a row otherwise. Only the 12 x 12 matrices, the platforms held and the values
    // the parameter has are used.
    const size_t rows = std::min(d1, d2), columns = std::max(d1, d2), block = d1 * d2;
    const bool byColumn = values.storage == "BYCOLUMN";
    for (size_t k = 0; k < n && k < values.platforms.size(); ++k) {
      ForcePlatformDialogPlatform& p = values.platforms[k];
      for (size_t r = 0; r < rows && r < 12; ++r)
        for (size_t c = 0; c < columns && c < 12; ++c) {
          // For 6 by 8 matrices a block is 48 values. Row 2, column 3 of the second matrix is then
          // value 48 + 3 * 6 + 2 = 68 by column, or 48 + 2 * 8 + 3 = 67 by row. DirectParameters
          // writes its texts in the same two orders.
          const size_t position = k * block + (byColumn ? c * rows + r : r * columns + c);
          if (position < data.size()) p.calMatrix[12 * r + c] = data[position];
        }
      p.calMatrixStore = values.storage;  // the file's values, judged by the new order
    }
  }
  ShowPlatform();
}

// Rebuilds matrix rows 3 to 5 and the vertical origin of a type 9 platform from the coordinates in
// the file. Rows 0 to 2 stay as they are.
void ForcePlatformEditor::ModifyFromPcsCoordinates() {
  auto* file = dynamic_cast<C3DFile*>(EditedFile());
  if (selectedPlatform < 0 || file == nullptr) return;
  ForcePlatformDialogPlatform& p = values.platforms[static_cast<size_t>(selectedPlatform)];
  if (p.type != 9) return;
  std::vector<float> c;
  if (file->FindParameter("FPPCSCOORDINATES", "FORCE_PLATFORM") == nullptr) return;
  // Copied, not referenced, so that the read on the next line cannot change the dimensions used
  // further down.
  const C3DLastFoundParameter found = file->LastFound();
  if (!file->GetParameterFloats("FPPCSCOORDINATES", "FORCE_PLATFORM", c)) return;
  // Cleared first because the assignments below fill eight cells in each of these rows and rely on
  // the other four being 0.
  for (size_t r = 3; r < 6; ++r)
    for (size_t col = 0; col < 12; ++col) p.calMatrix[12 * r + col] = 0.0f;
  const size_t i = static_cast<size_t>(selectedPlatform);
  const int third = found.storedDimensionCount >= 3 ? found.dimensions[2] : 0;
  // The 16 values of this platform, when the parameter holds them.
  if (static_cast<int>(i) < third && 16 * (i + 1) <= c.size()) {
    // The platform has four groups of four values: two horizontal coordinates, then two heights.
    // The greatest height w, never below 0, becomes the reference plane, and each height enters as
    // its distance from it. With w = 0.05 and v[2] = 0.03, cell (3, 1) becomes 0.02, and the
    // origin moves to -0.05 to match.
    const float* v = &c[16 * i];
    float w = 0.0f;
    for (int k : {2, 3, 6, 7, 10, 11, 14, 15}) w = std::max(w, v[k]);
    auto set = [&p](int r, int col, float value) { p.calMatrix[static_cast<size_t>(12 * r + col)] = value; };
    set(3, 1, w - v[2]), set(3, 2, -v[0]), set(3, 4, w - v[6]), set(3, 5, v[4]);
    set(3, 7, w - v[10]), set(3, 8, v[8]), set(3, 10, w - v[14]), set(3, 11, -v[12]);
    set(4, 0, -(w - v[3])), set(4, 2, -v[1]), set(4, 3, -(w - v[7])), set(4, 5, -v[5]);
    set(4, 6, -(w - v[11])), set(4, 8, v[9]), set(4, 9, -(w - v[15])), set(4, 11, v[13]);
    set(5, 0, v[0]), set(5, 1, v[1]), set(5, 3, -v[4]), set(5, 4, v[5]);
    set(5, 6, -v[8]), set(5, 7, -v[9]), set(5, 9, v[12]), set(5, 10, -v[13]);
    p.origin[2] = -w;
  }
  ShowPlatform();
}

// Rearranges a type 8 platform in place: the matrix is refilled in another order, the zeros are
// set to 0 and the corners move on by one. The corners return to their places only after four
// runs, so a second run does not undo the first.
void ForcePlatformEditor::ModifyKyowaDengyo() {
  if (selectedPlatform < 0) return;
  ForcePlatformDialogPlatform& p = values.platforms[static_cast<size_t>(selectedPlatform)];
  if (p.type != 8) return;
  // The 48 values are collected column by column and written back row by row. Counted from 0, row
  // 2 of column 1 is value 1 * 6 + 2 = 8, which lands in row 1, column 0. The separate list is
  // needed because the writes would overwrite cells still to be read.
  std::vector<float> byColumn;
  for (size_t c = 0; c < 8; ++c)
    for (size_t r = 0; r < 6; ++r) byColumn.push_back(p.calMatrix[12 * r + c]);
  size_t next = 0;
  for (size_t r = 0; r < 6; ++r)
    for (size_t c = 0; c < 8; ++c) p.calMatrix[12 * r + c] = byColumn[next++];
  p.zeros = {"0", "0"};
  const std::array<std::vector<std::string>, 4> old = p.corners;
  // Corner 1 takes the old corner 2, and so on, and corner 4 takes the old corner 1.
  p.corners = {old[1], old[2], old[3], old[0]};
  ShowPlatform();
}

// ---------------------------------------------------------------------------------------------
// Loading

void CopyForceItemToRecord(ForcePlatformDialogPlatform& record, const CForceItem& item) {
  // A plain copy in the units of the item. GetCurrentParameters converts the lengths afterwards
  // from the item itself, so the rounding of these corner texts does not reach its result.
  record.type = item.type;
  for (size_t i = 0; i < 3; ++i) record.origin[i] = item.origin[i];
  for (size_t k = 0; k < 4; ++k) {
    record.corners[k].clear();
    for (size_t c = 0; c < 3; ++c) record.corners[k].push_back(FormatStdString("%f", item.corners[k][c]));
  }
  for (size_t k = 0; k < 12; ++k) record.channels[k] = item.channels[k];
  for (size_t k = 0; k < 144; ++k) record.calMatrix[k] = item.calMatrix[k];
  record.zeros = {FormatStdString("%d", item.zeroRange[0]), FormatStdString("%d", item.zeroRange[1])};
}

// Replaces the platforms with the live ones, lengths converted by the given scale. A count below
// 1, or one greater than the items held, leaves the values untouched. The zeros are not taken from
// the live platforms.
void LoadFromRealTimePlatforms(ForcePlatformDialogValues& values, int count, const std::vector<CForceItem>& items,
                               double pointUnitScale, bool matricesByColumn) {
  if (count < 1 || items.size() < static_cast<size_t>(count)) return;
  // A scale that is zero, negative or not finite cannot convert anything, so 1 keeps the lengths
  // as they are.
  const double s = pointUnitScale > 0.0 && std::isfinite(pointUnitScale) ? pointUnitScale : 1.0;
  const std::string storage = matricesByColumn ? "BYCOLUMN" : "BYROW";
  values.storage = storage;
  values.platforms.assign(static_cast<size_t>(count), ForcePlatformDialogPlatform());
  for (size_t i = 0; i < static_cast<size_t>(count); ++i) {
    ForcePlatformDialogPlatform& p = values.platforms[i];
    const CForceItem& item = items[i];
    p.type = item.type;
    p.calMatrixStore = storage;
    for (size_t k = 0; k < 4; ++k)
      for (size_t c = 0; c < 3; ++c)
        p.corners[k].push_back(FormatStdString("%.6g", kw::force::InFileUnits(item.corners[k][c], s)));
    for (size_t c = 0; c < 3; ++c) p.origin[c] = static_cast<float>(kw::force::InFileUnits(item.origin[c], s));
    for (int r = 0; r < 12; ++r)
      for (int c = 0; c < 12; ++c) {
        const size_t cell = static_cast<size_t>(12 * r + c);
        // Moment elements contain a length and must change units together with the origin and
        // corners, or forces and geometry would no longer agree. The type and order set above
        // decide which elements these are.
        p.calMatrix[cell] = IsMomentCalMatrixElement(p.type, r, c, storage)
                                ? static_cast<float>(kw::force::InFileUnits(item.calMatrix[cell], s))
                                : item.calMatrix[cell];
      }
    for (size_t k = 0; k < 12; ++k) p.channels[k] = item.channels[k];
  }
}

// Loads the platforms from the live engine in real-time mode and from the edited file otherwise,
// then lists them and shows the first. The controls are cleared before either path, so after a
// failed file lookup they stay empty and disabled.
void ForcePlatformEditor::GetCurrentParameters() {
  ClearPlatformControls(false);
  if (g_ApplicationMode == kModeRealTime) {
    IRealTimeSignals* engine = kw::workspace::RealTimeSignals();
    // There may be no engine, or an engine without platforms; both end in the same message, and
    // the values held so far are shown again.
    const kw::workspace::RealTimeForcePlatforms* live = engine != nullptr ? engine->ForcePlatforms() : nullptr;
    if (live == nullptr) {
      ShowMessageBox(kRealTimeNotAvailable, nullptr, 0, kw::platform::MB_OK | kw::platform::MB_ICONINFORMATION);
    } else {
      // Lengths into the edited file's point units (its platforms take the values at Done), else
      // into the capture units.
      const ZIdCapDataFile* file = EditedFile();
      const double units = live->captureUnitsPerMetre;
      // The scale is in metres per unit, hence the reciprocal: 1000 capture units per metre give
      // 0.001.
      const double scale = file != nullptr ? PointUnitScale(*file)
                           : units > 0.0 && std::isfinite(units) ? 1.0 / units
                                                                 : 1.0;
      LoadFromRealTimePlatforms(values, live->platforms.used, live->platforms.items, scale,
                                live->platforms.matricesByColumn);
      FillPlatformList();
    }
    selectedPlatform = values.platforms.empty() ? -1 : 0;
    ShowPlatform();
    return;
  }
  ZIdCapDataFile* file = EditedFile();
  if (file == nullptr) {
    ShowInfoMessage(values.calibrationFile || g_ApplicationMode == kModeModelBuilder ? 24106 : 21025);
    return;
  }
  frame.scaledBoxShown = true;
  // Must be set before ShowPlatform runs, as it lets the unit line appear outside direct mode.
  values.valuesFromFile = true;
  if (auto* c3d = dynamic_cast<C3DFile*>(file)) c3d->ReadForcePlatformParameters();
  const CForceItems& items = file->m_ForceItems;
  values.zeroPair = {FormatStdString("%d", items.defaultZeroRange[0]), FormatStdString("%d", items.defaultZeroRange[1])};
  values.storage = items.matricesByColumn ? "BYCOLUMN" : "BYROW";
  values.platforms.clear();
  // Bounded by the count in use and by the items present, since the two may differ.
  for (size_t i = 0; i < items.used && i < items.items.size(); ++i) {
    ForcePlatformDialogPlatform p;
    CopyForceItemToRecord(p, items.items[i]);
    p.calMatrixStore = values.storage;
    values.platforms.push_back(p);
  }
  // From metres into the file's point units.
  const double s = PointUnitScale(*file);
  auto [rows, columns] = LargestMatrix(values.platforms);
  // At least the first 6 by 6 elements are examined, even when no platform has a type that brings
  // a matrix.
  rows = std::max(rows, 6);
  columns = std::max(columns, 6);
  for (size_t i = 0; i < values.platforms.size(); ++i) {
    ForcePlatformDialogPlatform& p = values.platforms[i];
    // The index fits because the loop above added exactly one platform per item, in order.
    const CForceItem& item = items.items[i];
    for (size_t c = 0; c < 3; ++c) p.origin[c] = static_cast<float>(kw::force::InFileUnits(item.origin[c], s));
    for (size_t k = 0; k < 4; ++k)
      for (size_t c = 0; c < 3; ++c)
        p.corners[k][c] = FormatStdString("%.5f", kw::force::InFileUnits(item.corners[k][c], s));
    for (int r = 0; r < rows && r < 12; ++r)
      for (int c = 0; c < columns && c < 12; ++c)
        if (IsMomentCalMatrixElement(p.type, r, c, p.calMatrixStore)) {
          const size_t cell = static_cast<size_t>(12 * r + c);
          // Converted from the item, not from the copied record, as are the origin and corners, so
          // the scale is applied once.
          p.calMatrix[cell] = static_cast<float>(kw::force::InFileUnits(item.calMatrix[cell], s));
        }
  }
  FillPlatformList();
  selectedPlatform = values.platforms.empty() ? -1 : 0;
  ShowPlatform();
}

// ---------------------------------------------------------------------------------------------
// OK

std::string ForcePlatformFieldsRefusal(const ForcePlatformControls& controls) {
  using kw::pipeline::RealNumber;
  using kw::pipeline::WholeNumber;
  // Collects the fields with their display names and rules first, then checks them in that order;
  // an empty result means that nothing is refused.
  std::vector<kw::pipeline::NumberField> fields;
  const auto add = [&fields](std::string name, const std::string& text, const kw::pipeline::NumberRule& rule) {
    // An empty field is taken as it always was (0).
    if (!TrimmedBlanks(text).empty()) fields.push_back({std::move(name), text, rule});
  };
  const char* const axes[3] = {"X", "Y", "Z"};
  // Channels and zero frames by the rules of the commands the values go to.
  for (size_t i = 0; i < 2; ++i) add("Zero " + std::to_string(i + 1), controls.zeros[i], kw::force::ZeroFrameNumber());
  for (size_t i = 0; i < 3; ++i) add(std::string("Origin ") + axes[i], controls.origin[i], RealNumber());
  for (size_t row = 0; row < 4; ++row)
    for (size_t c = 0; c < 3; ++c)
      add("Corner " + std::to_string(row + 1) + " " + axes[c], controls.corners[row][c], RealNumber().OrExpression());
  for (size_t k = 0; k < 12; ++k)
    if (controls.channelEnabled[k])
      add("Channel " + std::to_string(k + 1), controls.channels[k], kw::force::PlatformChannelNumber());
  // Disabled cells are left out, since the user cannot correct them. The name counts from 1: cell
  // 40 is reported as row 4, column 5.
  for (size_t cell = 0; cell < 144; ++cell)
    if (controls.cellEnabled[cell])
      add("Calibration matrix row " + std::to_string(cell / 12 + 1) + ", column " + std::to_string(cell % 12 + 1),
          controls.cells[cell], RealNumber());
  for (size_t i = 0; i < 12; ++i) add("CoP coefficient " + std::to_string(i + 1), controls.cop[i], RealNumber());
  const char* const misc[3] = {"CoP translation X", "CoP translation Y", "CoP rotation Z"};
  for (size_t i = 0; i < 3; ++i) add(misc[i], controls.copMiscellaneous[i], RealNumber());
  // The corner order names each corner's place: 1 to 4, never empty.
  for (size_t k = 0; k < 4; ++k)
    fields.push_back({"Corner order " + std::to_string(k + 1), controls.cornerOrder[k],
                      WholeNumber().AtLeast(1).AtMost(4).EmptyRefused()});
  // Fields are checked one at a time, so the message names the first wrong one and the expression
  // test of a field comes before the rules of the next.
  for (const kw::pipeline::NumberField& field : fields) {
    if (std::string refused = kw::pipeline::NumberFieldsRefusal({field}); !refused.empty()) return refused;
    // A corner's expression names something the command evaluates: a word that is none is refused
    // as the command refuses it (a plain number, "4e2" among them, is no word).
    const std::string text = TrimmedBlanks(field.text);
    if (field.rule.expression && !kw::pipeline::PlainNumberOf(text) && kw::pipeline::IsUnknownBareName(text))
      return "Error! " + field.name + " holds \"" + text + "\", which names no signal, metric or tag; nothing was changed.";
  }
  return {};
}

// Checks the fields, stores the selected platform and brings the values into the form the command
// takes. A refusal comes before anything is stored, so after false the records are unchanged.
bool ForcePlatformEditor::Accept() {
  if (const std::string refused = ForcePlatformFieldsRefusal(controls); !refused.empty()) {
    ShowMessageBox(refused, nullptr, 0, kw::platform::MB_OK | kw::platform::MB_ICONEXCLAMATION);
    return false;
  }
  StorePlatform(selectedPlatform);
  // Each matrix in the order it is written: an element that is a moment element under one order
  // and not under the other is converted through metres, so that the forces stay as they were.
  const ZIdCapDataFile* file = EditedFile();
  // Taken from the file and not from DisplayScale, because the records are in stored units
  // whatever the checkbox says.
  const double scale = file != nullptr ? PointUnitScale(*file) : 1.0;
  for (ForcePlatformDialogPlatform& p : values.platforms) {
    // Types up to 3 have no matrix to convert, and without a recorded order there is nothing to
    // compare with.
    if (p.calMatrixStore.empty() || p.type <= 3) continue;
    for (int r = 0; r < 12; ++r)
      for (int c = 0; c < 12; ++c) {
        const bool was = IsMomentCalMatrixElement(p.type, r, c, p.calMatrixStore);
        const bool now = IsMomentCalMatrixElement(p.type, r, c, values.storage);
        float& element = p.calMatrix[static_cast<size_t>(12 * r + c)];
        // With units of 0.001 m, an element of 250 that is a moment only under the old order
        // becomes 0.25. One that is a moment only under the new order goes the other way, from
        // 0.25 to 250. At most one of the two lines applies.
        if (was && !now) element = static_cast<float>(element * scale);
        if (now && !was) element = static_cast<float>(element / scale);
      }
    // Must follow the loops, which compare the old order with the new one. Once they are equal,
    // another Accept converts nothing.
    p.calMatrixStore = values.storage;
  }
  values.zeroPair.clear();
  // An empty first text means no common interval, whatever the second one holds.
  if (!zeroInterval[0].empty()) values.zeroPair = {zeroInterval[0], zeroInterval[1]};
  if (!values.directMode) {
    // Showing and storing a platform leaves pairs of empty texts. If no platform has a zero, those
    // pairs are removed, so that they do not pass for zeros of its own.
    const bool anyZero = std::any_of(values.platforms.begin(), values.platforms.end(), [](const auto& p) {
      return std::any_of(p.zeros.begin(), p.zeros.end(), [](const std::string& z) { return !z.empty(); });
    });
    if (!anyZero)
      for (ForcePlatformDialogPlatform& p : values.platforms) p.zeros.clear();
  }
  return true;
}

// ---------------------------------------------------------------------------------------------
// Direct mode

namespace {

// The direct-mode parameters of the values, as texts by name.
std::vector<std::pair<std::string, std::string>> DirectParameters(const ForcePlatformDialogValues& v) {
  // Flattens the records into one text per parameter, the platforms one after the other. Lists
  // whose width depends on the type are padded to the widest platform, so the position of an entry
  // tells its platform.
  const size_t n = v.platforms.size();
  std::vector<std::pair<std::string, std::string>> out;
  auto join = [](const std::vector<std::string>& items) { return kw::pipeline::JoinList(items, "+"); };
  auto number = [](double value) { return FormatStdString("%.6g", value); };
  // An empty list gives "0" only after a deletion; otherwise the empty text says that no count was
  // given.
  out.emplace_back("FP_USED", n >= 1 ? FormatStdString("%d", static_cast<int>(n)) : (v.platformsDeleted ? "0" : ""));
  out.emplace_back("FP_ZERO", join(v.zeroPair));
  std::vector<std::string> zeros;
  bool anyPair = false;
  for (const auto& p : v.platforms) {
    const bool pair = p.zeros.size() == 2;
    anyPair = anyPair || pair;
    // Platforms without a pair add two empty entries, so that the pairs after them keep their
    // places. If no platform has a pair, the whole text is empty.
    zeros.push_back(pair ? p.zeros[0] : "");
    zeros.push_back(pair ? p.zeros[1] : "");
  }
  out.emplace_back("FP_ZEROS", anyPair ? join(zeros) : "");
  out.emplace_back("STORE_CALMATRIX", v.storage);
  std::vector<std::string> types, channels, origins;
  int channelCount = 6, rows = 6, columns = 6;
  bool anyMatrix = false, anyType7 = false;
  for (const auto& p : v.platforms) {
    types.push_back(FormatStdString("%d", p.type));
    const PlatformTypeSizes sizes = SizesOfPlatformType(p.type);
    channelCount = std::max(channelCount, sizes.channels);
    rows = std::max(rows, sizes.rows);
    columns = std::max(columns, sizes.columns);
    anyMatrix = anyMatrix || p.type > 3;
    anyType7 = anyType7 || p.type == 7;
  }
  for (const auto& p : v.platforms) {
    const int own = SizesOfPlatformType(p.type).channels;
    // A platform with 6 channels beside one with 8 gives its six numbers and then 0, 0.
    for (int k = 0; k < channelCount; ++k)
      channels.push_back(FormatStdString("%d", k < own ? p.channels[static_cast<size_t>(k)] : 0));
    for (float value : p.origin) origins.push_back(number(value));
  }
  out.emplace_back("FP_TYPE", join(types));
  out.emplace_back("FP_CHANNEL", join(channels));
  out.emplace_back("FP_ORIGIN", join(origins));
  const char* cornerNames[4] = {"FP_CORNER1", "FP_CORNER2", "FP_CORNER3", "FP_CORNER4"};
  for (size_t k = 0; k < 4; ++k) {
    std::vector<std::string> texts;
    for (const auto& p : v.platforms)
      for (size_t c = 0; c < 3; ++c) {
        // A missing or blank coordinate becomes "0", because each platform must add exactly three
        // entries.
        const std::string text = c < p.corners[k].size() ? TrimmedBlanks(p.corners[k][c]) : std::string();
        texts.push_back(text.empty() ? "0" : ShortestNumberText(text));
      }
    out.emplace_back(cornerNames[k], join(texts));
  }
  std::vector<std::string> matrix;
  if (anyMatrix) {
    const bool byColumn = v.storage == "BYCOLUMN";
    for (const auto& p : v.platforms) {
      // Works on a copy, so the values stay as they are. Platforms without a matrix still fill
      // their block, with the identity, to keep the later blocks in position.
      std::array<float, 144> m = p.calMatrix;
      if (p.type <= 3) {
        m.fill(0.0f);
        for (size_t i = 0; i < 12; ++i) m[13 * i] = 1.0f;
      }
      // The storage order decides which index runs fastest. By column, the second value is row 1,
      // column 0, cell 12; by row, it is row 0, column 1, cell 1.
      const int outer = byColumn ? columns : rows, inner = byColumn ? rows : columns;
      for (int a = 0; a < outer; ++a)
        for (int b = 0; b < inner; ++b)
          matrix.push_back(number(m[static_cast<size_t>(12 * (byColumn ? b : a) + (byColumn ? a : b))]));
    }
    out.emplace_back("FP_CALMATRIX", join(matrix));
  }
  std::vector<std::string> polynomial, translation, rotation;
  // Other types contribute zeros, whatever their records hold, so that the values of a type 7
  // platform stay at its own position.
  for (const auto& p : v.platforms) {
    const bool own = p.type == 7;
    if (anyType7)
      for (float value : p.copPolynomial) polynomial.push_back(number(own ? value : 0.0));
    for (float value : p.copTranslation) translation.push_back(number(own ? value : 0.0));
    for (float value : p.copRotation) rotation.push_back(number(own ? value : 0.0));
  }
  out.emplace_back("FP_COP_POLYNOMIAL", join(polynomial));
  out.emplace_back("FP_COP_TRANSLATION", join(translation));
  out.emplace_back("FP_COP_ROTATION", join(rotation));
  return out;
}

}  // namespace

// Puts on the command the parameters that differ from the baseline, together with those they
// depend on. Without a baseline all of them are sent.
void SetForcePlatformDirectParameters(const ForcePlatformDialogValues& values,
                                      const ForcePlatformDialogValues* baseline, CCommandFixForcePlatform& command) {
  const auto now = DirectParameters(values);
  std::vector<std::pair<std::string, std::string>> before;
  if (baseline != nullptr) before = DirectParameters(*baseline);
  // A text equal to the loaded platforms' leaves that record alone. The types go with any
  // parameter the types lay out (channels, matrices, the Kistler values) and with the count, the
  // storage order with the matrices, and the four corner lists together.
  std::map<std::string, bool> sent;
  for (size_t i = 0; i < now.size(); ++i)
    sent[now[i].first] = baseline == nullptr || i >= before.size() || before[i].second != now[i].second;
  for (const char* laidOut :
       {"FP_USED", "FP_CHANNEL", "FP_CALMATRIX", "FP_COP_POLYNOMIAL", "FP_COP_TRANSLATION", "FP_COP_ROTATION"})
    if (sent[laidOut]) sent["FP_TYPE"] = true;
  // Looking up a name that is not in the map adds it as false. That is harmless when no matrix was
  // written, as the loop below goes over the names in now.
  if (sent["FP_CALMATRIX"]) sent["STORE_CALMATRIX"] = true;
  // The command replaces the corners only as a whole: one changed corner list sends all four.
  const bool anyCorner = sent["FP_CORNER1"] || sent["FP_CORNER2"] || sent["FP_CORNER3"] || sent["FP_CORNER4"];
  for (const char* corner : {"FP_CORNER1", "FP_CORNER2", "FP_CORNER3", "FP_CORNER4"}) sent[corner] = sent[corner] || anyCorner;
  // Names that are not sent get an empty text, which replaces any value the command held.
  for (const auto& [name, text] : now) command.SetValue(name, sent[name] ? text : std::string());
  command.SetValue("UPDATE_C3D_FILE", values.updateFile ? "TRUE" : "FALSE");
  // Set only for a calibration file; otherwise the parameter is left as the command has it.
  if (values.calibrationFile) command.SetValue("MODIFY_CAL_FILE", "TRUE");
  // Comes last, so that the script text is made from the final values.
  command.RefreshScriptText();
}

bool RunForcePlatformDirectMode(const ForcePlatformDialogValues& values, const ForcePlatformDialogValues* baseline,
                                CProcessingLog& log) {
  // A fresh command for each run, so no parameter of an earlier run can remain.
  CCommandFixForcePlatform command;
  SetForcePlatformDirectParameters(values, baseline, command);
  // Only the platforms the user changed are written; the others keep the file's own values.
  if (baseline != nullptr)
    for (size_t p = 0; p < values.platforms.size(); ++p)
      command.editedPlatforms.push_back(p >= baseline->platforms.size() ||
                                        !(values.platforms[p] == baseline->platforms[p]));
  // Without a baseline, editedPlatforms is still empty at this point. With one, it has a flag per
  // platform, matched by position, and a platform beyond the end of the baseline counts as
  // changed.
  return command.ExecuteWithinMemory(log, false);
}

}  // namespace kw::dialogs
