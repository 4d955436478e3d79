// Writes a SubRip file of N entries shaped like real ones: one or two text
// lines, a few tags, and every fourth entry overlapping the next two, so
// that the timeline has segments of one, two and three texts.
//
//   srt_generate N out.srt
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>

#include "frontend/file_io.h"
#include "script/time_value.h"

using namespace lanternix;

namespace {

const char* const kWords[] = {"the", "harbour", "light", "was", "out", "again", "we", "rowed", "past",
                              "midnight", "nobody", "spoke", "of", "it", "after", "that", "storm"};

std::string Words(std::mt19937& rng, int count) {
  std::string s;
  for (int i = 0; i < count; ++i) {
    if (i) s += ' ';
    s += kWords[rng() % (sizeof kWords / sizeof *kWords)];
  }
  return s;
}

std::string Entry(std::mt19937& rng, int number, int32_t start) {
  // Most entries last two to four seconds; one in four reaches into the next two.
  const int32_t length = number % 4 == 0 ? 4500 + static_cast<int32_t>(rng() % 500)
                                         : 1500 + static_cast<int32_t>(rng() % 300);
  std::string text = Words(rng, 4 + static_cast<int>(rng() % 3));
  if (rng() % 5 == 0) text = "<i>" + text + "</i>";
  if (rng() % 2 == 0) text += "\r\n- " + Words(rng, 2 + static_cast<int>(rng() % 3));
  return std::to_string(number) + "\r\n" + ClockText(start, kCommaClock) + " --> " +
         ClockText(start + length, kCommaClock) + "\r\n" + text + "\r\n\r\n";
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: srt_generate N out.srt\n");
    return 2;
  }
  const int entries = std::atoi(argv[1]);
  std::mt19937 rng(12345);
  std::string out;
  int32_t start = 1000;
  for (int n = 1; n <= entries; ++n) {
    out += Entry(rng, n, start);
    start += 2000;
  }
  WriteFileAtomically(argv[2], out);
  return 0;
}
