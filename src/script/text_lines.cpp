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
  auto owned = std::make_shared<std::string>(std::move(text));
  TTextLines lines;
  lines.Text_ = owned;
  lines.SplitText();
  // Two bytes between lines with no empty line between them can only be CR LF.
  size_t next = 0;
  bool crLf = true;
  for (const TSpan& span : lines.Spans_) {
    if (span.Start != next) {
      crLf = false;
      break;
    }
    next += span.Size + 2;
  }
  // A last line without its line end is given one, which adds no line:
  // files often end so, and the text then still serves as the joined lines.
  // The lines are places in the text, so they stay valid wherever it moves.
  if (crLf && next == owned->size() + 2) owned->append("\r\n");
  lines.CrLfJoined_ = crLf && next == owned->size();
  return lines;
}

// As SplitLineViews splits, into room for exactly the lines there are.
void TTextLines::SplitText() {
  const std::string_view text = *Text_;
  Spans_.reserve(CountLines(text));
  ForEachLine(text, [this](size_t start, size_t size) { AddSpan(start, size); });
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
  if (CrLfJoined_) return *Text_;
  size_t size = 0;
  for (const TSpan& span : Spans_) size += span.Size + 2;
  storage.clear();
  storage.reserve(size);
  for (const std::string_view line : *this) {
    storage += line;
    storage += "\r\n";
  }
  return storage;
}

}  // namespace lanternix
