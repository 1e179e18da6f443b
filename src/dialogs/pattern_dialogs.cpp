/*
 * Runs three modal dialogs that edit a local copy of a command's values and pass both the copy and
 * the original to FinishForm. Two of them put a PickerBoxes over a PatternPicker: a choice in a
 * box changes the picker, the boxes are refilled from it, and the quick view is redrawn. The third
 * reads its pattern from a file into a private table that the quick view draws from. Each dialog
 * declares its form first and the helpers that refer to it afterwards, so the helpers are
 * destroyed before the form.
 */
#include "dialogs/pattern_dialogs.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "core/scoped_value.h"
#include "commands/event_creation/pattern_picker.h"
#include "commands/event_creation/target_patterns.h"
#include "controls/mini_graph.h"
#include "controls/object_names.h"
#include "core/message_boxes.h"
#include "core/safe_write.h"
#include "core/strings.h"
#include "data/data_table.h"
#include "data/row.h"
#include "dialogs/command_form.h"
#include "pipeline/command_dialogs.h"
#include "controls/number_fields.h"
#include "core/number_text.h"
#include "pipeline/interaction.h"
#include "pipeline/output_paths.h"
#include "workspace/file_list.h"

namespace kw::dialogs {

namespace {

using kw::controls::kIdOk;
using kw::events::PatternPicker;

// %g keeps at most six significant digits and drops trailing zeros: 80 shows as "80", 12.5 as
// "12.5" and 33.333332 as "33.3333". On OK the dialogs read the tolerance back from the field, so
// the shown digits are the ones stored.
std::string FormatDialogTolerance(float percent) { return FormatStdString("%g", static_cast<double>(percent)); }

// The quick view beside a dialog: a tool window at the dialog's right edge that follows it.
class QuickView : public QObject {
 public:
  // The graph widget is a child of the dialog and is deleted with it, so it outlives this object.
  // A QuickView on the stack must be declared after its dialog: it then goes first and leaves the
  // dialog's child list, and Qt does not delete it a second time.
  explicit QuickView(QWidget* dialog) : QObject(dialog), dialog_(dialog) {
    view_ = new kw::controls::MiniGraphWidget(dialog);
    // Without a window flag the child widget would be drawn inside the dialog instead of as a
    // window of its own.
    view_->setWindowFlags(Qt::Tool);
    view_->setObjectName(ToQ(kw::controls::DialogName(158)));
    view_->setWindowTitle("Signal Quickview ");
    view_->resize(240, 140);
    view_->hide();
    dialog->installEventFilter(this);
  }
  // frameGeometry counts the title bar and borders, which geometry leaves out. A frame at x 100
  // that is 400 wide gives x 499, its last column.
  void Place() { view_->move(dialog_->frameGeometry().topRight()); }
  void Hide() {
    Place();
    view_->hide();
  }
  void Show(const std::string& file, const std::string& name, SignalType type, bool processed,
            const std::string& folder, int first, int last, CDataTable* table = nullptr) {
    Place();
    // Set on every call, so a call without a table also clears the one an earlier call gave. It
    // comes before SetSignal so that the signal is named with its table already in place.
    view_->graphs.signalTable = table;
    view_->graphs.SetSignal(file, name, type, processed, folder, first, last);
    view_->show();
    view_->update();
    // Showing the tool window can take the keyboard focus; this gives it back, so that the user
    // can go on typing a radius while the preview changes.
    dialog_->activateWindow();
  }
  kw::controls::MiniGraphWidget* Widget() const { return view_; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    // The event is only observed: the false below lets the dialog handle its own move as usual.
    if (watched == dialog_ && event->type() == QEvent::Move) Place();
    return false;
  }

