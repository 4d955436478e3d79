// The collected log is UTF-8: the driver decodes every file before its
// reader runs, so what the readers quote of a file is UTF-8 too.
#pragma once

#include <QString>

#include <string>

namespace lanternix::gui {

// Bytes as text: UTF-8, with U+FFFD for what is not. CR LF and lone CR
// become LF.
QString DecodeLogText(const std::string& bytes);

}  // namespace lanternix::gui
