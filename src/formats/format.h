// What every reader and writer is given besides the document. A reader
// fills a document from a file's decoded lines, or from its bytes as they
// came where its row says so; a writer builds the whole output, text or
// bytes as its row says, from a const document. Neither touches the file
// system.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "formats/signature.h"
#include "script/errors.h"
#include "script/frame_rate.h"
#include "script/records.h"
#include "script/text_lines.h"

namespace lanternix {

class TScript;

// Where the times of an EBU STL file count from.
struct TTimecodeStart {
  enum class TFrom : uint8_t {
    // The programme's start (the GSI's TCP), unless a subtitle starts before
    // it: files that give TCP 10:00:00:00 with subtitles from 00:01:39:00 mean
    // their time codes as they stand.
    Programme,
    Zero,   // the time codes as they stand
    Given,  // Hours, Minutes, Seconds, Frames
  } From = TFrom::Programme;
  uint8_t Hours = 0, Minutes = 0, Seconds = 0, Frames = 0;

  bool operator==(const TTimecodeStart&) const = default;
};

struct TReadContext {
  // The class a one-class reader puts its items into ("SRT0"); readers whose
  // files name their own classes (SAMI, Lanternix) ignore it.
  std::string ClassName = "CC0";
  // The file's last-write time: the items' LastChanged.
  TDateTime FileDate = 0;
  // Frames per second for readers that count video frames (MicroDVD) when
  // the file does not state its own rate.
  TFrameRate Fps = kFilmOnNTSC;
  // The CEA-608 caption channel an SCC file is read for: 1..4 (CC1..CC4).
  int CaptionChannel = 1;
  TTimecodeStart STLStart = {};
};

// Takes the finished part of a writer's output as the writer goes, so that
// a film's output need not be held in memory whole: the writer returns only
// what follows the parts it handed over.
class TOutputSink {
 public:
  virtual ~TOutputSink() = default;
  virtual void Take(std::string_view text) = 0;
};

// The settings a writer needs, as the user gave them for this run.
struct TWriteOptions {
  bool DirectMergeOrder = true;  // overlapping texts join in list order
  bool MergeSRTOverlaps = true;  // timeline formats merge overlaps into segments
  // SubRip keeps <i> <b> <u> and font colours, balanced in each entry, instead of plain text.
  bool KeepSRTTags = false;
  // The TTML profile written: IMSC 1.1 Text, EBU-TT-D, or plain TTML 1 (DFXP).
  enum class TTTMLProfile : uint8_t { IMSC, EBUTTD, DFXP } TTMLProfile = TTTMLProfile::IMSC;
  // The xml:lang of a TTML output; empty: the class's language, else "und".
  std::string TTMLLang;
  // A plain transcript's pause, in ms, that starts a paragraph; -1: a cue a line.
  int32_t TxtGapMs = -1;
  int32_t VideoWidth = 320;
  int32_t VideoHeight = 240;
  int32_t RTWindowWidth = 320;
  int32_t RTSubtitleHeight = 40;
  // The single-class SAMI <TITLE>: the name of the Lanternix file last
  // written in the batch, if any.
  std::string SAMITitle;
  // The name of the file being written (no directory).
  std::string OutputName;
  // The most bytes one output may have: writers whose output can outgrow
  // their input many times over (every item overlapping every other) stop
  // with EOutputTooLarge instead of filling the memory.
  uint64_t MaxOutputSize = uint64_t{2} << 30;
  // Where the writer may hand over the finished part of its output; nullptr:
  // the whole output is returned. Writers that cannot tell a part finished
  // before the end ignore it.
  TOutputSink* Sink = nullptr;
  // Where the timeline writers (SubRip, WebVTT, one-class SAMI) list the
  // indexes of the timed text items they show in no entry though their text
  // shows something: one of 5 ms or less, or cut by others into pieces of
  // 5 ms or less. nullptr: nobody asks.
  std::vector<int32_t>* Dropped = nullptr;
  // Where a writer says, once a file, what of the document it had to leave
  // out (a class's background colour in SubRip). nullptr: nobody asks.
  std::vector<std::string>* Notes = nullptr;

