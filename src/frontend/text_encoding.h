// Bytes in, UTF-8 out, and back: the document is UTF-8 throughout, so files
// are decoded once on the way in and encoded once on the way out.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "script/errors.h"

namespace lanternix {

// A name iconv does not know.
struct EEncodingError : EScriptError {
  using EScriptError::EScriptError;
};

// How the encoding of a file was settled, in the order the steps are tried.
enum class TEncodingDecision {
  Chosen,         // the user named it
  ByteOrderMark,  // a UTF byte-order mark, removed from the text
  Pattern,        // UTF-16 or UTF-32 without a mark, from its zero bytes
  Utf8,           // the whole file is valid UTF-8 (plain ASCII included)
  Detected,       // a legacy code page guessed from the letters
};

// "chosen", "byte-order mark", "pattern", "UTF-8", "detected".
const char* DecisionName(TEncodingDecision decision);

struct TDecodedText {
  std::string Text;  // UTF-8, without a byte-order mark
  std::string Encoding;  // "UTF-8", "UTF-16LE", "windows-1251", ...
  TEncodingDecision Decision = TEncodingDecision::Utf8;
  // Byte sequences the encoding does not allow, each become U+FFFD.
  int64_t InvalidCount = 0;
  int64_t FirstInvalidLine = 0;  // 1-based; 0 without any
  // Lines of a file detected in a one-byte code page that are valid UTF-8,
  // not ASCII, and were read as UTF-8.
  int64_t Utf8LineCount = 0;
  int64_t FirstUtf8Line = 0;  // 1-based; 0 without any
};

// An empty chosenEncoding lets the bytes decide. Raises EEncodingError for
// a chosen name iconv does not know.
TDecodedText DecodeText(std::string bytes, std::string_view chosenEncoding = {});

struct TEncodedText {
  std::string Bytes;
  // Characters the encoding cannot hold, each written as "?".
  int64_t UnmappableCount = 0;
  int64_t FirstUnmappableLine = 0;  // 1-based; 0 without any
};

// byteOrderMark applies to the UTF encodings only; "UTF-16" and "UTF-32"
// without an order are written little-endian with a mark, which is what
// readers of those names expect. Raises EEncodingError for an unknown name.
TEncodedText EncodeText(std::string text, std::string_view encoding, bool byteOrderMark = false);

// A text encoded part by part, to the same bytes as EncodeText gives for it
// whole: the mark before the first part only, the unmappable characters
// counted and their first line numbered across the parts. Each part must
// end between characters.
class TPartEncoder {
 public:
  TPartEncoder(std::string_view encoding, bool byteOrderMark);
  // The part's bytes, valid until the next call: the part itself where
  // nothing changes (valid UTF-8 to UTF-8).
  std::string_view Encode(std::string_view part);
  int64_t UnmappableCount() const { return Unmappable_; }
  int64_t FirstUnmappableLine() const { return FirstUnmappableLine_; }

 private:
  void AddLineEnds(std::string_view part);

  std::string Encoding_;
  bool Mark_;
  bool First_ = true;
  std::string Bytes_;
  int64_t LinesBefore_ = 0;  // the line ends in the parts before
  bool EndedInCr_ = false;   // the last part ended in a CR, whose LF may begin the next
  int64_t Unmappable_ = 0;
  int64_t FirstUnmappableLine_ = 0;
};

// The encodings a list offers: the UTF forms, then the code pages of
// Europe, then of East Asia.
std::span<const char* const> ListedEncodings();

// The spelling used in logs and lists ("cp1251" -> "windows-1251",
// "utf8" -> "UTF-8"); names it does not know come back upper-cased.
std::string CanonicalEncodingName(std::string_view name);

// Whether iconv can convert between name and UTF-8 both ways.
bool IsKnownEncoding(std::string_view name);

// The line (1-based) holding text[offset]; CR LF, LF and a lone CR each end a line.
int64_t LineNumberAt(std::string_view text, size_t offset);

}  // namespace lanternix
