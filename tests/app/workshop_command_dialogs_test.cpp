// A command edited from the Workshop opens its own dialog (installed as the program installs it):
// OK rewrites the pipeline's command, Cancel leaves its text byte-identical; and a number the
// dialog refuses is said in a box while the dialog stays open, the command unchanged.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <filesystem>
#include <fstream>
#include <algorithm>
#include <functional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "app/document_adapter.h"
#include "app/kestrova_application.h"
#include "app/main_frame.h"
#include "app/model_document_commands.h"
#include "controls/results_windows.h"
#include "kestrova_test_paths.h"
#include "program_session_fixture.h"
#include "support/shell_test_support.h"
#include "core/processing_log.h"
#include "dialogs/signal_command_dialogs.h"
#include "pipeline/command_dialogs.h"
#include "pipeline/parameter_numbers.h"
#include "pipeline/ui/ui_fixture.h"
#include "pipeline/ui/workshop_logic.h"
#include "pipeline/ui/workshop_window.h"
#include "platform_qt/qt_user_interface.h"

using namespace kw::pipeline::ui;

namespace {

class WorkshopCommandDialogsTest : public UiTest {
 protected:
  WorkshopCommandDialogsTest() {
    kw::dialogs::InstallSignalCommandDialogs();
    recalc.IsRecalcPipeline = true;
    mainPipeline.LoadScriptText(
        "Set_Pipeline_Parameter_To_List_Of_Files\n/PARAMETER_NAME=OLD\n/FOLDER=/data/\n;\n");
    window = std::make_unique<CPipelineProcessingDlg>(mainPipeline, recalc, catalogue);
    window->show();
  }
  ~WorkshopCommandDialogsTest() override { kw::pipeline::RemoveCommandDialogs(); }

  CPipeline mainPipeline;
  CPipeline recalc;
  std::unique_ptr<CPipelineProcessingDlg> window;
};

TEST_F(WorkshopCommandDialogsTest, EditOpensTheCommandsDialog) {
  ASSERT_EQ(mainPipeline.Commands.size(), 1u);
  const std::string before = mainPipeline.Commands[0]->GetScriptText();
  window->selCmdWithIdx(0);
  ASSERT_TRUE(window->findChild<QPushButton*>("5138")->isEnabled());
  OnNextModal([](QWidget* modal) {
    ASSERT_EQ(modal->objectName(), "IDD_361");
    modal->findChild<QLineEdit*>("IDC_1746")->setText("NEW");
    modal->findChild<QPushButton*>("IDC_2")->click();
  });
  window->findChild<QPushButton*>("5138")->click();
  EXPECT_EQ(mainPipeline.Commands[0]->GetScriptText(), before);

  window->selCmdWithIdx(0);
  ASSERT_TRUE(window->findChild<QPushButton*>("5138")->isEnabled());
  OnNextModal([](QWidget* modal) {
    ASSERT_EQ(modal->objectName(), "IDD_361");
    EXPECT_EQ(modal->findChild<QLineEdit*>("IDC_1833")->text(), "/data/");
    modal->findChild<QLineEdit*>("IDC_1746")->setText("NEW");
    modal->findChild<QPushButton*>("IDC_1")->click();
  });
  window->findChild<QPushButton*>("5138")->click();
  EXPECT_EQ(mainPipeline.Commands[0]->GetValue("PARAMETER_NAME"), "NEW");
  EXPECT_NE(mainPipeline.Commands[0]->GetScriptText().find("/PARAMETER_NAME=NEW"), std::string::npos);
}

// The program's message boxes as the user meets them (Qt's boxes, on the owner the dialog gives),
// each recorded and answered with its first button.
class AnsweredBoxes : public kw::platform::QtUserInterface {
 public:
  AnsweredBoxes() : previous_(kw::platform::SetUserInterface(this)) {}
  ~AnsweredBoxes() override { kw::platform::SetUserInterface(previous_); }
  int ShowMessageBox(const kw::platform::MessageBoxRequest& request) override {
    texts.push_back(request.text);
    QTimer::singleShot(0, [] {
      if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) box->buttons().front()->click();
    });
    return QtUserInterface::ShowMessageBox(request);
  }
  std::vector<std::string> texts;

