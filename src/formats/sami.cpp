// SAMI: a head with a CSS rule per caption class, then <SYNC Start=ms> blocks
// holding <P Class=name> paragraphs. Real files put one paragraph per
// language in the same SYNC and wrap text over lines; both are read.
#include <algorithm>
#include <charconv>
#include <cstring>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "formats/css.h"
#include "formats/sami.h"
#include "formats/timed_markup.h"
#include "formats/timeline.h"
#include "script/byte_scan.h"
#include "script/item_style.h"
#include "script/placement.h"
#include "version.h"

namespace lanternix {

namespace {

// A document text as SAMI shows it: SubStation's override blocks, which
// SubRip files carry, are no text of a caption.
void AppendShownText(std::string& out, std::string_view text) {
  if (text.find('{') == std::string_view::npos) out += text;
  else out += WithoutOverrideBlocks(text);
}

// The class spans' looks that SAMI's HTML shows.
constexpr uint8_t kSAMIStyleParts = kStyleColor | kStyleFontFamily | kStyleItalic | kStyleBold | kStyleUnderline;

// A text with class spans gives their looks as HTML: a SAMI player knows no "<c.warn>".
void AppendShownText(std::string& out, std::string_view text, TClassMarkup& classes) {
  if (TClassMarkup::HasSpans(text)) AppendShownText(out, classes.Apply(text));
  else AppendShownText(out, text);
}

void NoteLostLooks(const TClassMarkup& classes, const TWriteOptions& options) {
  if (const std::string note = classes.LostNote("SAMI"); !note.empty() && options.Notes) options.Notes->push_back(note);
}

constexpr const char* kClear = "&nbsp;";

const char* const kCreditLines =
    "Written by " LANTERNIX_NAME " " LANTERNIX_VERSION ", a subtitle converter\r\n"
    "(c) 2026 the Lanternix developers\r\n";

// One paragraph of a SYNC: where its CLASS is looked for, and its text.
struct TParagraph {
  std::string_view ClassSource;
  std::string_view TextSource;
};

// Visits the P elements of one SYNC's content, in order. A SYNC without one
// is still a caption: its text is what follows the first ">".
template <class TVisit>
void ForEachParagraph(std::string_view content, TVisit visit) {
  bool found = false;
  ForEachTag(content, "P", [&](const TFoundTag& p) {
    found = true;
    visit(TParagraph{p.Own, p.Content});
  });
  if (found) return;
  const size_t close = content.find('>');
  if (close == std::string_view::npos) visit(TParagraph{std::string_view(), content});
  else visit(TParagraph{content.substr(0, close), content.substr(close + 1)});
}

// The SYNC's Start: milliseconds, with or without "ms".
int32_t SyncTime(TScript& script, std::string_view syncTag) {
  std::string start = TScript::GetTagAttribute(syncTag, "Start");
  if (start.empty()) return NoTimeValue;
  // Mostly a number with "ms" after it, read as such at once.
  std::string_view number = start;
  if (number.size() > 2 && SameText(number.substr(number.size() - 2), "ms")) number.remove_suffix(2);
  if (int32_t ms = 0; TryStrToInt(number, ms)) return ms;
  if (FindCI(start, "ms") != std::string::npos) start = ReplaceAllCI(start, "ms", "");
  return script.StrToTimeValue(Trim(start), -1, -1);
}

// Whether the paragraph's text, trimmed, is what the unwrapping and the
// line-break tags below would make of it: one line whose "<BR>"s are the
// document's line-break tag as it is written.
bool ReadsAsWritten(std::string_view trimmed, std::string_view lineBreakTag) {
  if (FindEither(trimmed, '\r', '\n', 0) != std::string_view::npos) return false;
  for (size_t at = FindCI(trimmed, "<BR>", 0); at != std::string_view::npos; at = FindCI(trimmed, "<BR>", at + 4))
    if (trimmed.substr(at, 4) != lineBreakTag) return false;
  return true;
}

// The item's text: a place in the text read (which the document keeps)
// when that is the text, else the paragraph unwrapped and trimmed. A blank
// paragraph clears the screen.
void TakeParagraphText(TItemText& into, std::string_view source, std::string_view lineBreakTag) {
  const std::string_view trimmed = TrimView(source);
  if (ReadsAsWritten(trimmed, lineBreakTag)) {
    if (ShowsOnlyBlank(trimmed, lineBreakTag)) into = TItemText::Constant(kClear);
    else into.Refer(trimmed);
    return;
  }
  std::string text = UnwrapLines(source);
  ReplaceAllCIInPlace(text, "<BR>", lineBreakTag);
  TrimInPlace(text);
  ClearIfBlank(text, lineBreakTag);
  into = text;
}

void AddParagraph(TScript& script, const TParagraph& paragraph, int32_t time,
                  const std::string& freshClass, TDateTime fileDate, int32_t elementNo) {
  auto item = script.NewItem();
  // A value may run up to a line end inside the tag: the line end is no part of the name.
  const std::string className = Trim(TScript::GetTagAttribute(paragraph.ClassSource, "CLASS"));
  item->Class = script.AddClass(className.empty() ? freshClass : className);
  item->Time = time;
  TakeParagraphText(item->Text, paragraph.TextSource, script.LineBreakTag);
  static const TSharedText kComment = "[SAMI]";
  item->Comment = kComment;
  item->LastChanged = fileDate;
  item->ElementNumber = elementNo;
  item->Status = kStatusText;
  script.AddItem(std::move(item));
}

// The file's closing tags follow the last paragraph; they are not caption text.
void DropClosingTags(TScript& script) {
  TItemText& last = script.Item(script.Count() - 1).Text;
  std::string text = last.str();
  for (const char* tag : {"</TABLE>", "</BODY>", "</SAMI>"}) text = ReplaceAllCI(text, tag, "");
  text = Trim(text);
  ClearIfBlank(text, script.LineBreakTag);
  last = text;
}

// The head of a file: what comes before its body or its first SYNC.
std::string_view HeadOf(std::string_view text) {
  int32_t end = static_cast<int32_t>(text.size()) + 1;
  for (const char* start : {"<BODY", "<SYNC"})
    if (const int32_t at = PosFromCI(start, text)) end = std::min(end, at);
  return text.substr(0, static_cast<size_t>(end - 1));
}

// What an element of the head holds: "<TITLE>this</TITLE>"; empty without one.
std::string_view ElementText(std::string_view head, const std::string& name) {
  const int32_t open = PosFromCI("<" + name, head);
  if (!open) return {};
  const size_t contentStart = head.find('>', static_cast<size_t>(open));
  if (contentStart == std::string_view::npos) return {};
  const int32_t close = PosFromCI("</" + name, head, static_cast<int32_t>(contentStart) + 2);
  if (!close) return {};
  return head.substr(contentStart + 1, static_cast<size_t>(close) - 2 - contentStart);
}

// What the source's style sheet says of a class: ".ENCC { Name: English; lang: en-US; color: yellow }",
// or of every paragraph ("P { ... }", Class empty).
struct TClassRule {
  std::string Class;
  std::string Name;
  std::string Lang;
  TTextStyle Look;
};

TClassRule ReadClassRule(std::string_view selector, std::string_view body) {
  TClassRule rule{std::string(selector.substr(1)), {}, {}, {}};
  // Players read the looks in any letter case: "Font-Weight: Bold".
  ApplyCSSDeclarations(LowerCase(body), rule.Look);
  for (size_t from = 0; from < body.size();) {
    const size_t end = std::min(body.find(';', from), body.size());
    const std::string_view declaration = body.substr(from, end - from);
    from = end + 1;
    const size_t colon = declaration.find(':');
    if (colon == std::string_view::npos) continue;
    const std::string property = LowerCase(TrimView(declaration.substr(0, colon)));
    const std::string_view value = TrimView(declaration.substr(colon + 1));
    if (property == "name") rule.Name = value;
    else if (property == "lang") rule.Lang = value;
  }
  return rule;
}

std::vector<TClassRule> ClassRulesOf(std::string_view style) {
  std::vector<TClassRule> rules;
  for (size_t from = 0;;) {
    const size_t open = style.find('{', from);
    const size_t close = open == std::string_view::npos ? open : style.find('}', open);
    if (close == std::string_view::npos) break;
    // The selector is the last word before the brace: a comment opener may come first.
    const std::string_view before = TrimView(style.substr(from, open - from));
    const size_t blank = before.find_last_of(" \t\r\n");
    const std::string_view selector = blank == std::string_view::npos ? before : before.substr(blank + 1);
    if ((selector.size() > 1 && selector.front() == '.') || SameText(selector, "P"))
      rules.push_back(ReadClassRule(selector, style.substr(open + 1, close - open - 1)));
    from = close + 1;
  }
  return rules;
}

// The tags of what a rule's look sets: the formats without SAMI's sheets
// show a class's colour, italics, bold and underline so.
std::string LookTags(const TTextStyle& look, std::string& closing) {
  std::string opening;
  if (look.Color && (*look.Color >> 24) != 0xFF) {
    opening += "<FONT COLOR=\"#" + ColorToHex(*look.Color & 0xFFFFFF) + "\">";
    closing = "</FONT>";
  }
  for (const auto& [set, tag] : {std::pair{look.Bold, "B"}, std::pair{look.Italic, "I"}, std::pair{look.Underline, "U"}}) {
    if (!set.value_or(false)) continue;
    opening += std::string("<") + tag + ">";
    closing.insert(0, std::string("</") + tag + ">");
  }
  return opening;
}

// What the own look sets, over what look had.
void LayOver(TTextStyle& look, const TTextStyle& own) {
  if (own.Color) look.Color = own.Color;
  for (auto part : {&TTextStyle::Italic, &TTextStyle::Bold, &TTextStyle::Underline})
    if (own.*part) look.*part = own.*part;
}

// The P rule says what every caption looks like, as the project defaults do
// for every writer (SubStation's Default style, RealText's window, the P rule
// SAMI writes): what the defaults already give needs no tags. A SAMI file
// we wrote reads back without them.
void WithoutDefaults(const TScript& script, TTextStyle& look) {
  const TSubTextFormatting& defaults = script.ProjectDefaults();
  if (look.Color && !defaults.Colors.empty() && (*look.Color & 0xFFFFFF) == (defaults.Colors[0] & 0xFFFFFF))
    look.Color.reset();
  for (const auto& [part, bit] : {std::pair{&TTextStyle::Bold, kFontBold}, std::pair{&TTextStyle::Italic, kFontItalic},
                                  std::pair{&TTextStyle::Underline, kFontUnderline}})
    if ((look.*part).value_or(false) == ((defaults.FontStyle & bit) != 0)) (look.*part).reset();
}

// Each caption within the tags of its class's look, laid over the P rule's.
// A caption that clears the screen stays as it is.
void ApplyLooks(TScript& script, const std::vector<TClassRule>& rules) {
  TTextStyles looks;  // by the class's name in upper case; the P rule's under ""
  for (const TClassRule& rule : rules) LayOver(looks[UpperCase(rule.Class)], rule.Look);
  if (const auto paragraphs = looks.find(""); paragraphs != looks.end()) WithoutDefaults(script, paragraphs->second);
  const auto classes = static_cast<size_t>(script.ClassCount);
  std::vector<std::string> opening(classes + 1), closing(classes + 1);
  for (size_t c = 1; c <= classes; ++c) {
    TTextStyle look = looks.contains("") ? looks.find("")->second : TTextStyle{};
    if (const auto own = looks.find(UpperCase(script.Classes[c].Name)); own != looks.end()) LayOver(look, own->second);
    opening[c] = LookTags(look, closing[c]);
  }
  for (int32_t i = 0; i < script.Count(); ++i) {
    TScriptItem& item = script.Item(i);
    const auto c = static_cast<size_t>(item.Class);
    if (c > classes || opening[c].empty() || ShowsOnlyBlank(item.Text, script.LineBreakTag)) continue;
    item.Text = opening[c] + item.Text.str() + closing[c];
  }
}

// The source's title, and the names and languages of the classes it used,
// for the SAMI writer to write back; the looks its rules give, for every writer.
void KeepHead(TScript& script, std::string_view text) {
  const std::string_view head = HeadOf(text);
  script.Title = Trim(ReplaceAll(ElementText(head, "TITLE"), "\r\n", " "));
  const std::vector<TClassRule> rules = ClassRulesOf(ElementText(head, "STYLE"));
  ApplyLooks(script, rules);
  for (const TClassRule& rule : rules) {
    if (rule.Class.empty()) continue;
    for (int c = 1; c <= script.ClassCount; ++c) {
      TSubtitleClassItem& item = script.Classes[static_cast<size_t>(c)];
      if (!SameText(item.Name, rule.Class)) continue;
      if (!rule.Name.empty()) item.DisplayName = rule.Name;
      item.Lang = rule.Lang;
    }
  }
}

std::string ClassRules(const TScript& script, int32_t classNo) {
  std::string rules;
  for (int i = 1; i <= script.ClassCount; ++i) {
    if (i != classNo && classNo >= 0) continue;
    const TSubtitleClassItem& c = script.Classes[static_cast<size_t>(i)];
    rules += "." + c.Name + " { Name: " + c.DisplayName + ";" + (c.Lang.empty() ? "" : " lang: " + c.Lang + ";") +
             " }\r\n";
  }
  return rules;
}

// The source's own title when it had one, else the file name the batch gives.
std::string TitleOf(const TScript& script, const std::string& titleFile) {
  return script.Title.empty() ? FileNamePart(titleFile) : script.Title;
}

std::string HeadStart(const std::string& title) {
  return std::string("<SAMI><HEAD>\r\n<!--\r\n") + kCreditLines + "-->\r\n<Title>" + title +
         "</Title>\r\n<STYLE TYPE=\"text/css\">\r\n<!--\r\n";
}

// Font size × 1.5, a half going to the even neighbour.
int64_t LargePrintSize(int32_t fontSize) {
  const int64_t triple = 3LL * fontSize;
  if (triple % 2 == 0) return triple / 2;
  const int64_t below = (triple - 1) / 2;
  return below % 2 == 0 ? below : below + 1;
}

// Font size / 1.5, truncated toward zero.
int64_t SmallPrintSize(int32_t fontSize) { return 2LL * fontSize / 3; }

std::string ParagraphRule(const TSubTextFormatting& d) {
  const uint32_t color = d.Colors.empty() ? 0 : d.Colors[0];
  return "P {margin-left:" + std::to_string(d.MarginLeft) + "px; margin-right:" +
         std::to_string(d.MarginRight) + "pt; margin-bottom:" + std::to_string(d.MarginBottom) +
         "pt; margin-top:" + std::to_string(d.MarginTop) + "pt;\r\n" +
         "text-align:center; font-size: " + std::to_string(d.WholeFontSize()) +
         "pt; font-family: " + d.FontName + ",Arial, Tahoma, sans-serif, serif;\r\n" +
         "font-weight:" + ((d.FontStyle & kFontBold) ? "bold;" : "normal;") + " color: #" +
         ColorToHex(color) + "; }\r\n";
}

std::string BuildSAMIHeader(const TScript& script, int32_t classNo, const std::string& titleFile) {
  if (script.ClassCount == 0) return {};
  const TSubTextFormatting& d = script.ProjectDefaults();
  return HeadStart(TitleOf(script, titleFile)) + ParagraphRule(d) + ClassRules(script, classNo) +
         "#STDPrn {Name:Standard Print;}\r\n" +
         "#LargePrn {Name:Large Print; font-size:" + std::to_string(LargePrintSize(d.WholeFontSize())) +
         "pt;}\r\n" + "#SmallPrn {Name:Small Print; font-size:" +
         std::to_string(SmallPrintSize(d.WholeFontSize())) + "pt;}\r\n" + "--></Style></HEAD><BODY>\r\n";
}

// Tabs dropped, then every " <BR>" (any letter case) made "<BR>", from
// index from on: the file's look, set line by line as the lines are written.
// No such change reaches over a line end, so each line is done on its own.
void TidySAMILine(std::string& out, size_t from) {
  if (out.find('\t', from) != std::string::npos)
    out.erase(std::remove(out.begin() + static_cast<std::ptrdiff_t>(from), out.end(), '\t'), out.end());
  const auto nextBreak = [&out](size_t at) {
    // A blank at or after at, then "<BR>".
    for (at = FindCI(out, "<BR>", at + 1); at != std::string::npos && out[at - 1] != ' ';)
      at = FindCI(out, "<BR>", at + 1);
    return at == std::string::npos ? at : at - 1;
  };
  size_t found = nextBreak(from);
  if (found == std::string::npos) return;
  size_t write = found;
  for (size_t read = found; read < out.size();) {
    // Up to the next match, the bytes move down by the blanks dropped so far.
    const size_t next = found == std::string::npos ? out.size() : found;
    std::memmove(out.data() + write, out.data() + read, next - read);
    write += next - read;
    if (next == out.size()) break;
    std::memcpy(out.data() + write, "<BR>", 4);
    write += 4;
    read = next + 5;
    found = nextBreak(read);
  }
  out.resize(write);
}

// The line-break tag (any letter case) made "<BR>" in out from index from
// on; in place when the two are of a length, as the usual "<BR>" is.
void ShowBreaks(std::string& out, size_t from, std::string_view lineBreakTag, std::string& scratch) {
  if (lineBreakTag.size() == 4) return ReplaceSameLengthCI(out, from, lineBreakTag, "<BR>");
  const std::string_view text = std::string_view(out).substr(from);
  if (lineBreakTag.empty() || FindCI(text, lineBreakTag, 0) == std::string_view::npos) return;
  scratch = ReplaceAllCI(text, lineBreakTag, "<BR>");
  out.replace(from, std::string::npos, scratch);
}

// The SYNC lines of a single-class file, written straight into the output.
class TSAMIWriter {
 public:
  TSAMIWriter(const TScript& script, const TWriteOptions& options, int32_t classNo, std::string& out)
      : Script_(script), Options_(options), Out_(out),
        Parts_(out, options, [&script] { return OutputEstimate(script, 88); }),
        ClassNo_(classNo), ClearShown_(ReplaceAllCI(kClear, script.LineBreakTag, "<BR>")),
        Classes_(script.TextStyles, kSAMIStyleParts) {
    if (ClearShown_.empty()) ClearShown_ = kClear;
  }

