// What the process's limits leave a parallel batch: how many descriptors
// its workers may hold, how many threads its address space holds.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace lanternix {

// Input bytes of the files read ahead and not yet written: a batch of huge
// files does not hold them all in memory at once. A file larger than this
// is still read, alone.
constexpr uint64_t kInFlightBytes = uint64_t{64} << 20;

// A worker holds its input while it reads it, then its outputs until they
// are on disk: two at least.
constexpr size_t kDescriptorsPerWorker = 2;

// What the workers may hold open at once, inputs and outputs together: the
// rest of what the process may open, but for an eighth left to a window,
// which opens files of its own while the batch runs.
size_t WorkerDescriptors();

// How many of the threads asked the process's limits leave room for, at
// least one; why not all, if not.
int ThreadsThatFit(int asked, size_t descriptors, std::string& why);

}  // namespace lanternix
