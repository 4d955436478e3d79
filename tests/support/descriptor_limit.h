// Lowers, for its lifetime, how many descriptors the process may hold open:
// the tests and the batch fuzzer run a parallel batch under such a limit.
#pragma once

#include <sys/resource.h>

#include <algorithm>

namespace lanternix::test {

class TDescriptorLimit {
 public:
  explicit TDescriptorLimit(rlim_t count) {
    ::getrlimit(RLIMIT_NOFILE, &Saved_);
    rlimit lowered = Saved_;
    lowered.rlim_cur = std::min(count, Saved_.rlim_cur);
    ::setrlimit(RLIMIT_NOFILE, &lowered);
  }
  ~TDescriptorLimit() { ::setrlimit(RLIMIT_NOFILE, &Saved_); }
  TDescriptorLimit(const TDescriptorLimit&) = delete;
  TDescriptorLimit& operator=(const TDescriptorLimit&) = delete;

 private:
  rlimit Saved_{};
};

}  // namespace lanternix::test
