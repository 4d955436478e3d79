#include "frontend/thread_limits.h"

#include <dirent.h>
#include <fcntl.h>
#include <pthread.h>
#include <sys/mman.h>
#include <sys/resource.h>

#include <algorithm>

namespace lanternix {

namespace {

// Descriptors the thread handing out the files keeps for itself: the input
// or output it has open at a file's turn, the directory it lists or
// flushes, the log, and the converter file iconv opens for a moment.
constexpr size_t kOwnDescriptors = 4;
// A worker holds its input while it reads it, then its outputs until they
// Open now, whoever opened them: the standard streams, a window's, the
// parent's that were not closed.
size_t OpenDescriptors(size_t limit) {
  if (DIR* listing = ::opendir("/proc/self/fd")) {
    size_t open = 0;
    while (const dirent* entry = ::readdir(listing)) open += entry->d_name[0] != '.';
    ::closedir(listing);
    return open - 1;  // the listing's own
  }
  size_t open = 0;
  for (int fd = 0; static_cast<size_t>(fd) < std::min<size_t>(limit, 1 << 16); ++fd) open += ::fcntl(fd, F_GETFD) != -1;
  return open;
}

}  // namespace

size_t WorkerDescriptors() {
  rlimit limit{};
  if (::getrlimit(RLIMIT_NOFILE, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY) return 1 << 16;
  const size_t most = limit.rlim_cur;
  const size_t kept = OpenDescriptors(most) + kOwnDescriptors + most / 8;
  return most > kept ? most - kept : 0;
}

// What a thread takes of the address space besides its stack: the heap
// its first allocation reserves, an arena of 64 MiB with the C library's
// allocator, a 32 MiB segment mapped twice over to align it with mimalloc.
constexpr uint64_t kThreadHeapBytes = uint64_t{64} << 20;
// What the files in flight and the thread handing them out take besides.
constexpr uint64_t kRunHeadroomBytes = 2 * kInFlightBytes;

uint64_t ThreadStackBytes() {
  pthread_attr_t attr;
  size_t stack = size_t{8} << 20, guard = 0;
  if (::pthread_getattr_default_np(&attr) == 0) {
    ::pthread_attr_getstacksize(&attr, &stack);
    ::pthread_attr_getguardsize(&attr, &guard);
    ::pthread_attr_destroy(&attr);
  }
  return stack + guard;
}

// Whether the process may still map that much, as ulimit -v and -d and
// the kernel's overcommit rule stand. Nothing is touched, nor kept.
bool MayMap(uint64_t bytes) {
  void* p = ::mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
  if (p == MAP_FAILED) return false;
  ::munmap(p, bytes);
  return true;
}

// How many of that many workers, each with the thread that flushes what it
// writes, the address space holds beside the files in flight.
int ThreadsInMemory(int asked) {
  const uint64_t perWorker = 2 * ThreadStackBytes() + kThreadHeapBytes;
  const auto fits = [&](int threads) { return MayMap(kRunHeadroomBytes + static_cast<uint64_t>(threads) * perWorker); };
  if (fits(asked)) return asked;
  int low = 0, high = asked;  // fits(low) or low is 0; !fits(high)
  while (high - low > 1) {
    const int middle = low + (high - low) / 2;
    (fits(middle) ? low : high) = middle;
  }
  return low;
}

// The descriptors the workers may hold: one for each input being read, and
// those of the outputs written ahead until they are on disk. A file takes
// those of all its outputs at once, so that files holding some each cannot
int ThreadsThatFit(int asked, size_t descriptors, std::string& why) {
  int threads = asked;
  if (const size_t held = descriptors / kDescriptorsPerWorker; held < static_cast<size_t>(threads)) {
    threads = static_cast<int>(held);
    rlimit limit{};
    ::getrlimit(RLIMIT_NOFILE, &limit);
    why = "the process may open only " + std::to_string(limit.rlim_cur) + " files at once";
  }
  if (const int inMemory = ThreadsInMemory(threads); inMemory < threads) {
    threads = inMemory;
    why = "the memory the process may take holds no more";
  }
  return std::max(threads, 1);
}


}  // namespace lanternix
