// lanternix-gui: the window. "--screenshots DIR [--timeline FILE] [FILE...]"
// pictures the window in its states into DIR, converting the files for the
// log view and showing the timeline file in the timeline view.
#include <QApplication>
#include <QSettings>
#include <QStringList>
#include <QStyleFactory>

#include "main_form.h"
#include "screenshots.h"
#include "version.h"

int main(int argc, char* argv[]) {
  QApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral(LANTERNIX_NAME));
  QApplication::setApplicationVersion(QStringLiteral(LANTERNIX_VERSION));
  QApplication::setOrganizationName(QStringLiteral("The " LANTERNIX_NAME " project"));
  // One look everywhere, so that the fixed sizes hold whatever the desktop.
  QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));

  lanternix::gui::TMainForm form;
  QStringList args = QApplication::arguments();
  // Pictures show the window as a first run does, whatever the last run kept.
  QSettings memory;
  if (args.size() < 2 || args[1] != QLatin1String("--screenshots")) form.Remember(memory);
  if (args.size() >= 3 && args[1] == QLatin1String("--screenshots")) {
    const QString directory = args[2];
    QString timeline;
    if (args.size() >= 5 && args[3] == QLatin1String("--timeline")) timeline = args.takeAt(4);
    const QStringList files = args.mid(timeline.isEmpty() ? 3 : 4);
    return lanternix::gui::TakeScreenshots(form, directory, files, timeline) ? 0 : 1;
  }
  // As a file manager opens subtitle files with it: they join the list.
  for (const QString& file : args.mid(1)) form.AddFileToList(file);
  form.show();
  return QApplication::exec();
}
