// The breakpoint window (483, "Pipeline Breakpoint"): modeless; Resume continues the stopped
// pipeline at the command after the breakpoint, Halt leaves it stopped. It deletes itself when
// closed.
#pragma once

#include <QDialog>
#include <functional>
#include <memory>

#include "pipeline/interaction.h"

class QLabel;

class CPipelinePauseDlg : public QDialog {
  Q_OBJECT
 public:
  // Called after a resume with the continued log (the results window refresh).
  using ResumedHandler = std::function<void(const CProcessingLog&)>;
  CPipelinePauseDlg(std::unique_ptr<kw::pipeline::CPipelineResumePoint> point, ResumedHandler resumed,
                    QWidget* parent = nullptr);

  void OnResume();
  void OnHalt();
  QLabel* message() const { return message_; }

 private:
  std::unique_ptr<kw::pipeline::CPipelineResumePoint> point_;
  ResumedHandler resumed_;
  QLabel* message_;
};
