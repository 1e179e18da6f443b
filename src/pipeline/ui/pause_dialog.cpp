/*
 * Owns the resume point of a stopped pipeline and offers to continue it or to leave it. Resuming
 * runs first, then the handler receives the log, and the window closes last; halting only closes.
 */
#include "pipeline/ui/pause_dialog.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "pipeline/ui/text_dialogs.h"

CPipelinePauseDlg::CPipelinePauseDlg(std::unique_ptr<kw::pipeline::CPipelineResumePoint> point,
                                     ResumedHandler resumed, QWidget* parent)
    : QDialog(parent), point_(std::move(point)), resumed_(std::move(resumed)) {
  setObjectName("483");
  setWindowTitle("Pipeline Breakpoint");
  setModal(false);
  // The window must be created with new, and its creator must not use the pointer once it has
  // closed.
  setAttribute(Qt::WA_DeleteOnClose);
  message_ = new QLabel("Pipeline has hit a breakpoint!", this);
  message_->setObjectName("5314");
  message_->setAlignment(Qt::AlignCenter);
  message_->setWordWrap(true);
  // Without a resume point, or with an empty message, the default text stays.
  if (point_ && !point_->Message().empty()) message_->setText(kw::pipeline::ui::ToQt(point_->Message()));
  auto* resume = new QPushButton("Resume Pipeline", this);
  resume->setObjectName("1");
  resume->setDefault(true);
  auto* halt = new QPushButton("Halt Execution", this);
  halt->setObjectName("2");
  connect(resume, &QPushButton::clicked, this, &CPipelinePauseDlg::OnResume);
  connect(halt, &QPushButton::clicked, this, &CPipelinePauseDlg::OnHalt);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(message_);
  auto* row = new QHBoxLayout;
  row->addWidget(resume);
  row->addWidget(halt);
  layout->addLayout(row);
}

void CPipelinePauseDlg::OnResume() {
  // A pipeline that is gone, or whose commands were replaced, is not resumed.
  if (point_ && point_->Resume() && resumed_) resumed_(point_->Log());
  // Closes whether or not the pipeline could be resumed, so each window offers one attempt.
  close();
}

// Resume is never called here; the resume point is destroyed together with the window.
void CPipelinePauseDlg::OnHalt() { close(); }
