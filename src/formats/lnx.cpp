// Lanternix native script: a header, one "[#KIND]" block of Key=Value lines
// per item, an end line. Values are neither quoted nor escaped, so a line is
// a key line when an "=" comes before its first "[#", whatever the value holds.
#include <charconv>
#include <limits>
#include <string_view>

#include "formats/lnx.h"

#include <string>
#include <utility>
#include <vector>

#include "formats/signature.h"
#include "script/byte_scan.h"

namespace lanternix {

namespace {

constexpr TStatusSet kAllStatuses = 0x1F;  // Status 0..4

constexpr const char* kHeadWords[] = {"SUB", "DSUB", "CLEAR", "ACTION", "OTHER"};

// Markers that end the header skip, besides a "[#" at the first or second character.
constexpr const char* kFirstHeadMarkers[] = {"[#SUB", "[#DSUB", "[#OTHER", "[#ACTION", "[#CLEAR", "[#SCRIPT"};

// The reader's order: the first marker found decides the kind.
struct THeadMarker {
  const char* Marker;
  uint8_t Status;
};
constexpr THeadMarker kHeadMarkers[] = {
    {"[#ACTION", kStatusAction}, {"[#CLEAR", kStatusClear}, {"[#OTHER", kStatusOther},
    {"[#DSUB", kStatusDText},    {"[#SUB", kStatusText},
};

bool Contains(std::string_view text, const char* part) { return text.find(part) != std::string_view::npos; }

// A value never spans lines: a line end inside it would start a new key.
std::string OneLine(std::string_view value, const std::string& lineBreakTag) {
  if (FindEither(value, '\r', '\n') == std::string_view::npos) return std::string(value);
  return ReplaceAll(ReplaceAll(ReplaceAll(value, "\r\n", lineBreakTag), "\r", lineBreakTag), "\n", lineBreakTag);
}

enum class TLineKind { End, Head, Key, Other };

TLineKind KindOfLine(std::string_view line) {
  if (line.starts_with("[#END")) return TLineKind::End;
  // Only a "[#" before the first "=" counts: a value may hold one.
  const size_t equals = line.find('=');
  const size_t head = line.substr(0, equals).find("[#");
  if (equals != std::string_view::npos && head == std::string_view::npos) return TLineKind::Key;
  if (head == 0 || head == 1) return TLineKind::Head;
  return TLineKind::Other;  // also a "[#" from the third character on
}

bool IsFirstHead(std::string_view line) {
  for (const char* marker : kFirstHeadMarkers)
    if (Contains(line, marker)) return true;
  const int32_t head = PosFrom("[#", line);
  return head == 1 || head == 2;
}

// The first line whose text before its first "=" is ScriptClass, any case.
// Looked for where that "=" must be: every line of the file is asked.
std::string FindScriptClass(const TTextLines& lines) {
  constexpr std::string_view kKey = "ScriptClass";
  TTextLines::TWalk walk = lines.Walk();
  for (std::string_view line; walk.Next(line);)
    if (line.size() > kKey.size() && line[kKey.size()] == '=' && SameText(line.substr(0, kKey.size()), kKey))
      return std::string(line.substr(kKey.size() + 1));
  return {};
}

// The field each key names, asked of the script once per spelling: every
// block repeats the same keys.
class TFieldIndexCache {
 public:
  uint8_t IndexOf(const TScript& script, std::string_view key) {
    for (const auto& [known, index] : Known_)
      if (known == key) return index;
    const uint8_t index = script.FieldIndexOf(std::string(key));
    // A file of ever new keys is asked about each, not kept.
    if (Known_.size() < kMaxKeys) Known_.emplace_back(key, index);
    return index;
  }

 private:
  static constexpr size_t kMaxKeys = 64;
  std::vector<std::pair<std::string, uint8_t>> Known_;
};

// The text of the block being read. It begins as the template's; a Text
// value given in place of that stays a place in the file, which the
// document keeps, until a second one joins it.
class TBlockText {
 public:
  explicit TBlockText(const TScript& script) : Script_(script) {}

  void Start() { State_ = TState::Template; }
  void Replace(std::string text) {
    Own_ = std::move(text);
    State_ = TState::Own;
  }
  void Add(std::string_view value) {
    if (Current() == Script_.TemplateItem.Text) {
      Place_ = value;
      State_ = TState::Place;
      return;
    }
    if (State_ == TState::Place) Own_ = Place_;
    State_ = TState::Own;
    Own_ += Script_.LineBreakTag;
    Own_ += value;
  }
  // A block without a Text value keeps the template's, which its item has.
  void GiveTo(TScriptItem& item) const {
    if (State_ == TState::Place) item.Text.Refer(Place_);
    if (State_ == TState::Own) item.Text = Own_;
  }

