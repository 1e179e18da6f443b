// The muscle dialogs: "Add/Modify Muscle" (256), which edits one muscle's name and path (modal
// for a new muscle the caller owns, modeless for a muscle of the active model, which it holds by
// name and finds anew), and "Add/Modify Muscles" (255), the model's muscles with their origin and
// insertion, added, modified and deleted from there.
//
// A name typed in the Add/Modify Muscle dialog is the muscle's only on Done, checked against the
// other muscles' names; the path's changes are the muscle's at once.
#pragma once

#include <QDialog>
#include <QPointer>

#include <string>

#include "modelbuilder/ui/muscle_pages.h"

class CMuscle;
class QComboBox;
class QLineEdit;
class QTableWidget;
class QVBoxLayout;

namespace kw::modelbuilder::ui {

class CEditMusclesDlg;
class CHybridModelDialogBar;

class CAddMuscle : public QDialog {
 public:
  explicit CAddMuscle(QWidget* parent = nullptr);
  // The muscle to add (owned by the caller, not yet in the model): the dialog runs modally on it.
  void SetNewMuscle(CMuscle* muscle);
  // The muscle of the active model to modify; the name field shows its name.
  void GiveMuscle(const std::string& name);
  // Lets go of the muscle (the given name, case ignored; any muscle with an empty name).
  void ForgetMuscle(const std::string& name);
  void ForgetMuscle();
  // The held muscle was renamed elsewhere.
  void FollowRename(const std::string& from, const std::string& to);
  // The muscle edited: the new muscle, or the model's muscle of the held name (null: none).
  CMuscle* Muscle() const;
  bool HoldsMuscle() const { return Muscle() != nullptr; }
  // Refills the path list and the landmark box from the muscle; the name field keeps its text.
  void RefreshMuscle();
  // The window told after Done on a muscle of the model (its list refilled, shown).
  void SetEditor(CEditMusclesDlg* editor) { musclesDialog_ = editor; }

  void AppendLandmark(const std::string& name) { editor_.Append(name); }
  void OnDeleteSelectedLandmark() { editor_.DeleteMarked(); }
  void OnMove(int delta) { editor_.Move(delta); }
  // A point picked in the 3D view: the insertion taken away when it is the insertion, else appended.
  void TakePickedPoint(const std::string& name);
  void OnDone();

  QLineEdit* NameEdit() const { return editor_.name; }
  QTableWidget* PathList() const { return editor_.path; }
  QComboBox* LandmarkBox() const { return editor_.landmark; }

 private:
  void Load();
  void PathChanged(int select);
  CMuscle* newMuscle_ = nullptr;
  std::string muscleName_;
  bool unnamed_ = false;  // the muscle had no name when it was given
  QPointer<CEditMusclesDlg> musclesDialog_;
  QVBoxLayout* layout_ = nullptr;
  MusclePathEditor editor_;
};

class CEditMusclesDlg : public QDialog {
 public:
  // The muscles' property pages are closed through the bar's Muscles page; Modify hands the
  // muscle to the bar's Add/Modify Muscle dialog; Edit Landmarks shows the bar's Landmarks tab.
  explicit CEditMusclesDlg(CHybridModelDialogBar& bar, QWidget* parent = nullptr);
  void RefreshMuscleList();

  // A new muscle edited in a local Add/Modify Muscle dialog, appended and the model rebuilt on
  // Done; destroyed on Cancel.
  void OnAddNewMuscle();
  void OnModifySelectedMuscle();
  // Removes the marked muscle (its landmarks stay), rebuilds and marks the row before it.
  void OnDeleteSelectedMuscle();
  void OnEditLandmarks();

  QTableWidget* MuscleList() const { return list_; }

 private:
  CHybridModelDialogBar& bar_;
  QTableWidget* list_ = nullptr;
};

}  // namespace kw::modelbuilder::ui
