/*
 * Picks a reader for a text from its opening lines alone. The lines are joined into one
 * upper-cased string, which is tried against an ordered table of marks. The first mark that shows
 * and whose format can be read decides.
 */
#include "frontend/content_guess.h"

#include <string>
#include <string_view>

#include "formats/microdvd.h"
#include "formats/mpl2.h"
#include "formats/subviewer.h"
#include "script/text.h"

namespace lanternix {

namespace {

constexpr size_t kHeadLines = 64;

struct TMark {
  const char* FormatId;
  bool (*Shows)(std::string_view head);  // head: the first lines, upper-cased
};

bool Has(std::string_view head, std::string_view part) { return head.find(part) != std::string_view::npos; }

// Most telling first: a SAMI or RealText file may quote another's marks in
// its texts, and a SubRip time line is the plainest of them.
const TMark kMarks[] = {
    {"vtt", [](std::string_view head) { return head.starts_with("WEBVTT"); }},
    {"ass", [](std::string_view head) { return Has(head, "[SCRIPT INFO]") && Has(head, "SCRIPTTYPE: V4.00+"); }},
    {"ssa", [](std::string_view head) { return Has(head, "[SCRIPT INFO]"); }},
    {"smi", [](std::string_view head) { return Has(head, "<SAMI"); }},
    {"rt", [](std::string_view head) { return Has(head, "<WINDOW"); }},
    {"lnx", [](std::string_view head) { return head.starts_with("[#") || Has(head, "\n[#SUB"); }},
    {"subviewer", [](std::string_view head) { return LooksLikeSubViewer(head); }},
    {"microdvd", [](std::string_view head) { return LooksLikeMicroDVD(head); }},
    {"mpl2", [](std::string_view head) { return LooksLikeMPL2(head); }},
    {"srt", [](std::string_view head) { return Has(head, " --> "); }},
};

}  // namespace

const TFormat* GuessReaderFromContent(const TStringList& lines) {
  std::string head;
  for (size_t i = 0; i < lines.size() && i < kHeadLines; ++i) head += lines[i] + "\n";
  // The marks are spelled in capitals, so "webvtt" after two blank lines still passes the
  // starts_with test.
  head = UpperCase(TrimLeft(head));
  for (const TMark& mark : kMarks) {
    const TFormat* format = FindFormat(mark.FormatId);
    // A format without a reader is passed over, so ASS text, which also bears the SSA mark, can
    // still fall to that entry.
    if (format && format->Read && mark.Shows(head)) return format;
  }
  return nullptr;
}

}  // namespace lanternix
