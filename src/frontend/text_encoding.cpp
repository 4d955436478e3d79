// Decoding and encoding of whole files. Subtitle files carry no reliable
// declaration of their encoding, so the bytes are asked in turn: a mark, the
// zero bytes of UTF-16, UTF-8 validity, and only then a statistical guess;
// a file guessed in a one-byte code page may still hold lines in UTF-8.
#include "frontend/text_encoding.h"

#include "script/byte_scan.h"

#include <uchardet/uchardet.h>

#include <algorithm>
#include <memory>
#include <new>
#include <optional>
#include <vector>

#include "frontend/mixed_lines.h"
#include "frontend/transcode.h"

namespace lanternix {

namespace {

using transcode::kReplacementCharacter;
using transcode::TRepairCount;

// Enough text for the guess; uchardet is slow on letters, and a film's first
// minutes speak the same language as the rest.
constexpr size_t kDetectionSample = 32 * 1024;
// The pattern of zero bytes shows within the first lines.
constexpr size_t kPatternSample = 4096;

void RequireKnown(const std::string& name, std::string_view asGiven) {
  if (!IsKnownEncoding(name))
    throw EEncodingError("Unknown text encoding \"" + std::string(asGiven) + "\"");
}

// ---- decoding -------------------------------------------------------------

struct TMark {
  std::string_view Bytes;
  const char* Encoding;
};

// UTF-32 LE first: its mark begins with UTF-16 LE's.
const TMark kMarks[] = {
    {std::string_view("\xFF\xFE\0\0", 4), "UTF-32LE"},
    {std::string_view("\0\0\xFE\xFF", 4), "UTF-32BE"},
    {"\xEF\xBB\xBF", "UTF-8"},
    {"\xFF\xFE", "UTF-16LE"},
    {"\xFE\xFF", "UTF-16BE"},
};

const TMark* FindMark(std::string_view bytes) {
  for (const auto& mark : kMarks)
    if (bytes.substr(0, mark.Bytes.size()) == mark.Bytes) return &mark;
  return nullptr;
}

// Subtitle text is mostly ASCII (numbers, times, tags), so UTF-16 and UTF-32
// without a mark show zero bytes at fixed places; NUL padding or a binary
// file shows them everywhere.
std::optional<std::string> UtfByZeroPattern(std::string_view bytes) {
  const std::string_view sample = bytes.substr(0, kPatternSample);
  if (sample.find('\0') == std::string_view::npos) return std::nullopt;
  size_t quads = sample.size() / 4, le32 = 0, be32 = 0;
  for (size_t i = 0; i + 4 <= sample.size(); i += 4) {
    const bool zero[4] = {sample[i] == 0, sample[i + 1] == 0, sample[i + 2] == 0, sample[i + 3] == 0};
    if (!zero[0] && zero[2] && zero[3]) ++le32;
    if (zero[0] && zero[1] && !zero[3]) ++be32;
  }
  if (quads > 0 && le32 * 10 >= quads * 9) return "UTF-32LE";
  if (quads > 0 && be32 * 10 >= quads * 9) return "UTF-32BE";
  size_t oddZeros = 0, evenZeros = 0;
  for (size_t i = 0; i + 2 <= sample.size(); i += 2) {
    evenZeros += sample[i] == 0;
    oddZeros += sample[i + 1] == 0;
  }
  const size_t pairs = sample.size() / 2;
  if (oddZeros * 10 >= pairs * 3 && evenZeros * 8 <= oddZeros) return "UTF-16LE";
  if (evenZeros * 10 >= pairs * 3 && oddZeros * 8 <= evenZeros) return "UTF-16BE";
  return std::nullopt;
}

std::string AskUchardet(std::string_view sample) {
  const std::unique_ptr<uchardet, decltype(&uchardet_delete)> detector(uchardet_new(), uchardet_delete);
  if (!detector) throw std::bad_alloc();
  if (uchardet_handle_data(detector.get(), sample.data(), sample.size()) != 0) return {};
  uchardet_data_end(detector.get());
  return uchardet_get_charset(detector.get());
}

// The start of the file up to a line end, or, when that is plain ASCII,
// the lines that are not: a long file may open with pages of numbers.
std::string_view LeadingSample(std::string_view bytes) {
  if (bytes.size() <= kDetectionSample) return bytes;
  const size_t end = bytes.rfind('\n', kDetectionSample);
  return bytes.substr(0, end == std::string_view::npos ? kDetectionSample : end + 1);
}

std::string NonAsciiLines(std::string_view bytes) {
  std::string sample;
  size_t start = 0;
  while (start < bytes.size() && sample.size() < kDetectionSample) {
    size_t end = bytes.find('\n', start);
    end = end == std::string_view::npos ? bytes.size() : end + 1;
    const std::string_view line = bytes.substr(start, end - start);
    if (std::any_of(line.begin(), line.end(), [](char c) { return static_cast<unsigned char>(c) >= 0x80; }))
      sample.append(line);
    start = end;
  }
  return sample;
}

// uchardet names the ISO sets where files are in their Windows supersets,
// which browsers decode instead.
std::string CodePageFromGuess(const std::string& guess) {
  static const std::pair<const char*, const char*> kSupersets[] = {
      {"ISO-8859-1", "windows-1252"}, {"ISO-8859-9", "windows-1254"}, {"ISO-8859-11", "windows-874"},
      {"TIS-620", "windows-874"},     {"UHC", "CP949"},               {"EUC-KR", "CP949"},
      {"GB2312", "GB18030"},          {"GBK", "GB18030"},
  };
  for (const auto& [from, to] : kSupersets)
    if (guess == from) return to;
  const std::string name = CanonicalEncodingName(guess);
  return IsKnownEncoding(name) ? name : std::string();
}

// Bytes 0x80-0x9F are control codes in the ISO sets, which no subtitle
// holds, and quotes, dashes and letters in their Windows siblings: a file
// guessed as an ISO set that has them is in the Windows page.
std::string WindowsSiblingWhereUsed(const std::string& codePage, std::string_view bytes) {
  static const std::pair<const char*, const char*> kSiblings[] = {
      {"ISO-8859-2", "windows-1250"}, {"ISO-8859-6", "windows-1256"}, {"ISO-8859-7", "windows-1253"},
      {"ISO-8859-8", "windows-1255"}, {"ISO-8859-13", "windows-1257"},
  };
  const auto isControl = [](char c) { return static_cast<unsigned char>(c) >= 0x80 && static_cast<unsigned char>(c) <= 0x9F; };
  for (const auto& [iso, windows] : kSiblings)
    if (codePage == iso) return std::any_of(bytes.begin(), bytes.end(), isControl) ? windows : codePage;
  return codePage;
}

// A file that is not UTF-8; Windows-1252 when nothing better is known, the
// code page of most Western files and one that maps nearly every byte.
std::string DetectCodePage(std::string_view bytes) {
  for (int attempt = 0; attempt < 2; ++attempt) {
    const std::string guess = attempt == 0 ? AskUchardet(LeadingSample(bytes)) : AskUchardet(NonAsciiLines(bytes));
    if (guess.empty() || guess == "ASCII") continue;
    const std::string codePage = CodePageFromGuess(guess);
    if (!codePage.empty()) return WindowsSiblingWhereUsed(codePage, bytes);
  }
  return "windows-1252";
}

// The text of bytes[from..] in encoding, as UTF-8.
TDecodedText Decode(std::string bytes, size_t from, const std::string& encoding, TEncodingDecision decision) {
  TDecodedText result;
  result.Encoding = encoding;
  result.Decision = decision;
  TRepairCount count;
  if (encoding == "UTF-8") {
    if (from > 0) bytes.erase(0, from);
    const size_t bad = transcode::FirstInvalidUtf8(bytes);
    result.Text =
        bad == std::string::npos ? std::move(bytes) : transcode::RepairUtf8(bytes, bad, kReplacementCharacter, count);
  } else {
    result.Text = transcode::ToUtf8(std::string_view(bytes).substr(from), encoding, count);
  }
  result.InvalidCount = count.Count;
  if (count.Count > 0) result.FirstInvalidLine = LineNumberAt(result.Text, count.FirstOutput);
  return result;
}

// A file that is not UTF-8 as a whole. Its UTF-8 lines are left out of the
// guess: they sway it, to UTF-8 where one opens the file, to a Mac page or a
// Windows sibling with their trail bytes.
TDecodedText DecodeDetected(std::string bytes) {
  const std::vector<TSpan> utf8Lines = Utf8Lines(bytes);
  if (utf8Lines.empty()) {
    const std::string codePage = DetectCodePage(bytes);
    return Decode(std::move(bytes), 0, codePage, TEncodingDecision::Detected);
  }
  const std::string codePageLines = WithoutLines(bytes, utf8Lines);
  const std::string codePage = DetectCodePage(codePageLines);
  if (transcode::IsSingleByte(codePage))
    if (std::optional<TDecodedText> mixed = DecodeMixedLines(bytes, utf8Lines, codePageLines, codePage))
      return std::move(*mixed);
  return Decode(std::move(bytes), 0, codePage, TEncodingDecision::Detected);
}

// An order-less UTF name takes its order from a mark or the zero bytes.
std::string WithByteOrder(const std::string& name, std::string_view bytes) {
  if (name != "UTF-16" && name != "UTF-32") return name;
  const TMark* mark = FindMark(bytes);
  if (mark != nullptr && std::string(mark->Encoding).rfind(name, 0) == 0) return mark->Encoding;
  const std::optional<std::string> byPattern = UtfByZeroPattern(bytes);
  if (byPattern && byPattern->rfind(name, 0) == 0) return *byPattern;
  return name + "LE";
}

TDecodedText DecodeChosen(std::string bytes, std::string_view chosen) {
  const std::string encoding = WithByteOrder(CanonicalEncodingName(chosen), bytes);
  RequireKnown(encoding, chosen);
  const TMark* mark = FindMark(bytes);
  const size_t from = mark != nullptr && encoding == mark->Encoding ? mark->Bytes.size() : 0;
  return Decode(std::move(bytes), from, encoding, TEncodingDecision::Chosen);
}

// ---- encoding -------------------------------------------------------------

std::string_view MarkFor(const std::string& encoding) {
  for (const auto& mark : kMarks)
    if (encoding == mark.Encoding) return mark.Bytes;
  return {};
}

}  // namespace

const char* DecisionName(TEncodingDecision decision) {
  switch (decision) {
    case TEncodingDecision::Chosen: return "chosen";
    case TEncodingDecision::ByteOrderMark: return "byte-order mark";
    case TEncodingDecision::Pattern: return "pattern";
    case TEncodingDecision::Utf8: return "UTF-8";
    case TEncodingDecision::Detected: return "detected";
  }
  return "";
}

TDecodedText DecodeText(std::string bytes, std::string_view chosenEncoding) {
  if (!chosenEncoding.empty()) return DecodeChosen(std::move(bytes), chosenEncoding);
  if (const TMark* mark = FindMark(bytes))
    return Decode(std::move(bytes), mark->Bytes.size(), mark->Encoding, TEncodingDecision::ByteOrderMark);
  if (const std::optional<std::string> utf = UtfByZeroPattern(bytes))
    return Decode(std::move(bytes), 0, *utf, TEncodingDecision::Pattern);
  if (transcode::FirstInvalidUtf8(bytes) == std::string::npos) {
    TDecodedText result;
    result.Text = std::move(bytes);
    result.Encoding = "UTF-8";
    return result;
  }
  return DecodeDetected(std::move(bytes));
}

TEncodedText EncodeText(std::string text, std::string_view encoding, bool byteOrderMark) {
  std::string name = CanonicalEncodingName(encoding);
  RequireKnown(name, encoding);
  if (name == "UTF-16" || name == "UTF-32") {
    name += "LE";
    byteOrderMark = true;
  }
  const std::string_view mark = byteOrderMark ? MarkFor(name) : std::string_view();
  TEncodedText result;
  TRepairCount count;
  std::string bytes;
  if (name == "UTF-8") {
    const size_t bad = transcode::FirstInvalidUtf8(text);
    if (bad != std::string::npos) bytes = transcode::RepairUtf8(text, bad, "?", count);
  } else {
    bytes = transcode::FromUtf8(text, name, count);
  }
  result.UnmappableCount = count.Count;
  if (count.Count > 0) result.FirstUnmappableLine = LineNumberAt(text, count.FirstInput);
  // Valid UTF-8 to UTF-8 is the common case and is passed on without a copy.
  if (name == "UTF-8" && count.Count == 0) bytes = std::move(text);
  // The mark goes in front where the bytes lie: writers leave room at the
  // end of their output, so the whole text is moved, not copied anew.
  if (!mark.empty()) bytes.insert(0, mark);
  result.Bytes = std::move(bytes);
  return result;
}

TPartEncoder::TPartEncoder(std::string_view encoding, bool byteOrderMark)
    : Encoding_(CanonicalEncodingName(encoding)), Mark_(byteOrderMark) {
  RequireKnown(Encoding_, encoding);
  // Named as EncodeText names them, the parts after the first get no mark.
  if (Encoding_ == "UTF-16" || Encoding_ == "UTF-32") {
    Encoding_ += "LE";
    Mark_ = true;
  }
}

std::string_view TPartEncoder::Encode(std::string_view part) {
  const bool marked = First_ && Mark_;
  First_ = false;
  std::string_view bytes = part;
  if (Encoding_ != "UTF-8" || marked || transcode::FirstInvalidUtf8(part) != std::string::npos) {
    TEncodedText encoded = EncodeText(std::string(part), Encoding_, marked);
    if (encoded.UnmappableCount > 0 && Unmappable_ == 0)
      FirstUnmappableLine_ = LinesBefore_ + encoded.FirstUnmappableLine - (EndedInCr_ && part.starts_with('\n'));
    Unmappable_ += encoded.UnmappableCount;
    Bytes_ = std::move(encoded.Bytes);
    bytes = Bytes_;
  }
  if (Unmappable_ == 0) AddLineEnds(part);
  return bytes;
}

void TPartEncoder::AddLineEnds(std::string_view part) {
  if (part.empty()) return;
  LinesBefore_ += static_cast<int64_t>(CountLineEnds(part)) - (EndedInCr_ && part.front() == '\n');
  EndedInCr_ = part.back() == '\r';
}

std::span<const char* const> ListedEncodings() {
  static const char* const kListed[] = {
      "UTF-8",        "UTF-16LE",     "UTF-16BE",     "windows-1250", "windows-1251", "windows-1252",
      "windows-1253", "windows-1254", "windows-1255", "windows-1256", "windows-1257", "KOI8-R",
      "KOI8-U",       "ISO-8859-2",   "ISO-8859-5",   "CP949",        "Shift_JIS",    "GB18030",
      "Big5",
  };
  return kListed;
}

std::string CanonicalEncodingName(std::string_view name) {
  std::string key, upper;
  for (char c : name) {
    const char u = static_cast<char>(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c);
    upper += u;
    if (u != '-' && u != '_' && u != ' ') key += u;
  }
  static const std::pair<const char*, const char*> kNames[] = {
      {"UTF8", "UTF-8"},         {"UTF16", "UTF-16"},       {"UTF16LE", "UTF-16LE"},
      {"UTF16BE", "UTF-16BE"},   {"UTF32", "UTF-32"},       {"UTF32LE", "UTF-32LE"},
      {"UTF32BE", "UTF-32BE"},   {"KOI8R", "KOI8-R"},       {"KOI8U", "KOI8-U"},
      {"UHC", "CP949"},          {"EUCKR", "EUC-KR"},       {"SHIFTJIS", "Shift_JIS"},
      {"SJIS", "Shift_JIS"},     {"EUCJP", "EUC-JP"},       {"BIG5", "Big5"},
      {"CP866", "IBM866"},       {"LATIN1", "ISO-8859-1"},  {"ASCII", "US-ASCII"},
      {"USASCII", "US-ASCII"},
  };
  for (const auto& [from, to] : kNames)
    if (key == from) return to;
  for (const std::string_view prefix : {"WINDOWS", "CP"}) {
    if (key.rfind(prefix, 0) != 0) continue;
    const std::string_view digits = std::string_view(key).substr(prefix.size());
    if (digits == "874" || (digits.size() == 4 && digits.substr(0, 3) == "125"))
      return "windows-" + std::string(digits);
  }
  if (key.rfind("ISO8859", 0) == 0 && key.size() > 7) return "ISO-8859-" + key.substr(7);
  return upper;
}

bool IsKnownEncoding(std::string_view name) { return transcode::CanConvert(std::string(name)); }

int64_t LineNumberAt(std::string_view text, size_t offset) {
  const std::string_view before = text.substr(0, std::min(offset, text.size()));
  int64_t line = 1;
  for (size_t i = 0; i < before.size(); ++i) {
    if (before[i] == '\n') ++line;
    if (before[i] == '\r' && (i + 1 >= text.size() || text[i + 1] != '\n')) ++line;
  }
  return line;
}

}  // namespace lanternix
