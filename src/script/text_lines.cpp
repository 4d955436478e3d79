#include "script/text_lines.h"

#include "script/text.h"

namespace lanternix {

TTextLines TTextLines::Split(std::string text) {
  auto owned = std::make_shared<std::string>(std::move(text));
  TTextLines lines;
  lines.Lines_ = SplitLineViews(*owned);
  // Two bytes between lines with no empty line between them can only be CR LF.
  size_t next = 0;
  bool crLf = true;
  for (const std::string_view line : lines.Lines_) {
    if (static_cast<size_t>(line.data() - owned->data()) != next) {
      crLf = false;
      break;
    }
    next += line.size() + 2;
  }
  // A last line without its line end is given one, which adds no line:
  // files often end so, and the text then still serves as the joined lines.
  if (crLf && next == owned->size() + 2) {
    // Within the capacity the text stays where it is, and so do the views.
    const bool moves = owned->capacity() < next;
    owned->append("\r\n");
    if (moves) lines.Lines_ = SplitLineViews(*owned);
  }
  lines.CrLfJoined_ = crLf && next == owned->size();
  lines.Text_ = std::move(owned);
  return lines;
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
