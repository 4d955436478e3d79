// Reads generated SubStation Alpha files of 1,000, 10,000 and 100,000 events
// (from the file's bytes, lines split as the driver does) and writes each as
// SSA and as SubRip. Every step must stay linear: ten times the events may
// cost at most twelve times the time. Exits 1 when a step grows faster.
//
//   ssa_read_write [output-dir]     (default: the system's temp dir)
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>

#include "formats/registry.h"
#include "frontend/file_io.h"
#include "script/script.h"

using namespace lanternix;

namespace {

constexpr int kSizes[] = {1000, 10000, 100000};
constexpr double kMaxGrowth = 12.0;
constexpr int kRuns = 3;

// Events 1.5 s apart lasting 2 s, so neighbours overlap; a few styles and
// speakers, override codes, line breaks, commas in texts, some comments.
std::string SsaFile(int events) {
  std::string text =
      "[Script Info]\r\nScriptType: v4.00\r\n\r\n[V4 Styles]\r\n"
      "Format: Name, Fontname, Fontsize, PrimaryColour, SecondaryColour, TertiaryColour, BackColour, Bold, "
      "Italic, BorderStyle, Outline, Shadow, Alignment, MarginL, MarginR, MarginV, AlphaLevel, Encoding\r\n"
      "Style: Default,Arial,20,16777215,65535,65535,0,0,0,1,2,1,2,10,10,15,0,204\r\n"
      "Style: Sign,Arial,16,65535,65535,65535,0,-1,0,1,1,0,6,10,10,15,0,204\r\n"
      "Style: Song,Times,18,255,0,0,0,0,1,1,1,0,10,10,10,15,0,204\r\n\r\n[Events]\r\n"
      "Format: Marked, Start, End, Style, Name, MarginL, MarginR, MarginV, Effect, Text\r\n";
  const char* const styles[] = {"Default", "Sign", "Song"};
  for (int i = 0; i < events; ++i) {
    const int32_t start = i * 1500;
    text += i % 50 == 49 ? "Comment: Marked=0," : "Dialogue: Marked=0,";
    text += TimeValueToStr(start, 4, '.') + "," + TimeValueToStr(start + 2000, 4, '.') + ",";
    text += std::string(styles[i % 3]) + ",Speaker" + std::to_string(i % 20) + ",0000,0000,0000,,";
    text += "{\\i1}Line " + std::to_string(i) + "{\\i0}, and more\\Nits {\\b1}second{\\b0} half\r\n";
  }
  return text;
}

struct TTimes {
  double Read = 1e9, WriteSSA = 1e9, WriteSRT = 1e9;
  double Total() const { return Read + WriteSSA + WriteSRT; }
};

double Since(std::chrono::steady_clock::time_point t0) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

// Best of kRuns, each into a fresh document.
TTimes Measure(const std::string& input, const std::string& dir) {
  TTimes best;
  for (int run = 0; run < kRuns; ++run) {
    TScript script;
    auto t = std::chrono::steady_clock::now();
    ReadScript(*FindFormat("ssa"), script, SplitLines(ReadFileBytes(input)), {"SSA0", 0});
    best.Read = std::min(best.Read, Since(t));
    t = std::chrono::steady_clock::now();
    WriteFileAtomically(dir + "/bench.ssa", FindFormat("ssa")->Build(script, {}, 1));
    best.WriteSSA = std::min(best.WriteSSA, Since(t));
    t = std::chrono::steady_clock::now();
    WriteFileAtomically(dir + "/bench.srt", FindFormat("srt")->Build(script, {}, 1));
    best.WriteSRT = std::min(best.WriteSRT, Since(t));
  }
  return best;
}

}  // namespace

int main(int argc, char** argv) {
  const std::string dir = argc > 1 ? argv[1] : std::filesystem::temp_directory_path().string();
  const std::string input = dir + "/bench_in.ssa";
  bool linear = true;
  double previous = 0;
  for (int events : kSizes) {
    WriteFileAtomically(input, SsaFile(events));
    const auto bytes = std::filesystem::file_size(input);
    const TTimes t = Measure(input, dir);
    std::printf("%7d events (%9ju bytes)  read %7.4f s  write SSA %7.4f s  write SubRip %7.4f s  total %7.4f s",
                events, static_cast<uintmax_t>(bytes), t.Read, t.WriteSSA, t.WriteSRT, t.Total());
    if (previous > 0) {
      const double growth = t.Total() / previous;
      std::printf("  x%.2f", growth);
      if (growth > kMaxGrowth) linear = false;
    }
    std::printf("\n");
    previous = t.Total();
  }
  for (const char* name : {"/bench_in.ssa", "/bench.ssa", "/bench.srt"}) std::filesystem::remove(dir + name);
  if (linear) return 0;
  std::printf("a step grows faster than %.0fx per tenfold events\n", kMaxGrowth);
  return 1;
}
