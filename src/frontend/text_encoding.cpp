// Decoding and encoding of whole files. Subtitle files carry no reliable
// declaration of their encoding, so the bytes are asked in turn: a mark, the
// zero bytes of UTF-16, UTF-8 validity, and only then a statistical guess.
#include "frontend/text_encoding.h"

#include <iconv.h>
#include <uchardet/uchardet.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <memory>
#include <new>
#include <optional>

namespace lanternix {

namespace {

constexpr std::string_view kReplacementCharacter = "\xEF\xBF\xBD";
// Enough text for the guess; uchardet is slow on letters, and a film's first
// minutes speak the same language as the rest.
constexpr size_t kDetectionSample = 32 * 1024;
// The pattern of zero bytes shows within the first lines.
constexpr size_t kPatternSample = 4096;

unsigned char Byte(std::string_view text, size_t i) { return static_cast<unsigned char>(text[i]); }

// ---- UTF-8 ----------------------------------------------------------------

// The length of the well-formed sequence at text[pos], or 0 when it is
// ill-formed; then subpart is the length of its maximal ill-formed part,
// which is replaced as one character.
size_t Utf8SequenceAt(std::string_view text, size_t pos, size_t& subpart) {
  const unsigned char lead = Byte(text, pos);
  subpart = 1;
  if (lead < 0x80) return 1;
  size_t length = 0;
  unsigned char low = 0x80, high = 0xBF;
  if (lead >= 0xC2 && lead <= 0xDF) length = 2;
  else if (lead >= 0xE0 && lead <= 0xEF) length = 3;
  else if (lead >= 0xF0 && lead <= 0xF4) length = 4;
  else return 0;
  // Overlong forms, surrogates and code points above U+10FFFF.
  if (lead == 0xE0) low = 0xA0;
  if (lead == 0xED) high = 0x9F;
  if (lead == 0xF0) low = 0x90;
  if (lead == 0xF4) high = 0x8F;
  for (size_t k = 1; k < length; ++k) {
    if (pos + k >= text.size()) return 0;
    const unsigned char c = Byte(text, pos + k);
    if (c < low || c > high) return 0;
    low = 0x80;
    high = 0xBF;
    subpart = k + 1;
  }
  return length;
}

// The offset of the first ill-formed sequence, or npos. ASCII runs are
// checked eight bytes at a time: that is nearly all of a subtitle file.
size_t FirstInvalidUtf8(std::string_view text, size_t from = 0) {
  size_t i = from;
  const size_t n = text.size();
  while (i < n) {
    uint64_t word = 0;
    while (i + sizeof word <= n) {
      std::memcpy(&word, text.data() + i, sizeof word);
      if ((word & 0x8080808080808080ULL) != 0) break;
      i += sizeof word;
    }
    if (i >= n) break;
    const unsigned char lead = Byte(text, i);
    if (lead < 0x80) {
      ++i;
      continue;
    }
    // Two-byte letters (Cyrillic, Greek, accented Latin) are most of what is not ASCII.
    if (lead >= 0xC2 && lead <= 0xDF && i + 1 < n && (Byte(text, i + 1) & 0xC0) == 0x80) {
      i += 2;
      continue;
    }
    size_t subpart = 0;
    const size_t length = Utf8SequenceAt(text, i, subpart);
    if (length == 0) return i;
    i += length;
  }
  return std::string_view::npos;
}

struct TRepairCount {
  int64_t Count = 0;
  size_t FirstInput = 0;   // where the first bad sequence began in the input
  size_t FirstOutput = 0;  // and where its replacement went in the output

