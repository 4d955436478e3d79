// Counts the heap allocations of reading files, and times it: the split into
// lines and the reader, the way the driver reads a file (bytes decoded to
// UTF-8, split, read by the reader its extension names), allocations per item
// read and the best time of five runs. Allocations are most of a reader's
// time on a long file: this shows where they come from without a profiler.
//
//   read_allocations file...     (e.g. the inputs bench/convert_bench.sh makes)
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <new>
#include <string>

#include "formats/registry.h"
#include "frontend/file_io.h"
#include "frontend/text_encoding.h"
#include "script/script.h"

namespace {

size_t gAllocations = 0;

}  // namespace

// Every allocation of the program goes through here, the library's included.
void* operator new(size_t size) {
  ++gAllocations;
  if (void* p = std::malloc(size ? size : 1)) return p;
  throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, size_t) noexcept { std::free(p); }

using namespace lanternix;

namespace {

constexpr int kRuns = 5;

struct TReadFigures {
  int32_t Items = 0;
  size_t SplitAllocations = 0, ReadAllocations = 0;
  double SplitSeconds = 1e9, ReadSeconds = 1e9;
};

double Since(std::chrono::steady_clock::time_point t0) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

TReadFigures Measure(const TFormat& format, const std::string& decoded) {
  TReadFigures figures;
  for (int run = 0; run < kRuns; ++run) {
    // With the two bytes to spare that the driver's read leaves.
    std::string text;
    text.reserve(decoded.size() + 2);
    text = decoded;
    const size_t start = gAllocations;
    auto t0 = std::chrono::steady_clock::now();
    const TTextLines lines = TTextLines::Split(std::move(text));
    figures.SplitSeconds = std::min(figures.SplitSeconds, Since(t0));
    figures.SplitAllocations = gAllocations - start;
    TScript script;
    const size_t beforeRead = gAllocations;
    t0 = std::chrono::steady_clock::now();
    ReadScript(format, script, lines, {std::string(format.ClassPrefix) + "0", 0});
    figures.ReadSeconds = std::min(figures.ReadSeconds, Since(t0));
    figures.ReadAllocations = gAllocations - beforeRead;
    figures.Items = script.Count();
  }
  return figures;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: read_allocations file...\n");
    return 2;
  }
  std::printf("%-24s %8s %11s %10s %10s %10s %10s\n", "file", "items", "split/item", "read/item", "total/item",
              "split (s)", "read (s)");
  for (int i = 1; i < argc; ++i) {
    const TFormat* format = ReaderForPath(argv[i]);
    if (!format) {
      std::fprintf(stderr, "no reader for %s\n", argv[i]);
      return 2;
    }
    const TReadFigures f = Measure(*format, DecodeText(ReadFileBytes(argv[i])).Text);
    const double items = f.Items > 0 ? f.Items : 1;
    const auto perItem = [items](size_t count) { return static_cast<double>(count) / items; };
    std::printf("%-24s %8d %11.2f %10.2f %10.2f %10.4f %10.4f\n", argv[i], f.Items, perItem(f.SplitAllocations),
                perItem(f.ReadAllocations), perItem(f.SplitAllocations + f.ReadAllocations), f.SplitSeconds,
                f.ReadSeconds);
  }
  return 0;
}
