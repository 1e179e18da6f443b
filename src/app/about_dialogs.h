// Help > About (dialog 100) and Help > Check for Updates (dialog 434).
#pragma once

#include <QDialog>

#include <functional>
#include <string>

class QLabel;

class CBrevantAboutDlg : public QDialog {
  Q_OBJECT
 public:
  explicit CBrevantAboutDlg(QWidget* parent = nullptr);
};

// Asks the update server for the latest version without blocking the window: the answer (or
// its absence) fills the "Available For Download:" text when it arrives. Nothing is asked while
// the "Settings" "UpdateCheckHost" setting is empty.
class CCheckForUpdatesDlg : public QDialog {
  Q_OBJECT
 public:
  explicit CCheckForUpdatesDlg(QWidget* parent = nullptr);

  QString InstalledText() const;
  QString AvailableText() const;
  bool RequestPending() const { return pending_; }

 Q_SIGNALS:
  void AnswerShown();

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  void StartCheck();
  void ShowAnswer(bool answered, const std::string& answer);

  QLabel* installed_ = nullptr;
  QLabel* available_ = nullptr;
  bool started_ = false;
  bool pending_ = false;
};