 private:
  kw::platform::IUserInterface* previous_;
};

// The edits a user types into: shown, enabled and writable line edits of the dialog, and those of
// editable lists that offer nothing to choose (a list with items is left to its choice).
std::vector<QLineEdit*> TypedEdits(QDialog& dialog) {
  std::vector<QLineEdit*> edits;
  for (QLineEdit* edit : dialog.findChildren<QLineEdit*>()) {
    if (auto* list = qobject_cast<QComboBox*>(edit->parentWidget()); list != nullptr && list->count() > 0) continue;
    if (!edit->isVisibleTo(&dialog) || !edit->isEnabled() || edit->isReadOnly()) continue;
    edits.push_back(edit);
  }
  return edits;
}

// The button that accepts the dialog: its default one, else the one named OK, else the one that
// reads "Done".
QPushButton* AcceptButton(QDialog& dialog) {
  for (QPushButton* button : dialog.findChildren<QPushButton*>())
    if (button->isDefault() && button->isVisibleTo(&dialog)) return button;
  for (const char* name : {"IDC_1", "IDOK", "1"})
    if (auto* button = dialog.findChild<QPushButton*>(name); button != nullptr && button->isVisibleTo(&dialog))
      return button;
  for (QPushButton* button : dialog.findChildren<QPushButton*>())
    if (button->text().remove('&') == "Done" && button->isVisibleTo(&dialog)) return button;
  return nullptr;
}

// Every command dialog of the Workshop, for every command of the program's catalogue, in the
// program started on the walking trial with the shipped gait script run (events, a model): each
// edit a user can type into (an editable list with nothing to choose among them) is given a text no
// number rule takes, is emptied, or is given the missing-value mark; the dialog then refuses it in a
// box that names the field and the text and stays open with the command unchanged, or it takes the
// text into a parameter that holds no number (a name).
class WorkshopNumberFieldsTest : public ShellTest {
 protected:
  void SetUp() override {
    const std::filesystem::path samples = KESTROVA_SAMPLES;
    const std::string walking = (samples / "Walking_Hybrid_2.c3d").string();
    frame = StartShownProgram(*app, *session, dialogs, settings.folder.path(), {walking});
    ASSERT_NE(frame, nullptr);
    std::ifstream gait(samples / "lower_body_gait.kss");
    const std::string script((std::istreambuf_iterator<char>(gait)), {});
    const std::string results = RunScriptInWorkshop(*session, settings.folder.File("gait.kss"), script);
    ASSERT_EQ(results.find("Error!"), std::string::npos) << results;
    session->Adapter().SetSelection(walking);
    window = session->Adapter().Workshop();
    ASSERT_NE(window, nullptr);
    if (auto* results = window->findChild<kw::pipeline::ui::CProcessingResultsDlg*>()) results->hide();
    window->ShowPipeline(kw::pipeline::ui::ShownPipeline::Main);
  }
  void TearDown() override {
    if (app) app->ExitInstance();
  }

  CPipeline& Pipeline() { return window->ShownPipelineObject(); }

  // The pipeline holds one new command made from the prototype, selected, with the parameters a
  // whole command of it needs beyond its defaults.
  void Place(const CCommandBase& prototype) {
    CPipeline& pipeline = Pipeline();
    pipeline.Commands.clear();
    InsertNewCommand(pipeline, prototype, -1);
    window->FillPipelineTree();
    window->selCmdWithIdx(0);
  }

