// The "Model" wizard: its first page asks how the standing trial of a new model is obtained. A
// saved static C3D file (with an optional model template) makes a hybrid model through the same
// routine as Create Hybrid Model; the snapshot choice makes it from the live stream (the document's
// model from real-time streaming, then the template) and shows the Real Time Model Building sheet
// on its snapshot page. The page says, while it is shown, whether a live stream is there.
#pragma once

#include <functional>
#include <string>

#include "controls/list_controls.h"

class IWorkspaceLinkModel;
class QLabel;
class QTimer;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace kw::modelbuilder::ui {

// What the method page says under the snapshot choice.
inline constexpr const char* kNoLiveStreamText =
    "No live stream is connected: in real-time mode, connect to the streaming server (or start streaming from a "
    "data-capture plug-in) and have the subject stand still before collecting the snapshot.";
inline constexpr const char* kLiveStreamText =
    "A live stream is connected: the snapshot takes the frames just streamed.";

class CStaticModelMethodPP;

class CModelWizardPropertySheet : public CWizardPropertySheet {
 public:
  explicit CModelWizardPropertySheet(QWidget* parent = nullptr);
  // Every page removed, the method page added afresh and made active.
  void ShowStaticModelMethodPage();
  CStaticModelMethodPP* MethodPage() const { return method_; }
  void CloseSheet() override;

 private:
  CStaticModelMethodPP* method_ = nullptr;
};

class CStaticModelMethodPP : public CWizardPropertyPage {
 public:
  explicit CStaticModelMethodPP(CModelWizardPropertySheet* sheet, QWidget* parent = nullptr);
  void OnSavedFileChoice();
  void OnSnapshotChoice();
  void OnBrowseCalibrationFile();
  void OnBrowseTemplate();
  void OnNext();

  QRadioButton* SnapshotChoice() const { return snapshot_; }
  // What the page says under the snapshot choice.
  QLabel* LiveStreamState() const { return liveStream_; }
  QRadioButton* SavedFileChoice() const { return savedFile_; }
  QLineEdit* CalibrationFileEdit() const { return calibration_; }
  QLineEdit* TemplateEdit() const { return template_; }
  // The open-file dialog (title, filter); empty when cancelled.
  std::function<std::string(const std::string& title, const std::string& filter)> chooseFile;

 protected:
  void showEvent(QShowEvent* event) override;
  void hideEvent(QHideEvent* event) override;

 private:
  void OnNextSnapshot();
  // The template, when one is given, loaded into the model, which is built and recomputed.
  void ApplyTemplate(IWorkspaceLinkModel* model) const;
  static IWorkspaceLinkModel* CurrentModel();
  static bool HasLiveStream();
  void ShowLiveStreamState();
  CModelWizardPropertySheet* sheet_;
  QRadioButton* snapshot_ = nullptr;
  QRadioButton* savedFile_ = nullptr;
  QLabel* calibrationLabel_ = nullptr;
  QLineEdit* calibration_ = nullptr;
  QPushButton* browseCalibration_ = nullptr;
  QLineEdit* template_ = nullptr;
  QLabel* liveStream_ = nullptr;
  QTimer* liveStreamTimer_ = nullptr;
  std::string calibrationPath_;
  std::string templatePath_;
};

}  // namespace kw::modelbuilder::ui
