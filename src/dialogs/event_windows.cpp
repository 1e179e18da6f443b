/*
 * Builds the two modeless event windows and ties their controls to editor objects held as members.
 * Handlers change the editor, and Render rebuilds the controls from it, so the state lives in the
 * editor and the widgets only show it. Refilling a list makes it signal row changes, so both
 * windows raise rendering_ meanwhile and their row handlers return early. The step buttons of the
 * second window call its editor at the press and then from a timer, and restart the main frame's
 * view timer along with each step.
 */
#include "dialogs/event_windows.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QVBoxLayout>

#include "core/scoped_value.h"
#include "controls/object_names.h"
#include "core/message_boxes.h"
#include "dialogs/command_form.h"
#include "workspace/document/mode_frame.h"

namespace kw::dialogs {

namespace {

// Push buttons in a QDialog are auto-default, so Enter in a line edit would click one of them;
// turning that off keeps Enter in the name field from creating an event.
QPushButton* WindowButton(QWidget* parent, int id, const char* text) {
  auto* button = new QPushButton(text, parent);
  button->setObjectName(FormControlName(id));
  button->setAutoDefault(false);
  return button;
}

}  // namespace

// ============================== Create Event ==============================

CreateEventWindow::CreateEventWindow(QWidget* parent, const std::string& iniPath) : QDialog(parent) {
  setObjectName(ToQ(kw::controls::DialogName(429)));
  setWindowTitle("Create Event");
  setWindowFlag(Qt::Tool, true);
  setModal(false);
  // Read at each click on Create, not here, so the text follows the slider; other code can put in
  // its own source.
  currentFrameText = [] { return std::to_string(kw::document::Frame().AnimationSliderPosition()); };
  auto* layout = new QGridLayout(this);
  layout->addWidget(new QLabel("Available Events", this), 0, 0);
  names_ = new QListWidget(this);
  names_->setObjectName(FormControlName(2185));
  layout->addWidget(names_, 1, 0, 4, 1);
  layout->addWidget(new QLabel("Event to Create", this), 0, 1);
  name_ = new QLineEdit(this);
  name_->setObjectName(FormControlName(1421));
  layout->addWidget(name_, 1, 1);
  QPushButton* create = WindowButton(this, 2187, "Create event at current animation frame");
  layout->addWidget(create, 2, 1);
  undo_ = WindowButton(this, 1033, "Undo");
  layout->addWidget(undo_, 3, 1);
  advance_ = new QCheckBox("Automatically Advance Through Events", this);
  advance_->setObjectName(FormControlName(2208));
  layout->addWidget(advance_, 4, 1);
  QPushButton* close = WindowButton(this, kw::controls::kIdCancel, "Close");
  layout->addWidget(close, 5, 1);
  QPushButton* ok = WindowButton(this, kw::controls::kIdOk, "OK");
  ok->hide();
  ok->setEnabled(false);

  // Clearing the list reports row -1 and Render's own selection reports a real row; neither may
  // reach SelectLine, which is for the user's choice.
  connect(names_, &QListWidget::currentRowChanged, this, [this](int row) {
    if (rendering_ || row < 0) return;
    editor_.SelectLine(row);
    name_->setText(ToQ(editor_.eventNameText));
  });
  // textEdited fires for typing only, not for setText, so Render can write the field without
  // feeding the text back.
  connect(name_, &QLineEdit::textEdited, this, [this](const QString& text) { editor_.eventNameText = FromQ(text); });
  // setChecked does not emit clicked, so flipping the flag stays in step with the box, which
  // Render sets from autoAdvance.
  connect(advance_, &QCheckBox::clicked, this, [this] { editor_.autoAdvance = !editor_.autoAdvance; });
  connect(create, &QPushButton::clicked, this, [this] {
    editor_.eventNameText = FromQ(name_->text());
    editor_.Create(currentFrameText ? currentFrameText() : std::string());
    Render();
  });
  connect(undo_, &QPushButton::clicked, this, [this] {
    editor_.Undo();
    Render();
  });
  connect(close, &QPushButton::clicked, this, &QDialog::hide);
  editor_.LoadEventNames(iniPath);
  Render();
}

// A change made through Editor() shows once this has run.
void CreateEventWindow::Render() {
  const kw::core::ScopedValue renderingNow(rendering_, true);
  names_->clear();
  for (const std::string& line : editor_.Lines()) names_->addItem(ToQ(line));
  names_->setCurrentRow(editor_.selectedLine);
  name_->setText(ToQ(editor_.eventNameText));
  undo_->setEnabled(editor_.CanUndo());
  advance_->setChecked(editor_.autoAdvance);
}

// ============================== The step buttons ==============================

EventStepButton::EventStepButton(const QString& text, int direction, std::function<void()> step, QWidget* parent)
    : QPushButton(text, parent), direction_(direction), step_(std::move(step)) {
  setAutoDefault(false);
  timer_.setSingleShot(false);
  // The first timeout comes 150 ms after the press; start(15) then shortens the interval of the
  // repeating timer. Held for 200 ms, the button steps at about 0, 150, 165, 180 and 195 ms, five
  // steps in all.
  connect(&timer_, &QTimer::timeout, this, [this] {
    step_();
    timer_.start(15);
    kw::document::Frame().RestartViewTimer(15);
    stepOnRelease_ = false;
  });
}

void EventStepButton::mousePressEvent(QMouseEvent* event) {
  timer_.start(150);
  step_();
  // The view redraws promptly while stepping.
  kw::document::Frame().RestartViewTimer(15);
  // This press has already stepped, so its release must not step again.
  stepOnRelease_ = false;
  QPushButton::mousePressEvent(event);
}

// Ends the repeat, then steps only when no press came before this release. A double click arrives
// as press, release, double-click, release: the press steps, the first release sets
// stepOnRelease_, the double-click event leaves it set, and the last release steps, giving two
// steps for two clicks.
void EventStepButton::mouseReleaseEvent(QMouseEvent* event) {
  timer_.stop();
  if (stepOnRelease_) step_();
  // direction_ only picks this value, 30 after stepping back and 15 after stepping forward; the
  // sign of the step itself sits in the step_ callback.
  kw::document::Frame().RestartViewTimer(direction_ < 0 ? 30 : 15);
  QPushButton::mouseReleaseEvent(event);
  stepOnRelease_ = true;
}

void EventStepButton::mouseDoubleClickEvent(QMouseEvent* event) {
  // The second press of a double click is no press: its release takes the step.
  event->accept();
}

// ============================== Edit Events ==============================

AllEventsWindow::AllEventsWindow(QWidget* parent) : QDialog(parent) {
  setObjectName(ToQ(kw::controls::DialogName(161)));
  setWindowTitle("Edit Events");
  setWindowFlag(Qt::Tool, true);
  setModal(false);
  // The replaced state is kept, unowned, for the destructor to put back.
  previousState_ = kw::events::SetEventEditorState(&editor_);
  auto* layout = new QVBoxLayout(this);
  auto* header = new QHBoxLayout;
  QPushButton* byName = WindowButton(this, 1102, "Event Label");
  QPushButton* byFrame = WindowButton(this, 1033, "Frame");
  header->addWidget(byName);
  header->addWidget(byFrame);
  for (const char* text : {"Time", "Signal X", "Signal Y", "Signal Z"}) header->addWidget(new QLabel(text, this));
  layout->addLayout(header);
  list_ = new QListWidget(this);
  list_->setObjectName(FormControlName(1058));
  list_->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
  layout->addWidget(list_);
  auto* steps = new QHBoxLayout;
  auto* back = new EventStepButton("<<", -1, [this] {
    editor_.StepEvent(-1);
    Render();
  }, this);
  back->setObjectName(FormControlName(1038));
  auto* forward = new EventStepButton(">>", 1, [this] {
    editor_.StepEvent(1);
    Render();
  }, this);
  forward->setObjectName(FormControlName(1039));
  steps->addWidget(back);
  steps->addWidget(forward);
  steps->addWidget(new QLabel("Signal:", this));
  chooser_ = new QComboBox(this);
  chooser_->setObjectName(FormControlName(1029));
  steps->addWidget(chooser_, 1);
  layout->addLayout(steps);
  auto* edits = new QGridLayout;
  // Each id serves both as the object name and as the key of the switch below. 1065 has no case of
  // its own and takes the default, so an id added here without a case would close the window.
  const std::pair<int, const char*> buttons[] = {{1030, "Delete Label"},   {1031, "Delete All Labels"},
                                                 {1034, "Copy Label"},     {1035, "Rename Label"},
                                                 {1032, "Commit Changes"}, {1064, "Undo Changes"},
                                                 {1065, "Close"}};
  int column = 0;
  for (const auto& [buttonId, text] : buttons) {
    // A plain copy, because a lambda cannot capture a structured binding before C++20.
    const int id = buttonId;
    QPushButton* button = WindowButton(this, id, text);
    // Four buttons to a row: the sixth, with column at 5, lands in row 1, column 1.
    edits->addWidget(button, column / 4, column % 4);
    ++column;
    connect(button, &QPushButton::clicked, this, [this, id] {
      switch (id) {
        case 1030: editor_.DeleteLabel(); break;
        case 1031: editor_.DeleteAllLabels(); break;
        case 1034: editor_.CopyLabel(); break;
        case 1035: editor_.RenameLabel(); break;
        case 1032: editor_.CommitChanges(); break;
        case 1064: editor_.UndoChanges(); break;
        default:
          editor_.Close();
          hide();
          break;
      }
      Render();
    });
  }
  layout->addLayout(edits);
  connect(byName, &QPushButton::clicked, this, [this] {
    editor_.SortByName();
    Render();
  });
  connect(byFrame, &QPushButton::clicked, this, [this] {
    editor_.SortByFrame();
    Render();
  });
  connect(list_, &QListWidget::currentRowChanged, this, [this](int row) {
    if (rendering_ || row < 0) return;
    editor_.SelectLine(row);
  });
  // activated reports user choices only, so Render can refill the chooser and set its index
  // without a guard here.
  connect(chooser_, &QComboBox::activated, this, [this](int line) {
    editor_.SelectSignal(line);
    Render();
  });
}

// The installed state points at a member that dies with the window, so it must be taken out here.
// If another editor has been installed since, that one stays.
AllEventsWindow::~AllEventsWindow() {
  if (&kw::events::EventEditorState() == &editor_) kw::events::SetEventEditorState(previousState_);
}

void AllEventsWindow::Render() {
  const kw::core::ScopedValue renderingNow(rendering_, true);
  list_->clear();
  for (const std::string& line : editor_.Lines()) list_->addItem(ToQ(line));
  // Set after the lines are in, since clear drops the selection and a row needs its item to exist.
  list_->setCurrentRow(editor_.selectedLine);
  chooser_->clear();
  for (const std::string& line : editor_.ChooserLines()) chooser_->addItem(ToQ(line));
  chooser_->setCurrentIndex(editor_.ChooserSelection());
}

void AllEventsWindow::ShowFromMenu(int how) {
  if (how == 3) {
    if (!kw::events::AllEventsEditor::AnyEventLabels()) {
      ShowMessageBox(kw::events::kNoEventLabelsToEdit, nullptr, 0, kw::platform::MB_OK);
      return;
    }
    // The constructor fills no rows, so the list is built before show. Refresh comes first because
    // Render only copies what the editor holds.
    editor_.Refresh();
    Render();
    show();
    raise();
    return;
  }
  editor_.PromptSaveChanges();
  hide();
}

// QDialog sends Escape and the title-bar close here, so both pass through editor_.Close() as the
// Close button does, instead of merely hiding the window.
void AllEventsWindow::reject() {
  editor_.Close();
  hide();
}

}  // namespace kw::dialogs