  // Clicks Edit; act runs on the command's dialog (the first modal window that is no message box
  // or file dialog) once it is up, and every window still open after it is cancelled. The dialog's
  // object name, empty when none opened.
  std::string Edit(const std::function<void(QDialog&)>& act) {
    std::string opened;
    bool busy = false;
    QTimer poll;
    poll.setInterval(2);
    QObject::connect(&poll, &QTimer::timeout, [&] {
      auto* modal = qobject_cast<QDialog*>(QApplication::activeModalWidget());
      if (modal == nullptr || busy || qobject_cast<QMessageBox*>(modal) != nullptr) return;
      if (!opened.empty() || qobject_cast<QFileDialog*>(modal) != nullptr) {
        modal->reject();
        return;
      }
      opened = modal->objectName().toStdString();
      if (opened.empty()) opened = "(unnamed)";
      busy = true;
      act(*modal);
      busy = false;
      if (modal->isVisible()) modal->reject();
    });
    poll.start();
    window->findChild<QPushButton*>("5138")->click();
    poll.stop();
    return opened;
  }

  AnsweredFileDialogs<kw::app::ModelDocumentDialogs> dialogs;
  std::unique_ptr<kw::app::ProgramSession> session = std::make_unique<kw::app::ProgramSession>();
  std::unique_ptr<kw::app::CKestrovaApp> app = std::make_unique<kw::app::CKestrovaApp>();
  CMainFrame* frame = nullptr;
  CPipelineProcessingDlg* window = nullptr;
  AnsweredBoxes boxes;
};

// The edits' texts of a dialog the user accepts as they stand: each empty one given "1" (a name
// and a number most rules take), so that the command is whole before one field is spoiled.
struct Baseline {
  std::vector<QString> texts;
  bool accepted = false;
  std::string refusal;
  std::vector<CCommandParameter> parameters;  // the command it gave
};

// The field's label as the user reads it (the first line, no shortcut mark or colon); an editable
// list's edit is named by the list's label.
std::string LabelOf(QLineEdit* edit) {
  QWidget* owner = edit;
  if (auto* list = qobject_cast<QComboBox*>(edit->parentWidget())) owner = list;
  for (QLabel* label : edit->window()->findChildren<QLabel*>()) {
    if (label->buddy() != owner) continue;
    std::string text = label->text().section('\n', 0, 0).remove('&').trimmed().toStdString();
    while (!text.empty() && (text.back() == ':' || text.back() == ' ')) text.pop_back();
    return text;
  }
  return {};
}

// Types text into the edit as the user does: all selected, erased, then key by key.
void Type(QLineEdit* edit, const QString& text) {
  edit->setFocus();
  edit->selectAll();
  QTest::keyClick(edit, Qt::Key_Backspace);
  QTest::keyClicks(edit, text);
}

// What a user chooses before typing: each list box that shows nothing takes one of its items (the
// k-th box the k-th item, so that boxes of one list name different items) or, with nothing to
// choose, a name typed, and an empty event sequence takes the first defined event twice.
void Choose(QDialog& dialog) {
  int chosen = 0;
  for (QComboBox* box : dialog.findChildren<QComboBox*>()) {
    if (!box->isVisibleTo(&dialog) || !box->isEnabled() || !box->currentText().isEmpty()) continue;
    std::vector<int> items;
    for (int i = 0; i < box->count(); ++i)
      if (!box->itemText(i).isEmpty()) items.push_back(i);
    if (items.empty()) {
      // A list with nothing to choose takes a name of its own.
      if (box->isEditable()) box->setEditText(QString("NAME%1").arg(chosen++));
      continue;
    }
    const int item = items[static_cast<size_t>(chosen++) % items.size()];
    box->setCurrentIndex(item);
    emit box->activated(item);
  }
  auto* defined = dialog.findChild<QListWidget*>("IDC_1410");
  auto* sequence = dialog.findChild<QListWidget*>("IDC_1413");
  auto* add = dialog.findChild<QPushButton*>("IDC_1411");
  if (defined == nullptr || sequence == nullptr || add == nullptr || sequence->count() > 0 || defined->count() == 0)
    return;
  defined->setCurrentRow(0);
  add->click();
  defined->setCurrentRow(0);
  add->click();
}

// The parameter's value in a block by its name (null when the block has none).
const CCommandParameter* Named(const std::vector<CCommandParameter>& block, const CCommandParameter& parameter) {
  const auto found = std::find_if(block.begin(), block.end(), [&](const CCommandParameter& p) {
    return p.CanonicalName() == parameter.CanonicalName();
  });
  return found != block.end() ? &*found : nullptr;
}

