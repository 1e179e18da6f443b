// The document's dialogs as Qt windows, for the program to install with CBrevantDoc::SetDialogs.
// Answers this class does not give keep the "cancelled" defaults of IDocumentDialogs.
#pragma once

#include "force/laboratory_orientation.h"
#include "workspace/document/brevant_doc.h"

class CWorkspaceHistory;
class QWidget;

class QtDocumentDialogs : public IDocumentDialogs {
 public:
  // The dialogs' parent window (may be null; then the active window is used).
  explicit QtDocumentDialogs(QWidget* parent = nullptr) : parent_(parent) {}

  // The object-height (208) and centre-of-pressure distance (230) dialogs by their captions;
  // any other caption gets a plain one-value dialog.
  std::optional<double> ChooseNumber(const std::string& caption, const std::string& label,
                                     double initial) override;
  std::optional<bool> ChooseCorrectOrigin(bool current) override;
  bool ChooseMinimumForce(MinimumForceDialog& dialog) override;

  // The model commands' file dialogs and the model dialogs 212 and 153.
  std::optional<std::string> ChooseModelFileToOpen(const ModelFileDialogRequest& request) override;
  std::optional<std::string> ChooseModelFileToSave(const ModelFileDialogRequest& request) override;
  bool ModifySubjectMass(IWorkspaceLinkModel& model) override;
  // Model > Compute Model Based Data: dialog 264 in create mode.
  bool RunComputeModelBasedData() override;
  void ModifyCalibrationFrameRange() override;

  // Settings > Modify Lab Coordinate System: the laboratory orientation dialog over the axes;
  // true when OK applied a new orientation (the caller then redraws the views).
  bool ModifyLabCoordinateSystem(kw::force::ILaboratoryAxesTarget& axes);
  // File > View Workspace History.
  void ViewWorkspaceHistory(const CWorkspaceHistory& history) override;
  // View/Edit Segment to Force assignments: the assignment list dialog (231).
  void ViewSegmentForceAssignments() override;

 protected:
  QWidget* Parent() const;

 private:
  QWidget* parent_;
};
