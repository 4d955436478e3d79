// WebVTT: "WEBVTT", header lines up to a blank line, then blocks parted by
// blank lines. A block whose first or second line holds "-->" is a cue. The
// STYLE sheets before the first cue give the class spans ("<c.warn>") their
// looks and are kept whole for a WebVTT output; later ones, NOTE comments and
// REGION definitions are skipped, as browsers skip them. A line of blanks is not
// a blank line, and a "-->" line inside a block starts the next cue, which is
// how real files that pad their headers with blanks still read. Times with
// fewer digits of milliseconds, as caption services write them, are read too.
#include "formats/webvtt.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <limits>
#include <optional>

#include "formats/css.h"
#include "formats/kept_tags.h"
#include "formats/line_reader.h"
#include "formats/timeline.h"
#include "script/item_style.h"
#include "script/placement.h"

namespace lanternix {

namespace {

constexpr std::string_view kBOM = "\xEF\xBB\xBF";
constexpr std::string_view kArrow = "-->";

bool IsVTTSpace(char c) { return c == ' ' || c == '\t' || c == '\f' || c == '\r' || c == '\n'; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

void SkipSpaces(std::string_view s, size_t& pos) {
  while (pos < s.size() && IsVTTSpace(s[pos])) ++pos;
}

// "WEBVTT" alone or followed by a blank and any text.
bool IsSignature(std::string_view line) {
  if (line.substr(0, kBOM.size()) == kBOM) line.remove_prefix(kBOM.size());
  return line.substr(0, 6) == "WEBVTT" && (line.size() == 6 || line[6] == ' ' || line[6] == '\t');
}

// A block's first line naming it: the word alone or followed by a blank.
bool IsBlockOf(std::string_view line, std::string_view word) {
  return line.substr(0, word.size()) == word &&
         (line.size() == word.size() || line[word.size()] == ' ' || line[word.size()] == '\t');
}

// A NOTE, STYLE or REGION block.
bool IsNamedBlock(std::string_view line) {
  return IsBlockOf(line, "NOTE") || IsBlockOf(line, "STYLE") || IsBlockOf(line, "REGION");
}

// Digits at pos, capped far above any time so that a long run cannot overflow.
uint64_t ReadDigits(std::string_view s, size_t& pos, size_t& count) {
  uint64_t value = 0;
  for (count = 0; pos < s.size() && IsDigit(s[pos]); ++pos, ++count)
    value = std::min<uint64_t>(value * 10 + static_cast<uint64_t>(s[pos] - '0'), 1'000'000'000'000);
  return value;
}

// How a timestamp reads: in WebVTT's own form, in a looser one that real
// files use, or not at all.
enum class TTimeForm { None, Full, Loose };

// "[hh:]mm:ss.ttt": minutes and seconds of two digits, below 60, and
// exactly three digits of milliseconds. A first field that is not two
// digits or above 59 is the hours. Caption services also write a fraction
// of one or two digits, or none ("00:01:39 --> 00:01:41.04"): a decimal
// fraction, so ".04" is 40 ms; that form reads as Loose.
TTimeForm ReadTimestamp(std::string_view s, size_t& pos, int32_t& ms) {
  size_t n1 = 0, n2 = 0, n3 = 0, n4 = 0;
  const uint64_t first = ReadDigits(s, pos, n1);
  if (n1 == 0 || pos >= s.size() || s[pos++] != ':') return TTimeForm::None;
  const uint64_t second = ReadDigits(s, pos, n2);
  if (n2 != 2) return TTimeForm::None;
  uint64_t hours = 0, minutes = first, seconds = second;
  if (n1 != 2 || first > 59 || (pos < s.size() && s[pos] == ':')) {
    if (pos >= s.size() || s[pos++] != ':') return TTimeForm::None;
    hours = first;
    minutes = second;
    seconds = ReadDigits(s, pos, n3);
    if (n3 != 2) return TTimeForm::None;
  }
  uint64_t millis = 0;
  if (pos < s.size() && s[pos] == '.') {
    ++pos;
    millis = ReadDigits(s, pos, n4);
    if (n4 == 0 || n4 > 3) return TTimeForm::None;
    for (size_t k = n4; k < 3; ++k) millis *= 10;
  }
  if (minutes > 59 || seconds > 59) return TTimeForm::None;
  const uint64_t total = ((hours * 60 + minutes) * 60 + seconds) * 1000 + millis;
  if (total > static_cast<uint64_t>(std::numeric_limits<int32_t>::max())) return TTimeForm::None;
  ms = static_cast<int32_t>(total);
  return n4 == 3 ? TTimeForm::Full : TTimeForm::Loose;
}

struct TCueTiming {
  int32_t Start = 0;
  int32_t End = 0;
  bool Loose = false;  // a time in the looser form
  std::string_view Settings;
};

bool ReadTiming(std::string_view line, TCueTiming& timing) {
  size_t pos = 0;
  SkipSpaces(line, pos);
  const TTimeForm start = ReadTimestamp(line, pos, timing.Start);
  if (start == TTimeForm::None) return false;
  SkipSpaces(line, pos);
  if (line.substr(pos, kArrow.size()) != kArrow) return false;
  pos += kArrow.size();
  SkipSpaces(line, pos);
  const TTimeForm end = ReadTimestamp(line, pos, timing.End);
  if (end == TTimeForm::None) return false;
  // Whatever follows a full end time is its settings, as browsers read
  // them: "00:02.000x" ends at 2 s with a setting "x" they ignore. A loose
  // time must stand apart, or "00:02.0x00" would read as one.
  if (end == TTimeForm::Loose && pos < line.size() && !IsVTTSpace(line[pos])) return false;
  timing.Loose = start == TTimeForm::Loose || end == TTimeForm::Loose;
  timing.Settings = line.substr(pos);
  return true;
}

// "85%", "0%", "50.5%": the percentage, or nothing.
std::optional<double> Percentage(std::string_view value) {
  if (value.size() < 2 || value.back() != '%') return std::nullopt;
  double p = 0;
  const auto [end, ec] = std::from_chars(value.data(), value.data() + value.size() - 1, p);
  if (ec != std::errc() || end != value.data() + value.size() - 1 || p < 0 || p > 100) return std::nullopt;
  return p;
}

// The vertical placement a "line" value asks for: a percentage of the
// video's height, or a line number counted from the top (from the bottom
// when negative). Thirds of the height make top, middle and bottom.
std::optional<uint8_t> LinePlacement(std::string_view value) {
  value = value.substr(0, value.find(','));  // the line alignment after a comma does not move the cue
  if (const std::optional<double> p = Percentage(value)) return *p < 100.0 / 3 ? 2 : *p < 200.0 / 3 ? 1 : 0;
  int32_t number = 0;
  const auto [end, ec] = std::from_chars(value.data(), value.data() + value.size(), number);
  if (ec != std::errc() || end != value.data() + value.size() || value.empty()) return std::nullopt;
  return number >= 0 ? 2 : 0;
}

std::optional<uint8_t> TextAlignment(std::string_view value) {
  if (value == "start" || value == "left") return 0;
  if (value == "center" || value == "middle") return 1;
  if (value == "end" || value == "right") return 2;
  return std::nullopt;
}

// The cue settings the document can hold: "line" as the vertical placement
// and, as a percentage, the position; "position" as a percentage; "size" as
// the box's width; "align" as the alignment, its word kept for WebVTT;
// "vertical" for WebVTT alone. "region" has no counterpart and is left out.
// A cue placed as the document places every text (bottom, centred) gets no
// formatting of its own.
void ApplySettings(std::string_view settings, const TSubTextFormatting& defaults, TScriptItem& item) {
  uint8_t vAlign = 0, hAlign = 1;
  std::optional<double> x, y, width;
  std::string_view vertical, align;
  size_t pos = 0;
  while (pos < settings.size()) {
    SkipSpaces(settings, pos);
    size_t end = pos;
    while (end < settings.size() && !IsVTTSpace(settings[end])) ++end;
    const std::string_view setting = settings.substr(pos, end - pos);
    pos = end;
    const size_t colon = setting.find(':');
    if (colon == std::string_view::npos || colon == 0 || colon + 1 == setting.size()) continue;
    const std::string_view name = setting.substr(0, colon), value = setting.substr(colon + 1);
    // An alignment after a comma ("10%,start") says which edge the percentage holds.
    const std::string_view amount = value.substr(0, value.find(','));
    if (name == "line") {
      vAlign = LinePlacement(value).value_or(vAlign);
      y = Percentage(amount);
    } else if (name == "position") {
      x = Percentage(amount);
    } else if (name == "size") {
      width = Percentage(value);
    } else if (name == "align") {
      hAlign = TextAlignment(value).value_or(hAlign);
      // "middle" is the old word for "center", which browsers no longer read.
      align = TextAlignment(value) && value != "middle" ? value : std::string_view();
    } else if (name == "vertical" && (value == "rl" || value == "lr")) {
      vertical = value;
    }
  }
  if (vAlign == 0 && hAlign == 1 && !x && !y && !width && vertical.empty() && align.empty()) return;
  item.Format = defaults;
  item.Format->VAlign = vAlign;
  item.Format->HAlign = hAlign;
  item.Format->PositionX = x ? static_cast<float>(*x) : -1;
  item.Format->PositionY = y ? static_cast<float>(*y) : -1;
  item.Format->BoxWidth = width ? static_cast<float>(*width) : -1;
  item.Format->Vertical = vertical;
  item.Format->AlignAs = align;
}

// ---- Style sheets ----------------------------------------------------------

// The class a selector styles, "::cue(.warn)"; empty for every other selector.
std::string_view SelectedClass(std::string_view selector) {
  selector = TrimView(selector);
  constexpr std::string_view kOpen = "::cue(.";
  if (!selector.starts_with(kOpen) || !selector.ends_with(')')) return {};
  const std::string_view name = selector.substr(kOpen.size(), selector.size() - kOpen.size() - 1);
  const bool plain = !name.empty() && std::none_of(name.begin(), name.end(), [](char c) {
    return IsVTTSpace(c) || c == '.' || c == '(' || c == ')' || c == '[' || c == ':' || c == '>';
  });
  return plain ? name : std::string_view();
}

// The rules of a sheet that style one class each ("::cue(.warn) { color: red }"),
// their declarations laid over what earlier rules of that class set.
void ReadStyleSheet(std::string sheet, TTextStyles& styles) {
  for (size_t open = sheet.find("/*"); open != std::string::npos; open = sheet.find("/*", open)) {
    const size_t close = sheet.find("*/", open + 2);
    sheet.erase(open, close == std::string::npos ? std::string::npos : close + 2 - open);
  }
  const std::string_view text = sheet;
  for (size_t from = 0; from < text.size();) {
    const size_t open = text.find('{', from);
    if (open == std::string_view::npos) break;
    const size_t close = std::min(text.find('}', open), text.size());
    const std::string_view selectors = text.substr(from, open - from), body = text.substr(open + 1, close - open - 1);
    from = close + 1;
    for (size_t s = 0; s <= selectors.size();) {
      const size_t comma = std::min(selectors.find(',', s), selectors.size());
      const std::string_view name = SelectedClass(selectors.substr(s, comma - s));
      s = comma + 1;
      if (name.empty()) continue;
      ApplyCSSDeclarations(body, styles[std::string(name)]);
    }
  }
}

void AppendUtf8(std::string& out, uint32_t code) {
  if (code == 0 || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) code = 0xFFFD;
  if (code < 0x80) {
    out += static_cast<char>(code);
  } else if (code < 0x800) {
    out += static_cast<char>(0xC0 | (code >> 6));
    out += static_cast<char>(0x80 | (code & 0x3F));
  } else if (code < 0x10000) {
    out += static_cast<char>(0xE0 | (code >> 12));
    out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (code & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (code >> 18));
    out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (code & 0x3F));
  }
}

struct TNamedReference {
  std::string_view Name;
  uint32_t Code;
};
constexpr TNamedReference kNamedReferences[] = {
    {"amp", '&'}, {"lt", '<'}, {"gt", '>'}, {"nbsp", 0xA0}, {"lrm", 0x200E}, {"rlm", 0x200F},
    {"quot", '"'}, {"apos", '\''},
};

// The character a reference at text[pos] ("&amp;", "&#233;", "&#xE9;")
// stands for; pos moves past it. Nothing, and pos unmoved, for any other "&".
std::optional<uint32_t> ReadReference(std::string_view text, size_t& pos) {
  const size_t semicolon = text.find(';', pos + 1);
  if (semicolon == std::string_view::npos || semicolon - pos > 12) return std::nullopt;
  const std::string_view body = text.substr(pos + 1, semicolon - pos - 1);
  std::optional<uint32_t> code;
  if (body.size() > 1 && body[0] == '#') {
    const bool hex = body[1] == 'x' || body[1] == 'X';
    const std::string_view digits = body.substr(hex ? 2 : 1);
    uint32_t value = 0;
    const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), value, hex ? 16 : 10);
    if (!digits.empty() && ec == std::errc() && end == digits.data() + digits.size()) code = value;
    else if (ec == std::errc::result_out_of_range) code = 0xFFFD;
  } else {
    for (const TNamedReference& ref : kNamedReferences)
      if (body == ref.Name) code = ref.Code;
  }
  if (code) pos = semicolon + 1;
  return code;
}

