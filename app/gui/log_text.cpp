/*
 * Decodes a log from UTF-8 line by line and joins the lines with plain line feeds, whichever
 * ending the bytes had: "a\r\nb\rc" becomes "a\nb\nc".
 */
#include "log_text.h"

#include <string_view>

namespace lanternix::gui {

QString DecodeLogText(const std::string& bytes) {
  QString text;
  size_t start = 0;
  while (start <= bytes.size()) {
    size_t end = bytes.find_first_of("\r\n", start);
    if (end == std::string::npos) end = bytes.size();
    const std::string_view line = std::string_view(bytes).substr(start, end - start);
    text += QString::fromUtf8(line.data(), static_cast<qsizetype>(line.size()));
    if (end == bytes.size()) break;
    text += QLatin1Char('\n');
    start = end + (bytes.compare(end, 2, "\r\n") == 0 ? 2 : 1);
  }
  return text;
}

}  // namespace lanternix::gui
