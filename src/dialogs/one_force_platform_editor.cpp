/*
 * Keeps one platform's record and the control texts shown for it in step, and copies a platform
 * from the edited file into the record. Fill turns the record into texts and takes a snapshot of
 * them; Read turns texts back into values and uses that snapshot to tell edited fields from
 * untouched ones. Changing the type or the scaled view is therefore a Read followed by a Fill,
 * while taking over a platform writes the record first and then only fills. Accept checks the
 * texts before it reads them.
 */
#include "dialogs/one_force_platform_editor.h"

#include <optional>

#include "commands/force/force_command_support.h"
#include "core/message_boxes.h"
#include "core/number_text.h"
#include "core/strings.h"
#include "dialogs/force_platform_fields.h"
#include "force/force_items.h"
#include "pipeline/parameter_numbers.h"
#include "workspace/file_list.h"

namespace kw::dialogs {

namespace {

// An empty result means the number is accepted; any other result is the message to show.
std::string PlatformNumberRefusal(const std::string& text) {
  return kw::pipeline::NumberFieldsRefusal(
      {{"Selected Force Platform", text, OneForcePlatformEditor::PlatformNumberRule()}});
}

// The 0-based platform of a number the rule took (-1 for none).
int SelectedPlatformOf(const std::string& text) {
  // "3" gives platform 2, and "0" gives -1.
  const std::optional<int32_t> number = kw::core::TypedWholeNumber(TrimmedBlanks(text), 0);
  return number ? *number - 1 : -1;
}

}  // namespace

OneForcePlatformEditor::OneForcePlatformEditor(OneForcePlatformDialogValues v) : values(std::move(v)) {}

ZIdCapDataFile* OneForcePlatformEditor::EditedFile() const {
  return ForcePlatformEditedFile(values.editCalibrationFile);
}

double OneForcePlatformEditor::DisplayScale() const {
  // While SetDisplayScaled reads back, the texts still carry the old scale. Ticking the box makes
  // displayScaled true, so this read uses 1.0 and only the following Fill uses the file's unit
  // scale. Without an edited file the scale stays 1.0.
  const bool scaled = readBackWithPreviousScale_ ? !displayScaled : displayScaled;
  const ZIdCapDataFile* file = EditedFile();
  return scaled && file != nullptr ? PointUnitScale(*file) : 1.0;
}

std::string OneForcePlatformEditor::NoSuchPlatformText(int number, int count) {
  return FormatStdString("The file has %d force platforms, so there is no force platform %d to take over. The values "
                         "are left as they are.",
                         count, number);
}

void OneForcePlatformEditor::Open() {
  displayScaled = false;
  fileButtonsShown = EditedFile() != nullptr;
  Fill();
}

void OneForcePlatformEditor::Fill() {
  ForcePlatformDialogPlatform& r = values.record;
  const double scale = DisplayScale();
  controls.enabled = true;
  platformNumber = FormatStdString("%d", values.selectedPlatform + 1);
  controls.typeIndex = ForcePlatformTypeToIndex(r.type);
  controls.zeros = {r.zeros.size() >= 1 ? r.zeros[0] : std::string(), r.zeros.size() >= 2 ? r.zeros[1] : std::string()};
  for (size_t i = 0; i < 3; ++i) controls.origin[i] = FormatStdString("%0.5g", r.origin[i] * scale);

  const PlatformTypeSizes sizes = SizesOfPlatformType(r.type);
  for (int k = 0; k < 12; ++k) {
    // The first six channels are shown for every type; further ones only up to the type's channel
    // count, so a type with eight channels enables indexes 0 to 7 and blanks the rest.
    const bool used = k < 6 || k < sizes.channels;
    controls.channelEnabled[static_cast<size_t>(k)] = used;
    controls.channels[static_cast<size_t>(k)] = used ? FormatStdString("%d", r.channels[static_cast<size_t>(k)]) : "";
  }
  controls.rowCaptions = PlatformRowCaptions(r.type);

  controls.cells.fill(std::string());
  controls.cellEnabled.fill(false);
  if (r.type > 3)
    for (int row = 0; row < sizes.rows; ++row)
      for (int c = 0; c < sizes.columns; ++c) {
        // The grid is stored row by row with a fixed stride of 12, whatever the type's size: row
        // 2, column 3 is cell 27.
        const size_t cell = static_cast<size_t>(12 * row + c);
        double value = r.calMatrix[cell];
        if (IsMomentCalMatrixElement(r.type, row, c, r.calMatrixStore)) value *= scale;
        controls.cellEnabled[cell] = true;
        controls.cells[cell] = TrimmedNumber(value);
      }

  for (size_t k = 0; k < 4; ++k) {
    controls.cornerOrder[k] = FormatStdString("%d", values.cornerOrder[k]);
    std::vector<std::string>& corner = r.corners[k];
    // This pads the record itself, so the three reads below are in range even for a corner that
    // Read left empty.
    corner.resize(3, "0");
    for (size_t c = 0; c < 3; ++c) {
      controls.corners[k][c] = CornerShownText(corner[c], scale);
      shownCornerSources_[k][c] = corner[c];
    }
  }

  // The Kistler section; for another type its hidden edits keep their texts.
  controls.copShown = controls.copMiscellaneousShown = r.type == 7;
  if (controls.copShown) {
    for (size_t i = 0; i < 12; ++i) controls.cop[i] = FormatStdString("%f", r.copPolynomial[i]);
    controls.copMiscellaneous = {FormatStdString("%f", r.copTranslation[0] * scale),
                                 FormatStdString("%f", r.copTranslation[1] * scale),
                                 FormatStdString("%f", r.copRotation[2])};
  }
  // The snapshot has to come after every control is filled, because Read compares against it to
  // find the edited fields.
  shown_ = controls;
  shownType_ = r.type;
}

void OneForcePlatformEditor::Read() {
  // A platform number the rule refuses keeps the platform shown (OK refuses it with a box).
  if (PlatformNumberRefusal(platformNumber).empty()) values.selectedPlatform = SelectedPlatformOf(platformNumber);
  if (controls.typeIndex < 0) return;
  ForcePlatformDialogPlatform& r = values.record;
  const double scale = DisplayScale();
  r.type = ForcePlatformIndexToType(controls.typeIndex);
  r.zeros = {controls.zeros[0], controls.zeros[1]};
  // A number edit that still shows its text keeps the exact value it came from.
  auto read = [](const std::string& text, const std::string& was, float& value, double divisor) {
    // The shown texts are rounded, so converting them again would lose digits: an origin of
    // 0.1234567 shows as 0.12346 at scale 1, and stays 0.1234567 if the text is untouched. An
    // empty text is converted even when unchanged.
    if (!text.empty() && text == was) return;
    value = static_cast<float>(FieldNumber(text) / divisor);
  };
  for (size_t i = 0; i < 3; ++i) read(controls.origin[i], shown_.origin[i], r.origin[i], scale);
  for (size_t k = 0; k < 12; ++k) r.channels[k] = RoundHalfAway(FieldNumber(controls.channels[k]));
  // The cells were shown under the moment rule of the type they were filled for.
  for (int row = 0; row < 12; ++row)
    for (int c = 0; c < 12; ++c) {
      const size_t cell = static_cast<size_t>(12 * row + c);
      // The type in the record may already be the new one here, so shownType_ decides which cells
      // were multiplied by the scale and must be divided by it.
      const bool moment = IsMomentCalMatrixElement(shownType_, row, c, r.calMatrixStore);
      read(controls.cells[cell], shown_.cells[cell], r.calMatrix[cell], moment ? scale : 1.0);
    }
  for (auto& corner : r.corners) corner.clear();
  for (size_t row = 0; row < 4; ++row) {
    // The order number picks the corner that a row's texts go to: 3 in the first row fills
    // corners[2]. Rows with a number outside 1 to 4 are passed over.
    const int n = RoundHalfAway(FieldNumber(controls.cornerOrder[row]));
    if (n < 1 || n > 4) continue;
    for (size_t c = 0; c < 3; ++c) {
      const std::string& text = controls.corners[row][c];
      const bool asShown = text == shown_.corners[row][c];
      r.corners[static_cast<size_t>(n - 1)].push_back(asShown ? shownCornerSources_[row][c]
                                                              : CornerStoredText(text, scale));
    }
  }
  for (size_t i = 0; i < 12; ++i) read(controls.cop[i], shown_.cop[i], r.copPolynomial[i], 1.0);
  // The two translations are lengths and were shown scaled; the rotation below was not.
  read(controls.copMiscellaneous[0], shown_.copMiscellaneous[0], r.copTranslation[0], scale);
  read(controls.copMiscellaneous[1], shown_.copMiscellaneous[1], r.copTranslation[1], scale);
  read(controls.copMiscellaneous[2], shown_.copMiscellaneous[2], r.copRotation[2], 1.0);
}

void OneForcePlatformEditor::SelectType(int index) {
  if (index < 0) return;
  // Set before Read, so that the record takes the new type and Fill lays out channels, captions
  // and cells for it.
  controls.typeIndex = index;
  Read();
  Fill();
}

void OneForcePlatformEditor::SetDisplayScaled(bool on) {
  // The call must be a real change of the box, since DisplayScale takes the previous state to be
  // the opposite of this one.
  displayScaled = on;
  readBackWithPreviousScale_ = true;
  Read();
  readBackWithPreviousScale_ = false;
  Fill();
}

void OneForcePlatformEditor::GetCurrentParameters() {
  ZIdCapDataFile* file = EditedFile();
  if (file == nullptr) return;
  if (const std::string refused = PlatformNumberRefusal(platformNumber); !refused.empty()) {
    ShowMessageBox(refused, nullptr, 0, kw::platform::MB_OK | kw::platform::MB_ICONEXCLAMATION);
    return;
  }
  // Taken from the file rather than from DisplayScale, so the record gets the same values whether
  // or not the box is checked.
  const double scale = PointUnitScale(*file);
  values.selectedPlatform = SelectedPlatformOf(platformNumber);
  if (values.selectedPlatform < 0) {
    values.selectedPlatform = -1;
    Fill();
    return;
  }
  const CForceItems& items = file->m_ForceItems;
  // The used count is capped by the items really held, which keeps the index below in range. With
  // two platforms, number 3 gives index 2 and is refused with the message.
  const size_t count = std::min<size_t>(items.used, items.items.size());
  if (static_cast<size_t>(values.selectedPlatform) >= count) {
    ShowMessageBox(NoSuchPlatformText(values.selectedPlatform + 1, static_cast<int>(count)), nullptr, 0,
                   kw::platform::MB_OK | kw::platform::MB_ICONEXCLAMATION);
    return;
  }
  const CForceItem item = items.items[static_cast<size_t>(values.selectedPlatform)];
  ForcePlatformDialogPlatform& r = values.record;
  r.type = item.type;
  r.zeros = {FormatStdString("%d", item.zeroRange[0]), FormatStdString("%d", item.zeroRange[1])};
  for (size_t k = 0; k < 4; ++k) {
    r.corners[k].assign(3, std::string());
    for (size_t c = 0; c < 3; ++c)
      r.corners[k][c] = FormatStdString("%f", kw::force::InFileUnits(item.corners[k][c], scale));
  }
  for (size_t c = 0; c < 3; ++c) r.origin[c] = static_cast<float>(kw::force::InFileUnits(item.origin[c], scale));
  // The type and the storage order must be in the record before the matrix loop, because both
  // decide which cells are moments and need the unit conversion.
  r.calMatrixStore = items.matricesByColumn ? "BYCOLUMN" : "BYROW";
  for (size_t k = 0; k < 12; ++k) r.channels[k] = item.channels[k];
  for (int row = 0; row < 12; ++row)
    for (int c = 0; c < 12; ++c) {
      const size_t cell = static_cast<size_t>(12 * row + c);
      r.calMatrix[cell] = IsMomentCalMatrixElement(r.type, row, c, r.calMatrixStore)
                              ? static_cast<float>(kw::force::InFileUnits(item.calMatrix[cell], scale))
                              : item.calMatrix[cell];
    }
  Fill();
}

bool OneForcePlatformEditor::Accept() {
  if (controls.typeIndex < 0) return false;
  std::string refused = PlatformNumberRefusal(platformNumber);
  // Only the first refusal is shown, the platform number's before the other fields'. Both checks
  // precede Read, so a refusal leaves the record untouched.
  if (refused.empty()) refused = ForcePlatformFieldsRefusal(controls);
  if (!refused.empty()) {
    ShowMessageBox(refused, nullptr, 0, kw::platform::MB_OK | kw::platform::MB_ICONEXCLAMATION);
    return false;
  }
  // The corner orders were taken by their rule (1 to 4).
  std::array<int, 4> order{};
  for (size_t k = 0; k < 4; ++k) order[k] = kw::core::TypedWholeNumber(controls.cornerOrder[k]).value_or(1);
  Read();
  // Read only uses the order numbers to distribute the corners; this is where they are stored.
  values.cornerOrder = order;
  return true;
}

}  // namespace kw::dialogs
