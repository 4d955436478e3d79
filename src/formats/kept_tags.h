// The style tags a timeline writer keeps from the document's markup (italic,
// bold, underline, strike-through, a font, a speaker, a class span), written well-formed: every tag
// closes within its item, crossed tags are closed and opened again, tags
// around nothing are left out, and no line of the entry is blank. Used by
// the SubRip writer with its tags option and by the WebVTT writer.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace lanternix {

enum class TKeptKind : uint8_t { Italic, Bold, Underline, Strike, Font, Voice, Class };

// The kinds a writer keeps besides italic, bold, underline and the speaker.
enum TKeptExtras : uint8_t { kKeepFont = 1, kKeepClasses = 2, kKeepStrike = 4 };

// An open tag. Value: the font's "#RRGGBB" (empty: a font tag without a
// colour), or the voice's speaker, or the class span's classes ("warn.big";
// empty for a bare "<c>", written as nothing). A font tag without colour,
// face or size is written as nothing but still pairs with its end tag.
struct TKeptTag {
  TKeptKind Kind;
  std::string Value;
  std::string Face, Size;  // a font's, as the source gives them ("Arial", "20")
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
  // extras (TKeptExtras): the kinds that count besides the usual ones; the
  // others are dropped like any other tag.
  TKeptTagWriter(IKeptTagSink& sink, std::string_view lineBreakTag, uint8_t extras)
      : Sink_(sink), LineBreakTag_(lineBreakTag), Extras_(extras) {}

  // One item's text: the line-break tag and raw line ends break lines, the
  // kept tags open and close, every other tag is dropped. An item starts on
  // a new line; voice (when not empty) wraps the item's whole text.
  void AddItem(std::string_view text, std::string_view voice = {});
  // Closes what is open. Whether any text was written.
  bool Finish();
  // Whether a word was written plain that the source struck through, where
  // strike-through is not kept: the writer says so once for its file.
  bool LostStrike() const { return LostStrike_; }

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
  uint8_t Extras_;
  int StruckDepth_ = 0;  // strike-through tags open in the source while they are not kept
  bool LostStrike_ = false;
  std::vector<TKeptTag> Wanted_;   // what the source has open at this point
  std::vector<TKeptTag> Written_;  // what the output has open
  std::string Space_;              // blanks between words, written before the next word
  bool LineHasText_ = false;
  bool BreakPending_ = false;
  bool AnyText_ = false;
};

}  // namespace lanternix
