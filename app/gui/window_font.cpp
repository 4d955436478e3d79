#include "window_font.h"

#include <QFontDatabase>
#include <QFontMetrics>
#include <QStringList>

#include <algorithm>

#include "formats/registry.h"

namespace lanternix::gui {

namespace {

// The format list's entries must fit beside their ticks.
constexpr int kEntryRoom = 116;

int WidestEntry(const QFontMetrics& metrics) {
  int widest = 0;
  for (const TFormat& format : Formats())
    widest = std::max(widest, metrics.horizontalAdvance(QString::fromUtf8(format.DisplayName)));
  return widest;
}

QFont Fitted(const QString& family) {
  QFont font(family);
  // Pixel sizes, not points: the controls have pixel sizes whatever the screen.
  for (int pixelSize : {11, 10}) {
    for (int stretch : {100, 95, 90, 85}) {
      font.setPixelSize(pixelSize);
      font.setStretch(stretch);
      if (WidestEntry(QFontMetrics(font)) <= kEntryRoom) return font;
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
