// Balancing the kept style tags. The source's tags say what it wants open
// at each word; the output opens a tag only right before a word that wants
// it and closes it before the first word that does not, so tags around
// nothing vanish, crossed tags come out nested, and a close never falls at
// the start of a line.
#include "formats/kept_tags.h"

#include <algorithm>
#include <cctype>

#include "script/placement.h"
#include "script/script.h"

namespace lanternix {

namespace {

bool IsTagNameChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0; }

// An attribute's value as it can stand between double quotes again.
std::string AttributeText(std::string_view value) {
  std::string r = Trim(value);
  r.erase(std::remove(r.begin(), r.end(), '"'), r.end());
  return r;
}

}  // namespace

// The colour names SubRip files use, as HTML defines them.
struct TNamedColor {
  std::string_view Name;
  std::string_view Hex;
};
constexpr TNamedColor kNamedColors[] = {
    {"black", "#000000"},  {"white", "#FFFFFF"},   {"red", "#FF0000"},    {"lime", "#00FF00"},
    {"green", "#008000"},  {"blue", "#0000FF"},    {"yellow", "#FFFF00"}, {"cyan", "#00FFFF"},
    {"aqua", "#00FFFF"},   {"magenta", "#FF00FF"}, {"fuchsia", "#FF00FF"}, {"silver", "#C0C0C0"},
    {"gray", "#808080"},   {"grey", "#808080"},    {"maroon", "#800000"}, {"olive", "#808000"},
    {"navy", "#000080"},   {"purple", "#800080"},  {"teal", "#008080"},   {"orange", "#FFA500"},
    {"brown", "#A52A2A"},  {"pink", "#FFC0CB"},    {"gold", "#FFD700"},
};

std::string KeptColor(std::string_view value) {
  for (const TNamedColor& color : kNamedColors)
    if (SameText(value, color.Name)) return std::string(color.Hex);
  if (!value.empty() && value.front() == '#') value.remove_prefix(1);
  if (value.size() != 6 || !std::all_of(value.begin(), value.end(), [](char c) { return std::isxdigit(static_cast<unsigned char>(c)); }))
    return {};
  return "#" + UpperCase(value);
}

void TKeptTagWriter::AddItem(std::string_view text, std::string_view voice) {
  Break();
  if (!voice.empty()) Open({TKeptKind::Voice, std::string(voice), {}, {}});
  size_t from = 0, i = 0;
  while (i < text.size()) {
    const char c = text[i];
    if (c == '\r' || c == '\n') {
      Words(text.substr(from, i - from));
      Break();
      i += c == '\r' && i + 1 < text.size() && text[i + 1] == '\n' ? 2 : 1;
      from = i;
    } else if (c == '<' && SameText(text.substr(i, LineBreakTag_.size()), LineBreakTag_)) {
      Words(text.substr(from, i - from));
      Break();
      from = i += LineBreakTag_.size();
    } else if (const size_t tag = c == '<' ? TagLengthAt(text, i) : 0; tag != 0) {
      Words(text.substr(from, i - from));
      Tag(text.substr(i + 1, tag - 2));
      from = i += tag;
    } else if (const size_t block = c == '{' ? OverrideBlockLengthAt(text, i) : 0; block != 0) {
      // Override blocks are SubStation's codes: their place is the caller's to take.
      Words(text.substr(from, i - from));
      from = i += block;
    } else {
      // A "<" that opens no tag is a character of the text.
      ++i;
    }
  }
  Words(text.substr(from));
  // Whatever the item left open ends with it.
  Wanted_.clear();
  StruckDepth_ = 0;
}

bool TKeptTagWriter::Finish() {
  while (!Written_.empty()) {
    Sink_.Close(Written_.back());
    Written_.pop_back();
  }
  Wanted_.clear();
  return AnyText_;
}

void TKeptTagWriter::Tag(std::string_view tag) {
  const bool end = !tag.empty() && tag.front() == '/';
  if (end) tag.remove_prefix(1);
  size_t nameEnd = 0;
  while (nameEnd < tag.size() && IsTagNameChar(tag[nameEnd])) ++nameEnd;
  const std::string name = LowerCase(tag.substr(0, nameEnd));
  if (!end && !tag.empty() && tag.back() == '/') return;  // "<i/>" opens nothing
  const bool strike = name == "s" || name == "strike";
  if (strike && !(Extras_ & kKeepStrike)) {
    StruckDepth_ = std::max(0, StruckDepth_ + (end ? -1 : 1));
    return;
  }
  TKeptKind kind;
  if (name == "i") kind = TKeptKind::Italic;
  else if (name == "b") kind = TKeptKind::Bold;
  else if (name == "u") kind = TKeptKind::Underline;
  else if (strike) kind = TKeptKind::Strike;
  else if (name == "font" && (Extras_ & kKeepFont)) kind = TKeptKind::Font;
  else if (name == "c" && (Extras_ & kKeepClasses)) kind = TKeptKind::Class;
  else return;
  if (end) return Close(kind);
  TKeptTag open{kind, {}, {}, {}};
  if (kind == TKeptKind::Font) {
    const std::string whole = "<" + std::string(tag) + ">";
    open.Value = KeptColor(TScript::GetTagAttribute(whole, "color"));
    open.Face = AttributeText(TScript::GetTagAttribute(whole, "face"));
    open.Size = AttributeText(TScript::GetTagAttribute(whole, "size"));
  } else if (kind == TKeptKind::Class && tag.size() > 2 && tag[1] == '.') {
    open.Value = tag.substr(2, tag.find_first_of(" \t", 2) - 2);
  }
  Open(open);
}

// The innermost open tag of that kind ends; the ones inside it stay wanted
// and are opened again after it closes.
void TKeptTagWriter::Close(TKeptKind kind) {
  const auto open = std::find_if(Wanted_.rbegin(), Wanted_.rend(), [kind](const TKeptTag& t) { return t.Kind == kind; });
  if (open != Wanted_.rend()) Wanted_.erase(std::next(open).base());
}

void TKeptTagWriter::CloseUnwanted() {
  size_t same = 0;
  while (same < Written_.size() && same < Wanted_.size() && Written_[same] == Wanted_[same]) ++same;
  while (Written_.size() > same) {
    Sink_.Close(Written_.back());
    Written_.pop_back();
  }
}

void TKeptTagWriter::Words(std::string_view text) {
  if (text.empty()) return;
  size_t first = 0, last = text.size();
  while (first < last && IsTrimmedChar(text[first])) ++first;
  while (last > first && IsTrimmedChar(text[last - 1])) --last;
  // Blanks count only between words of one line.
  if (first == last) {
    if (LineHasText_) Space_ += text;
    return;
  }
  if (LineHasText_) Space_ += text.substr(0, first);
  CloseUnwanted();
  if (BreakPending_) {
    Sink_.LineBreak();
    BreakPending_ = false;
  }
  if (!Space_.empty()) Sink_.Text(Space_);
  if (StruckDepth_ > 0) LostStrike_ = true;
  for (size_t k = Written_.size(); k < Wanted_.size(); ++k) {
    Sink_.Open(Wanted_[k]);
    Written_.push_back(Wanted_[k]);
  }
  Sink_.Text(text.substr(first, last - first));
  Space_ = text.substr(last);
  LineHasText_ = AnyText_ = true;
}

// Breaks before any word, and runs of breaks, make no blank line.
void TKeptTagWriter::Break() {
  if (LineHasText_) BreakPending_ = true;
  LineHasText_ = false;
  Space_.clear();
}

}  // namespace lanternix