  void Add(size_t input, size_t output) {
    if (Count++ == 0) {
      FirstInput = input;
      FirstOutput = output;
    }
  }
};

// Copies text with each ill-formed sequence from firstBad on replaced.
std::string RepairUtf8(std::string_view text, size_t firstBad, std::string_view replacement,
                       TRepairCount& count) {
  std::string out;
  out.reserve(text.size() + 16);
  out.append(text.substr(0, firstBad));
  size_t i = firstBad;
  while (i < text.size()) {
    size_t subpart = 0;
    const size_t length = Utf8SequenceAt(text, i, subpart);
    if (length > 0) {
      out.append(text.substr(i, length));
      i += length;
    } else {
      count.Add(i, out.size());
      out.append(replacement);
      i += subpart;
    }
  }
  return out;
}

// ---- iconv ----------------------------------------------------------------

// glibc's SHIFT_JIS reads 0x5C as a yen sign, which breaks every "\N" of a
// SubStation file; files named Shift_JIS are in Windows' CP932 in practice.
std::string IconvName(const std::string& name) {
  if (name == "Shift_JIS") return "CP932";
  if (name == "windows-874") return "CP874";
  return name;
}

class TIconv {
 public:
  TIconv(const std::string& to, const std::string& from)
      : Handle_(iconv_open(IconvName(to).c_str(), IconvName(from).c_str())) {}
  ~TIconv() {
    if (IsOpen()) iconv_close(Handle_);
  }
  TIconv(const TIconv&) = delete;
  TIconv& operator=(const TIconv&) = delete;

  bool IsOpen() const { return Handle_ != reinterpret_cast<iconv_t>(-1); }
  iconv_t Handle() const { return Handle_; }

 private:
  iconv_t Handle_;
};

// Runs text through iconv; what it cannot convert becomes replacement.
// An unconvertible place spans one code unit of the input, or with
// kSequenceUnit one UTF-8 sequence; a truncated end is replaced whole.
constexpr size_t kSequenceUnit = 0;

class TConverter {
 public:
  TConverter(const TIconv& iconv, std::string_view replacement, size_t unit)
      : Iconv_(iconv), Replacement_(replacement), Unit_(unit) {}

  std::string Run(std::string_view input, TRepairCount& count) {
    Out_.assign(input.size() + input.size() / 2 + 64, '\0');
    Written_ = 0;
    char* in = const_cast<char*>(input.data());  // iconv's signature; it only reads
    size_t inLeft = input.size();
    while (inLeft > 0) {
      const int error = Step(&in, &inLeft);
      if (error == 0) continue;
      const size_t skip = error == EINVAL ? inLeft : SkipLength(std::string_view(in, inLeft));
      count.Add(static_cast<size_t>(in - input.data()), Written_);
      Append(Replacement_);
      in += skip;
      inLeft -= skip;
      iconv(Iconv_.Handle(), nullptr, nullptr, nullptr, nullptr);
    }
    Step(nullptr, nullptr);  // the closing shift sequence of stateful encodings
    Out_.resize(Written_);
    return std::move(Out_);
  }

 private:
  // 0 when all it was given is converted; otherwise the errno of a place
  // it cannot convert (EINVAL: a sequence cut off by the end).
  int Step(char** in, size_t* inLeft) {
    while (true) {
      char* out = Out_.data() + Written_;
      size_t outLeft = Out_.size() - Written_;
      const size_t result = iconv(Iconv_.Handle(), in, inLeft, &out, &outLeft);
      const int error = errno;
      Written_ = Out_.size() - outLeft;
      if (result != static_cast<size_t>(-1)) return 0;
      if (error != E2BIG) return error == EINVAL ? EINVAL : EILSEQ;
      Out_.resize(Out_.size() * 2);
    }
  }

  size_t SkipLength(std::string_view rest) const {
    if (Unit_ != kSequenceUnit) return std::min(Unit_, rest.size());
    size_t subpart = 0;
    const size_t length = Utf8SequenceAt(rest, 0, subpart);
    return length > 0 ? length : subpart;
  }

  void Append(std::string_view bytes) {
    if (Out_.size() - Written_ < bytes.size()) Out_.resize(Out_.size() * 2 + bytes.size());
    std::memcpy(Out_.data() + Written_, bytes.data(), bytes.size());
    Written_ += bytes.size();
  }

