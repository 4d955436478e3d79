// The collected log holds the bytes of the files it came from: UTF-8 from
// newer files, Windows-1251 from older Russian ones. The log view decodes
// each line on its own so that a log mixing both stays legible.
#pragma once

#include <QString>

#include <string>

namespace lanternix::gui {

// One Windows-1251 byte as a Unicode character.
char16_t Cp1251ToUnicode(unsigned char byte);

// Bytes as text: each line as UTF-8 when it is valid UTF-8, else as
// Windows-1251. CR LF and lone CR become LF.
QString DecodeLogText(const std::string& bytes);

}  // namespace lanternix::gui
