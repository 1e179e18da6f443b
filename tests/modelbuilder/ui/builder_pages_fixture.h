// A small model for the model builder's pages: the road test's document over scratch settings
// with a hand-made standing trial, a hybrid model with a built shank made the active model, and
// the hybrid model bar shown on it.
#pragma once

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QComboBox>
#include <QLineEdit>

#include <memory>
#include <string>

#include "controls/object_names.h"
#include "models/hybrid/hybrid_model.h"
#include "models/hybrid/hybrid_test_support.h"
#include "models/hybrid/model_definitions.h"
#include "modelbuilder/ui/hybrid_model_bar.h"
#include "road/road_fixture.h"
#include "workspace/file_list.h"
#include "workspace/object_list.h"

namespace buildertest {

inline QString Q(const std::string& text) { return QString::fromStdString(text); }

// A user's choice of an entry: the entry shown and the box's activation.
inline bool Choose(QComboBox* box, const std::string& text) {
  const int index = box->findText(Q(text), Qt::MatchFixedString);
  if (index < 0) return false;
  box->setCurrentIndex(index);
  emit box->activated(index);
  return true;
}

inline void Type(QLineEdit* edit, const std::string& text) {
  edit->setText(Q(text));
  emit edit->textEdited(Q(text));
}

inline void Click(QWidget& parent, int id) {
  auto* button = parent.findChild<QAbstractButton*>(Q(kw::controls::ControlName(id)));
  ASSERT_NE(button, nullptr) << "control " << id << " of " << parent.objectName().toStdString();
  button->click();
}

class BuilderPageTest : public ::testing::Test {
 protected:
  BuilderPageTest() {
    const hybridtest::Trial trial = hybridtest::StandingTrial();
    ZIdCapDataFile* standing =
        hybridtest::MakeTrial(*g_pDataTable, trial, [](const std::string& name, int32_t) {
          return hybridtest::StandingMarkers().at(name);
        }).release();
    SetCalibrationFileFlag(standing, true);
    g_pWorkspaceFileList->AddFileToWorkspace(standing);
    std::unique_ptr<LinkModel_Hybrid> created = hybridtest::BuiltShankModel(g_pDataTable, trial, standing);
    model = created.get();
    workspace.document->m_ObjList.Add(std::move(created));
    g_pWorkspaceModelList->currentModel = model;
    bar = std::make_unique<kw::modelbuilder::ui::CHybridModelDialogBar>();
    bar->ShowBar(true);
    workspace.document->SetModifiedFlag(false);
  }
  ~BuilderPageTest() override {
    bar.reset();
    if (g_pWorkspaceModelList != nullptr) g_pWorkspaceModelList->currentModel = nullptr;
  }
  CSegment_Hybrid_Base* Shank() const { return dynamic_cast<CSegment_Hybrid_Base*>(model->FindBodySegment("RSK")); }

  road::RoadWorkspace workspace;
  LinkModel_Hybrid* model = nullptr;
  std::unique_ptr<kw::modelbuilder::ui::CHybridModelDialogBar> bar;
};

}  // namespace buildertest
