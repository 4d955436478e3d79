// The window was laid out for "MS Sans Serif" 8 pt; where that face is
// missing, a face of similar width at a pixel size that fits the same boxes.
#pragma once

#include <QFont>

namespace lanternix::gui {

QFont WindowFont();

}  // namespace lanternix::gui