// A decoded character as document text: "<" and ">" stay references,
// since the document's markup would take them for a tag.
void AppendTextCharacter(std::string& out, uint32_t code) {
  if (code == '<') out += "&lt;";
  else if (code == '>') out += "&gt;";
  else AppendUtf8(out, code);
}

std::string DecodeAnnotation(std::string_view text) {
  std::string out;
  for (size_t i = 0; i < text.size();) {
    if (text[i] == '&')
      if (const std::optional<uint32_t> code = ReadReference(text, i)) {
        AppendUtf8(out, *code);
        continue;
      }
    out += IsVTTSpace(text[i]) ? ' ' : text[i];
    ++i;
  }
  // Blanks inside a speaker's name come out single.
  std::string single;
  for (char c : Trim(out))
    if (c != ' ' || single.empty() || single.back() != ' ') single += c;
  return single;
}

// A cue payload as document text and the speaker of its first voice.
struct TCueText {
  std::string Text;
  std::string Speaker;
};

// Builds the document text of a payload line by line. A line with no word
// (a lone "<i>") gives its tags to the next line with words, or to the last.
class TCueTextBuilder {
 public:
  explicit TCueTextBuilder(const std::string& lineBreakTag) : LineBreakTag_(lineBreakTag) {}

  void Tag(std::string_view tag) {
    if (tag.empty() || IsDigit(tag[0])) return;  // an inner timestamp
    const bool end = tag[0] == '/';
    if (end) tag.remove_prefix(1);
    size_t nameEnd = 0;
    while (nameEnd < tag.size() && tag[nameEnd] != '.' && !IsVTTSpace(tag[nameEnd])) ++nameEnd;
    const std::string_view name = tag.substr(0, nameEnd);
    if (name == "i" || name == "b" || name == "u") {
      Line_ += end ? "</" : "<";
      Line_ += name;
      Line_ += '>';
    } else if (name == "v" && !end && Result_.Speaker.empty()) {
      size_t annotation = nameEnd;
      while (annotation < tag.size() && !IsVTTSpace(tag[annotation])) ++annotation;
      Result_.Speaker = DecodeAnnotation(tag.substr(annotation));
    } else if (name == "c") {
      ClassSpan(tag.substr(nameEnd), end);
    }
    // A <c> without a class, <lang>, <ruby>, <rt> and unknown tags go; their words stay.
  }

