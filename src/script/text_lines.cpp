#include "script/text_lines.h"

#include <bit>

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

// As SplitLineViews splits, into room for exactly the lines there are. The
// CRs and LFs are found sixteen bytes a step where the machine can: a film's
// lines are short, and a search per line costs more than the line.
void TTextLines::SplitText() {
  const std::string_view text = *Text_;
  Spans_.reserve(CountLines(text));
  size_t start = 0;  // of the line being read
  const auto lineEnd = [&](size_t at) {
    if (at < start) return;  // the LF of a CR LF, taken with its CR
    AddSpan(start, at - start);
    start = at + 1 + (text[at] == '\r' && at + 1 < text.size() && text[at + 1] == '\n');
  };
  size_t i = 0;
#ifdef __SSE2__
  const __m128i lf = _mm_set1_epi8('\n'), cr = _mm_set1_epi8('\r');
  for (; i + 16 <= text.size(); i += 16) {
    const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text.data() + i));
    for (auto ends = static_cast<unsigned>(_mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi8(bytes, lf), _mm_cmpeq_epi8(bytes, cr))));
         ends != 0; ends &= ends - 1)
      lineEnd(i + static_cast<size_t>(std::countr_zero(ends)));
  }
#endif
  for (; i < text.size(); ++i)
    if (text[i] == '\n' || text[i] == '\r') lineEnd(i);
  if (start < text.size()) AddSpan(start, text.size() - start);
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