 private:
  enum class TState { Template, Place, Own };

  std::string_view Current() const {
    return State_ == TState::Template ? Script_.TemplateItem.Text.view() : State_ == TState::Place ? Place_ : Own_;
  }

  const TScript& Script_;
  TState State_ = TState::Template;
  std::string_view Place_;
  std::string Own_;
};

// Key=Value, both trimmed. Text keys are handled here, not by SetFieldText,
// so they are joined and still read after a Locked line.
void ReadKeyLine(TScript& script, std::string_view line, TScriptItem& item, TBlockText& text,
                 TFieldIndexCache& fields) {
  const size_t equals = line.find('=');
  const std::string_view key = TrimView(line.substr(0, equals));
  const std::string_view value = TrimView(line.substr(equals + 1));
  if (SameText(key, "BLOCK")) return text.Replace("Block Not Loaded: " + std::string(value));
  const uint8_t field = fields.IndexOf(script, key);
  if (field == kFieldText) return text.Add(value);
  script.SetFieldText(field, std::string(value), item);  // a refused or unreadable value keeps the field
}

bool FieldIsSet(const TScript& script, uint8_t fieldNo, const TScriptItem& item) {
  switch (fieldNo) {
    case kFieldUID: return item.UID != -1;
    case kFieldTime: return item.Time != NoTimeValue;
    case kFieldLength: return item.Length != NoTimeValue;
    case kFieldText: return !item.Text.empty();
    case kFieldClass: return item.Class != 0;
    case kFieldActor: return item.Actor != 0;
    case kFieldFlag: return item.Flag != 0;
    case kFieldComment: return !item.Comment.empty();
    case kFieldGroup: return item.Group != 0;
    case kFieldFormat: return false;  // items inherit their style
    case kFieldRevision: return item.Revision != 0;
    case kFieldLastChanged: return item.LastChanged != script.TemplateItem.LastChanged;
    case kFieldElementNumber: return item.ElementNumber != 0;
    case kFieldNumericData:
      for (int32_t n : item.NumericData)
        if (n != 0) return true;
      return false;
    case kFieldGenerated: return item.Generated;
    case kFieldSelected: return item.Selected;
    case kFieldLocked: return item.Locked;
    case kFieldInvisible: return item.Invisible;
    case kFieldOverlapping: return item.Overlapping;
    default: return true;  // Status always holds a value; None stands for no field
  }
}

// The values of a block, written straight into the output. The date of the
// last change is mostly the same file date item after item: it is printed once.
class TLNXValueWriter {
 public:
  TLNXValueWriter(const TScript& script, std::string& out) : Script_(script), Out_(out) {}

  void Append(uint8_t f, const TScriptItem& item) {
    switch (f) {
      case kFieldUID: return AppendNumber(item.UID);
      case kFieldTime: return AppendNumber(item.Time);
      case kFieldLength: return AppendNumber(item.Length);
      case kFieldRevision: return AppendNumber(item.Revision);
      case kFieldElementNumber: return AppendNumber(item.ElementNumber);
      case kFieldText: return AppendOneLine(item.Text);
      case kFieldComment: return AppendOneLine(item.Comment);
      case kFieldLastChanged:
        // The same value prints the same; a NaN is never equal and is printed each time.
        if (!(item.LastChanged == DateValue_)) {
          DateValue_ = item.LastChanged;
          DateText_ = Script_.FieldText(f, item);
        }
        return AppendOneLine(DateText_);
      default: return AppendOneLine(Script_.FieldText(f, item));
    }
  }

 private:
  void AppendNumber(int32_t value) {
    char buf[16];
    Out_.append(buf, static_cast<size_t>(std::to_chars(buf, buf + sizeof buf, value).ptr - buf));
  }

  void AppendOneLine(std::string_view value) {
    if (FindEither(value, '\r', '\n') == std::string_view::npos) Out_ += value;
    else Out_ += OneLine(value, Script_.LineBreakTag);
  }