  void Character(uint32_t code) {
    AppendTextCharacter(Line_, code);
    if (!IsVTTSpace(static_cast<char>(code)) || code > 0x7F) LineHasWords_ = true;
  }

  void Byte(char c) {
    Line_ += c;
    if (!IsVTTSpace(c)) LineHasWords_ = true;
  }

  void EndLine() {
    if (LineHasWords_) {
      if (!Result_.Text.empty()) Result_.Text += LineBreakTag_;
      Result_.Text += Trim(Carried_ + Line_);
      Carried_.clear();
    } else {
      Carried_ += Trim(Line_);
    }
    Line_.clear();
    LineHasWords_ = false;
  }

  TCueText Finish() {
    EndLine();
    if (!Result_.Text.empty()) Result_.Text += Carried_;
    return std::move(Result_);
  }

 private:
  // A span with classes stays as "<c.warn.big>"; its end closes it only
  // when it kept its start, so that a bare <c> inside ends nothing.
  void ClassSpan(std::string_view classes, bool end) {
    if (end) {
      if (Spans_.empty()) return;
      if (Spans_.back()) Line_ += "</c>";
      Spans_.pop_back();
      return;
    }
    std::string kept;
    size_t to = 0;
    while (to < classes.size() && !IsVTTSpace(classes[to])) ++to;
    for (std::string_view rest = classes.substr(0, to); !rest.empty();) {
      const size_t dot = rest.find('.', 1);
      const std::string_view name = rest.substr(1, dot == std::string_view::npos ? dot : dot - 1);
      // A "<" would end the tag early in the document's markup.
      if (!name.empty() && name.find('<') == std::string_view::npos) kept += "." + std::string(name);
      rest = dot == std::string_view::npos ? std::string_view() : rest.substr(dot);
    }
    Spans_.push_back(!kept.empty());
    if (!kept.empty()) Line_ += "<c" + kept + ">";
  }

