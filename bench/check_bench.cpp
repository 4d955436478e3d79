// Checking a script against a profile's rules next to reading it: the time
// of a read and of a read with the check, the best of several runs each,
// and their ratio. Target: the check within 1.5x the reading time.
//
//   build/bench/srt_generate 100000 big.srt && build/bench/check_bench big.srt [profile] [runs]
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "frontend/load.h"
#include "script/checks.h"

namespace {

using namespace lanternix;

// Seconds of the best run; findings, when given, is what the check found.
double Best(const std::string& path, const TSettings& settings, int runs, bool check, size_t* findings) {
  double best = 1e30;
  for (int run = 0; run < runs; ++run) {
    TSilentFrontEnd ui(settings);
    TScript doc;
    const auto start = std::chrono::steady_clock::now();
    if (LoadFile(doc, path, 0, settings, ui).Stopped) {
      std::fprintf(stderr, "check_bench: cannot read %s\n", path.c_str());
      std::exit(2);
    }
    if (check) {
      const size_t found = CheckScript(doc, settings.Profile).size();
      if (findings) *findings = found;
    }
    best = std::min(best, std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
  }
  return best;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: check_bench FILE [profile] [runs]\n");
    return 2;
  }
  TSettings settings;
  const std::optional<TCheckProfile> profile = BuiltInProfile(argc > 2 ? argv[2] : "netflix-en");
  if (!profile) return 2;
  settings.Profile = *profile;
  const int runs = argc > 3 ? std::atoi(argv[3]) : 5;
  size_t findings = 0;
  const double read = Best(argv[1], settings, runs, false, nullptr);
  const double checked = Best(argv[1], settings, runs, true, &findings);
  const double ratio = checked / read;
  std::printf("read %.3f s, read and check %.3f s (%zu findings, %s): ratio %.2f (target 1.50)\n", read, checked,
              findings, settings.Profile.Name.c_str(), ratio);
  return ratio <= 1.5 ? 0 : 1;
}