// The number parameters a dialog changed from what the command held before, refused by their rule
// as a run refuses them: the first refusal line, or empty.
std::string RefusedChange(const std::vector<CCommandParameter>& before, const CCommandBase& after) {
  for (const CCommandParameter& parameter : after.Parameters) {
    const CCommandParameter* was = Named(before, parameter);
    if (was != nullptr && was->Value == parameter.Value) continue;
    CCommandProperties one;
    one.Parameters.push_back(parameter);
    CProcessingLog log;
    if (!kw::pipeline::NumberParametersAccepted(one, log) && !log.entries.empty()) return log.entries.front().text;
  }
  return {};
}

// A number parameter that a text typed into one field changed to a number the text is not (the
// text "6,5" read as 6), against the command the same dialog gave without it: its name and value.
// A spin box's edit shows the number it holds (the characters it takes no part of are not
// typed): the number shown is the one it gives.
std::string ReadAsAnotherNumber(const std::vector<CCommandParameter>& whole, const CCommandBase& after,
                                const std::string& text, const std::string& shown) {
  for (const CCommandParameter& parameter : after.Parameters) {
    const CCommandParameter* was = Named(whole, parameter);
    if (was == nullptr || was->Value == parameter.Value) continue;
    const kw::pipeline::NumberRule rule = kw::pipeline::EffectiveNumberRule(parameter);
    if (!rule.IsNumber()) continue;
    // An emptied field is a number only where it shows one; an emptied item of a '+'-list is left
    // out of it.
    if (text.empty() && rule.list) continue;
    const bool another = text.empty() ? !kw::pipeline::Trimmed(parameter.Value).empty()
                                      : parameter.Value.find(text) == std::string::npos;
    if (another && parameter.Value != shown)
      return parameter.CanonicalName() + " = \"" + parameter.Value + "\"";
  }
  return {};
}

