// The drag-and-drop companion of the interactive graph view: the formats the view accepts when
// something is dropped on it, and the drag of a picture of the graph into other programs.
#pragma once

#include <QObject>

#include <functional>
#include <string>
#include <vector>

class QImage;
class QMimeData;
class QWidget;

namespace kw::controls {
// The number of a clipboard format: 1 for "CF_TEXT", else a number of 0xC000 and above given
// once per name (ignoring case) for the whole process.
unsigned RegisterClipboardFormatName(const std::string& name);
}  // namespace kw::controls

class GraphDropTarget : public QObject {
 public:
  explicit GraphDropTarget(QObject* parent = nullptr);

  int lastDropEffect = 0;
  std::vector<std::string> formatNames;
  std::vector<unsigned> formats;

  // Makes the view accept drops of the registered formats.
  void Register(QWidget* view);
  bool AddFormat(const std::string& name);
  // Whether a drop offers one of the formats.
  bool Accepts(const QMimeData& data) const;
  // Starts a drag of the picture (copy, move or link); false for an empty picture.
  bool DragDib(const QImage& bitmap);

  // Runs the modal drag and returns the effect; by default a QDrag from the registered view.
  std::function<Qt::DropAction(QMimeData* data)> runDrag;

  static QString MimeTypeOf(const std::string& formatName);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QWidget* view_ = nullptr;
};
