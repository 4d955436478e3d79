// The one table of formats: each format's file defines its row, this one
// lists them.
#include "formats/registry.h"

#include <algorithm>
#include <cctype>
#include <vector>

#include "formats/ass.h"
#include "formats/ebu_stl.h"
#include "formats/jacosub.h"
#include "formats/lrc.h"
#include "formats/lnx.h"
#include "formats/microdvd.h"
#include "formats/mpl2.h"
#include "formats/realtext.h"
#include "formats/s2k.h"
#include "formats/sami.h"
#include "formats/scc.h"
#include "formats/sbv.h"
#include "formats/srt.h"
#include "formats/ssa_reader.h"
#include "formats/ssa_writer.h"
#include "formats/ttml.h"
#include "formats/txt.h"
#include "formats/subviewer.h"
#include "formats/webvtt.h"
#include "formats/zerog.h"
#include "script/script.h"

namespace lanternix {

namespace {

int ProbeScore(const TFormat& format, const TFileHead& head) {
  if (!format.Probe) return 0;
  return format.Probe(format.Payload == TPayload::Bytes ? head.Bytes : head.Text);
}

// What the reader runs into the document, then the finish step.
template <class TRun>
void RunReader(TScript& script, TRun run) {
  // Whatever set the document up before is not the reader's doing.
  script.FileUIDsTaken = script.ProjectDefaultsUsed = false;
  try {
    run();
  } catch (...) {
    // What was read stays, in order, numbered and timed, for whoever reports the error.
    script.NormalizeItems();
    throw;
  }
  script.NormalizeItems();
}

// From the last "." of the file name on, without the dot; empty without one.
std::string_view ExtensionOf(std::string_view path) {
  // The directory part goes first, so that a dot in it is not taken for an extension: "a.b/film"
  // gives nothing, "x/film.en.srt" gives "srt".
  const size_t slash = path.rfind('/');
  const std::string_view name = slash == std::string_view::npos ? path : path.substr(slash + 1);
  const size_t dot = name.rfind('.');
  return dot == std::string_view::npos ? std::string_view() : name.substr(dot + 1);
}

// Levenshtein: each letter put in, left out or changed is one edit.
size_t EditDistance(std::string_view a, std::string_view b) {
  std::vector<size_t> row(b.size() + 1);
  for (size_t j = 0; j <= b.size(); ++j) row[j] = j;
  for (size_t i = 1; i <= a.size(); ++i) {
    size_t diagonal = row[0];
    row[0] = i;
    for (size_t j = 1; j <= b.size(); ++j) {
      const size_t above = row[j];
      row[j] = std::min({row[j] + 1, row[j - 1] + 1, diagonal + (a[i - 1] == b[j - 1] ? 0 : 1)});
      diagonal = above;
    }
  }
  return row[b.size()];
}

}  // namespace

// The window's list order, and the order in which a file's outputs are
// written: Lanternix first, so that the SAMI title can name it. Made on
// first use, after every row is.
std::span<const TFormat> Formats() {
  static const TFormat kFormats[] = {kLNXFormat,     kSAMIFormat,  kRealTextFormat, kSRTFormat,
                                     kWebVTTFormat,  kJacoSubFormat, kSSAFormat,    kASSFormat,
                                     kZeroGFormat,   kS2KFormat,   kMicroDVDFormat, kSubViewerFormat,
                                     kMPL2Format,    kSCCFormat,
                                     kEBUSTLFormat,  kTTMLFormat,    kSBVFormat,
                                     kLRCFormat,     kTxtFormat};
  return kFormats;
}

const TFormat* FindFormat(std::string_view id) {
  for (const TFormat& format : Formats())
    if (id == format.Id) return &format;
  return nullptr;
}

const TFormat* FormatNamed(std::string_view name) {
  for (const TFormat& format : Formats()) {
    if (SameText(name, format.Id)) return &format;
    for (const char* alias : format.Aliases)
      if (SameText(name, alias)) return &format;
  }
  return nullptr;
}

std::string NearestFormatName(std::string_view name, bool (*keep)(const TFormat&)) {
  std::string lower(name);
  for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  const size_t most = lower.size() <= 3 ? 1 : 2;
  std::string nearest;
  size_t nearestDistance = most + 1;
  for (const TFormat& format : Formats()) {
    if (!keep(format)) continue;
    std::vector<const char*> names{format.Id};
    names.insert(names.end(), format.Aliases.begin(), format.Aliases.end());
    for (const char* candidate : names) {
      const std::string_view known = candidate;
      // "web" for webvtt: a prefix is nearer than any typo.
      const size_t distance = !lower.empty() && known.starts_with(lower) ? 0 : EditDistance(lower, known);
      if (distance < nearestDistance) {
        nearest = known;
        nearestDistance = distance;
      }
    }
  }
  return nearest;
}

const TFormat* ReaderForPath(std::string_view path) { return ReaderFor(path, TFileHead{}); }

const TFormat* ReaderFor(std::string_view path, std::string_view head) { return ReaderFor(path, TFileHead{head, head}); }

const TFormat* ReaderByContent(std::string_view head, const TFormat* except) {
  return ReaderByContent(TFileHead{head, head}, except);
}

const TFormat* ReaderFor(std::string_view path, const TFileHead& head) {
  const std::string_view extension = ExtensionOf(path);
  if (extension.empty()) return nullptr;
  const TFormat* best = nullptr;
  int bestScore = -1;
  for (const TFormat& format : Formats()) {
    if (!format.Reads()) continue;
    for (const char* readable : format.ReadExtensions) {
      if (!SameText(extension, readable)) continue;
      // The first reader of the extension takes a file no probe knows.
      if (const int score = ProbeScore(format, head); score > bestScore) {
        best = &format;
        bestScore = score;
      }
    }
  }
  return best;
}

const TFormat* ReaderByContent(const TFileHead& head, const TFormat* except, std::span<const TFormat> formats) {
  const TFormat* best = nullptr;
  int bestScore = 0;
  for (const TFormat& format : formats) {
    if (!format.Reads()) continue;
    if (const int score = ProbeScore(format, head); score > bestScore) {
      best = &format;
      bestScore = score;
    }
  }
  // The content names one format: where its reader found nothing, a reader
  // less sure of the text would only make up subtitles from it.
  const bool sameReader = best && except && best->Read == except->Read && best->ReadBytes == except->ReadBytes;
  return sameReader ? nullptr : best;
}

std::string FormatName(const TFormat& format) {
  const std::string_view name = format.DisplayName;
  // Without a " (" find gives npos, and substr then keeps the whole name.
  return std::string(name.substr(0, name.find(" (")));
}

void ReadScript(const TFormat& format, TScript& script, const TTextLines& lines,
                const TReadContext& context) {
  RunReader(script, [&] { format.Read(script, lines, context); });
}

void ReadScriptBytes(const TFormat& format, TScript& script, std::string_view bytes, const TReadContext& context) {
  RunReader(script, [&] { format.ReadBytes(script, bytes, context); });
}

}  // namespace lanternix
