// CEA-608 caption decoding: the 15 x 32 grid of a caption channel, with its
// shown and hidden memories, as pop-on, roll-up and paint-on captions fill
// them. Encoders send each control code twice so that one lost to noise
// still arrives; the second of a pair is not a second command.
#include "formats/cea608.h"

#include <algorithm>
#include <utility>

namespace lanternix {

namespace {

// The basic characters where 608 differs from ASCII.
std::string_view BasicChar(uint8_t b, char& ascii) {
  switch (b) {
    case 0x2A: return "á";
    case 0x5C: return "é";
    case 0x5E: return "í";
    case 0x5F: return "ó";
    case 0x60: return "ú";
    case 0x7B: return "ç";
    case 0x7C: return "÷";
    case 0x7D: return "Ñ";
    case 0x7E: return "ñ";
    case 0x7F: return "█";
    default: ascii = static_cast<char>(b); return {&ascii, 1};
  }
}

// 0x11 0x30..0x3F; the transparent space (0x39) shows as a space.
constexpr std::string_view kSpecial[16] = {"®", "°", "½", "¿", "™", "¢", "£", "♪",
                                           "à", " ", "è", "â", "ê", "î", "ô", "û"};
// 0x12 0x20..0x3F, then 0x13 0x20..0x3F.
constexpr std::string_view kExtended[64] = {
    "Á", "É", "Ó", "Ú", "Ü", "ü", "‘", "¡", "*", "'", "—", "©", "℠", "•", "“", "”",
    "À", "Â", "Ç", "È", "Ê", "Ë", "ë", "Î", "Ï", "ï", "Ô", "Ù", "ù", "Û", "«", "»",
    "Ã", "ã", "Í", "Ì", "ì", "Ò", "ò", "Õ", "õ", "{", "}", "\\", "^", "_", "|", "~",
    "Ä", "ä", "Ö", "ö", "ß", "¥", "¤", "¦", "Å", "å", "Ø", "ø", "┌", "┐", "└", "┘"};

constexpr const char* kColorTags[7] = {"", "#00FF00", "#0000FF", "#00FFFF", "#FF0000", "#FFFF00", "#FF00FF"};

// The row a preamble address code names (0-based), from its first byte
// without the channel bit and the second byte's row bit; -1: none.
int PreambleRow(uint8_t first, uint8_t second) {
  static constexpr int kFirstRow[8] = {10, 0, 2, 11, 13, 4, 6, 8};
  const int row = kFirstRow[first & 0x07];
  if ((first & 0x07) == 0) return (second & 0x20) ? -1 : 10;
  return row + ((second & 0x20) ? 1 : 0);
}

char32_t DecodeOne(std::string_view text) {
  const auto b = [&](size_t i) { return static_cast<char32_t>(static_cast<unsigned char>(text[i])); };
  if (text.size() == 1) return b(0);
  if (text.size() == 2) return ((b(0) & 0x1F) << 6) | (b(1) & 0x3F);
  if (text.size() == 3) return ((b(0) & 0x0F) << 12) | ((b(1) & 0x3F) << 6) | (b(2) & 0x3F);
  return 0;
}

}  // namespace

bool HasOddParity(uint8_t b) { return (__builtin_popcount(b) & 1) == 1; }

uint8_t WithParity(uint8_t b) {
  b &= 0x7F;
  return HasOddParity(b) ? b : static_cast<uint8_t>(b | 0x80);
}

TCea608Char Cea608CharOf(char32_t c) {
  for (uint8_t b = 0x20; b < 0x80; ++b) {
    char ascii = 0;
    if (DecodeOne(BasicChar(b, ascii)) == c) return {0, b};
  }
  for (uint8_t i = 0; i < 16; ++i)
    if (i != 9 && DecodeOne(kSpecial[i]) == c) return {0x11, static_cast<uint8_t>(0x30 + i)};
  for (uint8_t i = 0; i < 64; ++i)
    if (DecodeOne(kExtended[i]) == c) return {static_cast<uint8_t>(i < 32 ? 0x12 : 0x13), static_cast<uint8_t>(0x20 + i % 32)};
  return {};
}

TCea608Decoder::TCea608Decoder(int channel, std::string lineBreak)
    : Channel_(channel), LineBreak_(std::move(lineBreak)) {}

void TCea608Decoder::Feed(uint8_t first, uint8_t second, int32_t time) {
  Now_ = time;
  if (first >= 0x10 && first <= 0x1F) {
    if (TakesControl(first, second)) Control(first, second);
    return;
  }
  if (first != 0 || second != 0) LastControl_ = 0;
  if (Current_ != Channel_) return;
  char ascii = 0;
  if (first >= 0x20) Put(BasicChar(first, ascii));
  if (second >= 0x20) Put(BasicChar(second, ascii));
}

// Whether a control code is a command for this channel, taking its repeat once.
bool TCea608Decoder::TakesControl(uint8_t first, uint8_t second) {
  const auto word = static_cast<uint16_t>(first << 8 | second);
  if (word == LastControl_) {
    LastControl_ = 0;
    return false;
  }
  LastControl_ = word;
  const int data = (first & 0x08) ? 2 : 1;
  const uint8_t base = first & 0xF7;
  const bool misc = (base == 0x14 || base == 0x15) && second >= 0x20 && second <= 0x2F;
  // Only the miscellaneous codes say their field; the others stay in the last one's.
  const bool secondField = misc ? base == 0x15 : Current_ >= 3;
  Current_ = data + (secondField ? 2 : 0);
  return Current_ == Channel_;
}

void TCea608Decoder::Control(uint8_t first, uint8_t second) {
  const uint8_t base = first & 0xF7;
  // Every code of the set has its second byte from 0x20 on: below, the
  // pair is no code, and a damaged file is read on.
  if (second < 0x20) return;
  if (second >= 0x40) {
    Preamble(base, second);
  } else if ((base == 0x14 || base == 0x15) && second <= 0x2F) {
    Misc(second);
  } else if (base == 0x17 && second >= 0x21 && second <= 0x23) {
    Column_ = std::min(kColumns - 1, Column_ + (second - 0x20));
  } else if (base == 0x11 && second <= 0x2F) {
    MidRow(second);
  } else if (base == 0x11) {
    Put(kSpecial[second - 0x30]);
  } else if (base == 0x12 || base == 0x13) {
    // The basic character sent before it is what a decoder without the extended set shows.
    if (Column_ > 0) --Column_;
    Put(kExtended[(base - 0x12) * 32 + (second - 0x20)]);
  }
}

void TCea608Decoder::Misc(uint8_t code) {
  switch (code) {
    case 0x20: Mode_ = TMode::PopOn; break;  // RCL
    case 0x21: Backspace(); break;
    case 0x24: {  // DER
      for (int c = Column_; c < kColumns; ++c) Target()[Row_][c] = TCell{};
      if (Mode_ != TMode::PopOn) Changed();
      break;
    }
    case 0x25: case 0x26: case 0x27: StartRollUp(code - 0x23); break;
    case 0x29: Mode_ = TMode::PaintOn; break;  // RDC
    case 0x2C:  // EDM
      Commit();
      ClearMemory(Shown_);
      Changed();
      Commit();
      break;
    case 0x2D: CarriageReturn(); break;
    case 0x2E: ClearMemory(Hidden_); break;  // ENM
    case 0x2F:  // EOC
      Commit();
      std::swap(Shown_, Hidden_);
      Mode_ = TMode::PopOn;
      Changed();
      // A caption sent again is a caption of its own, though it shows the same.
      Commit(true);
      break;
    default: break;  // AOF, AON, FON, TR, RTD: nothing a caption shows
  }
}

void TCea608Decoder::Preamble(uint8_t base, uint8_t second) {
  const int row = PreambleRow(base, second);
  if (row < 0) return;
  if (Mode_ == TMode::RollUp && row != Row_) {
    // The roll-up window moves whole to its new base row.
    const int depth = std::min(RollDepth_, row + 1);
    TMemory moved;  // every cell starts empty: TCell says so
    for (int k = 0; k < depth; ++k)
      if (Row_ - k >= 0) moved[row - k] = Shown_[Row_ - k];
    Shown_ = moved;
    Changed();
  }
  Row_ = row;
  const int attr = (second & 0x1F) >> 1;
  Pen_ = TCell{};
  Pen_.Underline = (second & 0x01) != 0;
  if (attr < 7) Pen_.Color = static_cast<uint8_t>(attr);
  Pen_.Italic = attr == 7;
  Column_ = attr >= 8 ? (attr - 8) * 4 : 0;
}

void TCea608Decoder::MidRow(uint8_t second) {
  const int attr = (second & 0x0F) >> 1;
  Put(" ");
  Pen_.Underline = (second & 0x01) != 0;
  if (attr < 7) {
    Pen_.Color = static_cast<uint8_t>(attr);
    Pen_.Italic = false;
  } else {
    Pen_.Italic = true;
  }
}

void TCea608Decoder::Put(std::string_view text) {
  TCell& cell = Target()[Row_][Column_];
  cell = Pen_;
  cell.Text = text;
  Column_ = std::min(kColumns - 1, Column_ + 1);
  if (Mode_ != TMode::PopOn) Changed();
}

void TCea608Decoder::Backspace() {
  if (Column_ == 0) return;
  --Column_;
  Target()[Row_][Column_] = TCell{};
  if (Mode_ != TMode::PopOn) Changed();
}

void TCea608Decoder::CarriageReturn() {
  if (Mode_ != TMode::RollUp) return;
  Commit();
  const int top = std::max(0, Row_ - RollDepth_ + 1);
  for (int r = top; r < Row_; ++r) Shown_[r] = Shown_[r + 1];
  Shown_[Row_] = TRow{};
  if (top > 0) Shown_[top - 1] = TRow{};
  Column_ = 0;
  Changed();
}

void TCea608Decoder::StartRollUp(int depth) {
  if (Mode_ != TMode::RollUp) {
    ClearMemory(Shown_);
    ClearMemory(Hidden_);
    Changed();
    Row_ = kRows - 1;
  }
  Mode_ = TMode::RollUp;
  RollDepth_ = std::min(depth, Row_ + 1);
  for (int r = 0; r <= Row_ - RollDepth_; ++r) Shown_[r] = TRow{};
  Column_ = 0;
}

void TCea608Decoder::ClearMemory(TMemory& memory) { memory = TMemory{}; }

void TCea608Decoder::Changed() {
  if (ChangedAt_ < 0) ChangedAt_ = Now_;
}

void TCea608Decoder::EndOfRun() { Commit(); }

// The shown memory as it stands becomes the caption from when it changed.
void TCea608Decoder::Commit(bool anew) {
  if (ChangedAt_ < 0) return;
  const int32_t at = std::exchange(ChangedAt_, -1);
  TCaption now = Render();
  if (!Captions_.empty() && Captions_.back().End < 0) {
    TCaption& open = Captions_.back();
    if (!anew && open.Text == now.Text && open.TopRow == now.TopRow) return;
    open.End = at;
    if (open.End <= open.Start) Captions_.pop_back();
  }
  if (now.Text.empty()) return;
  now.Start = at;
  Captions_.push_back(std::move(now));
}

void TCea608Decoder::Finish(int32_t time) {
  Now_ = time;
  Commit();
  if (!Captions_.empty() && Captions_.back().End < 0) {
    Captions_.back().End = std::max(time, Captions_.back().Start + 1);
  }
}

// Tags change only at a visible character, so that spaces stay outside them.
TCaption TCea608Decoder::Render() const {
  TCaption caption;
  caption.TopRow = kRows + 1;
  caption.BottomRow = 0;
  caption.LeftColumn = kColumns;
  caption.RightColumn = -1;
  for (int r = 0; r < kRows; ++r) {
    const TRow& row = Shown_[r];
    std::string text, spaces;
    const TCell* open = nullptr;
    const auto close = [&] {
      if (!open) return;
      if (open->Underline) text += "</u>";
      if (open->Italic) text += "</i>";
      if (open->Color) text += "</font>";
      open = nullptr;
    };
    int first = -1, last = -1;
    for (int c = 0; c < kColumns; ++c) {
      const TCell& cell = row[c];
      if (cell.Text.empty() || cell.Text == " ") {
        if (first >= 0) spaces += ' ';
        continue;
      }
      if (first < 0) first = c;
      last = c;
      const bool same = open && open->Color == cell.Color && open->Italic == cell.Italic && open->Underline == cell.Underline;
      if (!same) {
        close();
        text += spaces;
        spaces.clear();
        if (cell.Color) text += std::string("<font color=\"") + kColorTags[cell.Color] + "\">";
        if (cell.Italic) text += "<i>";
        if (cell.Underline) text += "<u>";
        open = &cell;
      }
      text += spaces;
      spaces.clear();
      text += cell.Text;
    }
    close();
    if (first < 0) continue;
    if (!caption.Text.empty()) caption.Text += LineBreak_;
    caption.Text += text;
    caption.TopRow = std::min(caption.TopRow, r + 1);
    caption.BottomRow = r + 1;
    caption.LeftColumn = std::min(caption.LeftColumn, first);
    caption.RightColumn = std::max(caption.RightColumn, last);
  }
  return caption;
}

}  // namespace lanternix
