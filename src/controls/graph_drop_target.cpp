/*
 * Filters drags over a registered view by format name and starts drags of a picture. AddFormat
 * fills the list that Accepts compares with the MIME data, and the event filter installed by
 * Register answers the drag events from it. Drop events are left to the view.
 */
#include "controls/graph_drop_target.h"

#include <QDrag>
#include <QDragEnterEvent>
#include <QImage>
#include <QMimeData>
#include <QWidget>

#include <map>
#include <mutex>

#include "core/strings.h"

namespace kw::controls {

unsigned RegisterClipboardFormatName(const std::string& name) {
  if (name == "CF_TEXT") return 1;
  static std::mutex mutex;
  static std::map<std::string, unsigned> numbers;
  const std::lock_guard<std::mutex> lock(mutex);
  std::string key = name;
  MakeUpper(key);
  auto [it, added] = numbers.emplace(key, 0u);
  // emplace has already counted the new name, hence the -1: the first name gets 0xC000, the second
  // 0xC001. The numbers depend on the order of registration, so they mean nothing outside this
  // run.
  if (added) it->second = 0xC000u + static_cast<unsigned>(numbers.size() - 1);
  return it->second;
}

}  // namespace kw::controls

GraphDropTarget::GraphDropTarget(QObject* parent) : QObject(parent) {
  runDrag = [this](QMimeData* data) {
    // The drag takes over the data, and exec returns only once the drag has ended.
    auto* drag = new QDrag(view_ ? static_cast<QObject*>(view_) : static_cast<QObject*>(this));
    drag->setMimeData(data);
    return drag->exec(Qt::CopyAction | Qt::MoveAction | Qt::LinkAction);
  };
}

QString GraphDropTarget::MimeTypeOf(const std::string& formatName) {
  if (formatName == "CF_TEXT") return QStringLiteral("text/plain");
  return QStringLiteral("application/x-kestrova-format;value=\"%1\"").arg(QString::fromStdString(formatName));
}

// Only the view registered last is served: an earlier one keeps the filter, but eventFilter
// compares against view_. Null ends the service.
void GraphDropTarget::Register(QWidget* view) {
  view_ = view;
  if (!view) return;
  view->setAcceptDrops(true);
  view->installEventFilter(this);
}

bool GraphDropTarget::AddFormat(const std::string& name) {
  if (name.empty()) return false;
  const unsigned number = kw::controls::RegisterClipboardFormatName(name);
  if (number == 0) return false;
  try {
    formatNames.push_back(name);
    formats.push_back(number);
  } catch (const std::bad_alloc&) {
    // Undoes the first push when the second one failed, so both vectors keep the same length and
    // order.
    if (formatNames.size() > formats.size()) formatNames.pop_back();
    return false;
  }
  return true;
}

bool GraphDropTarget::Accepts(const QMimeData& data) const {
  for (const auto& name : formatNames)
    if (data.hasFormat(MimeTypeOf(name))) return true;
  return false;
}

bool GraphDropTarget::eventFilter(QObject* watched, QEvent* event) {
  if (watched == view_ && (event->type() == QEvent::DragEnter || event->type() == QEvent::DragMove)) {
    // QDragEnterEvent derives from QDragMoveEvent, so one cast serves both. Returning true keeps
    // the view's own handlers from changing the answer.
    auto* drag = static_cast<QDragMoveEvent*>(event);
    if (drag->mimeData() && Accepts(*drag->mimeData()))
      drag->acceptProposedAction();
    else
      drag->ignore();
    return true;
  }
  return QObject::eventFilter(watched, event);
}

// True means the drag was run, not that anything was dropped; lastDropEffect tells the outcome.
bool GraphDropTarget::DragDib(const QImage& bitmap) {
  if (bitmap.isNull() || !runDrag) return false;
  auto* data = new QMimeData;
  data->setImageData(bitmap);
  lastDropEffect = static_cast<int>(runDrag(data));
  return true;
}