  const std::string& LineBreakTag_;
  std::string Line_;
  std::string Carried_;
  bool LineHasWords_ = false;
  std::vector<bool> Spans_;  // the open <c> spans, whether each kept its start
  TCueText Result_;
};

// The payload's tags: <i> <b> <u> become the document's, <v Speaker> names
// the speaker and goes; a "<" without its ">" runs to the end of the payload,
// as a browser reads it.
TCueText CueTextOf(std::string_view payload, const std::string& lineBreakTag) {
  TCueTextBuilder builder(lineBreakTag);
  for (size_t i = 0; i < payload.size();) {
    const char c = payload[i];
    if (c == '<') {
      const size_t close = payload.find('>', i + 1);
      builder.Tag(payload.substr(i + 1, close == std::string_view::npos ? std::string_view::npos : close - i - 1));
      i = close == std::string_view::npos ? payload.size() : close + 1;
    } else if (c == '&') {
      if (const std::optional<uint32_t> code = ReadReference(payload, i)) builder.Character(*code);
      else builder.Byte(payload[i++]);
    } else if (c == '\n') {
      builder.EndLine();
      ++i;
    } else {
      builder.Byte(c);
      ++i;
    }
  }
  return builder.Finish();
}

// A NUL is U+FFFD, in a time line as anywhere: browsers read it so before
// anything else, and "00:00\0:01.000" is then no time.
std::string_view WithoutNul(std::string_view line, std::string& mended) {
  if (line.find('\0') == std::string_view::npos) return line;
  mended.clear();
  for (char c : line)
    if (c == '\0') mended += "\xEF\xBF\xBD";
    else mended += c;
  return mended;
}

