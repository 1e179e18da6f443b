/*
 * Builds the balloon-text and image-item dialogs and connects them, with three other report
 * dialogs, to the commands that open them. A command's values are copied into the dialog's items,
 * OnInitDialog shows them in the controls, and OnOK checks the input, writes the result item and
 * accepts. The Edit...Values functions then copy the result back, so a cancelled dialog leaves the
 * command's values as they were. Page and span numbers are read back from the labels beside the
 * spins, so label and spin have to be kept in step.
 */
#include "reports/ui/item_dialogs.h"

#include "core/number_text.h"
#include "pipeline/parameter_numbers.h"
#include "reports/ui/graph_dialog.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>

#include <cmath>
#include <cstdlib>

#include "commands/reports/graph_entities_command.h"
#include "commands/reports/image_item_command.h"
#include "commands/reports/modify_line_graph.h"
#include "commands/reports/text_commands.h"
#include "controls/number_fields.h"
#include "core/strings.h"
#include "pipeline/command_dialogs.h"
#include "pipeline/interaction.h"
#include "reports/ui/dialog_controls.h"
#include "reports/ui/graph_change_dialogs.h"

namespace kw::reports::ui {

namespace {

// The number a label beside its spin shows, which only the program writes (QString::number).
int32_t LeadingDigits(const QString& text) {
  return kw::core::ParseIntPrefix(S(text));  // not the number rule: a label the program writes
}

// The label starts at "1", the same value the range forces on the new spin, so the two agree
// before any signal arrives. After that each change of the spin rewrites the label.
PageSpin MakePageSpin(QWidget* parent, int32_t highest) {
  PageSpin page;
  page.text = Named(new QLabel("1", parent), 1052);
  page.spin = Named(new kw::controls::WholeNumberSpinBox(parent), 1051);
  page.spin->setRange(1, highest);
  // The lambda holds the label pointer itself, because the local PageSpin is gone once this
  // function returns.
  QLabel* text = page.text;
  QObject::connect(page.spin, &QSpinBox::valueChanged, parent, [text](int value) { text->setText(QString::number(value)); });
  return page;
}

// The entries run from "1" to "5" while the dialog stores the index, so the entry "3" stands for
// cell 2.
QComboBox* CellList(QWidget* parent, int id) {
  auto* combo = Named(new QComboBox(parent), id);
  for (int i = 1; i <= 5; ++i) combo->addItem(QString::number(i));
  return combo;
}

// A span text (1444, 1445) with its spin: "1" up to the largest cell place.
QSpinBox* SpanSpin(QWidget* parent, int textId, int spinId, QLabel*& text) {
  text = Named(new QLabel("1", parent), textId);
  auto* spin = Named(new kw::controls::WholeNumberSpinBox(parent), spinId);
  spin->setRange(1, CInteractiveGraphViewItem::kLargestCellPlace);
  // The local copy lets the lambda keep the label pointer by value, instead of a reference to the
  // caller's variable.
  QLabel* shown = text;
  QObject::connect(spin, &QSpinBox::valueChanged, parent, [shown](int value) { shown->setText(QString::number(value)); });
  return spin;
}

QPushButton* Button(QWidget* parent, const char* text, int id) {
  auto* button = Named(new QPushButton(text, parent), id);
  // A push button in a QDialog is auto-default unless told otherwise, and Enter in a line edit
  // could then press it.
  button->setAutoDefault(false);
  return button;
}
}  // namespace

// The label is written directly because the spin signals only when its value changes: setting 1 on
// a new spin emits nothing. Where the spin does change, its signal writes the label again, so 40
// on a new spin limited to 25 ends as "25" in both.
void PageSpin::Set(int32_t page) {
  text->setText(QString::number(page));
  spin->setValue(page);
}

int32_t PageSpin::Page() const { return LeadingDigits(text->text()); }

// ============================== Balloon text ==============================

CEditBalloonTextDlg::CEditBalloonTextDlg(QWidget* parent) : CFontControlsDialog(469, parent) {
  setWindowTitle("Edit Balloon Text Item");
  // These two controls come from the base dialog and are not shown for a balloon text.
  above_->hide();
  below_->hide();
  page_ = MakePageSpin(this, 25);
  across_ = Named(new QLineEdit(this), 5241);
  down_ = Named(new QLineEdit(this), 1036);
  box_ = Named(new QCheckBox("Draw box around text", this), 5242);
  identifier_ = Named(new QLineEdit(this), 5243);
  text_ = Named(new QPlainTextEdit(this), 1385);
  auto* ok = Button(this, "OK", 1);
  ok->setObjectName("IDOK");
  auto* cancel = Button(this, "Cancel", 2);
  cancel->setObjectName("IDCANCEL");
  // The cast is unchecked, so the base dialog must have set a QGridLayout by now. The rows added
  // here start at grid row 5, leaving rows 0 to 4 to the base.
  auto* grid = static_cast<QGridLayout*>(layout());
  int r = 5;
  // Column 0 takes the label. A single control spans columns 1 to 3; with a second one, the first
  // keeps column 1 and the second spans 2 and 3. Each call moves r on, so the order of the calls
  // is the order on screen.
  auto row = [&](const char* label, QWidget* a, QWidget* b = nullptr) {
    grid->addWidget(new QLabel(label, this), r, 0);
    grid->addWidget(a, r, 1, 1, b ? 1 : 3);
    if (b != nullptr) grid->addWidget(b, r, 2, 1, 2);
    ++r;
  };
  row("Page:", page_.text, page_.spin);
  row("Position across (0-100)%", across_);
  row("Position down (0-100)%", down_);
  row("", box_);
  row("Baloon Text Identifier", identifier_);
  row("Enter the text to be displayed", text_);
  grid->addWidget(ok, r, 1);
  grid->addWidget(cancel, r, 2);
  // The help button can be null and is then left out of the row.
  if (QPushButton* help = CommandHelpButton(this)) grid->addWidget(help, r, 3);
  connect(ok, &QPushButton::clicked, this, [this] { OnOK(); });
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
}

void CEditBalloonTextDlg::OnInitDialog() {
  // The source's font goes into the dialog before the base initialises, so the base class starts
  // from this item's font and not from a default.
  CopyFontItemToDialog(source, *this);
  CFontControlsDialog::OnInitDialog();
  lowestPage = 1;
  text_->setPlainText(Q(source.balloonText));
  identifier_->setText(Q(source.annotationName));
  // A text kept from an earlier entry wins over the float, so the user sees the number as typed.
  // Without one, 12.5 is shown as "12.500000".
  across_->setText(acrossText.empty() ? Q(FormatStdString("%f", static_cast<double>(source.xPercent))) : Q(acrossText));
  down_->setText(downText.empty() ? Q(FormatStdString("%f", static_cast<double>(source.yPercent))) : Q(downText));
  box_->setChecked(source.drawBox);
  page_.Set(source.page);
}

void CEditBalloonTextDlg::OnOK() {
  // The position in percent of the graph, each a plain decimal number (an empty one is none)
  // the command takes.
  const auto place = CCommandReportMakeBalloonText::PlaceRule().EmptyRefused();
  // Both positions are checked before anything is stored. On a refusal the dialog stays open, with
  // result, acrossText and downText unchanged.
  if (const std::string refused = kw::pipeline::NumberFieldsRefusal(
          {{"Across", S(across_->text()), place}, {"Down", S(down_->text()), place}});
      !refused.empty()) {
    Show(refused);
    return;
  }
  result.page = page_.Page();
  // The dialog has no controls for cell and span, so these pass through from the source.
  result.column = source.column;
  result.row = source.row;
  result.columnSpan = source.columnSpan;
  result.rowSpan = source.rowSpan;
  result.balloonText = S(text_->toPlainText());
  result.annotationName = S(identifier_->text());
  // The texts are kept beside the floats because a float can't reproduce each typed decimal;
  // OnInitDialog shows them again when they are passed back in.
  acrossText = S(across_->text());
  downText = S(down_->text());
  result.xPercent = static_cast<float>(kw::pipeline::PlainNumberOf(acrossText).value_or(0.0));
  result.yPercent = static_cast<float>(kw::pipeline::PlainNumberOf(downText).value_or(0.0));
  // The whole-number percentages are rounded from the stored floats, with halves going away from
  // zero: 12.5 becomes 13.
  result.legacyXPercent = static_cast<int32_t>(std::lround(result.xPercent));
  result.legacyYPercent = static_cast<int32_t>(std::lround(result.yPercent));
  result.drawBox = box_->isChecked();
  // Only the CFontItem part of the result is replaced; the fields set above stay. This has to come
  // before accept(), after which the opener reads the result.
  static_cast<CFontItem&>(result) = font;
  accept();
}

// ============================== Image item ==============================

CEditBitmapReportItem::CEditBitmapReportItem(QWidget* parent) : CFontControlsDialog(140, parent) {
  setWindowTitle("Edit Graphic Image Report Item");
  column_ = CellList(this, 1114);
  row_ = CellList(this, 1113);
  // SpanSpin also creates the label and stores it in columnSpanText_, so it has to run before the
  // rows below use that pointer.
  columnSpan_ = SpanSpin(this, 1444, 1442, columnSpanText_);
  rowSpan_ = SpanSpin(this, 1445, 1443, rowSpanText_);
  page_ = MakePageSpin(this, 25);
  file_ = Named(new QLineEdit(this), 1384);
  auto* browse = Button(this, "Browse", 1033);
  text_ = Named(new QPlainTextEdit(this), 1385);
  auto* ok = Button(this, "OK", 1);
  ok->setObjectName("IDOK");
  auto* cancel = Button(this, "Cancel", 2);
  cancel->setObjectName("IDCANCEL");
  LabelledRows rows{static_cast<QGridLayout*>(layout()), this, 5};
  auto line = [&rows](const char* label, QWidget* a, QWidget* b = nullptr, QWidget* c = nullptr) { rows.Add(label, a, b, c); };
  line("Column:", column_, columnSpanText_, columnSpan_);
  line("Row:", row_, rowSpanText_, rowSpan_);
  line("Page:", page_.text, page_.spin);
  line("Image File Name", file_, browse);
  line("Enter text", text_);
  line("", ok, cancel, CommandHelpButton(this));
  connect(browse, &QPushButton::clicked, this, [this] { OnBrowse(); });
  connect(ok, &QPushButton::clicked, this, [this] { OnOK(); });
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
}

// Two items feed the controls: font, caption and file name come from source, page, cell and spans
// from result. The opener must therefore fill the placement of result before the dialog starts.
void CEditBitmapReportItem::OnInitDialog() {
  CopyFontItemToDialog(source, *this);
  CFontControlsDialog::OnInitDialog();
  text_->setPlainText(Q(source.caption));
  lowestPage = 1;
  // The stored cell is zero-based and equals the list index. A value outside 0 to 4 selects
  // nothing, and OnOK then asks for a choice.
  row_->setCurrentIndex(result.row >= 0 && result.row <= 4 ? result.row : -1);
  column_->setCurrentIndex(result.column >= 0 && result.column <= 4 ? result.column : -1);
  page_.Set(result.page);
  // A span is stored as one less than the number shown: 0 appears as "1", and OnOK subtracts the 1
  // again.
  columnSpan_->setValue(result.columnSpan + 1);
  // Written after the spin, the label holds the item's own span even where the spin limits its
  // value. OnOK reads the label, so an untouched span comes back unchanged.
  columnSpanText_->setText(QString::number(result.columnSpan + 1));
  rowSpan_->setValue(result.rowSpan + 1);
  rowSpanText_->setText(QString::number(result.rowSpan + 1));
  file_->setText(Q(source.imageFile));
}

void CEditBitmapReportItem::OnOK() {
  // An index of -1 means no choice was made; stopping here keeps it from being stored as a cell.
  if (column_->currentIndex() < 0 || row_->currentIndex() < 0) {
    Show("Choose a row and a column for the image.");
    return;
  }
  result.page = page_.Page();
  result.column = column_->currentIndex();
  result.row = row_->currentIndex();
  result.columnSpan = LeadingDigits(columnSpanText_->text()) - 1;
  result.rowSpan = LeadingDigits(rowSpanText_->text()) - 1;
  result.imageFile = S(file_->text());
  result.caption = S(text_->toPlainText());
  static_cast<CFontItem&>(result) = font;
  accept();
}

void CEditBitmapReportItem::OnBrowse() {
  const std::vector<std::string> chosen =
      kw::pipeline::PipelineInteraction().ChooseOpenFiles("", kImageFileFilter, true, S(file_->text()));
  // An empty list means that no file was chosen, and the path falls back to the text in the edit.
  // Of several chosen files only the first is used.
  browsedPath = chosen.empty() ? S(file_->text()) : chosen.front();
  if (!browsedPath.empty()) file_->setText(Q(browsedPath));
}

// ============================== The command seams ==============================

namespace {

bool EditBalloonValues(BalloonTextValues& values) {
  CEditBalloonTextDlg dialog(QApplication::activeWindow());
  static_cast<CFontItem&>(dialog.source) = values.font;
  dialog.source.page = values.page;
  // These four only complete the item. OnOK carries them into the result, but they are not copied
  // back into the values.
  dialog.source.column = 0;
  dialog.source.row = 0;
  dialog.source.columnSpan = 1;
  dialog.source.rowSpan = 1;
  dialog.source.balloonText = values.text;
  dialog.source.annotationName = values.identifier;
  dialog.source.drawBox = values.drawBox;
  dialog.source.xPercent = values.xPercent;
  dialog.source.yPercent = values.yPercent;
  // If both texts are empty, the dialog formats the percentages set above instead.
  dialog.acrossText = values.xText;
  dialog.downText = values.yText;
  if (dialog.exec() != QDialog::Accepted) return false;
  // From here on the dialog was accepted, so the result item is complete. The assignment takes
  // just its font part.
  values.font = dialog.result;
  values.page = dialog.result.page;
  values.xText = dialog.acrossText;
  values.yText = dialog.downText;
  values.xPercent = dialog.result.xPercent;
  values.yPercent = dialog.result.yPercent;
  values.text = dialog.result.balloonText;
  values.identifier = dialog.result.annotationName;
  values.drawBox = dialog.result.drawBox;
  return true;
}

// The placement goes into result and the file name into source, since that is where OnInitDialog
// looks for them. The extents use the stored form of a span, so an extent of 2 is shown as "3" and
// returns as 2.
bool EditImageValues(ImageItemValues& values) {
  CEditBitmapReportItem dialog(QApplication::activeWindow());
  dialog.result.page = values.page;
  dialog.result.column = values.column;
  dialog.result.row = values.row;
  dialog.result.columnSpan = values.columnExtent;
  dialog.result.rowSpan = values.rowExtent;
  dialog.source.imageFile = values.imageFile;
  if (dialog.exec() != QDialog::Accepted) return false;
  values.imageFile = dialog.result.imageFile;
  values.page = dialog.result.page;
  values.column = dialog.result.column;
  values.row = dialog.result.row;
  values.columnExtent = dialog.result.columnSpan;
  values.rowExtent = dialog.result.rowSpan;
  return true;
}

}  // namespace

// The value type selects the dialog, so there is one entry per type. The lambdas supply the parent
// argument, and they ask for the active window at each opening, not at installation.
void InstallReportCommandDialogs() {
  kw::pipeline::SetCommandDialog<BalloonTextValues>(EditBalloonValues);
  kw::pipeline::SetCommandDialog<ImageItemValues>(EditImageValues);
  kw::pipeline::SetCommandDialog<ModifyLineGraphValues>(
      [](ModifyLineGraphValues& values) { return EditModifyLineGraph(values, QApplication::activeWindow()); });
  kw::pipeline::SetCommandDialog<GraphEntitiesValues>(
      [](GraphEntitiesValues& values) { return EditGraphEntities(values, QApplication::activeWindow()); });
  kw::pipeline::SetCommandDialog<kw::reports::items::GraphDialogValues>(
      [](kw::reports::items::GraphDialogValues& values) { return EditGraphDialog(values, QApplication::activeWindow()); });
}

// Clears the same five value types that InstallReportCommandDialogs sets; a type added there needs
// its line here too.
void RemoveReportCommandDialogs() {
  kw::pipeline::SetCommandDialog<BalloonTextValues>(nullptr);
  kw::pipeline::SetCommandDialog<ImageItemValues>(nullptr);
  kw::pipeline::SetCommandDialog<ModifyLineGraphValues>(nullptr);
  kw::pipeline::SetCommandDialog<GraphEntitiesValues>(nullptr);
  kw::pipeline::SetCommandDialog<kw::reports::items::GraphDialogValues>(nullptr);
}

}  // namespace kw::reports::ui