  void Segment(int32_t segStart, int32_t segEnd, const std::vector<int32_t>& chosen) {
    const size_t mark = Out_.size();
    AppendSyncStart(segStart);
    const size_t textStart = Out_.size();
    AppendJoined(chosen);
    CheckOutputSize(Parts_.HandedOver() + mark + (Out_.size() - textStart), Options_.MaxOutputSize);
    const std::string_view text = TrimView(std::string_view(Out_).substr(textStart));
    if (text.empty()) {
      Out_.resize(textStart);
      if (segStart <= 0) {
        Out_.resize(mark);
        return;
      }
      Out_ += ClearShown_;
    } else {
      if (text.data() != Out_.data() + textStart) std::memmove(Out_.data() + textStart, text.data(), text.size());
      Out_.resize(textStart + text.size());
      ShowBreaks(Out_, textStart, Script_.LineBreakTag, Scratch_);
      if (Out_.size() == textStart) Out_ += kClear;
      Shown_ = true;
      LastEnd_ = segEnd;
    }
    EndLine(mark);
    Parts_.Final();
  }

  // Nothing was shown, so there is nothing to clear at the end.
  void Finish() {
    if (Shown_) {
      const size_t mark = Out_.size();
      AppendSyncStart(LastEnd_);
      Out_ += ClearShown_;
      EndLine(mark);
    }
    Out_ += "</BODY></SAMI>";
    NoteLostLooks(Classes_, Options_);
  }

