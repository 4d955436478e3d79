// CEA-608 line 21 captions: a decoder of one caption channel's byte pairs
// into the captions a viewer sees, and the code tables a writer needs. Byte
// pairs come with their parity bit already checked and cleared.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace lanternix {

// What one caption showed: rows as text with <i> <u> <font color> tags,
// joined by lineBreak, where on the 15-row, 32-column grid its rows stood,
// and from when to when. End is -1 while it still shows.
struct TCaption {
  int32_t Start = 0;
  int32_t End = -1;
  std::string Text;
  int TopRow = 15;       // 1..15
  int BottomRow = 15;
  int LeftColumn = 0;    // 0..31
  int RightColumn = 31;  // the last column written
};

class TCea608Decoder {
 public:
  static constexpr int kRows = 15;
  static constexpr int kColumns = 32;

  // channel 1..4 (CC1..CC4); CC3 and CC4 are the second field's channels,
  // told apart by their control codes.
  TCea608Decoder(int channel, std::string lineBreak);

  // One byte pair shown at time ms.
  void Feed(uint8_t first, uint8_t second, int32_t time);
  // A run of pairs ended (an SCC line): a roll-up or paint-on caption that
  // grew in it becomes one cue from when it first changed.
  void EndOfRun();
  // Everything showing ends at time.
  void Finish(int32_t time);

  const std::vector<TCaption>& Captions() const { return Captions_; }

 private:
  struct TCell {
    std::string Text;  // one character, UTF-8; empty: nothing written
    uint8_t Color = 0; // 0 white .. 6 magenta
    bool Italic = false;
    bool Underline = false;
  };
  using TRow = std::array<TCell, kColumns>;
  using TMemory = std::array<TRow, kRows>;
  enum class TMode { PopOn, RollUp, PaintOn };

  bool TakesControl(uint8_t first, uint8_t second);
  void Control(uint8_t first, uint8_t second);
  void Misc(uint8_t code);
  void Preamble(uint8_t first, uint8_t second);
  void MidRow(uint8_t second);
  void Put(std::string_view text);
  void Backspace();
  void CarriageReturn();
  void StartRollUp(int depth);
  void ClearMemory(TMemory& memory);
  TMemory& Target() { return Mode_ == TMode::PopOn ? Hidden_ : Shown_; }
  void Changed();
  void Commit(bool anew = false);
  TCaption Render() const;

  int Channel_;
  std::string LineBreak_;
  int Current_ = 0;  // the channel the last control code was for; 0: none yet
  uint16_t LastControl_ = 0;
  TMode Mode_ = TMode::PopOn;
  int RollDepth_ = 0;
  TMemory Shown_{}, Hidden_{};
  int Row_ = kRows - 1, Column_ = 0;
  TCell Pen_;
  int32_t Now_ = 0;
  int32_t ChangedAt_ = -1;  // when the shown memory first changed since the last cue; -1: it did not
  std::vector<TCaption> Captions_;
};

// The 608 character for a code point: a basic character's byte, or a
// special (0x11, 0x30..0x3F) or extended (0x12/0x13, 0x20..0x3F) pair.
struct TCea608Char {
  uint8_t First = 0;   // 0: a basic character, in Second
  uint8_t Second = 0;  // 0: no 608 form
};
TCea608Char Cea608CharOf(char32_t c);

// The byte with its odd parity bit set.
uint8_t WithParity(uint8_t b);
bool HasOddParity(uint8_t b);

}  // namespace lanternix
