// The Muscles page (the model's muscles and groups listed, muscles created by name from a muscle
// type and its database catalogue, deleted singly or by group, highlighted, the model built) and
// the property page of one muscle (its path of landmarks, edited from a list or by picking
// landmarks in the 3D view while the page is in front). A muscle page holds the muscle's name and
// finds it anew in the active model.
#pragma once

#include <QWidget>

#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "modelbuilder/ui/hybrid_model_bar.h"

class CMuscle;
class QComboBox;
class QLabel;
class QLineEdit;
class QRadioButton;
class QTableWidget;
class QVBoxLayout;

class QBoxLayout;

namespace kw::modelbuilder::ui {

class CHybridModelMuscleKSXPP;
class CUpDown;

// What the muscle page and the Add/Modify Muscle dialog share: the name field, the path list with
// its arrows, the landmark box and the Append and Delete buttons, laid out in the owner's layout,
// and the path edits. The edits go to the muscle `muscle` gives (none: nothing happens); after
// each one `changed` runs with the row to mark afterwards (-1: none).
class MusclePathEditor {
 public:
  MusclePathEditor(QWidget& owner, QBoxLayout& layout, int nameLabelId, const char* nameLabel, int nameWidth);
  std::function<CMuscle*()> muscle;
  std::function<void(int select)> changed;

  // Append Landmark: the marked entry becomes the name, else the name is the new insertion.
  void Append(const std::string& name);
  void DeleteMarked();
  void Move(int delta);
  // The path rows (the marked row kept) and the landmark box: the names given, sorted, its typed
  // text kept.
  void Fill(const CMuscle* shown, QStringList names);

  QLineEdit* name = nullptr;
  QTableWidget* path = nullptr;
  CUpDown* upDown = nullptr;
  QComboBox* landmark = nullptr;
};

class CHybridModelMusclesDlg : public QWidget, public IBuilderPage {
 public:
  explicit CHybridModelMusclesDlg(CHybridModelDialogBar& bar);
  ~CHybridModelMusclesDlg() override;
  void RefreshPage() override { RefreshMuscleLists(); }
  void RefreshMuscleLists();
  void DeleteMuscleByName(const std::string& name);
  CHybridModelMuscleKSXPP* OpenSelectedMuscle();
  CHybridModelMuscleKSXPP* OpenMuscle(const std::string& name);

  void OnCreate();
  void OnDeleteSelectedMuscles();
  void OnDeleteSelectedGroups();
  void OnBuild();
  void OnMuscleSelectionChanged();
  void OnGroupSelectionChanged();
  void ForgetPage(CHybridModelMuscleKSXPP* page);
  // Closes the open page of the muscle (case ignored), if any; every open page.
  void ClosePageOf(const std::string& name);
  // The muscle's open page follows its new name.
  void FollowRename(const std::string& from, const std::string& to);
  void ClosePages();
  // The open muscle page in front of a visible Muscles sheet, if any.
  CHybridModelMuscleKSXPP* ActiveMusclePage() const;

  QRadioButton* MuscleChoice() const { return muscleChoice_; }
  QRadioButton* GroupChoice() const { return groupChoice_; }
  QComboBox* TypeBox() const { return type_; }
  QLineEdit* NameEdit() const { return name_; }
  QTableWidget* Catalogue() const { return catalogue_; }
  QTableWidget* Groups() const { return groups_; }
  QTableWidget* Muscles() const { return muscles_; }
  CHybridModelDialogBar& Bar() const { return bar_; }

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  const CMuscle* Prototype(const std::string& type, bool ignoreCase) const;
  std::vector<std::string> SelectedNames(QTableWidget* list) const;
  CHybridModelDialogBar& bar_;
  std::vector<std::unique_ptr<CMuscle>> prototypes_;
  QRadioButton* muscleChoice_ = nullptr;
  QRadioButton* groupChoice_ = nullptr;
  QComboBox* type_ = nullptr;
  QLabel* nameLabel_ = nullptr;
  QLineEdit* name_ = nullptr;
  QTableWidget* catalogue_ = nullptr;
  QTableWidget* groups_ = nullptr;
  QTableWidget* muscles_ = nullptr;
  std::vector<CHybridModelMuscleKSXPP*> pages_;
};

class CHybridModelMuscleKSXPP : public QWidget, public IBuilderPage {
 public:
  CHybridModelMuscleKSXPP(CHybridModelMusclesDlg& list, const std::string& muscle);
  const std::string& MuscleName() const { return muscle_; }
  void FollowRename(const std::string& name) { muscle_ = name; }
  void RefreshPage() override { RefreshPathList(); }
  void RefreshPathList();
  CMuscle* Muscle() const;

  // Sets the entry of the marked row to the landmark, or appends it (the new insertion).
  void AppendLandmark(const std::string& landmark) { editor_.Append(landmark); }
  void OnDeleteSelectedLandmark() { editor_.DeleteMarked(); }
  void OnMove(int delta) { editor_.Move(delta); }
  void OnCloseTab();

  QLineEdit* NameEdit() const { return editor_.name; }
  QTableWidget* PathList() const { return editor_.path; }
  QComboBox* LandmarkBox() const { return editor_.landmark; }

 protected:
  void showEvent(QShowEvent* event) override;
  void hideEvent(QHideEvent* event) override;

 private:
  CHybridModelMusclesDlg& list_;
  std::string muscle_;
  QVBoxLayout* layout_ = nullptr;
  MusclePathEditor editor_;
};

}  // namespace kw::modelbuilder::ui
