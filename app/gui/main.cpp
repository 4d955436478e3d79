// lanternix-gui: the window. "--screenshots DIR [FILE...]" pictures the
// window in its states into DIR, converting the files for the log view.
#include <QApplication>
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
  if (args.size() >= 3 && args[1] == QLatin1String("--screenshots")) {
    const QString directory = args[2];
    return lanternix::gui::TakeScreenshots(form, directory, args.mid(3)) ? 0 : 1;
  }
  form.show();
  return QApplication::exec();
}
