// The open and save dialogs of the window, and the filter texts they take.
#pragma once

#include <QStringList>

#include <optional>
#include <string>

#include "frontend/driver.h"

class QWidget;

namespace lanternix::gui {

// A filter written as "Name|*.a;*.b|Other|*.c" as Qt name filters. Each
// entry keeps exactly its own patterns; the dialogs hide the pattern part.
QStringList NameFilters(const QString& pipeFilter);

// The files chosen to add to the list, in the dialog's order.
QStringList AskOpenFileNames(QWidget* parent);

// The output name for a dropped file, or nothing when the user cancels.
std::optional<std::string> AskSaveFileName(QWidget* parent, const TSaveDialogRequest& request);

}  // namespace lanternix::gui