 private:
  QWidget* dialog_;
  kw::controls::MiniGraphWidget* view_ = nullptr;
};

// Without a workspace the list is empty. Null entries are skipped, so a position in the result
// need not be the file's position in the workspace list.
std::vector<std::string> OpenMotionFileNames() {
  std::vector<std::string> names;
  if (g_pWorkspaceFileList == nullptr) return names;
  for (int32_t i = 0; i < g_pWorkspaceFileList->GetObjectListMotionFileCount(); ++i)
    if (const ZIdCapDataFile* file = g_pWorkspaceFileList->GetObjectListMotionFileAt(i))
      names.push_back(file->GetFileName());
  return names;
}

// The five picker boxes over a PatternPicker; every change refills and previews.
class PickerBoxes {
 public:
  PickerBoxes(CommandForm& form, QGridLayout* grid, PatternPicker& picker, QuickView& view, QLineEdit* radius,
              QPushButton* save)
      : picker_(picker), view_(view), radius_(radius), save_(save) {
    file_ = form.Combo(grid, 1434, "Pattern File", save != nullptr);
    type_ = form.Combo(grid, 1435, "Pattern Type", false);
    signal_ = form.Combo(grid, 1432, "Pattern Signal", false);
    folder_ = form.Combo(grid, 1436, "Pattern Folder", false);
    event_ = form.Combo(grid, 1433, "Pattern Event", false);
    // Fills the boxes before any signal is connected. It does not preview; the dialog calls
    // Preview itself once its controls are in place.
    Show();
    // activated reports choices made by the user, not setCurrentIndex calls, so refilling the
    // boxes does not come back through these handlers. The lambdas hold this object, which
    // therefore has to live as long as the form can send signals.
    QObject::connect(file_, &QComboBox::activated, &form, [this](int i) { Changed([&] { picker_.FileChanged(i); }); });
    QObject::connect(type_, &QComboBox::activated, &form, [this](int i) { Changed([&] { picker_.TypeChanged(i); }); });
    QObject::connect(signal_, &QComboBox::activated, &form,
                     [this](int i) { Changed([&] { picker_.SignalChanged(i); }); });
    QObject::connect(folder_, &QComboBox::activated, &form, [this](int i) { Changed([&] { picker_.folder.selected = i; }); });
    QObject::connect(event_, &QComboBox::activated, &form, [this](int i) { Changed([&] { picker_.event.selected = i; }); });
    // The radius belongs to no box, so the change is empty, but the pattern's range depends on it
    // and the preview must be redone. textChanged also covers text set by code.
    QObject::connect(radius_, &QLineEdit::textChanged, &form, [this] { Changed([] {}); });
  }

  void Changed(const std::function<void()>& change) {
    // Drops any change that arrives while Show is refilling the boxes; it would otherwise write
    // half-filled boxes back into the picker.
    if (showing_) return;
    change();
    Show();
    Preview();
  }

  void Show() {
    const kw::core::ScopedValue filling(showing_, true);  // given back on every exit
    auto fill = [](QComboBox* combo, const PatternPicker::Box& box) {
      combo->clear();
      for (const std::string& item : box.items) combo->addItem(ToQ(item));
      // Needed even when nothing is selected: Qt selects the first item added to an empty combo
      // box, so an index of -1 has to be set again. That also empties the edit text, which is why
      // the picker's own text is written after it.
      combo->setCurrentIndex(box.selected);
      if (box.selected < 0 && combo->isEditable()) combo->setEditText(ToQ(box.text));
    };
    fill(file_, picker_.file);
    fill(type_, picker_.type);
    fill(signal_, picker_.signal);
    fill(folder_, picker_.folder);
    fill(event_, picker_.event);
  }

  void Preview() {
    // The button and the view are hidden before anything is checked, so each early return below
    // leaves no outdated pattern on screen and nothing to save.
    if (save_ != nullptr) save_->hide();
    view_.Hide();
    // A radius that is no whole number shows no pattern until it is one.
    const std::optional<int32_t> radius = kw::core::TypedWholeNumber(FormText(radius_));
    if (!radius) return;
    picker_.radius = *radius;
    const CRow* row = nullptr;
    int32_t first = 0, last = 0;
    // The row and the range are used only after a true result; until then row may still be null.
    if (!picker_.PatternRange(row, first, last)) return;
    view_.Show(row->fileName, row->signalName, row->type, row->processed, row->folder, first, last);
    if (save_ != nullptr) save_->show();
  }

