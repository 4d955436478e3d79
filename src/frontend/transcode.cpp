// The conversions under the text encodings. glibc's converters cost
// several times the reading of a file, so the common encodings have their
// own: UTF-8 is checked in place, a code page of one byte per character is
// a table, UTF-16 is a few lines; iconv does the rest.
#include "frontend/transcode.h"

#include <iconv.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <optional>

namespace lanternix::transcode {

namespace {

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

// "?" in the target encoding: two or four bytes in UTF-16 and UTF-32.
std::string QuestionMark(const std::string& encoding) {
  if (CodeUnitSize(encoding) == 1) return "?";
  const TIconv iconv(encoding, "UTF-8");
  TRepairCount none;
  return TConverter(iconv, "", kSequenceUnit).Run("?", none);
}

}  // namespace

// The offset of the first ill-formed sequence, or npos. ASCII runs are
// checked eight bytes at a time: that is nearly all of a subtitle file.
size_t FirstInvalidUtf8(std::string_view text, size_t from) {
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

std::string ToUtf8(std::string_view in, const std::string& encoding, TRepairCount& count) {
  if (encoding == "UTF-16LE" || encoding == "UTF-16BE") return DecodeUtf16(in, encoding == "UTF-16BE", count);
  if (const std::optional<TByteTable> table = SingleByteTable(encoding)) return DecodeByTable(in, *table, count);
  const TIconv iconv("UTF-8", encoding);
  return TConverter(iconv, kReplacementCharacter, CodeUnitSize(encoding)).Run(in, count);
}

std::string FromUtf8(std::string_view text, const std::string& encoding, TRepairCount& count) {
  const TIconv iconv(encoding, "UTF-8");
  return TConverter(iconv, QuestionMark(encoding), kSequenceUnit).Run(text, count);
}

bool IsSingleByte(const std::string& encoding) { return SingleByteTable(encoding).has_value(); }

bool CanConvert(const std::string& encoding) {
  return !encoding.empty() && TIconv("UTF-8", encoding).IsOpen() && TIconv(encoding, "UTF-8").IsOpen();
}

}  // namespace lanternix::transcode
