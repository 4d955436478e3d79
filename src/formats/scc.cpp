// Scenarist SCC: a "Scenarist_SCC V1.0" header, then lines of a timecode
// and hex words, each word two bytes with odd parity, sent one a frame from
// the timecode on. Real files double every control code, pad with 8080 and
// mix drop-frame (";") and non-drop (":") labels.
#include "formats/scc.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <optional>

#include "formats/cea608.h"
#include "formats/line_reader.h"
#include "formats/signature.h"
#include "script/placement.h"
#include "script/quoted.h"
#include "script/text.h"

namespace lanternix {

namespace {

// Turns SCC lines into script items. The loader checks the header on the first line with text and
// hands each later one to a reader, which converts its timecode to a frame number, gives each word
// the time of its own frame and feeds the parity-checked bytes to a CEA-608 decoder. Items appear
// only when the reader is finished after the last line, as the decoder's captions are collected
// then. The timecode functions convert between labels, frame counts and milliseconds, and need the
// same drop-frame flag in both directions.
constexpr std::string_view kHeader = "Scenarist_SCC V1.0";
constexpr int64_t kFramesPer10Minutes = 17982;
constexpr int64_t kFramesPerDroppedMinute = 1798;

bool TwoDigits(std::string_view text, size_t at, int& value) {
  if (at + 2 > text.size() || !std::isdigit(static_cast<unsigned char>(text[at])) ||
      !std::isdigit(static_cast<unsigned char>(text[at + 1])))
    return false;
  value = (text[at] - '0') * 10 + (text[at + 1] - '0');
  return true;
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

std::optional<uint16_t> HexWord(std::string_view word) {
  if (word.size() != 4) return std::nullopt;
  int value = 0;
  for (char c : word) {
    const int digit = HexDigit(c);
    if (digit < 0) return std::nullopt;
    value = value * 16 + digit;
  }
  return static_cast<uint16_t>(value);
}

// Top rows read as a top caption, the middle third as a middle one; the
// columns a caption spans say left, centre or right.
int AnchorOfCaption(const TCaption& caption) {
  // The top test comes first, so a caption reaching from row 2 to row 14 counts as top.
  const int row = caption.TopRow <= 4 ? 2 : caption.BottomRow >= 12 ? 0 : 1;
  const int middle = caption.LeftColumn + caption.RightColumn + 1;  // twice the centre
  // Both sides are doubled to stay in whole numbers, so 6 means three columns off centre. With 32
  // columns, a caption over columns 8 to 19 gives 28, which is 4 away and still centred.
  const int column = std::abs(middle - TCea608Decoder::kColumns) <= 6 ? 1 : middle < TCea608Decoder::kColumns ? 0 : 2;
  return row * 3 + column + 1;
}

class TSCCReader {
 public:
  TSCCReader(TScript& script, const TReadContext& context)
      : Script_(script), Context_(context), Decoder_(context.CaptionChannel, script.LineBreakTag) {}

  // A timecode line; false when the line is not one.
  bool ReadLine(std::string_view line, int64_t lineNo) {
    const size_t split = line.find_first_of(" \t");
    int64_t frame = 0;
    bool drop = false;
    // Nothing has changed yet when this fails, so the caller can report the line and go on.
    if (!ReadSCCTimecode(line.substr(0, split), frame, drop)) return false;
    ++TimedLines_;
    std::string_view rest = split == std::string_view::npos ? std::string_view() : line.substr(split);
    int64_t k = 0;
    while (!(rest = TrimView(rest)).empty()) {
      const size_t end = rest.find_first_of(" \t");
      const std::string_view word = rest.substr(0, end);
      rest = end == std::string_view::npos ? std::string_view() : rest.substr(end);
      // The frame advances for every word, even one that is skipped below, so a bad word does not
      // shift the times of those after it. From 00:00:01;00 the first two words get 1001 and 1034
      // ms.
      const int32_t time = Clamped(SCCFrameTime(frame + k++, drop));
      // A maximum, because a later line may carry an earlier timecode.
      LastTime_ = std::max(LastTime_, time);
      if (const std::optional<uint16_t> value = HexWord(word))
        Take(static_cast<uint8_t>(*value >> 8), static_cast<uint8_t>(*value & 0xFF), time, lineNo);
      else
        Script_.LogWarning("not a hex word, skipped: \"" + QuotedInput(word) + "\"", lineNo);
    }
    // The frame after the line's last word is when what it sent has shown.
    LastTime_ = std::max(LastTime_, Clamped(SCCFrameTime(frame + k, drop)));
    Decoder_.EndOfRun();
    return true;
  }

  void Finish() {
    // Thrown before the class is added, so a file without timecodes leaves no empty class behind.
    if (TimedLines_ == 0)
      throw EConvertError("no timecode line (HH:MM:SS:FF or HH:MM:SS;FF followed by hex words) in the SCC file");
    // Must come before the captions are read; it passes on the latest time seen in the whole file.
    Decoder_.Finish(LastTime_);
    const int32_t classNo = Script_.AddClass(Context_.ClassName);
    int32_t number = 0;
    for (const TCaption& caption : Decoder_.Captions()) Add(caption, classNo, ++number);
  }

 private:
  // The ceiling is half the int32_t range, so two clamped times can be added without overflow.
  static int32_t Clamped(int64_t ms) { return static_cast<int32_t>(std::clamp<int64_t>(ms, 0, INT32_MAX / 2)); }

  // A byte that fails its parity is left out; a control code with one is
  // left out whole, as a command half heard cannot be obeyed.
  void Take(uint8_t first, uint8_t second, int32_t time, int64_t lineNo) {
    const bool firstOk = HasOddParity(first), secondOk = HasOddParity(second);
    if (!(firstOk && secondOk) && !ParityWarned_) {
      Script_.LogWarning("a byte with wrong parity, left out (and any others in the file)", lineNo);
      ParityWarned_ = true;
    }
    // The top bit is the parity bit and is stripped: C8 becomes 48, "H". A failed byte becomes 0,
    // the same as the padding byte 80.
    first = firstOk ? static_cast<uint8_t>(first & 0x7F) : 0;
    second = secondOk ? static_cast<uint8_t>(second & 0x7F) : 0;
    // Text survives a bad second byte, its first one going on alone with a 0, but a first byte of
    // 10 to 1F hex marks a control code.
    if (!secondOk && first >= 0x10 && first <= 0x1F) return;
    Decoder_.Feed(first, second, time);
  }

  void Add(const TCaption& caption, int32_t classNo, int32_t number) {
    auto item = Script_.NewItem();
    item->Status = kStatusText;
    item->Class = classNo;
    item->ElementNumber = number;
    item->LastChanged = Context_.FileDate;
    item->Time = caption.Start;
    item->Length = caption.End - caption.Start;
    item->Text = caption.Text;
    // Bottom centre items keep the format they were created with; others get a copy of the project
    // defaults to place.
    if (const int anchor = AnchorOfCaption(caption); anchor != kBottomCenter) {
      item->Format = Script_.ProjectDefaults();
      PlaceAt(anchor, *item->Format);
    }
    Script_.AddItem(std::move(item));
  }

  TScript& Script_;
  const TReadContext& Context_;
  TCea608Decoder Decoder_;
  int64_t TimedLines_ = 0;
  int32_t LastTime_ = 0;
  bool ParityWarned_ = false;
};

}  // namespace

bool ReadSCCTimecode(std::string_view text, int64_t& frame, bool& dropFrame) {
  int h = 0, m = 0, s = 0, f = 0;
  if (text.size() != 11 || !TwoDigits(text, 0, h) || text[2] != ':' || !TwoDigits(text, 3, m) || text[5] != ':' ||
      !TwoDigits(text, 6, s) || !TwoDigits(text, 9, f) || m > 59 || s > 59 || f > 29)
    return false;
  const char mark = text[8];
  if (mark != ':' && mark != ';' && mark != '.') return false;
  dropFrame = mark != ':';
  const int64_t minutes = int64_t{60} * h + m;
  frame = ((minutes * 60) + s) * 30 + f;
  // Drop-frame labels skip two numbers each minute except every tenth: 00:01:00;02 is 1802 - 2 =
  // frame 1800, and 00:10:00;00 is 18000 - 18 = 17982.
  if (dropFrame) frame -= 2 * (minutes - minutes / 10);
  return true;
}

int64_t SCCFrameTime(int64_t frame, bool dropFrame) {
  // Adding 15, half the divisor, rounds to the nearest millisecond: non-drop frame 2 gives 2015 /
  // 30 = 67.
  return dropFrame ? (frame * 1001 + 15) / 30 : (frame * 1000 + 15) / 30;
}

int64_t SCCFrameAt(int64_t ms, bool dropFrame) {
  const int64_t perFrame = dropFrame ? 1001 : 1000;
  // Rounds to the nearest frame, so it undoes SCCFrameTime: 67 ms gives (2010 + 500) / 1000 = 2.
  return (ms * 30 + perFrame / 2) / perFrame;
}

std::string SCCTimecode(int64_t frame, bool dropFrame) {
  if (dropFrame) {
    const int64_t tens = frame / kFramesPer10Minutes, rest = frame % kFramesPer10Minutes;
    // Puts the skipped labels back, 18 for each full ten minutes and 2 for each later minute
    // begun. The first minute of ten has 1800 frames, not 1798, hence the 2 taken off: frame 1799
    // stays 00:00:59;29, while 1800 becomes 00:01:00;02.
    frame += 18 * tens + (rest > 1 ? 2 * ((rest - 2) / kFramesPerDroppedMinute) : 0);
  }
  char text[16];
  std::snprintf(text, sizeof text, "%02d:%02d:%02d%c%02d", static_cast<int>(frame / 108000 % 100),
                static_cast<int>(frame / 1800 % 60), static_cast<int>(frame / 30 % 60), dropFrame ? ';' : ':',
                static_cast<int>(frame % 30));
  return text;
}

int ProbeSCC(std::string_view head) {
  return FirstTextLine(head).substr(0, kHeader.size()) == kHeader ? kProbeCertain : 0;
}

void LoadSCC(TScript& script, const TTextLines& lines, const TReadContext& context) {
  TTextLines::TWalk walk = lines.Walk();
  std::string_view line;
  bool headed = false;
  TSCCReader reader(script, context);
  while (walk.Next(line)) {
    const std::string_view text = TrimView(line);
    if (text.empty()) continue;
    const auto lineNo = static_cast<int64_t>(walk.Index()) + 1;
    if (!headed) {
      if (text.substr(0, kHeader.size()) != kHeader)
        throw EConvertError("not a Scenarist SCC file: it does not begin with \"" + std::string(kHeader) + "\"");
      headed = true;
      continue;
    }
    if (!reader.ReadLine(text, lineNo))
      script.LogWarning("not a timecode line, skipped: \"" + QuotedInput(text) + "\"", lineNo);
  }
  // Checked before finishing, so an empty file is not reported as one lacking timecodes.
  if (!headed) throw EConvertError("not a Scenarist SCC file: it is empty");
  reader.Finish();
}

namespace {
constexpr const char* kSCCExtensions[] = {"scc"};
}  // namespace

constexpr const char* kSCCAliases[] = {"scenarist"};
constinit const TFormat kSCCFormat = {
    .Id = "scc", .DisplayName = "Scenarist SCC (*.SCC)", .DialogName = "SCC", .ReadExtensions = kSCCExtensions,
    .ClassPrefix = "SCC", .Read = LoadSCC, .Probe = ProbeSCC, .Aliases = kSCCAliases,
    .Notes = "CEA-608 channel CC1, or --channel; a pop-on caption starts at its End Of Caption",
};

}  // namespace lanternix
