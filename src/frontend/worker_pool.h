// The threads of a parallel batch, and the descriptors its workers share.
#pragma once

#include <algorithm>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <new>
#include <stop_token>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

namespace lanternix {

// The descriptors the workers may hold: one for each input being read, and
// those of the outputs written ahead until they are on disk. A file takes
// those of all its outputs at once, so that files holding some each cannot
// wait for one another; a file with more outputs than there are goes alone.
class TDescriptorBudget {
 public:
  explicit TDescriptorBudget(size_t count) : Count_(std::max<size_t>(count, 1)) {}

  void Take(size_t n) {
    std::unique_lock lock(Mutex_);
    Given_.wait(lock, [&] { return Taken_ == 0 || Taken_ + n <= Count_; });
    Taken_ += n;
  }

  void Give(size_t n) {
    {
      std::lock_guard lock(Mutex_);
      Taken_ -= n;
    }
    Given_.notify_all();
  }

 private:
  const size_t Count_;
  size_t Taken_ = 0;
  std::mutex Mutex_;
  std::condition_variable Given_;
};

// Runs jobs on a fixed number of threads, or on as many of them as could
// start; with none, each job runs as it is posted. Going, it drops the jobs
// not yet started and waits for the running ones.
class TWorkerPool {
 public:
  explicit TWorkerPool(int threads) {
    Threads_.reserve(static_cast<size_t>(threads));
    try {
      for (int i = 0; i < threads; ++i) Threads_.emplace_back([this](std::stop_token stop) { Work(stop); });
    } catch (const std::system_error& e) {
      StartError_ = e.code().message();
    } catch (const std::bad_alloc&) {
      StartError_ = "not enough memory";
    }
  }
  ~TWorkerPool() {
    for (auto& thread : Threads_) thread.request_stop();
    Wake_.notify_all();
  }
  TWorkerPool(const TWorkerPool&) = delete;
  TWorkerPool& operator=(const TWorkerPool&) = delete;

  int Size() const { return static_cast<int>(Threads_.size()); }
  // Why a thread did not start, if one did not.
  const std::string& StartError() const { return StartError_; }

  void Post(std::function<void()> job) {
    if (Threads_.empty()) return job();
    {
      std::lock_guard lock(Mutex_);
      Jobs_.push_back(std::move(job));
    }
    Wake_.notify_one();
  }

 private:
  void Work(std::stop_token stop) {
    for (;;) {
      std::function<void()> job;
      {
        std::unique_lock lock(Mutex_);
        if (!Wake_.wait(lock, stop, [this] { return !Jobs_.empty(); })) return;
        job = std::move(Jobs_.front());
        Jobs_.pop_front();
      }
      job();
    }
  }

  std::mutex Mutex_;
  std::condition_variable_any Wake_;
  std::deque<std::function<void()>> Jobs_;
  std::string StartError_;
  std::vector<std::jthread> Threads_;  // last: joined before the queue goes
};


}  // namespace lanternix
