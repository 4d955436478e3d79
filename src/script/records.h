// The plain records of a script document: items, styles, table entries.
#pragma once

#include <algorithm>
#include <array>
#include <climits>
#include <cmath>
#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "script/item_text.h"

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
  float FontSize = 0;  // as the source writes it: SubStation sizes may have decimals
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
  // Where the text stands, in per cent of the video frame's width and height from its top left, for
  // the file that gave it (a WebVTT cue's "position:30%" and "line:10%"); below 0: the anchor alone
  // places it. The anchor still says which edge of the text the point holds.
  float PositionX = -1;
  float PositionY = -1;
  // The row (0 bottom, 1 middle, 2 top) of the text's edge that PositionY holds. A WebVTT line
  // percentage holds the top; a SubStation "\pos" holds the row its "\an" anchor names.
  uint8_t PositionRow = 2;
  // How wide the text's box is, in per cent of the frame's width (a WebVTT cue's "size:40%");
  // below 0: as wide as the renderer makes it. Narrow boxes wrap a text that would cover a face.
  float BoxWidth = -1;
  // A WebVTT cue's "vertical:" ("rl", "lr"), for WebVTT to write back; empty: horizontal text.
  std::string Vertical;
  // A WebVTT cue's "align:" as written ("start", "end", "center"), for WebVTT to write back while
  // the anchor's column still says it: "start" follows the text's direction, "left" does not.
  std::string AlignAs;
  // The SubStation [Script Info] lines ("PlayResY: 720") its sizes and
  // margins count in, for a style that was read; empty: the writer's own.
  TStringList Resolution;

  // The size in whole points, halves up, for the formats that write no decimals.
  int32_t WholeFontSize() const {
    return static_cast<int32_t>(std::clamp<long>(std::lround(FontSize), INT32_MIN, INT32_MAX));
  }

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

// A value that copies share, held by one pointer where a shared_ptr holds
// two: each of a film's hundred thousand items holds one or two of them.
// Never changed once made. Copies on other threads may share the value (a
// reader's note is one constant for every file), so the count is atomic.
template <class T>
class TShared {
 public:
  TShared() = default;
  TShared(std::nullptr_t) {}  // NOLINT(google-explicit-constructor): reads as no value
  template <class... TArgs>
  static TShared Make(TArgs&&... args) {
    TShared shared;
    shared.Block_ = new TBlock{{1}, T(std::forward<TArgs>(args)...)};
    return shared;
  }
  TShared(const TShared& other) noexcept : Block_(other.Block_) {
    if (Block_) Block_->Refs.fetch_add(1, std::memory_order_relaxed);
  }
  TShared(TShared&& other) noexcept : Block_(std::exchange(other.Block_, nullptr)) {}
  TShared& operator=(TShared other) noexcept {
    std::swap(Block_, other.Block_);
    return *this;
  }
  ~TShared() {
    if (Block_ && Block_->Refs.fetch_sub(1, std::memory_order_acq_rel) == 1) delete Block_;
  }

  explicit operator bool() const { return Block_ != nullptr; }
  const T& operator*() const { return Block_->Value; }
  const T* operator->() const { return &Block_->Value; }

  friend bool operator==(const TShared& a, const TShared& b) {
    return a.Block_ == b.Block_ || (a && b && *a == *b);
  }
  friend bool operator==(const TShared& a, std::nullptr_t) { return !a; }

 private:
  struct TBlock {
    std::atomic<size_t> Refs;
    T Value;
  };

  TBlock* Block_ = nullptr;
};

// A text that many items hold the same of, such as a reader's note on where
// they came from: copies share it, so a film's items do not each hold one.
// Never changed in place; a new value is assigned.
class TSharedText {
 public:
  TSharedText() = default;
  TSharedText(std::string text)  // NOLINT(google-explicit-constructor): reads as its text
      : Text_(text.empty() ? nullptr : TShared<std::string>::Make(std::move(text))) {}
  TSharedText(const char* text) : TSharedText(std::string(text)) {}  // NOLINT(google-explicit-constructor)

  const std::string& str() const { return Text_ ? *Text_ : Empty(); }
  operator std::string_view() const { return str(); }  // NOLINT(google-explicit-constructor)
  bool empty() const { return str().empty(); }
  size_t size() const { return str().size(); }

  friend bool operator==(const TSharedText& a, const TSharedText& b) { return a.str() == b.str(); }
  friend bool operator==(const TSharedText& a, std::string_view b) { return a.str() == b; }
  friend bool operator==(const TSharedText& a, const std::string& b) { return a.str() == b; }
  friend bool operator==(const TSharedText& a, const char* b) { return a.str() == b; }
  friend std::ostream& operator<<(std::ostream& out, const TSharedText& text) { return out << text.str(); }

 private:
  static const std::string& Empty() {
    static const std::string kEmpty;
    return kEmpty;
  }

  TShared<std::string> Text_;
};

// An item's ten free numbers (a SubStation event's layer and margins). Most
// items leave them at zero, so they are kept out of line and read as zeros
// until one is set.
class TNumericData {
 public:
  using TValues = std::array<int32_t, 10>;

  TNumericData() = default;
  TNumericData(const TValues& values) : Values_(values) {}  // NOLINT(google-explicit-constructor): reads as its values
  TNumericData& operator=(const TValues& values) {
    Values_ = values;
    return *this;
  }

  int32_t operator[](size_t index) const { return Values_ ? (*Values_)[index] : 0; }
  int32_t& operator[](size_t index) { return Own()[index]; }
  // A zero changes nothing and, on numbers never set, keeps them out of memory.
  void Set(size_t index, int32_t value) {
    if (value != 0 || Values_) Own()[index] = value;
  }
  void fill(int32_t value) { Own().fill(value); }
  static constexpr size_t size() { return std::tuple_size_v<TValues>; }
  TValues Values() const { return Values_ ? *Values_ : TValues{}; }
  const int32_t* begin() const { return Values_ ? Values_->data() : kZeros.data(); }
  const int32_t* end() const { return begin() + size(); }

  friend bool operator==(const TNumericData& a, const TNumericData& b) { return a.Values() == b.Values(); }

 private:
  TValues& Own() {
    if (!Values_) Values_ = TValues{};
    return *Values_;
  }

  static constexpr TValues kZeros{};
  TOutOfLine<TValues> Values_;
};

// What a SubStation event holds that the document's own fields do not: its
// text as written, override blocks and all, and its Effect field.
struct TSubStationEvent {
  std::string Text;
  std::string Effect;

  bool operator==(const TSubStationEvent&) const = default;
};

// The fields go in an order that leaves no padding between them: a film has
// a hundred thousand items.
struct TScriptItem {
  int32_t Time = NoTimeValue;
  int32_t Length = NoTimeValue;
  TItemText Text;
  int32_t Class = 0;
  int32_t Actor = 0;
  int32_t UID = -1;
  int32_t Group = 0;
  TSharedText Comment;
  TOutOfLine<TSubTextFormatting> Format;  // an item's own placement (WebVTT cue settings); most items inherit
  TDateTime LastChanged = 0;
  int32_t Revision = 0;
  int32_t ElementNumber = 0;
  TNumericData NumericData;
  uint8_t Flag = 0;
  uint8_t Status = kStatusOther;
  bool Generated = false;
  bool Selected = false;
  bool Locked = false;
  bool Invisible = false;
  bool Overlapping = false;
  // Set by the SubStation reader alone, and shared by copies of the item: the SubStation writers
  // give the event back as written while Text still reads as its text did.
  TShared<TSubStationEvent> SSA;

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