  QComboBox* File() const { return file_; }

 private:
  PatternPicker& picker_;
  QuickView& view_;
  QLineEdit* radius_;
  QPushButton* save_;
  QComboBox *file_ = nullptr, *type_ = nullptr, *signal_ = nullptr, *folder_ = nullptr, *event_ = nullptr;
  bool showing_ = false;
};

// The picker opened on the values' pattern.
template <typename Values>
void GivePicker(const Values& values, PatternPicker& picker) {
  // The wanted pattern is stored before Open, which receives just the names of the open motion
  // files.
  picker.patternFile = values.patternFile;
  picker.patternType = values.patternType;
  picker.patternSignal = values.patternSignal;
  picker.patternFolder = values.patternFolder;
  picker.patternEvent = values.patternEventName;
  picker.Open(OpenMotionFileNames());
}

// The picker's values on OK.
template <typename Values>
void TakePicker(const PatternPicker& picker, Values& values) {
  // The pattern file is left to the callers, because they take it from different places: one from
  // the picker's ChosenFile, the other from the text in the file box.
  values.patternType = SignalTypeFromName(picker.type.Selected());
  values.patternFolder = picker.folder.Selected();
  values.patternSignal = picker.signal.Selected();
  values.patternEventName = picker.event.Selected();
}

// The radius (in samples) and the tolerance (a percentage) of the pattern dialogs.
kw::pipeline::NumberRule RadiusRule() { return kw::pipeline::WholeNumber().AtLeast(5).AtMost(32767); }
// Decimals are accepted, so 12.5 passes while 0.5 and 101 are refused. The step buttons of both
// dialogs with a tolerance repeat the limits 1 and 100; change them together.
kw::pipeline::NumberRule ToleranceRule() { return kw::pipeline::RealNumber().AtLeast(1).AtMost(100).InDouble(); }

}  // namespace

bool EditSaveTPRSignal(SaveTPRSignalDialogValues& values, QWidget* parent) {
  CommandForm form(292, "Create Events Using Target Pattern Recognition (TPR)", parent);
  SaveTPRSignalDialogValues edited = values;
  QuickView view(&form);
  PatternPicker picker(g_pDataTable, false);
  GivePicker(edited, picker);
  QGridLayout* grid = form.Group("");
  QLineEdit* fileName = form.Edit(grid, 1447, "File Name", edited.fileName);
  QPushButton* browse = form.Button(grid, 1227, "Browse", grid->rowCount() - 1, 2);
  QLineEdit* radius = form.Edit(grid, 1422, "Radius Samples", std::to_string(edited.radius));
  form.NumberField(radius, RadiusRule());
  form.StepButtons(grid, radius, 1067, 5, 32767);
  // The radius field must exist by now, since the boxes connect to it and read it for each
  // preview. With no save button given, the preview is all they control.
  PickerBoxes boxes(form, grid, picker, view, radius, nullptr);
  boxes.Preview();
  QObject::connect(browse, &QPushButton::clicked, &form, [fileName] {
    const std::vector<std::string> chosen =
        kw::pipeline::PipelineInteraction().ChooseOpenFiles("Target Pattern Signal", kw::events::kTargetPatternFilter,
                                                             true, "");
    // Only the first chosen file is used; a cancelled choice leaves the field as it was.
    if (!chosen.empty() && !chosen.front().empty()) fileName->setText(ToQ(chosen.front()));
  });
  form.Buttons(kIdOk, "Done");
  form.onAccept = [&] {
    edited.radius = form.WholeOf(radius);
    edited.patternFile = picker.ChosenFile();
    TakePicker(picker, edited);
    edited.fileName = FormText(fileName);
    return true;
  };
  return FinishForm(form, values, edited);
}

bool EditTPRSignal(TPRSignalDialogValues& values, QWidget* parent) {
  CommandForm form(275, "Create Events Using Target Pattern Recognition (TPR)", parent);
  TPRSignalDialogValues edited = values;
  QuickView view(&form);
  PatternPicker picker(g_pDataTable, true);
  GivePicker(edited, picker);
  QGridLayout* grid = form.Group("");
  QLineEdit* name = form.Edit(grid, 1421, "Event Name", edited.eventName);
  // The tolerance is a number (a percentage with decimals is kept).
  QLineEdit* tolerance = form.Edit(grid, 1431, "Tolerance %", FormatDialogTolerance(edited.tolerance));
  form.NumberField(tolerance, ToleranceRule());
  form.StepButtons(grid, tolerance, 1068, 1, 100);
  QLineEdit* radius = form.Edit(grid, 1422, "Frame Window", std::to_string(edited.radius));
  form.NumberField(radius, RadiusRule());
  form.StepButtons(grid, radius, 1067, 5, 32767);
  QGridLayout* match = form.Group("Pattern Components to Match");
  QCheckBox* x = form.Check(match, 1025, "X", edited.selectX);
  QCheckBox* y = form.Check(match, 1026, "Y", edited.selectY);
  QCheckBox* z = form.Check(match, 1027, "Z", edited.selectZ);
  QGridLayout* pattern = form.Group("");
  // Made before the boxes, which show and hide it, but added to the grid after them: rowCount is
  // then the first row below the five boxes.
  auto* save = new QPushButton("Save TPR Signal", &form);
  save->setObjectName(FormControlName(1047));
  // Push buttons in a QDialog are auto-default, so Enter could otherwise trigger a save.
  save->setAutoDefault(false);
  PickerBoxes boxes(form, pattern, picker, view, radius, save);
  pattern->addWidget(save, pattern->rowCount(), 1);
  boxes.Preview();
  QObject::connect(save, &QPushButton::clicked, &form, [&] {
    // The radius is checked first because WholeOf is read right after. The pattern is then built
    // before the file is asked for, so the user is not prompted when there is nothing to write.
    // Saving does not touch the edited values and does not close the dialog.
    if (!kw::controls::NumberFieldsTaken({radius})) return;
    picker.radius = form.WholeOf(radius);
    const std::string bytes = picker.PatternBytes();
    if (bytes.empty()) return;
    const std::string path = kw::pipeline::PipelineInteraction().ChooseSaveFile(
        "Save TPR Signal", kw::events::kTargetPatternFilter, "tps");
    if (path.empty()) return;
    // Has to be a named object: it must stay in force until the write below is done, and a
    // temporary would end on this line.
    const kw::pipeline::ScopedSameKindWriteBack writeBack(path, kTargetPatternKind);
    const kw::core::SafeWriteResult written = kw::core::SafeWriteBytes(path, bytes);
    if (!written) form.Refuse("Error! " + written.Describe(path));
  });
  form.Buttons(kIdOk, "Done");
  form.onAccept = [&] {
    edited.radius = form.WholeOf(radius);
    edited.tolerance = static_cast<float>(form.NumberOf(tolerance));
    // Takes the text of the box rather than the picker's selection, so a name that is not in the
    // list is kept.
    edited.patternFile = FromQ(boxes.File()->currentText());
    TakePicker(picker, edited);
    edited.eventName = FormText(name);
    edited.selectX = x->isChecked();
    edited.selectY = y->isChecked();
    edited.selectZ = z->isChecked();
    return true;
  };
  return FinishForm(form, values, edited);
}

bool EditTPRFile(TPRFileDialogValues& values, QWidget* parent) {
  CommandForm form(276, "Create Events Using Target Pattern Recognition (TPR)", parent);
  TPRFileDialogValues edited = values;
  QuickView view(&form);
  CDataTable patternTable;  // holds the pattern row for the quick view only
  QGridLayout* grid = form.Group("");
  QLineEdit* file = form.Edit(grid, 1438, "TPR File", edited.fileName);
  // The name changes only through Browse, which stores it in edited as well; that is why onAccept
  // does not read this field.
  file->setReadOnly(true);
  QPushButton* browse = form.Button(grid, 1227, "Browse", grid->rowCount() - 1, 2);
  QLineEdit* name = form.Edit(grid, 1421, "Event Name", edited.eventName);
  QLineEdit* tolerance = form.Edit(grid, 1431, "Tolerance %", FormatDialogTolerance(edited.tolerance));
  form.NumberField(tolerance, ToleranceRule());
  form.StepButtons(grid, tolerance, 1439, 1, 100);
  QGridLayout* match = form.Group("Pattern Components to Match");
  QCheckBox* x = form.Check(match, 1025, "X", edited.selectX);
  QCheckBox* y = form.Check(match, 1026, "Y", edited.selectY);
  QCheckBox* z = form.Check(match, 1027, "Z", edited.selectZ);
  auto load = [&] {
    if (edited.fileName.empty()) return;
    std::string reason;
    std::unique_ptr<CRow> row = ReadTargetPatternFile(edited.fileName, &reason);
    if (!row) {
      form.Refuse("Error! The pattern file " + edited.fileName + " cannot be read: " + reason);
      return;
    }
    // Each pattern gets the same names in the private table, so the previous one is removed before
    // the next is added.
    patternTable.DeleteSignal("PATTERN", SignalTypes::DERIVED, "TPR", false, "");
    row->fileName = "TPR";
    row->signalName = "PATTERN";
    row->type = SignalTypes::DERIVED;
    // Samples hold all components of all frames: 303 samples with 3 components are 101 frames,
    // shown as 1 to 101. With no components the count is 0, which avoids a division by zero.
    const int frames = row->componentsStored > 0 ? static_cast<int>(row->samples.size()) / row->componentsStored : 0;
    // The table owns the row once AddSignal returns true, so the pointer is released only then;
    // after a refusal the unique_ptr still deletes it. The view finds the pattern by name and does
    // not need the pointer.
    if (patternTable.AddSignal(row.get())) row.release();
    view.Show("TPR", "PATTERN", SignalTypes::DERIVED, false, "", 1, frames, &patternTable);
  };
  QObject::connect(browse, &QPushButton::clicked, &form, [&] {
    const std::vector<std::string> chosen =
        kw::pipeline::PipelineInteraction().ChooseOpenFiles("Target Pattern Signal", kw::events::kTargetPatternFilter,
                                                             true, "");
    if (chosen.empty() || chosen.front().empty()) return;
    edited.fileName = chosen.front();
    file->setText(ToQ(edited.fileName));
    load();
  });
  // Previews the file that the values already name, before the user browses.
  load();
  form.Buttons(kIdOk, "Done");
  form.onAccept = [&] {
    edited.tolerance = static_cast<float>(form.NumberOf(tolerance));
    edited.eventName = FormText(name);
    edited.selectX = x->isChecked();
    edited.selectY = y->isChecked();
    edited.selectZ = z->isChecked();
    return true;
  };
  const bool accepted = FinishForm(form, values, edited);
  // The graph widget lives until the form is destroyed, but patternTable is declared later and
  // goes first. Clearing the pointer keeps the widget from holding a table that no longer exists.
  view.Widget()->graphs.signalTable = nullptr;
  return accepted;
}

void InstallPatternDialogs() {
  using kw::pipeline::SetCommandDialog;
  // Each command's values type is tied to its dialog, which opens without a parent window; the
  // dialog's result is returned to the caller unchanged.
  SetCommandDialog<SaveTPRSignalDialogValues>(
      [](SaveTPRSignalDialogValues& v) { return EditSaveTPRSignal(v, nullptr); });
  SetCommandDialog<TPRSignalDialogValues>([](TPRSignalDialogValues& v) { return EditTPRSignal(v, nullptr); });
  SetCommandDialog<TPRFileDialogValues>([](TPRFileDialogValues& v) { return EditTPRFile(v, nullptr); });
}

}  // namespace kw::dialogs