 private:
  void AppendSyncStart(int32_t time) {
    const int32_t c = ClassNo_ < 0 ? 1 : std::min<int32_t>(ClassNo_, kMaxTableEntry);
    if (time == -1) {
      Out_ += "<SYNC>";
    } else {
      char buf[16];
      Out_ += "<SYNC Start=";
      Out_.append(buf, static_cast<size_t>(std::to_chars(buf, buf + sizeof buf, time).ptr - buf));
      Out_ += "ms>";
    }
    Out_ += "<P class=";
    Out_ += Script_.Classes[static_cast<size_t>(c)].Name;
    Out_ += '>';
  }

  // The texts joined with "<BR>", each after those before it, or before them
  // in the reversed order; the empty texts before the first that is not
  // empty are left out with their "<BR>".
  void AppendJoined(const std::vector<int32_t>& chosen) {
    const auto first = std::find_if(chosen.begin(), chosen.end(), [&](int32_t k) { return !Script_.Item(k).Text.empty(); });
    if (first == chosen.end()) return;
    const auto append = [&](auto from, auto to) {
      for (auto k = from; k != to; ++k) {
        if (k != from) Out_ += "<BR>";
        AppendShownText(Out_, StyledText(Script_, Script_.Item(*k), Styled_), Classes_);
      }
    };
    if (Options_.DirectMergeOrder) append(first, chosen.end());
    else append(std::make_reverse_iterator(chosen.end()), std::make_reverse_iterator(first));
  }

