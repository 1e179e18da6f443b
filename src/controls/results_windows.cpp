/*
 * Shows processing messages in a modeless window with filters and in a plain modal one. Both store
 * incoming entries in a ResultsMessages, have them rendered to lines, write these into a read-only
 * editor and keep the error line numbers of that same render for the Next and Previous buttons.
 * Adding messages does not redraw: the modeless window writes its text on Refresh, RefreshPlain, a
 * filter click or being shown, the modal one only on being shown.
 */
#include "controls/results_windows.h"

#include <QApplication>
#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextEdit>
#include <QVBoxLayout>

#include "controls/object_names.h"

using kw::controls::ControlName;
using kw::controls::DialogName;

namespace {

// Qt makes push buttons in a dialog auto-default, so Enter could press whichever has the focus or
// comes first; turning it off leaves Enter to a button made the default explicitly.
QPushButton* MakeResultsButton(QWidget* parent, int id, const char* text) {
  auto* button = new QPushButton(QString::fromUtf8(text), parent);
  button->setObjectName(QString::fromStdString(ControlName(id)));
  button->setAutoDefault(false);
  return button;
}

QLabel* MakeLabel(QWidget* parent, int id, const char* text) {
  auto* label = new QLabel(QString::fromUtf8(text), parent);
  label->setObjectName(QString::fromStdString(ControlName(id)));
  return label;
}

QTextEdit* MakeResultsEditor(QWidget* parent) {
  auto* text = new QTextEdit(parent);
  text->setObjectName(QString::fromStdString(ControlName(1332)));
  text->setReadOnly(true);
  text->setLineWrapMode(QTextEdit::NoWrap);
  return text;
}

// insertText starts a new text block at each line break, also those inside an entry. Block numbers
// therefore agree with the line numbers counted by the render, which SelectTextLine depends on.
// Unformatted lines are inserted with an empty format, and the last line break leaves one empty
// block at the end.
void WriteLines(QTextEdit* editor, const kw::controls::ResultsRender& render, bool formatted) {
  editor->setUpdatesEnabled(false);
  editor->clear();
  QTextCursor cursor(editor->document());
  for (const kw::controls::RenderedLine& line : render.lines) {
    QTextCharFormat format;
    if (formatted) {
      format.setForeground(QColor(line.colour.red, line.colour.green, line.colour.blue));
      format.setFontWeight(line.bold ? QFont::Bold : QFont::Normal);
    }
    cursor.movePosition(QTextCursor::End);
    cursor.insertText(QString::fromStdString(line.text) + "\n", format);
  }
  editor->setUpdatesEnabled(true);
}

}  // namespace

// line counts from 0, and a number past the last block leaves the selection as it was.
void SelectTextLine(QTextEdit* editor, int line) {
  QTextBlock block = editor->document()->findBlockByNumber(line);
  if (!block.isValid()) return;
  QTextCursor cursor(editor->document());
  cursor.setPosition(block.position());
  QTextBlock next = block.next();
  cursor.setPosition(next.isValid() ? next.position() : block.position() + block.length() - 1,
                     QTextCursor::KeepAnchor);
  editor->setTextCursor(cursor);
  editor->ensureCursorVisible();
}

// Uses the start of the selection, not the cursor, because SelectTextLine leaves the cursor at the
// start of the following line. Without a selection it is the cursor's own line.
int SelectionStartLine(const QTextEdit* editor) {
  QTextCursor cursor = editor->textCursor();
  return editor->document()->findBlock(cursor.selectionStart()).blockNumber();
}

