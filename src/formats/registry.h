// Every format Lanternix reads or writes, in one table in the window's
// order. The driver, the command line, the window, the exerciser and the
// fuzzers all read it; adding a format is its own file pair and one row.
#pragma once

#include <span>
#include <string>
#include <string_view>

#include "formats/format.h"
#include "formats/signature.h"

namespace lanternix {

// How a document with several classes is split into files.
enum class TOutputRule {
  EachClass,     // one file per class (none without a class): SubRip, SSA, Sasami 2000
  SplitOrAll,    // one per class when splitting and several, else one for all: Lanternix
  SplitOrMerged, // as SplitOrAll, but several classes unsplit go through BuildAllClasses
                 // and a single class is built as class 1: SAMI
  ClassesOrAll,  // one per class when several, else one for all, whatever splitting says: RealText
};

struct TFormat {
  const char* Id;             // the command line's name: "srt"
  const char* DisplayName;    // the window's list entry: "SubRipper (*.SRT)"
  const char* DialogName;     // the open dialog's filter name: "SRT"
  std::span<const char* const> ReadExtensions;  // lower-case, no dot; empty: not read
  const char* WriteExtension; // lower-case, no dot; nullptr: not written
  const char* ClassPrefix;    // one-class readers name the class prefix + file number
  TReadFunction Read;         // nullptr: not read
  TBuildFunction Build;       // nullptr: not written
  TOutputRule Output;
  TBuildFunction BuildAllClasses = nullptr;
  // The one encoding the format allows, whatever the run asks for (WebVTT
  // is UTF-8 by definition); nullptr: the run's output encoding.
  const char* Encoding = nullptr;
  TSignatureFunction Signature = nullptr;  // nullptr: not told by its content
};

std::span<const TFormat> Formats();
// The format of that id, or nullptr.
const TFormat* FindFormat(std::string_view id);
// The reader of a path's extension (any letter case), or nullptr.
const TFormat* ReaderForPath(std::string_view path);
// The reader for a file of that path whose text begins with head: among
// the readers of its extension (any letter case) the first whose signature
// head matches, else the first of them; nullptr when none reads the extension.
const TFormat* ReaderFor(std::string_view path, std::string_view head);
// The first reader whose signature head matches, passing over except's
// reader (two rows may share one: SubStation Alpha of both versions); or nullptr.
const TFormat* ReaderByContent(std::string_view head, const TFormat* except = nullptr);
// The format's name for messages: its list entry without the extensions ("SubRipper").
std::string FormatName(const TFormat& format);
// Runs the format's reader, then the finish step every reader shares
// (NormalizeItems), also when the reader raises; the error passes on.
void ReadScript(const TFormat& format, TScript& script, const TTextLines& lines,
                const TReadContext& context);

}  // namespace lanternix