  const TScript& Script_;
  std::string& Out_;
  TDateTime DateValue_ = std::numeric_limits<TDateTime>::quiet_NaN();
  std::string DateText_;
};

void AppendLine(std::string& out, std::string_view line) {
  out += line;
  out += "\r\n";
}

void AppendLNXBlock(const TScript& script, const TScriptItem& item, TLNXValueWriter& values, std::string& out) {
  // Only the five kinds have a head word; no other Status can be read back.
  if (item.Status >= std::size(kHeadWords) || !(kAllStatuses & StatusBit(item.Status))) return;
  out += "[#";
  out += kHeadWords[item.Status];
  out += "]\r\n";
  for (uint8_t f = 0; f < kFieldCount; ++f) {
    if (f == kFieldStatus || f == kFieldNone) continue;  // the head carries the Status
    if (!FieldIsSet(script, f, item)) continue;
    out += script.FieldNames[f];
    out += '=';
    values.Append(f, item);
    out += "\r\n";
  }
}

// The comments are written whole, like the texts.
size_t LNXEstimate(const TScript& script) {
  size_t comments = 0;
  for (int32_t k = 0; k < script.Count(); ++k) comments += script.Item(k).Comment.size();
  return OutputEstimate(script, 72) + 2 * comments;
}

void ReadLNXBlockHead(std::string_view line, TScriptItem& item) {
  const std::string upper = UpperCase(line);
  for (const THeadMarker& m : kHeadMarkers) {
    if (Contains(upper, m.Marker)) {
      item.Status = m.Status;
      return;
    }
  }
  if (Contains(upper, "[#")) item.Status = kStatusText;  // a head that names no kind, such as [#SCRIPT
}

}  // namespace

std::string BuildLNXText(const TScript& script, const TWriteOptions& options, int32_t classNo) {
  std::string text;
  TOutputParts parts(text, options, [&script] { return LNXEstimate(script); });
  AppendLine(text, "[#STARTING Lanternix script]");
  AppendLine(text, "ScriptCount=" + std::to_string(script.Count() - 1));
  AppendLine(text, "Level=-1");
  AppendLine(text, "");
  AppendLine(text, "");
  TLNXValueWriter values(script, text);
  for (int32_t k = 0; k < script.Count(); ++k) {
    const TScriptItem& item = script.Item(k);
    if ((classNo >= 0 && item.Class != classNo) || item.Generated) continue;
    AppendLNXBlock(script, item, values, text);
    AppendLine(text, "");
    parts.Final();
  }
  for (const char* line : {"", "[#END OF LNX FILE]", ""}) AppendLine(text, line);
  return text;
}

void LoadLNX(TScript& script, const TTextLines& lines, const TReadContext&) {
  std::string scriptClass = FindScriptClass(lines);
  if (scriptClass.empty()) scriptClass = script.DefaultClassName();

  // Lines 1 and 2 are the header; reading begins at the first head after them.
  TTextLines::TWalk walk = lines.Walk();
  std::string_view line;
  bool more = walk.Next(line) && walk.Next(line);
  while (more && (more = walk.Next(line)) && !IsFirstHead(line)) {}

  script.KeepSource(lines.Source());
  TBlockText text(script);
  auto finish = [&](std::unique_ptr<TScriptItem> item) {
    text.GiveTo(*item);
    if (script.UIDInUse(item->UID)) item->UID = script.NextUID();
    if (item->Class == script.TemplateItem.Class) item->Class = script.AddClass(scriptClass);
    script.AddItem(std::move(item));
  };

  TFieldIndexCache fields;
  std::unique_ptr<TScriptItem> pending;
  for (; more; more = walk.Next(line)) {
    const TLineKind kind = KindOfLine(line);
    if (kind == TLineKind::End) break;
    AtLine(static_cast<int32_t>(walk.Index()), [&] {
      if (kind == TLineKind::Head) {
        auto next = script.NewItem();
        ReadLNXBlockHead(line, *next);
        if (pending) finish(std::move(pending));
        pending = std::move(next);
        text.Start();
      } else if (kind == TLineKind::Key && pending) {
        ReadKeyLine(script, line, *pending, text, fields);
      }
    });
  }
  if (pending) finish(std::move(pending));
}

int ProbeLNX(std::string_view head) { return FirstTextLine(head).starts_with("[#STARTING") ? kProbeCertain : 0; }

namespace {
constexpr const char* kLNXExtensions[] = {"lnx"};
}  // namespace

constexpr const char* kLNXAliases[] = {"lanternix"};
constinit const TFormat kLNXFormat = {
    .Id = "lnx", .DisplayName = "Lanternix (*.LNX)", .DialogName = "Lanternix v2", .ReadExtensions = kLNXExtensions,
    .WriteExtension = "lnx", .Read = LoadLNX, .Build = BuildLNXText, .Output = TOutputRule::SplitOrAll,
    .Probe = ProbeLNX, .TitlesSAMI = true,
    .Aliases = kLNXAliases, .Notes = "keeps every class, style and field of the document",
};

}  // namespace lanternix
