// Counts the heap allocations of reading files: the split into lines and the
// reader, each per item read, the way the driver reads a file (bytes decoded
// to UTF-8, split, read by the reader its extension names). The allocations
// of a reader are most of its time on a long file: this shows where they come
// from without a profiler.
//
//   read_allocations file...     (e.g. the inputs bench/convert_bench.sh makes)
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

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: read_allocations file...\n");
    return 2;
  }
  std::printf("%-28s %9s %12s %12s %12s\n", "file", "items", "split/item", "read/item", "total/item");
  for (int i = 1; i < argc; ++i) {
    const TFormat* format = ReaderForPath(argv[i]);
    if (!format) {
      std::fprintf(stderr, "no reader for %s\n", argv[i]);
      return 2;
    }
    TDecodedText decoded = DecodeText(ReadFileBytes(argv[i]));
    const size_t start = gAllocations;
    const TTextLines lines = TTextLines::Split(std::move(decoded.Text));
    const size_t split = gAllocations - start;
    TScript script;
    ReadScript(*format, script, lines, {std::string(format->ClassPrefix) + "0", 0});
    const size_t read = gAllocations - start - split;
    const double items = script.Count() > 0 ? script.Count() : 1;
    const auto perItem = [items](size_t count) { return static_cast<double>(count) / items; };
    std::printf("%-28s %9d %12.2f %12.2f %12.2f\n", argv[i], script.Count(), perItem(split), perItem(read),
                perItem(split + read));
  }
  return 0;
}