// The blocks of a file as a small state machine over its lines.
class TWebVTTReader {
 public:
  TWebVTTReader(TScript& script, const TReadContext& context)
      : Script_(script), Context_(context), Class_(script.AddClass(context.ClassName)) {}

  void ReadLine(std::string_view line, size_t index) {
    switch (State_) {
      case TState::Signature: ReadSignature(line, index); break;
      case TState::Header:
        // A file that leaves out the blank line after its header starts its first cue here.
        if (line.empty()) State_ = TState::Between;
        else if (HasArrow(line)) StartCue(line, index);
        break;
      case TState::Between:
        if (!line.empty()) StartBlock(line, index);
        break;
      case TState::AfterIdentifier:
        if (HasArrow(line)) {
          StartCue(line, index);
        } else if (IsBlockOf(Identifier_, "STYLE") && !CueSeen_) {
          // Browsers take no sheet after a cue: a later STYLE block is skipped.
          Sheet_.assign(1, std::string(line));
          State_ = line.empty() ? TState::Between : TState::Style;
        } else {
          SkipBlock();
          if (line.empty()) State_ = TState::Between;
        }
        break;
      case TState::Payload:
        if (line.empty()) {
          FinishCue();
          State_ = TState::Between;
        } else if (HasArrow(line)) {
          FinishCue();
          StartBlock(line, index);
        } else {
          if (!Payload_.empty()) Payload_ += '\n';
          Payload_ += line;
        }
        break;
      case TState::Style:
        if (line.empty() || HasArrow(line)) {
          FinishSheet();
          if (line.empty()) State_ = TState::Between;
          else StartBlock(line, index);
        } else {
          Sheet_.emplace_back(line);
        }
        break;
      case TState::Skip:
        if (line.empty()) State_ = TState::Between;
        else if (HasArrow(line)) StartBlock(line, index);
        break;
    }
  }

  void Finish() {
    if (State_ == TState::Payload) FinishCue();
    if (State_ == TState::Style) FinishSheet();
    if (State_ == TState::AfterIdentifier) SkipBlock();
    if (LooseLines_ > 0) LogLooseTimes();
  }

 private:
  // Signature: the first line. Header: up to the first blank line.
  // Between: blank lines between blocks. AfterIdentifier: a block's first
  // line held no "-->"; the second decides. Payload: a cue's text lines.
  // Style: a STYLE block's sheet. Skip: the rest of a block that is no cue.
  enum class TState { Signature, Header, Between, AfterIdentifier, Payload, Style, Skip };

  static bool HasArrow(std::string_view line) { return line.find(kArrow) != std::string_view::npos; }

  void ReadSignature(std::string_view line, size_t index) {
    if (IsSignature(line)) {
      State_ = TState::Header;
      return;
    }
    Script_.LogWarning("no \"WEBVTT\" line: read as WebVTT all the same", static_cast<int64_t>(index));
    State_ = TState::Between;
    if (line.substr(0, kBOM.size()) == kBOM) line.remove_prefix(kBOM.size());
    ReadLine(line, index);
  }

