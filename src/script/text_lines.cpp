#include "script/text_lines.h"

#include "script/text.h"

namespace lanternix {

TTextLines::TTextLines(std::string text) : Text_(std::make_shared<const std::string>(std::move(text))) {
  Lines_ = SplitLineViews(*Text_);
  // Two bytes between lines with no empty line between them can only be CR LF.
  const std::string_view all = *Text_;
  size_t next = 0;
  CrLfJoined_ = true;
  for (const std::string_view line : Lines_) {
    const size_t start = static_cast<size_t>(line.data() - all.data());
    if (start != next) {
      CrLfJoined_ = false;
      break;
    }
    next = start + line.size() + 2;
  }
  CrLfJoined_ = CrLfJoined_ && next == all.size();
}

TTextLines::TTextLines(const TStringList& lines) { Keep(lines); }

TTextLines::TTextLines(std::initializer_list<std::string_view> lines) { Keep(lines); }

template <class TList>
void TTextLines::Keep(const TList& lines) {
  size_t size = 0;
  for (const auto& line : lines) size += line.size();
  auto text = std::make_shared<std::string>();
  text->reserve(size);
  for (const auto& line : lines) text->append(line);
  Lines_.reserve(lines.size());
  size_t at = 0;
  for (const auto& line : lines) {
    Lines_.emplace_back(text->data() + at, line.size());
    at += line.size();
  }
  Text_ = std::move(text);
}

std::string_view TTextLines::JoinedWithCrLf(std::string& storage) const {
  if (CrLfJoined_) return *Text_;
  size_t size = 0;
  for (const std::string_view line : Lines_) size += line.size() + 2;
  storage.clear();
  storage.reserve(size);
  for (const std::string_view line : Lines_) {
    storage += line;
    storage += "\r\n";
  }
  return storage;
}

}  // namespace lanternix
