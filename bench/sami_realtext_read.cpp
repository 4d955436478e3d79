// Reads generated SAMI and RealText files of 1,000, 10,000 and 100,000
// entries and writes each as SubRip. Reading walks the whole file's text
// tag by tag, so it must stay linear: ten times the entries may cost at
// most twelve times the time. Exits 1 when a step grows faster than that.
//
//   sami_realtext_read [output-dir]     (default: the system's temp dir)
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>

#include "formats/registry.h"
#include "frontend/file_io.h"
#include "script/script.h"

using namespace lanternix;

namespace {

constexpr int kSizes[] = {1000, 10000, 100000};
constexpr double kMaxGrowth = 12.0;
constexpr int kRuns = 5;

// Two languages per SYNC, every other SYNC a cleared screen, as real files go.
TStringList SamiLines(int entries) {
  TStringList lines = {"<SAMI>", "<HEAD><STYLE TYPE=\"text/css\"><!--",
                       ".ENCC { Name:English; }", ".FRCC { Name:French; }", "--></STYLE></HEAD>",
                       "<BODY>"};
  for (int i = 0; i < entries; ++i) {
    const std::string start = std::to_string(i * 2000);
    if (i % 2) {
      lines.push_back("<SYNC Start=" + start + "><P Class=ENCC>&nbsp;<P Class=FRCC>&nbsp;");
      continue;
    }
    lines.push_back("<SYNC Start=" + start + "><P Class=ENCC>Line number " + start +
                    "<br>and its <i>second</i> half");
    lines.push_back("<P Class=FRCC>Ligne " + start);
  }
  lines.push_back("</BODY></SAMI>");
  return lines;
}

TStringList RealTextLines(int entries) {
  TStringList lines = {"<window type=\"generic\" duration=\"99:00:00.00\">", "<center>"};
  for (int i = 0; i < entries; ++i) {
    const int32_t start = i * 2000;
    lines.push_back("<time begin=\"" + ClockText(start, kPointClock) + "\" end=\"" +
                    ClockText(start + 1500, kPointClock) + "\"><clear/>Line <b>" + std::to_string(i) +
                    "</b><br>second half");
  }
  lines.push_back("</center>");
  lines.push_back("</window>");
  return lines;
}

struct TTimes {
  double Read = 1e9;
  double Write = 1e9;
  double Total() const { return Read + Write; }
};

// Best of kRuns: read into a fresh document, write SubRip for class 1.
TTimes Seconds(const std::function<void(TScript&)>& read, const std::string& srtPath) {
  using Clock = std::chrono::steady_clock;
  TTimes best;
  for (int run = 0; run < kRuns; ++run) {
    TScript script;
    const auto t0 = Clock::now();
    read(script);
    const auto t1 = Clock::now();
    WriteFileAtomically(srtPath, FindFormat("srt")->Build(script, {}, 1));
    const auto t2 = Clock::now();
    best.Read = std::min(best.Read, std::chrono::duration<double>(t1 - t0).count());
    best.Write = std::min(best.Write, std::chrono::duration<double>(t2 - t1).count());
  }
  return best;
}

bool Measure(const char* format, const std::function<TStringList(int)>& make,
             const std::function<void(TScript&, const TStringList&)>& read, const std::string& dir) {
  bool linear = true;
  double previous = 0;
  for (int entries : kSizes) {
    const TStringList lines = make(entries);
    const TTimes t = Seconds([&](TScript& script) { read(script, lines); }, dir + "/bench.srt");
    std::printf("%-9s %7d entries  read %8.4f s  write SubRip %8.4f s  total %8.4f s", format,
                entries, t.Read, t.Write, t.Total());
    if (previous > 0) {
      const double growth = t.Total() / previous;
      std::printf("  x%.2f", growth);
      if (growth > kMaxGrowth) linear = false;
    }
    std::printf("\n");
    previous = t.Total();
  }
  return linear;
}

}  // namespace

int main(int argc, char** argv) {
  const std::string dir = argc > 1 ? argv[1] : std::filesystem::temp_directory_path().string();
  const bool sami = Measure("SAMI", SamiLines,
                            [](TScript& s, const TStringList& l) { ReadScript(*FindFormat("smi"), s, l, {}); }, dir);
  const bool rt = Measure("RealText", RealTextLines,
                          [](TScript& s, const TStringList& l) { ReadScript(*FindFormat("rt"), s, l, {"RT0", 0}); }, dir);
  std::filesystem::remove(dir + "/bench.srt");
  if (sami && rt) return 0;
  std::printf("reading grows faster than %.0fx per tenfold entries\n", kMaxGrowth);
  return 1;
}