  void StartBlock(std::string_view line, size_t index) {
    if (HasArrow(line)) return StartCue(line, index);
    Identifier_ = line;
    IdentifierLine_ = index;
    State_ = TState::AfterIdentifier;
  }

  // A block that is no cue. NOTE, STYLE and REGION blocks, and lines of
  // blanks, are what files hold besides cues; anything else may be a cue
  // whose time line was lost, and is told.
  void SkipBlock() {
    if (!IsNamedBlock(Identifier_) && !TrimView(Identifier_).empty())
      Script_.LogWarning(SkippedLine(Identifier_, "a block without a cue time line"), static_cast<int64_t>(IdentifierLine_));
    State_ = TState::Skip;
  }

  void FinishSheet() {
    std::string joined;
    for (const std::string& l : Sheet_) joined += l + '\n';
    ReadStyleSheet(std::move(joined), Script_.TextStyles);
    Script_.StyleSheets.push_back(std::move(Sheet_));
    Sheet_.clear();
  }

  void StartCue(std::string_view line, size_t index) {
    CueSeen_ = true;
    TCueTiming timing;
    const bool named = State_ == TState::AfterIdentifier;
    State_ = TState::Skip;
    if (!ReadTiming(line, timing)) {
      Script_.LogError(SkippedLine(line, "malformed cue time line (times are [hh:]mm:ss.ttt)"), static_cast<int64_t>(index));
      return;
    }
    if (timing.Loose && LooseLines_++ == 0) {
      FirstLooseIndex_ = index;
      FirstLooseLine_ = line;
    }
    // Browsers keep such a cue and never show it; so does a cue lasting no time.
    if (timing.End < timing.Start)
      Script_.LogWarning("cue ends before it starts, kept lasting no time: \"" + QuotedInput(line) + "\"",
                         static_cast<int64_t>(index));
    Cue_ = Script_.NewItem();
    Cue_->Time = timing.Start;
    Cue_->Length = std::max(timing.End - timing.Start, 0);
    ApplySettings(timing.Settings, Script_.ProjectDefaults(), *Cue_);
    // The identifier stays with the cue it names, for the formats that keep comments.
    Cue_->Comment = named ? Identifier_ : std::string();
    CueLine_ = index;
    TimeLine_ = line;
    Payload_.clear();
    State_ = TState::Payload;
  }

  void FinishCue() {
    TCueText text = CueTextOf(Payload_, Script_.LineBreakTag);
    if (TrimView(StripTags(text.Text)).empty()) {
      Script_.LogWarning(SkippedLine(TimeLine_, "cue without text"), static_cast<int64_t>(CueLine_));
      return;
    }
    Cue_->Text = std::move(text.Text);
    if (!text.Speaker.empty()) Cue_->Actor = SpeakerActor(text.Speaker);
    Cue_->Class = Class_;
    Cue_->Status = kStatusText;
    Cue_->ElementNumber = ++Count_;
    Cue_->LastChanged = Context_.FileDate;
    Script_.AddItem(std::move(Cue_));
  }

  // Once a file: a caption service writes every cue so.
  void LogLooseTimes() {
    std::string message = "cue times without three digits of milliseconds, read all the same";
    if (const size_t more = LooseLines_ - 1; more > 0)
      message += ", here and in " + std::to_string(more) + " more cue time line" + (more == 1 ? "" : "s");
    Script_.LogWarning(message + ": \"" + QuotedInput(FirstLooseLine_) + "\"", static_cast<int64_t>(FirstLooseIndex_));
  }

  // A file may name more speakers than the document has room for: the
  // rest keep their words and lose the name.
  int32_t SpeakerActor(const std::string& speaker) {
    try {
      return Script_.AddActor(speaker);
    } catch (const ETableFullError& e) {
      if (!ActorsFull_) Script_.LogWarning(std::string(e.what()) + "; later speakers are not kept");
      ActorsFull_ = true;
      return 0;
    }
  }

  TScript& Script_;
  const TReadContext& Context_;
  int32_t Class_;
  TState State_ = TState::Signature;
  std::string Identifier_;
  size_t IdentifierLine_ = 0;
  std::unique_ptr<TScriptItem> Cue_;
  size_t CueLine_ = 0;
  std::string TimeLine_;
  std::string Payload_;
  TStringList Sheet_;
  bool CueSeen_ = false;
  int32_t Count_ = 0;
  bool ActorsFull_ = false;
  size_t LooseLines_ = 0;  // cue time lines with a time in the looser form
  size_t FirstLooseIndex_ = 0;
  std::string FirstLooseLine_;
};

