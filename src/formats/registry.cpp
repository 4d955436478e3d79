// The one table of formats. Its order is the window's list order and the
// order in which a file's outputs are written (Lanternix first, so that the
// SAMI title can name it).
#include "formats/registry.h"

#include "formats/ass.h"
#include "formats/jacosub.h"
#include "formats/lnx.h"
#include "formats/microdvd.h"
#include "formats/mpl2.h"
#include "formats/realtext.h"
#include "formats/s2k.h"
#include "formats/sami.h"
#include "formats/srt.h"
#include "formats/ssa_reader.h"
#include "formats/ssa_writer.h"
#include "formats/subviewer.h"
#include "formats/webvtt.h"
#include "formats/zerog.h"
#include "script/script.h"

namespace lanternix {

namespace {

// Connects file extensions, ids and the opening text of a file to the functions that read and
// write each subtitle format, and runs a chosen reader. The lookups scan one constant table from
// the top, so row order also settles ties between formats that share an extension or match the
// same text. A caller picks a row by id, path or content and passes it to ReadScript, which leaves
// the script normalized whether or not the reader throws. The rows only point at the extension
// arrays, so those must live as long as the table.
constexpr const char* kLNXExtensions[] = {"lnx"};
constexpr const char* kSAMIExtensions[] = {"smi", "sami"};
constexpr const char* kRealTextExtensions[] = {"rt"};
constexpr const char* kSRTExtensions[] = {"srt"};
constexpr const char* kWebVTTExtensions[] = {"vtt", "webvtt"};
constexpr const char* kJacoSubExtensions[] = {"js", "jss"};
constexpr const char* kSSAExtensions[] = {"ssa"};
constexpr const char* kASSExtensions[] = {"ass"};
constexpr const char* kZeroGExtensions[] = {"zeg"};
// MicroDVD and SubViewer share ".sub": the content decides between them.
constexpr const char* kSubExtensions[] = {"sub"};
constexpr const char* kMPL2Extensions[] = {"mpl2", "mpl"};

using enum TOutputRule;

// Trailing fields a row leaves out take TFormat's defaults, so "js", "zeg" and "s2k" have no
// signature and cannot be found by content.
const TFormat kFormats[] = {
    {"lnx", "Lanternix (*.LNX)", "Lanternix v2", kLNXExtensions, "lnx", "", LoadLNX, BuildLNXText, SplitOrAll,
     nullptr, nullptr, LooksLikeLNX},
    {"smi", "SAMI (*.SMI)", "SAMI (Microsoft)", kSAMIExtensions, "smi", "", LoadSAMI, BuildSAMIText,
     SplitOrMerged, BuildSAMIMultiClassText, nullptr, LooksLikeSAMI},
    {"rt", "RealText (*.RT)", "RealPlayer", kRealTextExtensions, "rt", "RT", LoadRealText, BuildRealTextText,
     ClassesOrAll, nullptr, nullptr, LooksLikeRealText},
    {"srt", "SubRipper (*.SRT)", "SRT", kSRTExtensions, "srt", "SRT", LoadSRT, BuildSRTText, EachClass, nullptr,
     nullptr, LooksLikeSRT},
    {"vtt", "WebVTT (*.VTT)", "WebVTT", kWebVTTExtensions, "vtt", "VTT", LoadWebVTT, BuildWebVTTText, EachClass,
     nullptr, "UTF-8", LooksLikeWebVTT},
    {"js", "JacoSub (*.JS)", "JacoSub", kJacoSubExtensions, nullptr, "JS", LoadJacoSub, nullptr, EachClass},
    {"ssa", "SubStation Alpha (*.SSA)", "SubStation Alpha", kSSAExtensions, "ssa", "SSA", LoadSSA, BuildSSAText,
     EachClass, nullptr, nullptr, LooksLikeSSA},
    {"ass", "Advanced SSA (*.ASS)", "Advanced SubStation Alpha", kASSExtensions, "ass", "ASS", LoadSSA, BuildASSText,
     EachClass, nullptr, nullptr, LooksLikeASS},
    {"zeg", "ZeroG (*.ZEG)", "ZeroG", kZeroGExtensions, nullptr, "ZEG", LoadZeroG, nullptr, EachClass},
    {"s2k", "Sasami 2000 (*.S2K)", "Sasami 2000", {}, "s2k", "", nullptr, BuildS2KText, EachClass},
    {"microdvd", "MicroDVD (*.SUB)", "MicroDVD", kSubExtensions, nullptr, "SUB", LoadMicroDVD, nullptr, EachClass,
     nullptr, nullptr, LooksLikeMicroDVD},
    {"subviewer", "SubViewer 2 (*.SUB)", "SubViewer 2", kSubExtensions, nullptr, "SUB", LoadSubViewer, nullptr,
     EachClass, nullptr, nullptr, LooksLikeSubViewer},
    {"mpl2", "MPL2 (*.MPL2)", "MPL2", kMPL2Extensions, nullptr, "MPL", LoadMPL2, nullptr, EachClass, nullptr,
     nullptr, LooksLikeMPL2},
};

// From the last "." of the file name on, without the dot; empty without one.
std::string_view ExtensionOf(std::string_view path) {
  // The directory part goes first, so that a dot in it is not taken for an extension: "a.b/film"
  // gives nothing, "x/film.en.srt" gives "srt".
  const size_t slash = path.rfind('/');
  const std::string_view name = slash == std::string_view::npos ? path : path.substr(slash + 1);
  const size_t dot = name.rfind('.');
  return dot == std::string_view::npos ? std::string_view() : name.substr(dot + 1);
}

}  // namespace

// A view of the static table: nothing is copied, and it stays valid while the program runs.
std::span<const TFormat> Formats() { return kFormats; }

// The id must match exactly, letter case included: "srt" is found, "SRT" is not.
const TFormat* FindFormat(std::string_view id) {
  for (const TFormat& format : kFormats)
    if (id == format.Id) return &format;
  return nullptr;
}

// Signatures still run, on an empty head; where none matches, row order decides, and ".sub" goes
// to MicroDVD.
const TFormat* ReaderForPath(std::string_view path) { return ReaderFor(path, {}); }

const TFormat* ReaderFor(std::string_view path, std::string_view head) {
  const std::string_view extension = ExtensionOf(path);
  if (extension.empty()) return nullptr;
  const TFormat* first = nullptr;
  for (const TFormat& format : kFormats) {
    if (!format.Read) continue;
    for (const char* readable : format.ReadExtensions) {
      if (!SameText(extension, readable)) continue;
      // A signature match wins even over an earlier row already kept in first: SubViewer text in a
      // ".sub" file passes the MicroDVD row and returns here.
      if (format.Signature && format.Signature(head)) return &format;
      if (!first) first = &format;
    }
  }
  return first;
}

// Rows are excluded by their read function, not their address: passing the "ssa" row also rules
// out "ass", since both use LoadSSA and a second try would run the same reader.
const TFormat* ReaderByContent(std::string_view head, const TFormat* except) {
  for (const TFormat& format : kFormats)
    if (format.Read && (!except || format.Read != except->Read) && format.Signature && format.Signature(head))
      return &format;
  return nullptr;
}

std::string FormatName(const TFormat& format) {
  const std::string_view name = format.DisplayName;
  // Without a " (" find gives npos, and substr then keeps the whole name.
  return std::string(name.substr(0, name.find(" (")));
}

// The row must have a reader, as Read is called unchecked; the "s2k" row has none.
void ReadScript(const TFormat& format, TScript& script, const TTextLines& lines,
                const TReadContext& context) {
  // Whatever set the document up before is not the reader's doing.
  script.FileUIDsTaken = script.ProjectDefaultsUsed = false;
  try {
    format.Read(script, lines, context);
  } catch (...) {
    // What was read stays, in order, numbered and timed, for whoever reports the error.
    script.NormalizeItems();
    // Rethrows the reader's own exception with its type intact, and skips the call below, so the
    // items are normalized once on either path.
    throw;
  }
  script.NormalizeItems();
}

}  // namespace lanternix
