// The plain records of a script document: items, styles, table entries.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace lanternix {

// A file's lines, and every other list of texts the document keeps.
using TStringList = std::vector<std::string>;

// Days since 1899-12-30, the fraction being the time of day (local time).
using TDateTime = double;

// The start or duration of an item that has none.
constexpr int32_t NoTimeValue = -536870911;

// Item kinds (TScriptItem::Status).
enum : uint8_t { kStatusText = 0, kStatusDText = 1, kStatusClear = 2, kStatusAction = 3, kStatusOther = 4 };

// Flag bits (TScriptItem::Flag).
enum : uint8_t { kFlagVariant = 1, kFlagWrong = 2 };

// FontStyle bits.
enum : uint8_t { kFontBold = 1, kFontItalic = 2, kFontUnderline = 4, kFontStrikeOut = 8 };

// A set of Status values, one bit per value 0..7.
using TStatusSet = uint8_t;
constexpr TStatusSet StatusBit(int status) { return status >= 0 && status < 8 ? static_cast<TStatusSet>(1u << status) : TStatusSet{0}; }

// Table entries 0..kMaxTableEntry; entry 0 always exists.
constexpr int kMaxTableEntry = 200;
constexpr int kTableSize = kMaxTableEntry + 1;

struct TSubTextFormatting {
  int32_t MarginLeft = 0;
  int32_t MarginRight = 0;
  int32_t MarginTop = 0;
  int32_t MarginBottom = 0;
  uint8_t VAlign = 0;  // 0 bottom, 1 middle, 2 top, 3 free
  uint8_t HAlign = 0;  // 0 left, 1 center, 2 right, 3 justify, 4 free
  std::string FontName;
  uint8_t FontStyle = 0;
  // 0xAABBGGRR, alpha 0 opaque: [0] primary, [1] secondary, [2] tertiary (SubStation's outline colour)
  std::vector<uint32_t> Colors;
  uint32_t BackColor = 0;
  int32_t LineHeight = 0;
  int32_t FontSize = 0;
  // SubStation's rendering fields, kept so that a style is written back as it was read. Floats:
  // files give them with two decimals at most, and every item carries a style record.
  int32_t BorderStyle = 1;  // 1 outline and drop shadow, 3 opaque box
  int32_t Encoding = 1;     // the font's character set, as Windows numbers it (1: whatever the text needs)
  float ScaleX = 100;       // per cent
  float ScaleY = 100;
  float Spacing = 0;        // extra pixels between letters
  float Angle = 0;          // degrees, counter-clockwise
  float Outline = 2;        // pixels
  float Shadow = 2;
  // The SubStation [Script Info] lines ("PlayResY: 720") its sizes and
  // margins count in, for a style that was read; empty: the writer's own.
  TStringList Resolution;

  bool operator==(const TSubTextFormatting&) const = default;
};

// An optional value kept out of line: a field most items leave empty costs
// them one pointer, not the value's size. Copies copy the value.
template <class T>
class TOutOfLine {
 public:
  TOutOfLine() = default;
  TOutOfLine(std::nullopt_t) {}
  TOutOfLine(const T& value) : Value_(std::make_unique<T>(value)) {}
  TOutOfLine(const TOutOfLine& other) : Value_(other.Value_ ? std::make_unique<T>(*other.Value_) : nullptr) {}
  TOutOfLine(TOutOfLine&&) noexcept = default;
  TOutOfLine& operator=(const TOutOfLine& other) {
    if (this != &other) Value_ = other.Value_ ? std::make_unique<T>(*other.Value_) : nullptr;
    return *this;
  }
  TOutOfLine& operator=(TOutOfLine&&) noexcept = default;
  ~TOutOfLine() = default;

  bool has_value() const { return Value_ != nullptr; }
  explicit operator bool() const { return has_value(); }
  const T& operator*() const { return *Value_; }
  T& operator*() { return *Value_; }
  const T* operator->() const { return Value_.get(); }
  T* operator->() { return Value_.get(); }
  void reset() { Value_.reset(); }

  friend bool operator==(const TOutOfLine& a, const TOutOfLine& b) {
    return a.has_value() == b.has_value() && (!a.has_value() || *a == *b);
  }
  friend bool operator==(const TOutOfLine& a, std::nullopt_t) { return !a.has_value(); }

 private:
  std::unique_ptr<T> Value_;
};

// What a SubStation event holds that the document's own fields do not: its
// text as written, override blocks and all, and its Effect field.
struct TSubStationEvent {
  std::string Text;
  std::string Effect;

  bool operator==(const TSubStationEvent&) const = default;
};

struct TScriptItem {
  int32_t Time = NoTimeValue;
  int32_t Length = NoTimeValue;
  std::string Text;
  int32_t Class = 0;
  int32_t Actor = 0;
  int32_t UID = -1;
  uint8_t Flag = 0;
  std::string Comment;
  uint8_t Status = kStatusOther;
  int32_t Group = 0;
  TOutOfLine<TSubTextFormatting> Format;  // an item's own placement (WebVTT cue settings); most items inherit
  int32_t Revision = 0;
  TDateTime LastChanged = 0;
  int32_t ElementNumber = 0;
  std::array<int32_t, 10> NumericData{};
  bool Generated = false;
  bool Selected = false;
  bool Locked = false;
  bool Invisible = false;
  bool Overlapping = false;
  // Set by the SubStation reader alone, and shared by copies of the item: the SubStation writers
  // give the event back as written while Text still reads as its text did.
  std::shared_ptr<const TSubStationEvent> SSA;

  bool operator==(const TScriptItem&) const = default;
};

struct TSubtitleClassItem {
  std::string Name;
  std::string DisplayName;  // what a SAMI file calls the class ("English")
  std::optional<TSubTextFormatting> Formatting;  // only class 0 (the project defaults) has one
  std::string Lang;  // the class's language tag ("en-US"); empty when no file said
};

struct TScriptActor {
  std::string Name;
};

struct TScriptGroup {
  std::string Name;
  std::optional<TSubTextFormatting> Formatting;
};

// What a SubStation source's [Script Info] says about its picture, for the SubStation writers:
// positions and sizes in its styles and events count in its resolution.
struct TSubStationInfo {
  bool FromSource = false;  // the document was read from a SubStation file
  TStringList RenderLines;  // "PlayResX: 1280", "WrapStyle: 0" ... as read
  TStringList InfoLines;    // its other entries ("Title: Episode 1"), as read
  // The sections no reader takes ([Fonts], [Graphics], an editor's own),
  // header lines included, as read: an episode's embedded fonts live there.
  TStringList Sections;

  bool operator==(const TSubStationInfo&) const = default;
};

// One tag found in a text; positions count from 1, TagStart 0 = not found.
struct THTMLTagInfo {
  int32_t TagStart = 0;
  int32_t TagEnd = 0;
  int32_t ContentStart = 0;
  int32_t ContentEnd = 0;
  std::string TagName;
};

}  // namespace lanternix