  void EndLine(size_t mark) {
    Out_ += "\r\n";
    TidySAMILine(Out_, mark);
  }

  const TScript& Script_;
  const TWriteOptions& Options_;
  std::string& Out_;
  TOutputParts Parts_;
  int32_t ClassNo_;
  std::string ClearShown_;
  std::string Scratch_;
  std::string Styled_;  // a text within its style's tags
  TClassMarkup Classes_;
  bool Shown_ = false;
  int32_t LastEnd_ = 0;
};

}  // namespace

void LoadSAMI(TScript& script, const TTextLines& lines, const TReadContext& context) {
  const std::string freshClass = script.DefaultClassName();
  // The items' texts are mostly places in the text read: the document keeps it.
  auto joined = std::make_shared<std::string>();
  const std::string_view text = lines.JoinedWithCrLf(*joined);
  if (text.data() == joined->data()) script.KeepSource(std::move(joined));
  else script.KeepSource(lines.Source());
  int32_t elementNo = 0;
  ForEachTag(text, "SYNC", [&](const TFoundTag& sync) {
    const int32_t time = SyncTime(script, sync.Own);
    ForEachParagraph(sync.Content, [&](const TParagraph& paragraph) {
      AddParagraph(script, paragraph, time, freshClass, context.FileDate, elementNo++);
    });
  });
  if (elementNo > 0) DropClosingTags(script);
  KeepHead(script, text);
}

std::string BuildSAMIText(const TScript& script, const TWriteOptions& options, int32_t classNo) {
  const TStatusSet textSet = StatusBit(kStatusText) | StatusBit(kStatusDText);
  std::vector<int32_t> timeLine = BuildTimeLine(script, textSet, classNo);
  if (timeLine.size() < 2) timeLine = BuildTimeLine(script, textSet, -1);
  if (timeLine.size() < 2) return {};
  std::string out = BuildSAMIHeader(script, classNo, options.SAMITitle);
  TidySAMILine(out, 0);
  TSAMIWriter writer(script, options, classNo, out);
  WalkSegments(
      script, timeLine, classNo, 3,
      [&writer](int32_t segStart, int32_t segEnd, const std::vector<int32_t>& chosen) {
        writer.Segment(segStart, segEnd, chosen);
      },
      {}, options.Dropped);
  writer.Finish();
  return out;
}

std::string BuildSAMIMultiClassText(const TScript& script, const TWriteOptions& options, int32_t classNo) {
  std::string out = HeadStart(TitleOf(script, options.OutputName)) +
                    "P {margin-left:1pt; margin-right:1pt; margin-bottom:1pt; margin-top:1pt;\r\n"
                    "text-align:center; font-size: 18pt; font-family: Arial, Tahoma, sans-serif, "
                    "serif;\r\n"
                    "font-weight:normal; color:yellow; }\r\n" +
                    ClassRules(script, classNo) +
                    "#STDPrn {Name:Standard Print;}\r\n"
                    "#LargePrn {Name:Large Print; font-size:20pt;}\r\n"
                    "#SmallPrn {Name:Small Print; font-size:10pt;}\r\n"
                    "--></Style></HEAD><BODY>\r\n";
  const TScriptItem* last = nullptr;
  TClassMarkup classes(script.TextStyles, kSAMIStyleParts);
  for (int32_t k = 0; k < script.Count(); ++k) {
    const TScriptItem& item = script.Item(k);
    if (item.Time < 0 || (classNo >= 0 && item.Class != classNo)) continue;
    if (item.Status != kStatusText && item.Status != kStatusClear) continue;
    out += "<SYNC Start=" + std::to_string(item.Time) + "ms><P Class=" +
           script.ClassNameOf(item.Class) + ">";
    std::string styled;
    AppendShownText(out, ReplaceAll(StyledText(script, item, styled), "##", "\r\n"), classes);
    out += "\r\n";
    last = &item;
  }
  // With no item written there is no caption to clear.
  if (last)
    out += "<SYNC Start=" + std::to_string(ShownEndTime(*last)) + "ms><P Class=" +
           script.ClassNameOf(last->Class) + ">&nbsp;\r\n";
  NoteLostLooks(classes, options);
  return out + "</BODY></SAMI>\r\n";
}

int ProbeSAMI(std::string_view head) { return PosFromCI("<SAMI", head) > 0 ? kProbeCertain : 0; }

namespace {
constexpr const char* kSAMIExtensions[] = {"smi", "sami"};
}  // namespace

constexpr const char* kSAMIAliases[] = {"sami"};
constinit const TFormat kSAMIFormat = {
    .Id = "smi", .DisplayName = "SAMI (*.SMI)", .DialogName = "SAMI (Microsoft)", .ReadExtensions = kSAMIExtensions,
    .WriteExtension = "smi", .Read = LoadSAMI, .Build = BuildSAMIText, .Output = TOutputRule::SplitOrMerged,
    .BuildAllClasses = BuildSAMIMultiClassText, .Probe = ProbeSAMI,
    .Aliases = kSAMIAliases, .Notes = "one file per class, or all in one with --no-split",
};

}  // namespace lanternix