// ---- Writing ---------------------------------------------------------------

// Whether text[pos] ("&") starts a character reference, which a browser
// shows as its character: such a reference from the document is kept.
bool StartsReference(std::string_view text, size_t pos) {
  size_t i = pos + 1;
  if (i < text.size() && text[i] == '#') {
    ++i;
    const bool hex = i < text.size() && (text[i] == 'x' || text[i] == 'X');
    if (hex) ++i;
    const size_t digits = i;
    while (i < text.size() && (hex ? std::isxdigit(static_cast<unsigned char>(text[i])) : IsDigit(text[i]))) ++i;
    return i > digits && i < text.size() && text[i] == ';';
  }
  const size_t name = i;
  while (i < text.size() && std::isalnum(static_cast<unsigned char>(text[i]))) ++i;
  return i > name && i < text.size() && text[i] == ';';
}

// "&", "<" and ">" as references: no text can then open a tag or hold "-->".
// The runs between them go out whole.
void AppendEscaped(std::string& out, std::string_view text) {
  size_t from = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if ((c != '<' && c != '>' && c != '&') || (c == '&' && StartsReference(text, i))) continue;
    out.append(text.data() + from, i - from);
    out += c == '<' ? "&lt;" : c == '>' ? "&gt;" : "&amp;";
    from = i + 1;
  }
  out.append(text.data() + from, text.size() - from);
}

class TWebVTTSink : public IKeptTagSink {
 public:
  explicit TWebVTTSink(std::string& out) : Out_(out) {}
  void Text(std::string_view text) override { AppendEscaped(Out_, text); }
  void LineBreak() override { Out_ += '\n'; }
  void Open(const TKeptTag& tag) override {
    if (tag.Kind == TKeptKind::Voice) {
      Out_ += "<v ";
      AppendEscaped(Out_, tag.Value);
      Out_ += '>';
    } else if (tag.Kind == TKeptKind::Class) {
      if (!tag.Value.empty()) Out_ += "<c." + tag.Value + ">";
    } else {
      Out_ += '<';
      Out_ += Letter(tag.Kind);
      Out_ += '>';
    }
  }
  void Close(const TKeptTag& tag) override {
    if (tag.Kind == TKeptKind::Class) {
      if (!tag.Value.empty()) Out_ += "</c>";
      return;
    }
    Out_ += "</";
    Out_ += tag.Kind == TKeptKind::Voice ? 'v' : Letter(tag.Kind);
    Out_ += '>';
  }

 private:
  static char Letter(TKeptKind kind) { return kind == TKeptKind::Italic ? 'i' : kind == TKeptKind::Bold ? 'b' : 'u'; }
  std::string& Out_;
};

void AppendPercent(std::string& out, std::string_view name, float value) {
  char digits[32];
  out += ' ';
  out += name;
  out.append(digits, std::to_chars(digits, digits + sizeof digits, value).ptr);
  out += '%';
}

// A line percentage holds the top of the cue unless an alignment after it says otherwise.
void AppendLinePercent(std::string& out, const TSubTextFormatting& own) {
  AppendPercent(out, "line:", own.PositionY);
  if (own.PositionRow == 0) out += ",end";
  else if (own.PositionRow == 1) out += ",center";
}

// The placement of the entry's first text, as cue settings. Bottom and
// centre are where a cue goes without settings; a position the source gave
// stands where the anchor's line would.
void AppendSettings(std::string& out, const TScript& script, int32_t item) {
  const TScriptItem& first = script.Item(item);
  const int anchor = ItemAnchor(script, first);
  const TSubTextFormatting* own = first.Format ? &*first.Format : nullptr;
  if (own && !own->Vertical.empty()) out += " vertical:" + own->Vertical;
  if (own && own->PositionY >= 0) AppendLinePercent(out, *own);
  else if (AnchorRow(anchor) == 2) out += " line:0";
  else if (AnchorRow(anchor) == 1) out += " line:50%";
  if (own && own->PositionX >= 0) AppendPercent(out, "position:", own->PositionX);
  if (own && own->BoxWidth >= 0) AppendPercent(out, "size:", own->BoxWidth);
  // The word a cue was read with, while the anchor still stands where it says.
  if (own && !own->AlignAs.empty() && TextAlignment(own->AlignAs) == AnchorColumn(anchor))
    out += " align:" + own->AlignAs;
  else if (AnchorColumn(anchor) == 0) out += " align:left";
  else if (AnchorColumn(anchor) == 2) out += " align:right";
}

