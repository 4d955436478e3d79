// The style tags a timeline writer keeps from the document's markup (italic,
// bold, underline, a font colour, a speaker, a class span), written well-formed: every tag
// closes within its item, crossed tags are closed and opened again, tags
// around nothing are left out, and no line of the entry is blank. Used by
// the SubRip writer with its tags option and by the WebVTT writer.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace lanternix {

enum class TKeptKind : uint8_t { Italic, Bold, Underline, Font, Voice, Class };

// An open tag. Value: the font's "#RRGGBB" (empty: a font tag without a
// colour, which is written as nothing but still pairs with its end tag), or
// the voice's speaker, or the class span's classes ("warn.big"; empty for a
// bare "<c>", written as nothing like a font without a colour).
struct TKeptTag {
  TKeptKind Kind;
  std::string Value;
  bool operator==(const TKeptTag&) const = default;
};

// What a writer does with the balanced stream.
class IKeptTagSink {
 public:
  virtual ~IKeptTagSink() = default;
  virtual void Text(std::string_view text) = 0;  // holds no line break and no tag
  virtual void LineBreak() = 0;
  virtual void Open(const TKeptTag& tag) = 0;
  virtual void Close(const TKeptTag& tag) = 0;
};

// The "#RRGGBB" of a colour attribute ("#ff0000", "FF0000", "red"); empty for any other value.
std::string KeptColor(std::string_view value);

class TKeptTagWriter {
 public:
  // keepFont, keepClasses: whether font tags and class spans count; without
  // it they are dropped like any other tag.
  TKeptTagWriter(IKeptTagSink& sink, std::string_view lineBreakTag, bool keepFont, bool keepClasses = false)
      : Sink_(sink), LineBreakTag_(lineBreakTag), KeepFont_(keepFont), KeepClasses_(keepClasses) {}

  // One item's text: the line-break tag and raw line ends break lines, the
  // kept tags open and close, every other tag is dropped. An item starts on
  // a new line; voice (when not empty) wraps the item's whole text.
  void AddItem(std::string_view text, std::string_view voice = {});
  // Closes what is open. Whether any text was written.
  bool Finish();

 private:
  void Tag(std::string_view tag);
  void Words(std::string_view text);
  void Break();
  void CloseUnwanted();
  // No real text nests tags deeper; a hostile one deeper still would make
  // every close and every word cost as much as the pile.
  static constexpr size_t kMaxDepth = 32;
  void Open(const TKeptTag& tag) {
    if (Wanted_.size() < kMaxDepth) Wanted_.push_back(tag);
  }
  void Close(TKeptKind kind);

  IKeptTagSink& Sink_;
  std::string_view LineBreakTag_;
  bool KeepFont_;
  bool KeepClasses_;
  std::vector<TKeptTag> Wanted_;   // what the source has open at this point
  std::vector<TKeptTag> Written_;  // what the output has open
  std::string Space_;              // blanks between words, written before the next word
  bool LineHasText_ = false;
  bool BreakPending_ = false;
  bool AnyText_ = false;
};

}  // namespace lanternix
