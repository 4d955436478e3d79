// Pictures of the window in its states, for a person to look at: the window
// grabs itself after working its own controls.
#pragma once

#include <QString>
#include <QStringList>

namespace lanternix::gui {

class TMainForm;

// Writes collapsed.png, expanded.png, progress.png and log.png (while and
// after converting files into a temporary directory), tree.png, menu.png and, given a timeline file, the
// timeline view of it as timeline.png into directory. Returns whether every
// picture was written.
bool TakeScreenshots(TMainForm& form, const QString& directory, const QStringList& files,
                     const QString& timeline);

}  // namespace lanternix::gui
