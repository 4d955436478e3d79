/*
 * Checks the decoding of subtitle bytes to UTF-8 and the encoding back, in whole texts and in
 * parts. Where bytes of a known encoding are needed, most tests get them from IconvBytes, and
 * tables of cases drive the larger tests. DecodeText is called in two ways: with a name, which
 * settles the encoding, or without one, when a mark, zero bytes, valid UTF-8 or detection has to
 * settle it, and Decision tells which did. The later tests concern detection and need long texts,
 * so they repeat lines or read files of a corpus that may be absent.
 */
#include "frontend/text_encoding.h"

#include <gtest/gtest.h>
#include <iconv.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "frontend/encoding_cases.h"
#include "support/test_util.h"

namespace lanternix {
namespace {

using test::kEncodings;

// The bytes of text in encoding, made by iconv directly so that the decoder
// is checked against the C library's tables, not against itself.
std::string IconvBytes(const std::string& text, const char* encoding) {
  // iconv_open takes the target encoding first and the source second.
  iconv_t cd = iconv_open(encoding, "UTF-8");
  if (cd == reinterpret_cast<iconv_t>(-1)) return "iconv cannot open " + std::string(encoding);
  // Four bytes for each input byte cover the worst growth, an ASCII letter in UTF-32. The 16 more
  // leave room for a mark or shift sequences and keep the buffer from being empty.
  std::string out(text.size() * 4 + 16, '\0');
  char* in = const_cast<char*>(text.data());
  size_t inLeft = text.size();
  char* outPtr = out.data();
  size_t outLeft = out.size();
  size_t result = iconv(cd, &in, &inLeft, &outPtr, &outLeft);
  // The call without input makes iconv write what it still holds back, such as the sequence that
  // returns a stateful encoding to its initial state. Without it the end of the text could be
  // missing.
  if (result != static_cast<size_t>(-1)) result = iconv(cd, nullptr, nullptr, &outPtr, &outLeft);
  iconv_close(cd);
  // Failure comes back as a sentence in place of the bytes, so it shows up in the message of the
  // comparison that then fails. The descriptor is closed by now on both paths.
  if (result == static_cast<size_t>(-1)) return "iconv cannot write the text in " + std::string(encoding);
  // outLeft is what iconv did not fill, so the rest is the length written.
  out.resize(out.size() - outLeft);
  return out;
}

// Each row has three names for one encoding: Name is what the caller asks for, Iconv what the C
// library knows it by, and Canonical what DecodeText must report, however the request was spelt.
TEST(DecodeText, ReadsTheChosenEncodingOfEveryTable) {
  for (const auto& c : kEncodings) {
    const std::string text = std::string("1\r\n00:00:01,000 --> 00:00:02,000\r\n") + c.Text + "\r\n";
    const TDecodedText decoded = DecodeText(IconvBytes(text, c.Iconv), c.Name);
    EXPECT_EQ(decoded.Text, text) << c.Name;
    EXPECT_EQ(decoded.Encoding, c.Canonical) << c.Name;
    EXPECT_EQ(decoded.Decision, TEncodingDecision::Chosen) << c.Name;
    EXPECT_EQ(decoded.InvalidCount, 0) << c.Name;
  }
}

TEST(EncodeText, WritesWhatIconvWrites) {
  for (const auto& c : kEncodings) {
    const TEncodedText encoded = EncodeText(c.Text, c.Name);
    EXPECT_EQ(encoded.Bytes, IconvBytes(c.Text, c.Iconv)) << c.Name;
    EXPECT_EQ(encoded.UnmappableCount, 0) << c.Name;
  }
}

// The digits, timing line and tags matter as much as the letters: in UTF-16 these Cyrillic letters
// have the high byte 04, so only the ASCII characters supply the zero bytes that tell the encoding
// without a mark.
const char kSubtitle[] = "1\r\n00:00:01,000 --> 00:00:02,000\r\nПривет, <i>мир</i>!\r\n\r\n";

struct TMarkCase {
  const char* Iconv;
  std::string Mark;
};

// The lengths are given because a plain literal would end at its first zero byte: the UTF-32LE
// mark would shrink to FF FE, the mark of UTF-16LE. As one mark begins with the other, a decoder
// has to try the longer one first.
const TMarkCase kMarks[] = {
    {"UTF-8", "\xEF\xBB\xBF"},
    {"UTF-16LE", "\xFF\xFE"},
    {"UTF-16BE", "\xFE\xFF"},
    {"UTF-32LE", std::string("\xFF\xFE\0\0", 4)},
    {"UTF-32BE", std::string("\0\0\xFE\xFF", 4)},
};

// iconv writes no mark for names that state the byte order, so the one put in front is the only
// one, and none of it may be left in the text.
TEST(DecodeText, RemovesAByteOrderMarkAndFollowsIt) {
  for (const auto& c : kMarks) {
    const TDecodedText decoded = DecodeText(c.Mark + IconvBytes(kSubtitle, c.Iconv));
    EXPECT_EQ(decoded.Text, kSubtitle) << c.Iconv;
    EXPECT_EQ(decoded.Encoding, c.Iconv);
    EXPECT_EQ(decoded.Decision, TEncodingDecision::ByteOrderMark) << c.Iconv;
  }
}

// The places of the zeros give both width and order: "1" is 31 00 in UTF-16LE, 00 31 in UTF-16BE
// and 31 00 00 00 in UTF-32LE.
TEST(DecodeText, RecognisesUtfWithoutAMarkByItsZeroBytes) {
  for (const char* encoding : {"UTF-16LE", "UTF-16BE", "UTF-32LE", "UTF-32BE"}) {
    const TDecodedText decoded = DecodeText(IconvBytes(kSubtitle, encoding));
    EXPECT_EQ(decoded.Text, kSubtitle) << encoding;
    EXPECT_EQ(decoded.Encoding, encoding);
    EXPECT_EQ(decoded.Decision, TEncodingDecision::Pattern) << encoding;
  }
}

// "UTF-16" settles the width only. The order comes from the mark if there is one, else from the
// zero bytes, and Encoding reports the name with the order in it.
TEST(DecodeText, OrderlessUtfNamesTakeTheOrderOfTheFile) {
  const TDecodedText marked = DecodeText("\xFE\xFF" + IconvBytes(kSubtitle, "UTF-16BE"), "utf-16");
  EXPECT_EQ(marked.Text, kSubtitle);
  EXPECT_EQ(marked.Encoding, "UTF-16BE");
  const TDecodedText unmarked = DecodeText(IconvBytes(kSubtitle, "UTF-16LE"), "UTF-16");
  EXPECT_EQ(unmarked.Text, kSubtitle);
  EXPECT_EQ(unmarked.Encoding, "UTF-16LE");
  // A mark is removed under a chosen encoding too. The literal is split because "a", "b" and "c"
  // are hex digits and would be read into the escape.
  EXPECT_EQ(DecodeText("\xEF\xBB\xBF" "abc", "UTF-8").Text, "abc");
}

// Byte 80 is the euro sign in windows-1252, which takes three bytes in UTF-8, so 5000 bytes of
// input need 15000 of output.
TEST(DecodeText, GrowsItsOutputForLongLetters) {
  std::string want;
  for (int i = 0; i < 5000; ++i) want += "€";
  EXPECT_EQ(DecodeText(std::string(5000, '\x80'), "windows-1252").Text, want);
}

// Plain ASCII and an empty file are valid UTF-8 as well, so they are reported as UTF-8 and do not
// go on to detection.
TEST(DecodeText, PassesValidUtf8Through) {
  for (const std::string& text : {std::string(kSubtitle), std::string("plain ASCII\n"), std::string()}) {
    const TDecodedText decoded = DecodeText(text);
    EXPECT_EQ(decoded.Text, text);
    EXPECT_EQ(decoded.Encoding, "UTF-8");
    EXPECT_EQ(decoded.Decision, TEncodingDecision::Utf8);
    EXPECT_EQ(decoded.InvalidCount, 0);
  }
}

// Count is the number of replacement characters, not of bad bytes, and Line is the line of the
// first one, counted from 1. Bytes is a std::string because UTF-16 input holds zeros.
struct TInvalidCase {
  const char* Why;
  std::string Bytes;
  const char* Encoding;
  std::string Want;
  int64_t Count;
  int64_t Line;
};

// U+FFFD in UTF-8. It has to stay above kInvalid, whose strings are built from it: objects in one
// source file are initialised in the order they are defined.
const std::string kFffd = "\xEF\xBF\xBD";

const TInvalidCase kInvalid[] = {
    {"stray byte", "ab\xFF" "cd", "UTF-8", "ab" + kFffd + "cd", 1, 1},
    {"truncated at the end", "a\n\xE2\x82", "UTF-8", "a\n" + kFffd, 1, 2},
    {"truncated before ASCII", "\xE2\x82x", "UTF-8", kFffd + "x", 1, 1},
    {"overlong", "\xC0\xAF", "UTF-8", kFffd + kFffd, 2, 1},
    {"surrogate", "\xED\xA0\x80", "UTF-8", kFffd + kFffd + kFffd, 3, 1},
    {"above U+10FFFF", "\xF4\x90\x80\x80", "UTF-8", kFffd + kFffd + kFffd + kFffd, 4, 1},
    {"every line end counts", "a\nb\r\nc\rd\xFF", "UTF-8", "a\nb\r\nc\rd" + kFffd, 1, 4},
    {"hole in the code page", "x\r\n\x81y\x81", "windows-1252", "x\r\n" + kFffd + "y" + kFffd, 2, 2},
    {"odd UTF-16 length", std::string("a\0b", 3), "UTF-16LE", "a" + kFffd, 1, 1},
    {"lone surrogate", std::string("\x00\xD8" "a\0", 4), "UTF-16LE", kFffd + "a", 1, 1},
    {"pair cut by the end", std::string("a\0\x3D\xD8", 4), "UTF-16LE", "a" + kFffd, 1, 1},
    {"low surrogate first", std::string("\xDC\x00\0a\0\n\xD8\x3D", 8), "UTF-16BE", kFffd + "a\n" + kFffd, 2, 1},
    {"cut double-byte letter", "\x82\xA0\n\x82", "Shift_JIS", "あ\n" + kFffd, 1, 2},
};

TEST(DecodeText, ReplacesInvalidBytesAndCountsThem) {
  for (const auto& c : kInvalid) {
    const TDecodedText decoded = DecodeText(c.Bytes, c.Encoding);
    EXPECT_EQ(decoded.Text, c.Want) << c.Why;
    EXPECT_EQ(decoded.InvalidCount, c.Count) << c.Why;
    EXPECT_EQ(decoded.FirstInvalidLine, c.Line) << c.Why;
  }
}

TEST(EncodeText, WritesUnmappableCharactersAsQuestionMarks) {
  const TEncodedText cyrillic = EncodeText("Привет €\r\nмир 日本\r\n", "windows-1251");
  EXPECT_EQ(cyrillic.Bytes, IconvBytes("Привет €\r\nмир ??\r\n", "CP1251"));
  EXPECT_EQ(cyrillic.UnmappableCount, 2);
  EXPECT_EQ(cyrillic.FirstUnmappableLine, 2);
  const TEncodedText latin = EncodeText("Grüße — 🎬", "latin1");
  EXPECT_EQ(latin.Bytes, "Gr\xFC\xDF" "e ? ?");
  EXPECT_EQ(latin.UnmappableCount, 2);
  // Text that is not UTF-8 cannot reach the document, but is still no crash.
  const TEncodedText broken = EncodeText("a\xFF" "b", "UTF-16LE");
  // The replacement is itself written in the target encoding, here as 3F 00.
  EXPECT_EQ(broken.Bytes, std::string("a\0?\0b\0", 6));
  EXPECT_EQ(broken.UnmappableCount, 1);
}

// The third argument asks for a mark. A code page has none, so windows-1251 ignores the request,
// while plain "UTF-16" gets a mark unasked and is written low byte first.
TEST(EncodeText, AddsAByteOrderMarkToUtfOnly) {
  EXPECT_EQ(EncodeText("a", "UTF-8", true).Bytes, "\xEF\xBB\xBF" "a");
  EXPECT_EQ(EncodeText("a", "UTF-8").Bytes, "a");
  EXPECT_EQ(EncodeText("a", "utf-16le", true).Bytes, std::string("\xFF\xFE" "a\0", 4));
  EXPECT_EQ(EncodeText("a", "UTF-16BE").Bytes, std::string("\0a", 2));
  EXPECT_EQ(EncodeText("a", "UTF-32BE", true).Bytes, std::string("\0\0\xFE\xFF\0\0\0a", 8));
  // A reader of "UTF-16" cannot know the order without the mark.
  EXPECT_EQ(EncodeText("a", "UTF-16").Bytes, std::string("\xFF\xFE" "a\0", 4));
  EXPECT_EQ(EncodeText("a", "windows-1251", true).Bytes, "a");
}

// Cut at every place between characters, into two parts and into one part
// per character, the parts give the bytes and the counts of the whole.
TEST(TPartEncoder, EncodesPartsAsEncodeTextEncodesTheWhole) {
  const std::string text = "Привет €\r\nмир 日本\r\r\n\n\xFF end\r";
  std::vector<size_t> cuts;  // every place that is not inside a character
  // Bytes of the form 10xxxxxx continue a character, so no cut falls before them. The stray FF
  // does not have that form and counts as a character of its own. Both 0 and the full length are
  // in the list.
  for (size_t i = 0; i <= text.size(); ++i)
    if (i == text.size() || (static_cast<unsigned char>(text[i]) & 0xC0) != 0x80) cuts.push_back(i);
  // Encodes the stretches between neighbouring places of the list, all with one encoder, because
  // the mark, the line number and the counts have to carry over from part to part.
  const auto encodeParts = [&](const char* encoding, bool mark, const std::vector<size_t>& at) {
    TPartEncoder encoder(encoding, mark);
    std::string bytes;
    for (size_t k = 0; k + 1 < at.size(); ++k) bytes += encoder.Encode(std::string_view(text).substr(at[k], at[k + 1] - at[k]));
    return TEncodedText{bytes, encoder.UnmappableCount(), encoder.FirstUnmappableLine()};
  };
  for (const char* encoding : {"UTF-8", "UTF-16", "UTF-16BE", "windows-1251", "ISO-8859-1"})
    for (const bool mark : {false, true}) {
      SCOPED_TRACE(std::string(encoding) + (mark ? " with a mark" : ""));
      const TEncodedText whole = EncodeText(text, encoding, mark);
      // The first and last cuts make one part empty. An empty part must neither lose the mark nor
      // cause a second one.
      for (size_t cut : cuts) {
        const TEncodedText parts = encodeParts(encoding, mark, {0, cut, text.size()});
        EXPECT_EQ(parts.Bytes, whole.Bytes) << "cut at " << cut;
        EXPECT_EQ(parts.UnmappableCount, whole.UnmappableCount) << "cut at " << cut;
        EXPECT_EQ(parts.FirstUnmappableLine, whole.FirstUnmappableLine) << "cut at " << cut;
      }
      const TEncodedText each = encodeParts(encoding, mark, cuts);
      EXPECT_EQ(each.Bytes, whole.Bytes);
      EXPECT_EQ(each.FirstUnmappableLine, whole.FirstUnmappableLine);
    }
}

// Both directions throw EEncodingError for a name they do not know, and the message for decoding
// quotes that name. IsKnownEncoding gives the answer without throwing.
TEST(TextEncoding, RejectsUnknownNames) {
  EXPECT_TRUE(test::Raises<EEncodingError>([] { DecodeText("x", "no-such-code"); }, "\"no-such-code\""));
  EXPECT_TRUE(test::Raises<EEncodingError>([] { EncodeText("x", "klingon"); }, "Unknown text encoding"));
  EXPECT_FALSE(IsKnownEncoding(""));
  EXPECT_TRUE(IsKnownEncoding("windows-1251"));
}

// Case, underscores and missing hyphens do not matter. "cp12510" must not pass for cp1251 with a
// digit after it, so it comes back merely in capitals.
TEST(CanonicalEncodingName, SpellsNamesOneWay) {
  const std::pair<const char*, const char*> kNames[] = {
      {"cp1251", "windows-1251"}, {"Windows-1250", "windows-1250"}, {"utf8", "UTF-8"},
      {"utf-16le", "UTF-16LE"},   {"sjis", "Shift_JIS"},           {"latin1", "ISO-8859-1"},
      {"iso8859-5", "ISO-8859-5"}, {"koi8_r", "KOI8-R"},           {"gb18030", "GB18030"},
      {"cp874", "windows-874"},   {"cp12510", "CP12510"},
  };
  for (const auto& [name, want] : kNames) EXPECT_EQ(CanonicalEncodingName(name), want) << name;
}

TEST(LineNumberAt, CountsEveryKindOfLineEnd) {
  EXPECT_EQ(LineNumberAt("abc", 1), 1);
  EXPECT_EQ(LineNumberAt("a\r\nb", 3), 2);
  EXPECT_EQ(LineNumberAt("a\r\nb", 2), 1);  // between CR and LF: still the first line
  EXPECT_EQ(LineNumberAt("a\rb\nc", 4), 3);
}

// ---- detection: only on film-length texts, where guessing is meaningful ----

struct TCorpusCase {
  const char* File;
  const char* Encoding;
  TEncodingDecision Decision;
  const char* Snippet;  // a line of the file in UTF-8
};

// A file may have several rows, one for each snippet to be found in it. The snippets with letters
// outside ASCII prove more than the name of the encoding: related code pages share many letters,
// and a wrong choice shows in those that differ.
const TCorpusCase kCorpus[] = {
    {"srt/subtitleedit__auto_detect_windows-1251.srt", "windows-1251", TEncodingDecision::Detected,
     "<i>крећући се тихо међу вама</i>"},
    {"srt/subtitleedit__auto_detect_windows-1250.srt", "windows-1250", TEncodingDecision::Detected,
     "Đino, prolivu!"},
    {"srt/pysrt__windows-1252.srt", "windows-1252", TEncodingDecision::Detected, "ONT ÉTÉ MODIFlÉS."},
    {"ssa/subtitlesparser__HP2.ssa", "windows-1252", TEncodingDecision::Detected, "¡Cerebro de arveja!"},
    {"ssa/subtitlesparser__Lost_and_Delirious_fr.ssa", "windows-1252", TEncodingDecision::Detected, "é"},
    {"sub/subtitlesparser__Freaks - Freaks, la monstrueuse parade (Tod Browning - 1932).sub",
     "windows-1252", TEncodingDecision::Detected, "s'éloignait des normes"},
    {"srt/subtitlesparser__Salvage.SRT", "windows-1256", TEncodingDecision::Detected, "يا له من رقم"},
    {"smi/cpm0722__cp949-13.smi", "CP949", TEncodingDecision::Detected, "전쟁이라구?"},
    {"smi/cpm0722__utf16-12.smi", "UTF-16LE", TEncodingDecision::ByteOrderMark, "<SAMI>"},
    {"srt/pysrt__bom-utf-16-le.srt", "UTF-16LE", TEncodingDecision::ByteOrderMark, "-->"},
    {"srt/pysrt__bom-utf-16-be.srt", "UTF-16BE", TEncodingDecision::ByteOrderMark, "-->"},
    {"srt/astisub__example-in-non-utf8.srt", "UTF-16LE", TEncodingDecision::ByteOrderMark, "-->"},
    {"srt/pysrt__capability_tester.srt", "UTF-8", TEncodingDecision::ByteOrderMark, "-->"},
    {"ssa/astisub__example-in-carriage-return.ssa", "UTF-8", TEncodingDecision::Utf8, "You don’t often"},
    // Lines in UTF-8 inside the code page: both read right.
    {"ssa/subtitlesparser__HellBoy2.ssa", "windows-1252", TEncodingDecision::Detected,
     "＃Be near me when my light is low,＃"},
    {"ssa/subtitlesparser__HellBoy2.ssa", "windows-1252", TEncodingDecision::Detected, "ectoplasmic Schwanzstücke!"},
    {"ssa/subtitlesparser__HellBoy2.ssa", "windows-1252", TEncodingDecision::Detected, "Original Script: ßy Mühàmm"},
};

TEST(DecodeText, ReadsCorpusFilesInTheirKnownEncodings) {
  // Without the corpus the test is skipped, not failed, so a passing run does not by itself show
  // that these files were read.
  if (test::CorpusDir("").empty()) GTEST_SKIP() << "no corpus at " << LANTERNIX_CORPUS;
  for (const auto& c : kCorpus) {
    const TDecodedText decoded = DecodeText(test::ReadFile(test::CorpusDir(c.File)));
    EXPECT_EQ(decoded.Encoding, c.Encoding) << c.File;
    EXPECT_EQ(decoded.Decision, c.Decision) << c.File;
    EXPECT_EQ(decoded.InvalidCount, 0) << c.File;
    EXPECT_NE(decoded.Text.find(c.Snippet), std::string::npos) << c.File;
  }
}

// A long opening in ASCII leaves the leading sample nothing to go on.
TEST(DecodeText, DetectsACodePageFirstSeenDeepInTheFile) {
  std::string text;
  // These 2000 entries come to about 95 KB of pure ASCII before the first Cyrillic byte.
  for (int i = 1; i <= 2000; ++i) text += std::to_string(i) + "\n00:00:01,000 --> 00:00:02,000\nHello there\n\n";
  for (int i = 0; i < 30; ++i)
    text += "2001\n00:01:01,000 --> 00:01:02,000\nСъешь же ещё этих мягких французских булок, да выпей чаю.\n\n";
  const TDecodedText decoded = DecodeText(IconvBytes(text, "CP1251"));
  EXPECT_EQ(decoded.Encoding, "windows-1251");
  EXPECT_EQ(decoded.Decision, TEncodingDecision::Detected);
  EXPECT_EQ(decoded.Text, text);
}

// A guess of an ISO set for a file whose quotes and dashes sit where that set
// has control codes: the file is in the set's Windows sibling, else its
// punctuation would come out as invisible controls.
TEST(DecodeText, TakesTheWindowsSiblingOfAnIsoGuessWhereControlBytesShow) {
  // The ellipsis in both lines is byte 85 in these code pages, which is a control code in the ISO
  // sets. Encoding serves both as iconv's name and as the name expected back.
  const struct {
    const char* Encoding;
    const char* Line;
  } kCases[] = {
      {"windows-1257", "„Labas“, – tarė jis. Ačiū už viską… Ar nori vėliau? – Taip, šiandien."},
      {"windows-1253", "«Καλημέρα», είπε – και έφυγε… Πού πας; – Στο σπίτι, αύριο."},
  };
  for (const auto& c : kCases) {
    std::string text;
    for (int i = 1; i < 40; ++i) text += std::to_string(i) + "\n00:00:01,000 --> 00:00:02,000\n" + c.Line + "\n\n";
    const TDecodedText decoded = DecodeText(IconvBytes(text, c.Encoding));
    EXPECT_EQ(decoded.Encoding, c.Encoding);
    EXPECT_NE(decoded.Text.find(c.Line), std::string::npos) << c.Encoding;
  }
}

// A file in a code page of one byte a character with lines in UTF-8 among
// its own (joined from two files, or edited in a UTF-8 editor): each such
// line is read as UTF-8, the others in the code page, and the count said.
struct TMixedCase {
  const char* Name;
  const char* CodePage;  // iconv's name
  const char* Letters;   // the code page's lines
  const char* Utf8;      // the lines in UTF-8
  std::vector<int> Utf8At;
  const char* LineEnd;
  int64_t FirstUtf8Line;
};

// The second case puts UTF-8 on the first line, on two neighbouring lines and on the last one,
// which has no line end. The third needs a lone CR to end a line, or the whole file would be a
// single line of mixed bytes.
const TMixedCase kMixed[] = {
    {"a line of other script", "CP1252", "Voilà l'été, où ça coûte 5 € — ¡Ñandú!", "＃Be near me when my light is low,＃",
     {5}, "\n", 6},
    {"the same language, opening and closing the file", "CP1251", "Съешь же ещё этих мягких французских булок",
     "Широкая электрификация южных губерний", {0, 7, 8, 39}, "\r\n", 1},
    {"lone CR line ends", "CP1250", "Příliš žluťoučký kůň úpěl ďábelské ódy", "Příliš žluťoučký kůň", {3, 4}, "\r", 4},
};

// Index 39 in kMixed means the last line, so this number and the table have to change together. It
// also keeps the code page in the majority, with at most 4 lines of 40 in UTF-8.
constexpr int kMixedLines = 40;

TEST(DecodeText, ReadsLinesInUtf8InsideACodePageAsUtf8) {
  for (const auto& c : kMixed) {
    SCOPED_TRACE(c.Name);
    std::string bytes, text;
    for (int i = 0; i < kMixedLines; ++i) {
      const bool utf8 = std::find(c.Utf8At.begin(), c.Utf8At.end(), i) != c.Utf8At.end();
      const std::string line = std::string(utf8 ? c.Utf8 : c.Letters) + (i + 1 < kMixedLines ? c.LineEnd : "");
      text += line;
      // text gets each line in UTF-8, and bytes gets the same line as the file would hold it. Only
      // the lines of the code page go through iconv.
      bytes += utf8 ? line : IconvBytes(line, c.CodePage);
    }
    const TDecodedText decoded = DecodeText(bytes);
    EXPECT_EQ(decoded.Decision, TEncodingDecision::Detected);
    EXPECT_TRUE(test::SameText(text, decoded.Text));
    EXPECT_EQ(decoded.Utf8LineCount, static_cast<int64_t>(c.Utf8At.size()));
    EXPECT_EQ(decoded.FirstUtf8Line, c.FirstUtf8Line);
    EXPECT_EQ(decoded.InvalidCount, 0);
  }
}

// What the code page does not allow is still told at its line, the UTF-8
// lines before it counted; a chosen code page and a code page of two bytes a
// letter are read as they are, line by line or not.
TEST(DecodeText, ReadsUtf8LinesOnlyInsideADetectedOneByteCodePage) {
  std::string french;
  for (int i = 0; i < 30; ++i) french += IconvBytes("Voilà l'été, où ça coûte 5 € — ¡Ñandú!\n", "CP1252");
  const std::string utf8Line = "＃Be near me when my light is low,＃\n";
  // Byte 81 has no letter in windows-1252 and is not valid UTF-8 alone, so its line belongs to the
  // code page and gets a U+FFFD.
  const TDecodedText mixed = DecodeText(french + utf8Line + "x\x81y\n");
  EXPECT_EQ(mixed.Encoding, "windows-1252");
  EXPECT_EQ(mixed.Utf8LineCount, 1);
  EXPECT_EQ(mixed.InvalidCount, 1);
  // 30 French lines and one in UTF-8 come before it.
  EXPECT_EQ(mixed.FirstInvalidLine, 32);
  EXPECT_NE(mixed.Text.find("\n" + utf8Line + "x\xEF\xBF\xBDy\n"), std::string::npos) << mixed.Text;

  // With the code page named, the line in UTF-8 is decoded byte by byte as well: its opening sign,
  // EF BC 83, turns into three letters, so the line cannot be found as it was written.
  const TDecodedText chosen = DecodeText(french + utf8Line, "windows-1252");
  EXPECT_EQ(chosen.Utf8LineCount, 0);
  EXPECT_EQ(chosen.Text.find(utf8Line), std::string::npos);

  // CP932 is the name given to iconv for these bytes; the decoder reports them as Shift_JIS.
  std::string japanese;
  for (int i = 0; i < 30; ++i) japanese += IconvBytes("いろはにほへと 日本語の字幕です\n", "CP932");
  const TDecodedText twoBytes = DecodeText(japanese + "＃Be near me\n");
  EXPECT_EQ(twoBytes.Encoding, "Shift_JIS");
  EXPECT_EQ(twoBytes.Utf8LineCount, 0);
}

}  // namespace
}  // namespace lanternix