std::string SpeakerOf(const TScript& script, const TScriptItem& item) {
  if (item.Actor <= 0 || item.Actor > script.ActorCount) return {};
  std::string name = script.ActorNameOf(item.Actor);
  for (char& c : name)
    if (IsTrimmedChar(c)) c = ' ';
  return Trim(name);
}

// The document's text as the SubRip writer cleans it: no "&nbsp;", quotes mended.
std::string_view CleanedText(std::string_view text, std::string& scratch) {
  if (text.find('&') == std::string_view::npos) return text;
  scratch = ReplaceAllCI(ReplaceAllCI(text, "&nbsp;", ""), "&quot;", "\"");
  return scratch;
}

// The source's sheets as it gave them, before the first cue where browsers look for them.
void AppendStyleSheets(std::string& out, const TScript& script) {
  for (const TStringList& sheet : script.StyleSheets) {
    out += "\nSTYLE\n";
    for (const std::string& line : sheet) {
      // A "-->" would end the sheet and start a cue; a blank line would end it too.
      if (line.find(kArrow) != std::string::npos || line.empty()) continue;
      out += line;
      out += '\n';
    }
  }
}

}  // namespace

void LoadWebVTT(TScript& script, const TTextLines& lines, const TReadContext& context) {
  if (lines.empty()) return;
  TWebVTTReader reader(script, context);
  std::string mended;
  for (size_t i = 0; i < lines.size(); ++i)
    AtLine(static_cast<int32_t>(i), [&] { reader.ReadLine(WithoutNul(lines[i], mended), i); });
  reader.Finish();
}

std::string BuildWebVTTText(const TScript& script, const TWriteOptions& options, int32_t classNo) {
  std::string out = "WEBVTT\n";
  AppendStyleSheets(out, script);
  TOutputParts parts(out, options, [&script] { return OutputEstimate(script, 48); });
  std::string scratch, styled;
  int64_t struckCues = 0;
  // Each cue goes straight into the output, its timing line first; a cue
  // whose texts show nothing is taken back.
  WalkOutputEntries(script, options, classNo, [&](int32_t start, int32_t end, const std::vector<int32_t>& items) {
    // A cue cannot be written without its start.
    if (start < 0 || items.empty()) return;
    const size_t mark = out.size();
    out += '\n';
    AppendClock(out, start, kPointClock);
    out += " --> ";
    AppendClock(out, std::max(start, end), kPointClock);
    AppendSettings(out, script, items.front());
    out += '\n';
    TWebVTTSink sink(out);
    TKeptTagWriter writer(sink, script.LineBreakTag, kKeepClasses);
    for (int32_t k : items) {
      const TScriptItem& item = script.Item(k);
      writer.AddItem(CleanedText(StyledText(script, item, styled), scratch), SpeakerOf(script, item));
    }
    const bool shown = writer.Finish();
    struckCues += writer.LostStrike() ? 1 : 0;
    if (!shown) {
      out.resize(mark);
      return;
    }
    CheckOutputSize(parts.HandedOver() + out.size(), options.MaxOutputSize);
    out += '\n';
    parts.Final();
  });
  if (struckCues > 0 && options.Notes)
    options.Notes->push_back("WebVTT cannot show strike-through: the struck words of " + Counted(struckCues, "cue") +
                             " are shown plain");
  return out;
}

int ProbeWebVTT(std::string_view head) { return FirstTextLine(head).starts_with("WEBVTT") ? kProbeCertain : 0; }

namespace {
constexpr const char* kWebVTTExtensions[] = {"vtt", "webvtt"};
}  // namespace

constexpr const char* kWebVTTAliases[] = {"webvtt"};
constinit const TFormat kWebVTTFormat = {
    .Id = "vtt", .DisplayName = "WebVTT (*.VTT)", .DialogName = "WebVTT", .ReadExtensions = kWebVTTExtensions,
    .WriteExtension = "vtt", .ClassPrefix = "VTT", .Read = LoadWebVTT, .Build = BuildWebVTTText,
    .Encoding = "UTF-8", .Probe = ProbeWebVTT,
    .Aliases = kWebVTTAliases, .Notes = "always UTF-8; overlaps merged (--no-merge)",
};

}  // namespace lanternix
