#include "log_text.h"

#include <QStringDecoder>

#include <array>
#include <string_view>

namespace lanternix::gui {

namespace {

// Bytes 0x80..0xBF; 0xC0..0xFF are the Cyrillic letters in alphabet order.
// 0x98 is unassigned and shows as the replacement character.
constexpr std::array<char16_t, 64> kCp1251High = {
    0x0402, 0x0403, 0x201A, 0x0453, 0x201E, 0x2026, 0x2020, 0x2021,
    0x20AC, 0x2030, 0x0409, 0x2039, 0x040A, 0x040C, 0x040B, 0x040F,
    0x0452, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0xFFFD, 0x2122, 0x0459, 0x203A, 0x045A, 0x045C, 0x045B, 0x045F,
    0x00A0, 0x040E, 0x045E, 0x0408, 0x00A4, 0x0490, 0x00A6, 0x00A7,
    0x0401, 0x00A9, 0x0404, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x0407,
    0x00B0, 0x00B1, 0x0406, 0x0456, 0x0491, 0x00B5, 0x00B6, 0x00B7,
    0x0451, 0x2116, 0x0454, 0x00BB, 0x0458, 0x0405, 0x0455, 0x0457,
};

QString DecodeLine(std::string_view line) {
  const QByteArrayView bytes(line.data(), static_cast<qsizetype>(line.size()));
  QStringDecoder utf8(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
  QString text = utf8.decode(bytes);
  if (!utf8.hasError()) return text;
  text.clear();
  text.reserve(static_cast<qsizetype>(line.size()));
  for (char c : line) text.append(QChar(Cp1251ToUnicode(static_cast<unsigned char>(c))));
  return text;
}

}  // namespace

char16_t Cp1251ToUnicode(unsigned char byte) {
  if (byte < 0x80) return byte;
  if (byte >= 0xC0) return static_cast<char16_t>(0x0410 + (byte - 0xC0));
  return kCp1251High[byte - 0x80];
}

QString DecodeLogText(const std::string& bytes) {
  QString text;
  size_t start = 0;
  while (start <= bytes.size()) {
    size_t end = bytes.find_first_of("\r\n", start);
    if (end == std::string::npos) end = bytes.size();
    text += DecodeLine(std::string_view(bytes).substr(start, end - start));
    if (end == bytes.size()) break;
    text += QLatin1Char('\n');
    start = end + (bytes.compare(end, 2, "\r\n") == 0 ? 2 : 1);
  }
  return text;
}

}  // namespace lanternix::gui