TEST_F(WorkshopNumberFieldsTest, EveryCommandDialogRefusesAFieldsTextThatIsNoNumber) {
  // Texts no number rule takes, an emptied field and the missing-value mark, which is no value.
  const char* const kRefused[] = {"6,5", "abc", "1e39", "", "-999999"};
  std::vector<std::string> faults;
  int dialogs = 0, fields = 0, refusals = 0;
  for (const auto& prototype : g_pCommandCatalogue->Prototypes) {
    const std::string command = prototype->ScriptName();
    // The dialog as it opens, each empty edit given "1", and each edit whose text it refuses
    // (a default that no run takes) given "1" too, until it takes them.
    Baseline baseline;
    std::string dialog;
    std::set<size_t> retyped;
    for (int attempt = 0; attempt < 8; ++attempt) {
      Place(*prototype);
      boxes.texts.clear();
      baseline = {};
      const std::vector<CCommandParameter> placed = Pipeline().Commands[0]->Parameters;
      dialog = Edit([&](QDialog& shown) {
        Choose(shown);
        const std::vector<QLineEdit*> edits = TypedEdits(shown);
        for (size_t i = 0; i < edits.size(); ++i) {
          if (edits[i]->text().trimmed().isEmpty() || retyped.count(i)) Type(edits[i], "1");
          baseline.texts.push_back(edits[i]->text());
        }
        if (QPushButton* ok = AcceptButton(shown)) ok->click();
        baseline.accepted = !shown.isVisible();
      });
      baseline.refusal = RefusedChange(placed, *Pipeline().Commands[0]);
      baseline.parameters = Pipeline().Commands[0]->Parameters;
      if (baseline.accepted || boxes.texts.empty()) break;
      bool found = false;
      for (size_t i = 0; i < baseline.texts.size() && !found; ++i) {
        if (retyped.count(i) || baseline.texts[i] == "1") continue;
        if (boxes.texts.front().find("holds \"" + baseline.texts[i].trimmed().toStdString() + "\"") == std::string::npos)
          continue;
        retyped.insert(i);
        found = true;
      }
      // A refusal in the dialog's own words (a name it needs, a prompt shown in the field): the
      // first field not given "1" yet takes it.
      for (size_t i = 0; i < baseline.texts.size() && !found; ++i) {
        if (retyped.count(i) || baseline.texts[i] == "1") continue;
        retyped.insert(i);
        found = true;
      }
      if (!found) break;
    }
    if (dialog.empty() || dialog == "CEditTextDlg") continue;
    ++dialogs;
    if (baseline.texts.empty()) continue;  // nothing to type into
    if (!baseline.accepted || !boxes.texts.empty() || !baseline.refusal.empty()) {
      faults.push_back(command + " (" + dialog + "): its dialog takes no whole command: " +
                       (boxes.texts.empty() ? (baseline.refusal.empty() ? std::string("kept open") : baseline.refusal)
                                            : boxes.texts.front()));
      continue;
    }
    {
      // Cancel after typing leaves the command byte-identical.
      Place(*prototype);
      const std::string before = Pipeline().Commands[0]->GetScriptText();
      Edit([&](QDialog& shown) {
        Choose(shown);
        for (QLineEdit* edit : TypedEdits(shown)) Type(edit, "6,5");
        shown.reject();
      });
      if (const std::string after = Pipeline().Commands[0]->GetScriptText(); after != before)
        faults.push_back(command + " (" + dialog + "): Cancel changed the command from\n" + before + "\nto\n" + after);
    }
    for (size_t field = 0; field < baseline.texts.size(); ++field) {
      ++fields;
      for (const char* text : kRefused) {
        Place(*prototype);
        const std::string before = Pipeline().Commands[0]->GetScriptText();
        std::string where = command + " (" + dialog + ")", label, shownText;
        bool stayed = false, clicked = false;
        boxes.texts.clear();
        Edit([&](QDialog& shown) {
          Choose(shown);
          const std::vector<QLineEdit*> edits = TypedEdits(shown);
          if (edits.size() != baseline.texts.size()) return;
          for (size_t i = 0; i < edits.size(); ++i)
            if (i != field && edits[i]->text() != baseline.texts[i]) Type(edits[i], baseline.texts[i]);
          QLineEdit* edit = edits[field];
          label = LabelOf(edit);
          where += " " + edit->objectName().toStdString() + " \"" + text + "\"";
          Type(edit, QString::fromLatin1(text));
          shownText = edit->text().trimmed().toStdString();
          QPushButton* ok = AcceptButton(shown);
          if (ok == nullptr) return;
          clicked = true;
          ok->click();
          stayed = shown.isVisible();
        });
        if (!clicked) {
          faults.push_back(where + ": the dialog changed its fields or has no accept button");
          continue;
        }
        const std::string after = Pipeline().Commands[0]->GetScriptText();
        if (!boxes.texts.empty()) {
          ++refusals;
          const std::string& box = boxes.texts.front();
          // A refused number names the field and the text; a dialog may refuse in words of its own
          // an empty field it needs (a name), or warn of the text it holds as it corrects it.
          const std::string said = *text == '\0' ? std::string(" is empty") : "holds \"" + std::string(text) + "\"";
          const bool ownWords = box.rfind("Error!", 0) != 0 && (*text == '\0' || box.find(text) != std::string::npos);
          if (!ownWords && (box.find(said) == std::string::npos || (!label.empty() && box.find(label) == std::string::npos)))
            faults.push_back(where + ": the box does not name the field (" + label + ") and the text: " + box);
          if (!stayed) faults.push_back(where + ": the dialog closed after the box");
          if (after != before) faults.push_back(where + ": the command changed after the box");
          continue;
        }
        if (stayed) {
          faults.push_back(where + ": kept open without a word");
          continue;
        }
        // Against the whole command the dialog gave, so that a field emptied back to the placed
        // command's empty default is seen too.
        if (const std::string refused = RefusedChange(baseline.parameters, *Pipeline().Commands[0]); !refused.empty())
          faults.push_back(where + ": taken without a word:" + refused);
        else if (const std::string read =
                     ReadAsAnotherNumber(baseline.parameters, *Pipeline().Commands[0], text, shownText);
                 !read.empty())
          faults.push_back(where + ": read as another number without a word: " + read);
      }
    }
  }
  std::ostringstream all;
  for (const std::string& fault : faults) all << fault << "\n";
  EXPECT_TRUE(faults.empty()) << faults.size() << " faults:\n" << all.str();
  std::printf("command dialogs: %d, fields %d, refusals %d\n", dialogs, fields, refusals);
  EXPECT_GT(dialogs, 90);
}

}  // namespace