CProcessingResultsModelessDlg::CProcessingResultsModelessDlg(const std::string& role, QWidget* parent)
    : QDialog(parent) {
  setObjectName(QString::fromStdString(DialogName(355, role)));
  setWindowTitle("Processing Results");
  setModal(false);
  auto* layout = new QVBoxLayout(this);
  auto* filters = new QHBoxLayout;
  layout->addLayout(filters);
  errors_ = AddFilter(5220, "Errors");
  warnings_ = AddFilter(5221, "Warnings");
  info_ = AddFilter(5222, "Info");
  summary_ = AddFilter(5223, "Summary");
  commands_ = AddFilter(5224, "Commands");
  recalc_ = AddFilter(5226, "Recalc");
  file_ = AddFilter(5264, "File");
  signalNames_ = AddFilter(5225, "Signal Names");
  for (QCheckBox* box : {errors_, warnings_, info_, summary_, commands_, recalc_, file_, signalNames_})
    filters->addWidget(box);
  filters->addStretch();
  text_ = MakeResultsEditor(this);
  layout->addWidget(text_, 1);
  auto* bottom = new QHBoxLayout;
  layout->addLayout(bottom);
  QLabel* errorsLabel = MakeLabel(this, 1568, "Number Of Errors : ");
  errorCount_ = MakeLabel(this, 1564, "0");
  QPushButton* previous = MakeResultsButton(this, 1566, "<<< Previous");
  QPushButton* next = MakeResultsButton(this, 1565, "Next >>>");
  QLabel* warningsLabel = MakeLabel(this, 5167, "Number of Warnings : ");
  warningCount_ = MakeLabel(this, 5166, "0");
  QPushButton* ok = MakeResultsButton(this, kw::controls::kIdOk, "OK");
  bottom->addWidget(errorsLabel);
  bottom->addWidget(errorCount_);
  bottom->addWidget(previous);
  bottom->addWidget(next);
  bottom->addSpacing(12);
  bottom->addWidget(warningsLabel);
  bottom->addWidget(warningCount_);
  bottom->addStretch();
  bottom->addWidget(ok);
  // SetCountersShown shows or hides these together; the filters and OK are not among them.
  counterControls_ = {errorCount_, errorsLabel, warningCount_, warningsLabel, previous, next};
  connect(previous, &QPushButton::clicked, this, [this] { OnPreviousError(); });
  connect(next, &QPushButton::clicked, this, [this] { OnNextError(); });
  // Hiding keeps the messages and the File and Signal Names boxes for the next time the window is
  // shown.
  connect(ok, &QPushButton::clicked, this, &QDialog::hide);
  resize(640, 420);
}

// clicked is emitted for the user's clicks but not for setChecked, so showEvent can set six boxes
// in a row and render once at its end.
QCheckBox* CProcessingResultsModelessDlg::AddFilter(int id, const char* text) {
  auto* box = new QCheckBox(QString::fromUtf8(text), this);
  box->setObjectName(QString::fromStdString(ControlName(id)));
  connect(box, &QCheckBox::clicked, this, [this] { Refresh(); });
  return box;
}

void CProcessingResultsModelessDlg::SetCountersShown(bool shown) {
  countersShown_ = shown;
  for (QWidget* control : counterControls_) control->setVisible(shown);
}

// The editor keeps its old text until the next render, but with errorLines_ empty the navigator
// returns -1 and Next and Previous do nothing.
void CProcessingResultsModelessDlg::Clear() {
  messages_.Clear();
  errorLines_.clear();
}

void CProcessingResultsModelessDlg::AppendMessages(const CProcessingLog& log) { messages_.Append(log); }

void CProcessingResultsModelessDlg::AppendStreamMessages(const CProcessingLog& log) { messages_.AppendStream(log); }

// As plain entries the names follow the Info filter and add to neither count.
void CProcessingResultsModelessDlg::AppendNames(const std::vector<std::string>& names) {
  for (const std::string& name : names) messages_.AppendEntry(name, LOG_PLAIN);
}

kw::controls::ResultsFilters CProcessingResultsModelessDlg::Filters() const {
  kw::controls::ResultsFilters f;
  f.errors = errors_->isChecked();
  f.warnings = warnings_->isChecked();
  f.info = info_->isChecked();
  f.summary = summary_->isChecked();
  f.commands = commands_->isChecked();
  f.recalc = recalc_->isChecked();
  f.file = file_->isChecked();
  f.signalNames = signalNames_->isChecked();
  return f;
}

// The text and errorLines_ must come from the same render, or the buttons would select wrong
// lines. The navigator is reset because its index belonged to the old list. The warning count
// covers all stored messages, whatever the render shows.
void CProcessingResultsModelessDlg::ShowRender(const kw::controls::ResultsRender& render, int errorCountShown) {
  QApplication::setOverrideCursor(Qt::WaitCursor);
  setWindowTitle(QString::fromStdString(title_));
  WriteLines(text_, render, true);
  errorLines_ = render.errorLines;
  navigator_.Reset();
  errorCount_->setText(QString::number(errorCountShown));
  warningCount_->setText(QString::number(messages_.WarningCount()));
  QApplication::restoreOverrideCursor();
}

// The count shown includes errors the filters hide, while the buttons step through visible ones:
// with 3 errors and the Errors box off, the label says 3 and Next selects nothing.
void CProcessingResultsModelessDlg::Refresh() {
  ShowRender(kw::controls::RenderResults(messages_.Entries(), Filters()), messages_.ErrorCount());
}