  const TIconv& Iconv_;
  std::string_view Replacement_;
  size_t Unit_;
  std::string Out_;
  size_t Written_ = 0;
};

size_t CodeUnitSize(const std::string& encoding) {
  if (encoding.rfind("UTF-16", 0) == 0) return 2;
  if (encoding.rfind("UTF-32", 0) == 0) return 4;
  return 1;
}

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

// A file that is not UTF-8; Windows-1252 when nothing better is known, the
// code page of most Western files and one that maps nearly every byte.
std::string DetectCodePage(std::string_view bytes) {
  for (int attempt = 0; attempt < 2; ++attempt) {
    const std::string guess = attempt == 0 ? AskUchardet(LeadingSample(bytes)) : AskUchardet(NonAsciiLines(bytes));
    if (guess.empty() || guess == "ASCII") continue;
    const std::string codePage = CodePageFromGuess(guess);
    if (!codePage.empty()) return codePage;
  }
  return "windows-1252";
}

// ---- fast paths for the common encodings ---------------------------------
// glibc's converters cost several times the reading of a file; a code page
// of one byte per character is a table, and UTF-16 is a few lines.

struct TByteTable {
  std::array<std::array<char, 4>, 256> Bytes{};  // each byte's UTF-8
  std::array<uint8_t, 256> Length{};             // 0: no character
};

// Made with iconv one byte at a time; nothing when a byte alone is not a
// whole character (a lead byte, an escape) or its character waits for the
// next byte (glibc composes Hebrew and Vietnamese points with their letters).
std::optional<TByteTable> SingleByteTable(const std::string& encoding) {
  const TIconv converter("UTF-8", encoding);
  if (!converter.IsOpen()) return std::nullopt;
  TByteTable table;
  for (int b = 0; b < 256; ++b) {
    iconv(converter.Handle(), nullptr, nullptr, nullptr, nullptr);
    char in = static_cast<char>(b);
    char* inPtr = &in;
    size_t inLeft = 1;
    auto& out = table.Bytes[static_cast<size_t>(b)];
    char* outPtr = out.data();
    size_t outLeft = out.size();
    const size_t result = iconv(converter.Handle(), &inPtr, &inLeft, &outPtr, &outLeft);
    const bool invalid = result == static_cast<size_t>(-1);
    if (invalid && errno != EILSEQ) return std::nullopt;
    if (!invalid && outLeft == out.size()) return std::nullopt;
    table.Length[static_cast<size_t>(b)] = static_cast<uint8_t>(out.size() - outLeft);
  }
  return table;
}

char* PutReplacement(char* put) {
  std::memcpy(put, kReplacementCharacter.data(), kReplacementCharacter.size());
  return put + kReplacementCharacter.size();
}

std::string DecodeByTable(std::string_view in, const TByteTable& table, TRepairCount& count) {
  size_t size = 0;
  for (char c : in) {
    const uint8_t length = table.Length[static_cast<unsigned char>(c)];
    size += length == 0 ? kReplacementCharacter.size() : length;
  }
  // Every character is copied as four bytes, so the last may reach past size.
  std::string out(size + 4, '\0');
  char* put = out.data();
  for (size_t i = 0; i < in.size(); ++i) {
    const auto b = static_cast<unsigned char>(in[i]);
    const uint8_t length = table.Length[b];
    if (length == 0) {
      count.Add(i, static_cast<size_t>(put - out.data()));
      put = PutReplacement(put);
    } else {
      std::memcpy(put, table.Bytes[b].data(), 4);
      put += length;
    }
  }
  out.resize(size);
  return out;
}

// Writes codePoint as UTF-8 at put; the end of what it wrote.
char* PutUtf8(char* put, uint32_t codePoint) {
  if (codePoint < 0x80) {
    *put++ = static_cast<char>(codePoint);
  } else if (codePoint < 0x800) {
    *put++ = static_cast<char>(0xC0 | (codePoint >> 6));
    *put++ = static_cast<char>(0x80 | (codePoint & 0x3F));
  } else if (codePoint < 0x10000) {
    *put++ = static_cast<char>(0xE0 | (codePoint >> 12));
    *put++ = static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F));
    *put++ = static_cast<char>(0x80 | (codePoint & 0x3F));
  } else {
    *put++ = static_cast<char>(0xF0 | (codePoint >> 18));
    *put++ = static_cast<char>(0x80 | ((codePoint >> 12) & 0x3F));
    *put++ = static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F));
    *put++ = static_cast<char>(0x80 | (codePoint & 0x3F));
  }
  return put;
}