  bool operator==(const TWriteOptions&) const = default;
};

using TReadFunction = void (*)(TScript& script, const TTextLines& lines, const TReadContext& context);
using TReadBytesFunction = void (*)(TScript& script, std::string_view bytes, const TReadContext& context);
// The output text, or a byte format's bytes; empty when there is nothing to
// write (no file is made).
using TBuildFunction = std::string (*)(const TScript& script, const TWriteOptions& options, int32_t classNo);

// Reads one line of a file: an error it raises names the line, so the log
// says where reading stopped.
// The error keeps its kind.
template <class TRead>
void AtLine(int32_t lineNo, TRead read) {
  const auto at = [lineNo](const EScriptError& e) { return "Line " + std::to_string(lineNo) + ": " + e.what(); };
  try {
    read();
  } catch (const EOverflowError& e) {
    throw EOverflowError(at(e));
  } catch (const EConvertError& e) {
    throw EConvertError(at(e));
  } catch (const ETableFullError& e) {
    throw ETableFullError(at(e));
  } catch (const EScriptError& e) {
    throw EScriptError(at(e));
  }
}

// Room for a writer's whole output at once: twice the item texts (the
// timeline writers repeat the texts of overlapping items) and perItem bytes
// of markup per item. Each writer's figure is a little above what it writes
// per item: the allocator commits what is reserved, so room never used costs
// as much as room used, and more than 16 MiB takes a slower road in it.
size_t OutputEstimate(const TScript& script, size_t perItem);

// A writer's output as it grows, in out. With a sink in the options, each
// time the writer says that what it wrote is final and a part's worth has
// gathered, the part goes to the sink and out starts again; without one, out
// gets room for the whole estimate at once. estimate() is asked only then:
// it walks every item.
class TOutputParts {
 public:
  // A write per part costs nothing at this size, and the room for a part
  // (twice this) stays a small share of what a film's items take.
  static constexpr size_t kPartSize = size_t{1} << 18;

  template <class TEstimate>
  TOutputParts(std::string& out, const TWriteOptions& options, TEstimate&& estimate)
      : Out_(out), Sink_(options.Sink) {
    // With a sink: a part, and the last piece that made it one.
    out.reserve(Sink_ ? 2 * kPartSize : estimate());
  }
  // Everything in out is final.
  void Final() { FinalBefore(Out_.size()); }
  // What out holds before end is final; the rest may still change.
  void FinalBefore(size_t end) {
    if (Sink_ && end >= kPartSize) HandOver(end);
  }
  uint64_t HandedOver() const { return HandedOver_; }

 private:
  void HandOver(size_t end);

  std::string& Out_;
  TOutputSink* Sink_;
  uint64_t HandedOver_ = 0;
};

// How a document with several classes is split into files.
enum class TOutputRule {
  EachClass,     // one file per class (none without a class): SubRip, SSA, Sasami 2000
  SplitOrAll,    // one per class when splitting and several, else one for all: Lanternix
  SplitOrMerged, // as SplitOrAll, but several classes unsplit go through BuildAllClasses
                 // and a single class is built as class 1: SAMI
  ClassesOrAll,  // one per class when several, else one for all, whatever splitting says: RealText
};

// What a format's files hold as far as the driver goes: text, decoded on the
// way in and encoded on the way out, or bytes that pass both ways as they
// are (a decoder would split records at their CR LF bytes and turn their
// NULs and control codes into characters).
enum class TPayload { Text, Bytes };

// A format's row of the registry, which its own file defines (kSRTFormat in
// srt.cpp) with the fields it needs named.
struct TFormat {
  const char* Id;             // the command line's name: "srt"
  const char* DisplayName;    // the window's list entry: "SubRipper (*.SRT)"
  const char* DialogName;     // the open dialog's filter name: "SRT"
  std::span<const char* const> ReadExtensions = {};  // lower-case, no dot; empty: not read
  const char* WriteExtension = nullptr;  // lower-case, no dot; nullptr: not written
  const char* ClassPrefix = "";          // one-class readers name the class prefix + file number
  // A text format's reader is Read, a byte format's ReadBytes; its probe
  // is shown the decoded text or the bytes alike.
  TPayload Payload = TPayload::Text;
  TReadFunction Read = nullptr;          // nullptr: not read as text
  TReadBytesFunction ReadBytes = nullptr;  // nullptr: not read as bytes
  TBuildFunction Build = nullptr;        // nullptr: not written
  TOutputRule Output = TOutputRule::EachClass;
  TBuildFunction BuildAllClasses = nullptr;
  // The one encoding the format allows, whatever the run asks for (WebVTT
  // is UTF-8 by definition); nullptr: the run's output encoding. A byte
  // format's output has none.
  const char* Encoding = nullptr;
  TProbeFunction Probe = nullptr;  // nullptr: not told by its content
  // Whether the name of its output becomes the <TITLE> of the one-class
  // SAMI files written after it in the batch.
  bool TitlesSAMI = false;
  // Other names users type for it, lower-case ("subrip" for srt): --to and
  // --from take them, and the list of formats shows them.
  std::span<const char* const> Aliases = {};
  // What the list of formats says of it beyond its extensions: its quirks and the options it heeds.
  const char* Notes = "";

  bool Reads() const { return Read != nullptr || ReadBytes != nullptr; }
};

}  // namespace lanternix
