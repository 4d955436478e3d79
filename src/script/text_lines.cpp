#include "script/text_lines.h"

#include "script/byte_scan.h"
#include "script/errors.h"
#include "script/text.h"

namespace lanternix {

namespace {

// Two bytes below the limit: a last line may be given its line end.
constexpr size_t kMaxText = size_t{UINT32_MAX} - 2;

void CheckTextSize(size_t size) {
  if (size > kMaxText) throw EFileError("a text of 4 GiB or more cannot be read");
}

}  // namespace

TTextLines TTextLines::Split(std::string text) {
  CheckTextSize(text.size());
  // A last line without its line end is given one, which adds no line:
  // files often end so, and a text whose lines all end in CR LF then serves
  // as the joined lines. Room for it was left where the file was read.
  if (!text.empty() && text.back() != '\n' && text.back() != '\r') text += "\r\n";
  TTextLines lines;
  lines.Text_ = std::make_shared<const std::string>(std::move(text));
  lines.Split_ = true;
  return lines;
}

// As SplitLineViews splits, into room for exactly the lines there are.
const std::vector<TTextLines::TSpan>& TTextLines::Table() const {
  if (Split_ && !Tabled_) {
    const std::string_view text = *Text_;
    Spans_.reserve(CountLines(text));
    ForEachLine(text, [this](size_t start, size_t size) { AddSpan(start, size); });
    Tabled_ = true;
  }
  return Spans_;
}

// Split as the table is: a line end at the very end adds no empty line.
bool TTextLines::TWalk::Next(std::string_view& line) {
  const TTextLines& lines = *Lines_;
  if (!lines.Split_) {
    if (Index_ >= lines.Spans_.size()) return false;
    line = lines[Index_++];
    return true;
  }
  const std::string_view text = *lines.Text_;
  if (Offset_ >= text.size()) return false;
  const size_t end = FindLineEnd(text, Offset_);
  line = std::string_view(text.data() + Offset_, end - Offset_);
  Offset_ = end == text.size() ? end : AfterLineEnd(text, end);
  ++Index_;
  return true;
}

TTextLines::TTextLines(const TStringList& lines) { Keep(lines); }

TTextLines::TTextLines(std::initializer_list<std::string_view> lines) { Keep(lines); }

template <class TList>
void TTextLines::Keep(const TList& lines) {
  size_t size = 0;
  for (const auto& line : lines) size += line.size();
  CheckTextSize(size);
  auto text = std::make_shared<std::string>();
  text->reserve(size);
  Spans_.reserve(lines.size());
  for (const auto& line : lines) {
    AddSpan(text->size(), line.size());
    text->append(line);
  }
  Text_ = std::move(text);
}

std::string_view TTextLines::JoinedWithCrLf(std::string& storage) const {
  // A split text ends with a line end, or is empty.
  if (Split_ && AllLineEndsCrLf(*Text_)) return *Text_;
  size_t size = 0;
  for (const TSpan& span : Table()) size += span.Size + 2;
  storage.clear();
  storage.reserve(size);
  for (const std::string_view line : *this) {
    storage += line;
    storage += "\r\n";
  }
  return storage;
}

}  // namespace lanternix