// A surrogate without its partner, or an odd byte at the end, is one U+FFFD.
std::string DecodeUtf16(std::string_view in, bool bigEndian, TRepairCount& count) {
  const auto unitAt = [&](size_t i) -> uint32_t {
    const uint32_t first = Byte(in, i), second = Byte(in, i + 1);
    return bigEndian ? (first << 8) | second : (second << 8) | first;
  };
  // No code unit takes more than three bytes of UTF-8, nor does a pair of
  // them more than six, nor the odd byte at the end more than U+FFFD's three.
  std::string out((in.size() / 2 + 1) * 3, '\0');
  char* const begin = out.data();
  char* put = begin;
  size_t i = 0;
  while (i + 2 <= in.size()) {
    const uint32_t unit = unitAt(i);
    if (unit < 0xD800 || unit > 0xDFFF) {
      put = PutUtf8(put, unit);
      i += 2;
      continue;
    }
    const uint32_t next = unit <= 0xDBFF && i + 4 <= in.size() ? unitAt(i + 2) : 0;
    if (next >= 0xDC00 && next <= 0xDFFF) {
      put = PutUtf8(put, 0x10000 + ((unit - 0xD800) << 10) + (next - 0xDC00));
      i += 4;
    } else {
      count.Add(i, static_cast<size_t>(put - begin));
      put = PutReplacement(put);
      i += 2;
    }
  }
  if (i < in.size()) {
    count.Add(i, static_cast<size_t>(put - begin));
    put = PutReplacement(put);
  }
  out.resize(static_cast<size_t>(put - begin));
  return out;
}

std::string DecodeOther(std::string_view in, const std::string& encoding, TRepairCount& count) {
  if (encoding == "UTF-16LE" || encoding == "UTF-16BE") return DecodeUtf16(in, encoding == "UTF-16BE", count);
  if (const std::optional<TByteTable> table = SingleByteTable(encoding)) return DecodeByTable(in, *table, count);
  const TIconv iconv("UTF-8", encoding);
  return TConverter(iconv, kReplacementCharacter, CodeUnitSize(encoding)).Run(in, count);
}

// The text of bytes[from..] in encoding, as UTF-8.
TDecodedText Decode(std::string bytes, size_t from, const std::string& encoding, TEncodingDecision decision) {
  TDecodedText result;
  result.Encoding = encoding;
  result.Decision = decision;
  TRepairCount count;
  if (encoding == "UTF-8") {
    if (from > 0) bytes.erase(0, from);
    const size_t bad = FirstInvalidUtf8(bytes);
    result.Text = bad == std::string::npos ? std::move(bytes) : RepairUtf8(bytes, bad, kReplacementCharacter, count);
  } else {
    result.Text = DecodeOther(std::string_view(bytes).substr(from), encoding, count);
  }
  result.InvalidCount = count.Count;
  if (count.Count > 0) result.FirstInvalidLine = LineNumberAt(result.Text, count.FirstOutput);
  return result;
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

// "?" in the target encoding: two or four bytes in UTF-16 and UTF-32.
std::string QuestionMark(const std::string& encoding) {
  if (CodeUnitSize(encoding) == 1) return "?";
  const TIconv iconv(encoding, "UTF-8");
  TRepairCount none;
  return TConverter(iconv, "", kSequenceUnit).Run("?", none);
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
  if (FirstInvalidUtf8(bytes) == std::string::npos) {
    TDecodedText result;
    result.Text = std::move(bytes);
    result.Encoding = "UTF-8";
    return result;
  }
  const std::string codePage = DetectCodePage(bytes);
  return Decode(std::move(bytes), 0, codePage, TEncodingDecision::Detected);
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
    const size_t bad = FirstInvalidUtf8(text);
    if (bad != std::string::npos) bytes = RepairUtf8(text, bad, "?", count);
  } else {
    const TIconv iconv(name, "UTF-8");
    bytes = TConverter(iconv, QuestionMark(name), kSequenceUnit).Run(text, count);
  }
  result.UnmappableCount = count.Count;
  if (count.Count > 0) result.FirstUnmappableLine = LineNumberAt(text, count.FirstInput);
  // Valid UTF-8 to UTF-8 is the common case and is passed on without a copy.
  if (name == "UTF-8" && count.Count == 0) bytes = std::move(text);
  result.Bytes = mark.empty() ? std::move(bytes) : std::string(mark) + bytes;
  return result;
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

bool IsKnownEncoding(std::string_view name) {
  const std::string encoding(name);
  return !encoding.empty() && TIconv("UTF-8", encoding).IsOpen() && TIconv(encoding, "UTF-8").IsOpen();
}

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