namespace {

// The cases a user met, each through the Workshop's Edit: the box that names the field and the
// text, the dialog left open, the command as it was.
TEST_F(WorkshopNumberFieldsTest, TheRefusalsUsersMetNameTheFieldAndTheText) {
  const struct {
    const char* command;
    const char* field;
    const char* text;
    const char* box;
  } cases[] = {
      {"Automatic_Gait_Events", "IDC_1422", "6,5",
       "Error! Frame Window for Pattern Recognition holds \"6,5\", which is not a number (decimals are written with a "
       "point); nothing was changed."},
      {"Lowpass_Filter", "IDC_1467", "6,5",
       "Error! Cutoff Frequency holds \"6,5\", which is not a number (decimals are written with a point); nothing was "
       "changed."},
      {"Event_Between", "IDC_1183", "6,5",
       "Error! Select Frame Offset (FRAME_OFFSET) holds \"6,5\", which is not one number (decimals are written with a "
       "point); nothing was changed."},
      {"Event_Threshold", "IDC_1748", "6,5",
       "Error! Threshold holds \"6,5\", which is not one number (decimals are written with a point); "
       "nothing was changed."},
      {"Event_Explicit", "IDC_1420", "6,5",
       "Error! FRAME holds \"6,5\", which is not one number (decimals are written with a point); nothing was "
       "changed."},
      {"Multiply_Signals_By_Constant", "IDC_1485", "abc",
       "Error! CONSTANT holds \"abc\", which names no signal, metric or tag; nothing was changed."},
      {"Interpolate", "IDC_1460", "1e39",
       "Error! Maximum Gap (MAXIMUM_GAP) holds \"1e39\", which is not a number within a float's range; nothing was "
       "changed."},
      // Emptied fields: one the dialog reads itself, one it gives back to the command unchanged.
      {"Lowpass_Filter", "IDC_1467", "", "Error! Cutoff Frequency is empty, and a number is needed; nothing was changed."},
      {"Event_Threshold", "IDC_1748", "", "Error! Threshold is empty, and a number is needed; nothing was changed."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.command);
    const CCommandBase* prototype = g_pCommandCatalogue->FindPrototype(c.command);
    ASSERT_NE(prototype, nullptr);
    Place(*prototype);
    const std::string before = Pipeline().Commands[0]->GetScriptText();
    boxes.texts.clear();
    bool stayed = false;
    const std::string dialog = Edit([&](QDialog& shown) {
      Choose(shown);
      QLineEdit* target = shown.findChild<QLineEdit*>(c.field);
      ASSERT_NE(target, nullptr);
      for (QLineEdit* edit : TypedEdits(shown))
        if (edit != target && edit->text().trimmed().isEmpty()) Type(edit, "1");
      Type(target, c.text);
      QPushButton* ok = AcceptButton(shown);
      ASSERT_NE(ok, nullptr);
      ok->click();
      stayed = shown.isVisible();
      EXPECT_EQ(shown.focusWidget(), target);
      EXPECT_EQ(target->selectedText().toStdString(), c.text);
    });
    ASSERT_FALSE(dialog.empty());
    ASSERT_EQ(boxes.texts.size(), 1u);
    EXPECT_EQ(boxes.texts[0], c.box);
    EXPECT_TRUE(stayed);
    EXPECT_EQ(Pipeline().Commands[0]->GetScriptText(), before);
  }
}

}  // namespace
