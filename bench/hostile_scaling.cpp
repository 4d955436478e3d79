// Hostile inputs, each family generated at n and at 10n and read and written
// through the registry as the driver does. Ten times the work (input plus
// output bytes) may cost at most twelve times the time, or a quadratic path
// has come back (column "lines": how a plain pass over the same bytes grows
// here; beyond 10x that slack is allowed). The peak memory of the 10n run is
// shown as a multiple of its input and output bytes, against a target of 20. A new hostile shape gets its own row in kFamilies. Exits 1
// when a family's time grows faster than linear.
//
//   hostile_scaling [family-name ...]        (default: every family)
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "formats/registry.h"
#include "script/script.h"

using namespace lanternix;

namespace {

constexpr double kMaxGrowth = 12.0;
constexpr double kMaxMemory = 20.0;
// Each size runs at least kRuns times and until kMinSeconds have gone by;
// the best time counts: other work on the machine only ever adds time.
constexpr int kRuns = 5;
constexpr double kMinSeconds = 0.5;
constexpr int kAttempts = 3;

struct TFamily {
  const char* Name;
  const char* Shape;   // what the input is, for the table
  const char* Reader;  // format ids: the input's, and the output's (nullptr: reading only)
  const char* Writer;
  int BaseCount;       // n
  std::function<std::string(int count)> Make;
};

std::string Repeat(const std::string& unit, int count) {
  std::string text;
  text.reserve(unit.size() * static_cast<size_t>(count));
  for (int i = 0; i < count; ++i) text += unit;
  return text;
}

// Entries 10 ms apart (segments of 5 ms or less are not written) that all
// last until after the last one has started.
std::string OverlappingSrt(int count, const std::string& text) {
  std::string file;
  for (int i = 0; i < count; ++i)
    file += std::to_string(i + 1) + "\r\n" + ClockText(i * 10, kCommaClock) + " --> " +
            ClockText(count * 10 + 1000, kCommaClock) + "\r\n" + text + "\r\n\r\n";
  return file;
}

std::string SsaEvents(int count, const std::function<std::string(int)>& event) {
  std::string file = "[Script Info]\r\nScriptType: v4.00\r\n\r\n[Events]\r\n"
                     "Format: Marked, Start, End, Style, Name, MarginL, MarginR, MarginV, Effect, Text\r\n";
  for (int i = 0; i < count; ++i) file += event(i);
  return file;
}

// "01:41.000": minutes and seconds, for the SubStation reader's general time path; the times stay under an hour.
constexpr TClockForm kMinuteClock{.HourDigits = 0};

std::string SsaEvent(int32_t start, int32_t end, const std::string& text) {
  return "Dialogue: Marked=0," + ClockText(start, kMinuteClock) + "," + ClockText(end, kMinuteClock) +
         ",Default,,0000,0000,0000,," + text + "\r\n";
}

std::string Lnx(const std::string& body) { return "[LNX]\r\nVersion=2\r\n" + body + "[#END OF LNX FILE]\r\n"; }

const TFamily kFamilies[] = {
    {"srt-overlap-cleans-to-nothing", "SubRip entries all overlapping, each text <b>", "srt", "srt", 20000,
     [](int n) { return OverlappingSrt(n, "<b>"); }},
    {"ssa-overlap-an8-only", "SSA events all overlapping, each text {\\an8}", "ssa", "srt", 10000,
     [](int n) { return SsaEvents(n, [n](int i) { return SsaEvent(i * 10, n * 10 + 1000, "{\\an8}"); }); }},
    {"ssa-face-brace", "one SSA event of {\\fn{} repeated", "ssa", "srt", 40000,
     [](int n) { return SsaEvents(1, [n](int) { return SsaEvent(0, 1000, Repeat("{\\fn{}", n)); }); }},
    {"lnx-blocks-without-uid", "[#SUB] blocks that carry no UID", "lnx", "lnx", 20000,
     [](int n) { return Lnx(Repeat("[#SUB]\r\nText=x\r\n", n)); }},
    {"lnx-keys-after-long-text", "Rev=1 lines after a Text of 8 bytes a line", "lnx", nullptr, 20000,
     [](int n) { return Lnx("[#SUB]\r\nText=" + std::string(static_cast<size_t>(n) * 8, 'x') + "\r\n" +
                            Repeat("Rev=1\r\n", n)); }},
    {"sami-paragraphs-in-one-sync", "<P> after <P> in one SYNC", "smi", "smi", 30000,
     [](int n) { return "<SAMI><BODY><SYNC Start=0>" + Repeat("<P Class=ENCC>x\r\n", n) + "</BODY></SAMI>"; }},
    {"sami-all-overlapping", "SubRip entries all overlapping, written as SAMI", "srt", "smi", 250,
     [](int n) { return OverlappingSrt(n, "x"); }},
    {"jacosub-one-char-lines", "JacoSub lines of one character", "js", "srt", 50000,
     [](int n) { return Repeat("x\n", n); }},
    {"zerog-one-char-lines", "ZeroG lines of one character", "zeg", "srt", 50000,
     [](int n) { return Repeat("E\n", n); }},
};

struct TMeasure {
  double Seconds = 1e9;
  double SplitSeconds = 1e9;  // the lines alone: a linear pass over the same bytes
  size_t InputBytes = 0;
  size_t OutputBytes = 0;
  long PeakKB = 0;
};

// A builder's class number as the driver picks it for a one-class document.
int32_t ClassNoFor(const TFormat& format) {
  return format.Output == TOutputRule::SplitOrAll || format.Output == TOutputRule::ClassesOrAll ? -1 : 1;
}

TMeasure RunOnce(const TFamily& family, int count) {
  TMeasure m;
  const std::string input = family.Make(count);
  m.InputBytes = input.size();
  const TFormat& reader = *FindFormat(family.Reader);
  double spent = 0;
  for (int run = 0; run < kRuns || spent < kMinSeconds; ++run) {
    const auto t0 = std::chrono::steady_clock::now();
    TScript script;
    const TTextLines lines = TTextLines::Split(input);
    m.SplitSeconds = std::min(m.SplitSeconds, std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count());
    ReadScript(reader, script, lines, {std::string(reader.ClassPrefix) + "0", 0});
    if (family.Writer) {
      const TFormat& writer = *FindFormat(family.Writer);
      m.OutputBytes = writer.Build(script, TWriteOptions{}, ClassNoFor(writer)).size();
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    m.Seconds = std::min(m.Seconds, seconds);
    spent += seconds;
  }
  return m;
}

// In a child of its own, so that the peak memory is this family's alone.
TMeasure Measure(const TFamily& family, int count) {
  int pipeFds[2];
  if (::pipe(pipeFds) != 0) return {};
  const pid_t child = ::fork();
  if (child == 0) {
    const TMeasure m = count > 0 ? RunOnce(family, count) : TMeasure{};
    [[maybe_unused]] const ssize_t n = ::write(pipeFds[1], &m, sizeof m);
    ::_exit(0);
  }
  ::close(pipeFds[1]);
  TMeasure m;
  if (::read(pipeFds[0], &m, sizeof m) != static_cast<ssize_t>(sizeof m)) m = {};
  ::close(pipeFds[0]);
  rusage usage{};
  int status = 0;
  ::wait4(child, &status, 0, &usage);
  m.PeakKB = usage.ru_maxrss;
  return m;
}

bool Wanted(const TFamily& family, const std::vector<std::string>& names) {
  return names.empty() || std::find(names.begin(), names.end(), family.Name) != names.end();
}

}  // namespace

int main(int argc, char** argv) {
  // The program backs its heap with huge pages; this does too, through the
  // C library's tunable, or a large input's page faults would be measured.
  if (std::getenv("GLIBC_TUNABLES") == nullptr) {
    setenv("GLIBC_TUNABLES", "glibc.malloc.hugetlb=1", 1);
    execv("/proc/self/exe", argv);
  }
  const std::vector<std::string> names(argv + 1, argv + argc);
  const long baselineKB = Measure(kFamilies[0], 0).PeakKB;  // a child that does nothing
  bool linear = true;
  int overMemory = 0;
  std::printf("%-30s %9s %9s %8s %8s %7s %7s %7s  %s\n", "family", "10n in", "10n out", "n s", "10n s", "growth",
              "lines", "mem/io", "input");
  for (const TFamily& family : kFamilies) {
    if (!Wanted(family, names)) continue;
    TMeasure small, large;
    double growth = 0, lines = 0, allowed = 0;
    // A busy machine slows single runs; a quadratic path misses every time.
    for (int attempt = 0; attempt < kAttempts && (attempt == 0 || growth > allowed); ++attempt) {
      const TMeasure s1 = Measure(family, family.BaseCount), s10 = Measure(family, family.BaseCount * 10);
      // Time growth for tenfold work: the output may grow faster than the input.
      const double work = static_cast<double>(s10.InputBytes + s10.OutputBytes) /
                          static_cast<double>(std::max<size_t>(s1.InputBytes + s1.OutputBytes, 1));
      const double g = s10.Seconds / std::max(s1.Seconds, 1e-6) * 10.0 / work;
      // A linear pass over the same bytes grows by more than ten here once the
      // large input no longer fits the caches: that slack is the machine's.
      const double l = s10.SplitSeconds / std::max(s1.SplitSeconds, 1e-6);
      if (attempt > 0 && g - kMaxGrowth * std::max(1.0, l / 10.0) >= growth - allowed) continue;
      small = s1, large = s10, growth = g, lines = l, allowed = kMaxGrowth * std::max(1.0, l / 10.0);
    }
    // An output built in memory needs its own room, and a copy or two while it is finished.
    const double memory = static_cast<double>(large.PeakKB - baselineKB) * 1024 /
                          static_cast<double>(std::max<size_t>(large.InputBytes + large.OutputBytes, 1));
    linear = linear && growth <= allowed;
    overMemory += memory > kMaxMemory;
    std::printf("%-30s %9zu %9zu %8.4f %8.4f %6.2fx %6.2fx %6.1fx  %s%s%s\n", family.Name, large.InputBytes,
                large.OutputBytes, small.Seconds, large.Seconds, growth, lines, memory, family.Shape,
                growth > allowed ? "  << time grows faster than the work" : "",
                memory > kMaxMemory ? "  << memory over target" : "");
  }
  if (overMemory > 0)
    std::printf("%d families hold more than %.0fx their bytes (items cost more than the lines they come from)\n",
                overMemory, kMaxMemory);
  if (linear) return 0;
  std::printf("a family's time grows faster than %.0fx for tenfold work\n", kMaxGrowth);
  return 1;
}
