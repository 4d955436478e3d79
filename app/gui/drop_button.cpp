/*
 * Filters local files out of dragged data and passes them on as paths. The drag has to be accepted
 * on entry, as Qt sends the drop only to a widget that did so. The drop then reads its data
 * afresh, and without a local file it is neither accepted nor reported.
 */
#include "drop_button.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QUrl>

namespace lanternix::gui {

QStringList DroppedPaths(const QMimeData* data) {
  QStringList paths;
  if (data == nullptr) return paths;
  for (const QUrl& url : data->urls())
    if (url.isLocalFile()) paths << url.toLocalFile();
  return paths;
}

void AcceptFileDrag(QDragEnterEvent* event) {
  if (!DroppedPaths(event->mimeData()).isEmpty()) event->acceptProposedAction();
}

QStringList TakeDroppedPaths(QDropEvent* event) {
  const QStringList paths = DroppedPaths(event->mimeData());
  if (!paths.isEmpty()) event->acceptProposedAction();
  return paths;
}

void TDropButton::dragEnterEvent(QDragEnterEvent* event) { AcceptFileDrag(event); }

void TDropButton::dropEvent(QDropEvent* event) {
  const QStringList paths = TakeDroppedPaths(event);
  if (!paths.isEmpty()) emit FilesDropped(paths);
}

}  // namespace lanternix::gui
