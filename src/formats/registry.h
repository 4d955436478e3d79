// Every format Lanternix reads or writes, in one table in the window's
// order. The driver, the command line, the window, the exerciser and the
// fuzzers all read it; adding a format is its own file pair and one row.
#pragma once

#include <span>
#include <string>
#include <string_view>

#include "formats/format.h"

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
};

std::span<const TFormat> Formats();
// The format of that id, or nullptr.
const TFormat* FindFormat(std::string_view id);
// The reader of a path's extension (any letter case), or nullptr.
const TFormat* ReaderForPath(std::string_view path);
// Runs the format's reader, then the finish step every reader shares
// (NormalizeItems), also when the reader raises; the error passes on.
void ReadScript(const TFormat& format, TScript& script, const TStringList& lines,
                const TReadContext& context);

}  // namespace lanternix
