/*
 * Walks the main window through a fixed series of states by clicking its own buttons, looked up by
 * object name, and writes a PNG of each state. After each click a short nested event loop runs, so
 * the picture shows a laid out and painted window. The states build on one another, so the steps
 * can't be reordered freely: a panel opened for one picture gets a second click before the next. A
 * last picture comes from a separate window fed with stored settings.
 */
#include "screenshots.h"

#include <QAbstractButton>
#include <QDir>
#include <QEventLoop>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QSettings>
#include <QTemporaryDir>
#include <QTimer>

#include "main_form.h"
#include "timeline_window.h"

namespace lanternix::gui {

namespace {

// Lets the window paint and the directory tree fill in.
void Settle(int milliseconds = 300) {
  QEventLoop loop;
  QTimer::singleShot(milliseconds, &loop, &QEventLoop::quit);
  loop.exec();
}

void Click(TMainForm& form, const char* name) {
  if (auto* button = form.findChild<QAbstractButton*>(QString::fromLatin1(name))) button->click();
  Settle();
}

bool Save(QWidget& widget, const QString& directory, const char* name) {
  return widget.grab().save(QDir(directory).filePath(QString::fromLatin1(name)));
}

// A second run's window, as the first run left it: WebVTT and SAMI ticked,
// a folder of its own, expanded.
bool SaveRemembered(const QString& directory) {
  // Declared first so that it is destroyed last: the window and the settings, which write their
  // file on destruction, are gone before the directory is deleted.
  QTemporaryDir place;
  const QString folder = QDir(place.path()).filePath(QStringLiteral("Show"));
  QDir().mkpath(folder);
  QSettings memory(QDir(place.path()).filePath(QStringLiteral("memory.ini")), QSettings::IniFormat);
  TMainForm::Keep(memory, {folder, {QStringLiteral("smi"), QStringLiteral("vtt")}, true});
  TMainForm next;
  next.Remember(memory);
  next.show();
  Settle(600);
  return Save(next, directory, "remembered.png");
}

}  // namespace

bool TakeScreenshots(TMainForm& form, const QString& directory, const QStringList& files,
                     const QString& timeline) {
  QDir().mkpath(directory);
  form.show();
  Settle(600);
  bool saved = Save(form, directory, "collapsed.png");
  Click(form, "btSettings");
  // Save stands left of && so that a failed picture doesn't keep the later ones from being taken.
  saved = Save(form, directory, "expanded.png") && saved;

  QTemporaryDir output;
  form.findChild<QLineEdit*>("edSaveDir")->setText(output.path());
  for (const QString& file : files) form.AddFileToList(file);
  // The batch lets events through between files: the first that comes is
  // the picture of the progress bar at work.
  QTimer::singleShot(0, &form, [&] { saved = Save(form, directory, "progress.png") && saved; });
  Click(form, "btConvert");
  Click(form, "btSettings");
  // click() does nothing on a disabled button, so the log button is enabled by hand, whatever the
  // conversion left behind.
  form.findChild<QAbstractButton*>("sbErrorLog")->setEnabled(true);
  Click(form, "sbErrorLog");
  saved = Save(form, directory, "log.png") && saved;
  Click(form, "sbErrorLog");

  Click(form, "sbSaveTo");
  saved = Save(form, directory, "tree.png") && saved;
  Click(form, "sbSaveTo");

  QListWidget* list = form.findChild<QListWidget*>("cblFiles");
  if (!timeline.isEmpty()) {
    // Emptied first so that the timeline file lands in row 0, the row selected below.
    form.btClearFilesClick();
    form.AddFileToList(timeline);
    list->setCurrentRow(0);
    Click(form, "btView");
    if (auto* view = form.findChild<TTimelineWindow*>()) {
      view->resize(900, 300);
      Settle();
      saved = Save(*view, directory, "timeline.png") && saved;
      view->close();
    }
  }
  // popup() returns at once, where exec() would block until the menu closed and no picture could
  // be taken.
  form.ListPopup()->popup(list->viewport()->mapToGlobal(QPoint(10, 10)));
  Settle();
  saved = Save(*form.ListPopup(), directory, "menu.png") && saved;
  form.ListPopup()->hide();
  return SaveRemembered(directory) && saved;
}

}  // namespace lanternix::gui
