// The Muscles page (the model's muscles and groups listed, muscles created by name from a muscle
// type and its database catalogue, deleted singly or by group, highlighted, the model built) and
// the property page of one muscle (its path of landmarks, edited from a list or by picking
// landmarks in the 3D view while the page is in front). A muscle page holds the muscle's name and
// finds it anew in the active model.
#pragma once

#include <QWidget>

#include <array>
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

namespace kw::modelbuilder::ui {

class CHybridModelMuscleKSXPP;
class CUpDown;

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
  void RefreshPage() override { RefreshPathList(); }
  void RefreshPathList();
  CMuscle* Muscle() const;

  // Sets the entry of the marked row to the landmark, or appends it (the new insertion).
  void AppendLandmark(const std::string& landmark);
  void OnDeleteSelectedLandmark();
  void OnMove(int delta);
  void OnCloseTab();

  QLineEdit* NameEdit() const { return name_; }
  QTableWidget* PathList() const { return path_; }
  QComboBox* LandmarkBox() const { return landmark_; }

 protected:
  void showEvent(QShowEvent* event) override;
  void hideEvent(QHideEvent* event) override;

 private:
  CHybridModelMusclesDlg& list_;
  std::string muscle_;
  QLineEdit* name_ = nullptr;
  QTableWidget* path_ = nullptr;
  CUpDown* upDown_ = nullptr;
  QComboBox* landmark_ = nullptr;
};

}  // namespace kw::modelbuilder::ui
