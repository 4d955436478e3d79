// A push button that takes files dragged from the file manager.
#pragma once

#include <QPushButton>
#include <QStringList>

class QDragEnterEvent;
class QDropEvent;
class QMimeData;

namespace lanternix::gui {

// The local paths among the dropped URLs, in the drop's order.
QStringList DroppedPaths(const QMimeData* data);
// Drags and drops are taken when they carry local files.
void AcceptFileDrag(QDragEnterEvent* event);
QStringList TakeDroppedPaths(QDropEvent* event);

class TDropButton : public QPushButton {
  Q_OBJECT

 public:
  using QPushButton::QPushButton;

 signals:
  void FilesDropped(const QStringList& paths);

 protected:
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dropEvent(QDropEvent* event) override;
};

}  // namespace lanternix::gui
