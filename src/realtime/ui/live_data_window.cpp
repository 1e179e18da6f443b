/*
 * Shows the live frame's values in a table that is refreshed by posted requests. RequestUpdate
 * brings the work to the window's thread, where UpdateTable copies a snapshot under the live data
 * lock, lets rows_ turn it into text and writes the cells that differ from shown_. Held-back
 * frames go through a single-shot timer that ends in the same request.
 */
#include "realtime/ui/live_data_window.h"

#include <QCheckBox>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QRegion>
#include <QSignalBlocker>
#include <QTableWidget>
#include <QTimer>

#include "dialogs/dialog_template.h"
#include "platform_qt/unlocked_call.h"
#include "realtime/realtime_engine.h"
#include "workspace/live_lock.h"

namespace kw::realtime::ui {

CRealTimeShowData::CRealTimeShowData(QWidget* parent, CRealTimeEngine* engine) : QDialog(parent), engine_(engine) {
  setObjectName(DialogObjectName(kLiveDataTemplate));
  setWindowTitle("Real Time Data");
  setModal(false);
  const DialogTemplateLayout layout(*this, 302, 297);
  pause_ = new QPushButton("Pause", this);
  pause_->setCheckable(true);
  layout.Place(*pause_, 5160, 7, 4, 46, 17);
  time_ = new QLabel("Static", this);
  layout.Place(*time_, 5144, 77, 4, 103, 17);
  pipeline_ = new QCheckBox("Display Data from RT Pipeline", this);
  layout.Place(*pipeline_, 5208, 186, 4, 110, 17);
  table_ = new QTableWidget(0, 6, this);
  table_->setHorizontalHeaderLabels({"Type", "Folder", "Name", "Value X", "Value Y", "Value Z"});
  const int widths[6] = {42, 84, 84, 84, 84, 84};
  for (int c = 0; c < 6; ++c) table_->setColumnWidth(c, widths[c]);
  table_->verticalHeader()->hide();
  table_->setSelectionMode(QAbstractItemView::SingleSelection);
  table_->setSelectionBehavior(QAbstractItemView::SelectRows);
  table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  layout.Place(*table_, 5143, 7, 25, 289, 266);
  later_ = new QTimer(this);
  later_->setSingleShot(true);
  later_->setInterval(40);
  // The timeout posts a request instead of updating directly, so this refresh is also an unlocked
  // call and merges with one already on its way.
  connect(later_, &QTimer::timeout, this, [this] { RequestUpdate(); });
  // Pausing only sets a flag: the rows shown stay, and after resuming the table changes with the
  // next request.
  connect(pause_, &QPushButton::toggled, this, [this](bool on) { rows_.paused = on; });
  connect(pipeline_, &QCheckBox::toggled, this, [this](bool on) { rows_.showPipelineData = on; });
}

void CRealTimeShowData::RequestUpdate(bool later) {
  if (later) {
    kw::platform::PostOnceUnlocked(this, laterPosted_, [this] {
      // A QTimer must be started in its own thread, hence the posted call. A running timer is not
      // restarted, so a steady stream of held-back frames cannot keep putting the refresh off:
      // with starts asked for at 0, 15 and 30 ms, it still fires at about 40 ms.
      if (!later_->isActive()) later_->start();
    });
    return;
  }
  // The refresh runs without the live data lock: it takes it only to copy the values.
  kw::platform::PostOnceUnlocked(this, updatePosted_, [this] {
    // This update reads the current values, so a delayed one still waiting would add nothing.
    later_->stop();
    UpdateTable();
  });
}

void CRealTimeShowData::UpdateTable() {
  // Without an engine of its own, the window looks up the process-wide one at each update and does
  // not keep the pointer.
  CRealTimeEngine* engine = engine_ != nullptr ? engine_ : RealTimeEngine();
  if (rows_.paused || !isVisible() || engine == nullptr) return;
  {
    // The values are copied while no frame changes the engine; the rows are made and the widgets
    // written after, the frames going on meanwhile.
    const kw::workspace::LiveLockGuard live;
    if (!rows_.TakeSnapshot(*engine, snapshot_)) return;
  }
  rows_.Update(snapshot_);
  time_->setText(QString::fromStdString(rows_.TimeText()));
  const std::vector<LiveDataRow>& rows = rows_.Rows();
  const int count = static_cast<int>(rows.size());
  // The row count is set before the model's signals are blocked, since the view has to hear of
  // added and removed rows.
  if (table_->rowCount() != count) table_->setRowCount(count);
  if (shown_.size() != rows.size()) shown_.resize(rows.size());
  QRegion changed;
  {
    // Only the cells whose text changed are written, without a signal for each: the view
    // repaints those cells once after.
    const QSignalBlocker blocker(table_->model());
    for (int r = 0; r < count; ++r) {
      for (int c = 0; c < 6; ++c) {
        const std::string& cell = rows[static_cast<size_t>(r)].cells[static_cast<size_t>(c)];
        std::string& was = shown_[static_cast<size_t>(r)].cells[static_cast<size_t>(c)];
        QTableWidgetItem* item = table_->item(r, c);
        // A new row has no items while its remembered texts are empty, so comparing texts alone
        // would leave a blank cell without an item.
        if (item != nullptr && was == cell) continue;
        was = cell;
        if (item == nullptr) {
          item = new QTableWidgetItem(QString::fromStdString(cell));
          table_->setItem(r, c, item);
        } else {
          item->setText(QString::fromStdString(cell));
        }
        // With the signals blocked the view does not learn of the new text, so the cell's
        // rectangle is collected for the repaint at the end.
        changed += table_->visualItemRect(item);
      }
    }
  }
  if (!changed.isEmpty()) table_->viewport()->update(changed);
}

void CRealTimeShowData::resizeEvent(QResizeEvent* event) {
  QDialog::resizeEvent(event);
  // A resize may arrive before the table exists. time_ is created earlier than table_, so this one
  // check covers both.
  if (table_ == nullptr) return;
  const int top = time_->height() + 14;
  // Keeps a margin of 7 pixels at the sides and bottom. With a label 20 high in a 400 by 300
  // window, the table starts at 34 and measures 386 by 259; a very small window gives zero, not a
  // negative size.
  table_->setGeometry(7, top, std::max(0, width() - 14), std::max(0, height() - time_->height() - 21));
}

}  // namespace kw::realtime::ui
