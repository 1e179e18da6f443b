// "Real Time Data": the modeless window listing the live frame's targets, analog channels and, on
// request, the real-time result signals. It only shows; the rows are CLiveDataRows'.
#pragma once

#include <QDialog>

#include <atomic>

#include "realtime/live_data_rows.h"

class QCheckBox;
class QLabel;
class QPushButton;
class QTableWidget;
class QTimer;

namespace kw::realtime::ui {

class CRealTimeShowData : public QDialog {
  Q_OBJECT
 public:
  // engine null: the process-wide one.
  explicit CRealTimeShowData(QWidget* parent = nullptr, CRealTimeEngine* engine = nullptr);

  // Refreshes the table (nothing while paused or hidden): the frame's values copied under the live
  // data lock, the rows made and written without it.
  void UpdateTable();
  // UpdateTable on the user-interface thread, from any thread, as an unlocked call (nothing holds
  // the live data lock for it); one request on its way at a time. A frame held back (later: it came
  // too soon after the one shown) is shown 0.04 s on, unless one shown meanwhile takes its place:
  // the table ends at the stream's last frame.
  void RequestUpdate(bool later = false);

  QTableWidget* Table() const { return table_; }
  QLabel* TimeText() const { return time_; }
  QCheckBox* PipelineBox() const { return pipeline_; }
  QPushButton* PauseButton() const { return pause_; }
  const CLiveDataRows& Rows() const { return rows_; }

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  CRealTimeEngine* engine_;
  CLiveDataRows rows_;
  LiveDataSnapshot snapshot_;
  // The texts the table shows, row by row.
  std::vector<LiveDataRow> shown_;
  std::atomic<bool> updatePosted_{false};
  std::atomic<bool> laterPosted_{false};
  QTimer* later_ = nullptr;
  QPushButton* pause_ = nullptr;
  QLabel* time_ = nullptr;
  QCheckBox* pipeline_ = nullptr;
  QTableWidget* table_ = nullptr;
};

inline constexpr int kLiveDataTemplate = 441;
inline constexpr int kViewRealTimeDataCommand = 33084;

}  // namespace kw::realtime::ui