// Ignores the filters and counts errors by their text, not their severity. Showing the window or
// clicking a filter replaces this text through Refresh, so the call has to come after the window
// is shown for the plain text to stay.
void CProcessingResultsModelessDlg::RefreshPlain() {
  kw::controls::ResultsRender render = kw::controls::RenderPlain(messages_.Entries(), 20);
  ShowRender(render, static_cast<int>(render.errorLines.size()));
}

void CProcessingResultsModelessDlg::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // Spontaneous show events come from the window system, for instance when a minimised window is
  // restored; the user's filter choice and selection are kept then.
  if (event->spontaneous()) return;
  // Starting from the present boxes carries File and Signal Names through unchanged.
  kw::controls::ResultsFilters f = Filters();
  f.SetShownDefaults();
  errors_->setChecked(f.errors);
  warnings_->setChecked(f.warnings);
  info_->setChecked(f.info);
  summary_->setChecked(f.summary);
  commands_->setChecked(f.commands);
  recalc_->setChecked(f.recalc);
  Refresh();
}

// A negative index means there are no errors. Others are in range, since the navigator was given
// the size of this same list.
void CProcessingResultsModelessDlg::SelectCurrentError(int index) {
  if (index < 0) return;
  SelectTextLine(text_, errorLines_[static_cast<size_t>(index)]);
}

void CProcessingResultsModelessDlg::OnNextError() { SelectCurrentError(navigator_.Next(errorLines_.size())); }
void CProcessingResultsModelessDlg::OnPreviousError() {
  SelectCurrentError(navigator_.Previous(errorLines_.size()));
}
int CProcessingResultsModelessDlg::SelectedLine() const { return SelectionStartLine(text_); }

CProcessingResultsDlg::CProcessingResultsDlg(QWidget* parent) : QDialog(parent) {
  setObjectName(QString::fromStdString(DialogName(168)));
  setModal(true);
  auto* layout = new QVBoxLayout(this);
  text_ = MakeResultsEditor(this);
  layout->addWidget(text_, 1);
  auto* bottom = new QHBoxLayout;
  layout->addLayout(bottom);
  QLabel* label = MakeLabel(this, 1567, "Number Of Errors : ");
  errorCount_ = MakeLabel(this, 1564, "0");
  QPushButton* previous = MakeResultsButton(this, 1566, "<<< Previous");
  QPushButton* next = MakeResultsButton(this, 1565, "Next >>>");
  QPushButton* ok = MakeResultsButton(this, kw::controls::kIdOk, "OK");
  ok->setDefault(true);
  bottom->addWidget(label);
  bottom->addWidget(errorCount_);
  bottom->addWidget(previous);
  bottom->addWidget(next);
  bottom->addStretch();
  bottom->addWidget(ok);
  navigationControls_ = {previous, next, errorCount_, label};
  connect(previous, &QPushButton::clicked, this, [this] { OnPreviousError(); });
  connect(next, &QPushButton::clicked, this, [this] { OnNextError(); });
  connect(ok, &QPushButton::clicked, this, &QDialog::accept);
  resize(560, 380);
}

// The severities are worked out again from the text. Messages added while the dialog is open
// appear the next time it is shown.
void CProcessingResultsDlg::AddMessages(const CProcessingLog& log) { messages_.AppendClassified(log); }

// The title, navigationShown and the messages are read here, so they have to be set before the
// dialog is shown.
void CProcessingResultsDlg::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  if (event->spontaneous()) return;
  setWindowTitle(QString::fromStdString(title));
  for (QWidget* control : navigationControls_) control->setVisible(navigationShown);
  // The prefix of 11 matches the one in AppendClassified; with navigation shown, the label
  // therefore agrees with ErrorCount(). Changing one without the other would make them differ.
  kw::controls::ResultsRender render = kw::controls::RenderPlain(messages_.Entries(), 11);
  WriteLines(text_, render, false);
  // Without navigation the list stays empty, so OnNextError and OnPreviousError do nothing even
  // when called directly.
  errorLines_ = navigationShown ? render.errorLines : std::vector<int>();
  navigator_.Reset();
  errorCount_->setText(QString::number(errorLines_.size()));
}

void CProcessingResultsDlg::OnNextError() {
  int index = navigator_.Next(errorLines_.size());
  if (index >= 0) SelectTextLine(text_, errorLines_[static_cast<size_t>(index)]);
}

void CProcessingResultsDlg::OnPreviousError() {
  int index = navigator_.Previous(errorLines_.size());
  if (index >= 0) SelectTextLine(text_, errorLines_[static_cast<size_t>(index)]);
}

int CProcessingResultsDlg::SelectedLine() const { return SelectionStartLine(text_); }
