// Reads generated SubStation Alpha files of 1,000, 10,000 and 100,000 events,
// of both versions (from the file's bytes, lines split as the driver does), and
// writes each as its own version and as SubRip. Every step must stay linear:
// ten times the events may cost at most twelve times the time; and the v4+
// file, with its longer styles and override codes, may cost at most 1.5 times
// what the v4 file of as many events does. Exits 1 when a target is missed.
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
constexpr double kMaxV4PlusCost = 1.5;
constexpr int kRuns = 3;

const char* const kStyleNames[] = {"Default", "Sign", "Song"};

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
  for (int i = 0; i < events; ++i) {
    const int32_t start = i * 1500;
    text += i % 50 == 49 ? "Comment: Marked=0," : "Dialogue: Marked=0,";
    text += ClockText(start, kSubStationClock) + "," + ClockText(start + 2000, kSubStationClock) + ",";
    text += std::string(kStyleNames[i % 3]) + ",Speaker" + std::to_string(i % 20) + ",0000,0000,0000,,";
    text += "{\\i1}Line " + std::to_string(i) + "{\\i0}, and more\\Nits {\\b1}second{\\b0} half\r\n";
  }
  return text;
}

// The same script as v4+: its 23 style fields, layers, signs placed by
// override codes and karaoke timing.
std::string AssFile(int events) {
  std::string text =
      "[Script Info]\r\nScriptType: v4.00+\r\nPlayResX: 1280\r\nPlayResY: 720\r\n\r\n[V4+ Styles]\r\n"
      "Format: Name, Fontname, Fontsize, PrimaryColour, SecondaryColour, OutlineColour, BackColour, Bold, Italic, "
      "Underline, StrikeOut, ScaleX, ScaleY, Spacing, Angle, BorderStyle, Outline, Shadow, Alignment, MarginL, "
      "MarginR, MarginV, Encoding\r\n"
      "Style: Default,Arial,48,&H00FFFFFF,&H000000FF,&H00000000,&H80000000,0,0,0,0,100,100,0,0,1,2.5,1,2,40,40,30,1\r\n"
      "Style: Sign,Arial,36,&H0000FFFF,&H000000FF,&H00101010,&H00000000,-1,0,0,0,95,100,1.5,0,3,2,0,8,20,20,60,1\r\n"
      "Style: Song,Times,40,&H000000FF,&H00FFFFFF,&H00000000,&H00000000,0,-1,0,0,100,100,0,0,1,2,2,8,10,10,15,1\r\n"
      "\r\n[Events]\r\nFormat: Layer, Start, End, Style, Name, MarginL, MarginR, MarginV, Effect, Text\r\n";
  for (int i = 0; i < events; ++i) {
    const int32_t start = i * 1500;
    text += i % 50 == 49 ? "Comment: " : "Dialogue: ";
    text += std::to_string(i % 3) + "," + ClockText(start, kSubStationClock) + "," + ClockText(start + 2000, kSubStationClock);
    text += "," + std::string(kStyleNames[i % 3]) + ",Speaker" + std::to_string(i % 20) + ",0,0,0,";
    text += i % 3 == 2 ? "fx," : ",";
    if (i % 3 == 1) text += "{\\an8\\pos(640," + std::to_string(40 + i % 100) + ")\\fad(200,200)}";
    if (i % 3 == 2) text += "{\\k20}La {\\k30}la ";
    text += "{\\i1}Line " + std::to_string(i) + "{\\i0}, and more\\Nits {\\b1}second{\\b0} half\r\n";
  }
  return text;
}

struct TTimes {
  double Read = 1e9, WriteOwn = 1e9, WriteSRT = 1e9;
  double Total() const { return Read + WriteOwn + WriteSRT; }
};

double Since(std::chrono::steady_clock::time_point t0) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

// Best of kRuns, each into a fresh document.
TTimes Measure(const char* id, const std::string& input, const std::string& dir) {
  TTimes best;
  for (int run = 0; run < kRuns; ++run) {
    TScript script;
    auto t = std::chrono::steady_clock::now();
    ReadScript(*FindFormat(id), script, TTextLines::Split(ReadFileBytes(input)), {"SSA0", 0});
    best.Read = std::min(best.Read, Since(t));
    t = std::chrono::steady_clock::now();
    WriteFileAtomically(dir + "/bench." + id, FindFormat(id)->Build(script, {}, 1));
    best.WriteOwn = std::min(best.WriteOwn, Since(t));
    t = std::chrono::steady_clock::now();
    WriteFileAtomically(dir + "/bench.srt", FindFormat("srt")->Build(script, {}, 1));
    best.WriteSRT = std::min(best.WriteSRT, Since(t));
  }
  return best;
}

struct TVersion {
  const char* Id;
  std::string (*Make)(int events);
  double Previous = 0;
  double Last = 0;
};

// One size of one version, printed; false when it grew faster than allowed.
bool Step(TVersion& version, int events, const std::string& dir) {
  const std::string input = dir + "/bench_in." + version.Id;
  WriteFileAtomically(input, version.Make(events));
  const auto bytes = std::filesystem::file_size(input);
  const TTimes t = Measure(version.Id, input, dir);
  std::printf("%s %7d events (%9ju bytes)  read %7.4f s  write %s %7.4f s  write SubRip %7.4f s  total %7.4f s",
              version.Id, events, static_cast<uintmax_t>(bytes), t.Read, version.Id, t.WriteOwn, t.WriteSRT,
              t.Total());
  bool linear = true;
  if (version.Previous > 0) {
    const double growth = t.Total() / version.Previous;
    std::printf("  x%.2f", growth);
    linear = growth <= kMaxGrowth;
  }
  std::printf("\n");
  version.Previous = version.Last = t.Total();
  std::filesystem::remove(input);
  return linear;
}

}  // namespace

int main(int argc, char** argv) {
  const std::string dir = argc > 1 ? argv[1] : std::filesystem::temp_directory_path().string();
  TVersion v4{"ssa", SsaFile};
  TVersion v4Plus{"ass", AssFile};
  bool linear = true;
  bool close = true;
  for (int events : kSizes) {
    linear = Step(v4, events, dir) && linear;
    linear = Step(v4Plus, events, dir) && linear;
    // Below ten thousand events the times are too short to compare.
    if (events >= 10000 && v4Plus.Last > kMaxV4PlusCost * v4.Last) close = false;
  }
  for (const char* name : {"/bench.ssa", "/bench.ass", "/bench.srt"}) std::filesystem::remove(dir + name);
  if (!linear) std::printf("a step grows faster than %.0fx per tenfold events\n", kMaxGrowth);
  if (!close) std::printf("v4+ costs more than %.1fx what v4 does\n", kMaxV4PlusCost);
  return linear && close ? 0 : 1;
}
