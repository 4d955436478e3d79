#include "window_font.h"

#include <QFontDatabase>
#include <QFontMetrics>
#include <QStringList>

namespace lanternix::gui {

namespace {

// The widest text that must fit beside a tick in its list.
const char* const kWidestEntry = "SubStation Alpha (*.SSA)";
constexpr int kEntryRoom = 116;

QFont Fitted(const QString& family) {
  QFont font(family);
  // Pixel sizes, not points: the controls have pixel sizes whatever the screen.
  for (int pixelSize : {11, 10}) {
    for (int stretch : {100, 95, 90, 85}) {
      font.setPixelSize(pixelSize);
      font.setStretch(stretch);
      if (QFontMetrics(font).horizontalAdvance(QString::fromLatin1(kWidestEntry)) <= kEntryRoom) return font;
    }
  }
  return font;
}

}  // namespace

QFont WindowFont() {
  const QStringList families = QFontDatabase::families();
  if (families.contains(QStringLiteral("MS Sans Serif"))) return QFont(QStringLiteral("MS Sans Serif"), 8);
  for (const char* family : {"Liberation Sans", "Arial", "DejaVu Sans"})
    if (families.contains(QString::fromLatin1(family))) return Fitted(QString::fromLatin1(family));
  return Fitted(QFont().family());
}

}  // namespace lanternix::gui
