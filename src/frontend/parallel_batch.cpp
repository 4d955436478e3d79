// A batch on every core. Worker threads read each file into a document of
// its own and build its outputs; this thread hands out, in file order, what
// one file carries to the next, then writes, logs and reports each file at
// its turn exactly as a serial run does. Workers also write each output
// beside its name, and other threads flush it to disk, so that its turn
// only renames it.
// A worker reads before the files ahead of it are known, so it assumes
// what they carry: UIDs are numbered from 0 and moved up once the UIDs
// before the file are known, and the project defaults are the latest known.
// A file whose read depended on something else (UIDs the file gives itself,
// other defaults) is read again in order, and an output built with another
// SAMI title is built again.
#include <dirent.h>
#include <fcntl.h>
#include <pthread.h>
#include <sys/mman.h>
#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <exception>
#include <filesystem>
#include <functional>
#include <mutex>
#include <new>
#include <system_error>
#include <thread>

#include "frontend/driver.h"
#include "frontend/output_file.h"

namespace lanternix {

namespace {

// Input bytes of the files read ahead and not yet written: a batch of huge
// files does not hold them all in memory at once. A file larger than this
// is still read, alone.
constexpr uint64_t kInFlightBytes = uint64_t{64} << 20;
// What a file holds in flight however small it is: its document, the
// worker's driver over it and its outputs' files. Without it a batch of
// thousands of small files was read ahead whole, gigabytes of them.
constexpr uint64_t kLeastBytesInFlight = uint64_t{256} << 10;
// Files read ahead of the last one handed its carried state, per thread:
// each assumes the project defaults known when it starts, and the nearer
// it starts to its turn, the likelier they are right.
constexpr size_t kReadAheadPerThread = 2;

// How often the window's messages are processed while this thread waits.
constexpr auto kPumpInterval = std::chrono::milliseconds(20);

// Descriptors the thread handing out the files keeps for itself: the input
// or output it has open at a file's turn, the directory it lists or
// flushes, the log, and the converter file iconv opens for a moment.
constexpr size_t kOwnDescriptors = 4;
// A worker holds its input while it reads it, then its outputs until they
// are on disk: two at least.
constexpr size_t kDescriptorsPerWorker = 2;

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

// What the workers may hold open at once, inputs and outputs together: the
// rest of what the process may open, but for an eighth left to a window,
// which opens files of its own while the batch runs.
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

// What a fresh document takes over from the driver's own, so that a file
// read into it reads as into the driver's cleared document.
struct TDocumentSettings {
  std::string LineBreakTag;
  TStringList StatusNames;
  std::array<std::string, kFieldCount> FieldNames;
  TScriptItem TemplateItem;

  explicit TDocumentSettings(const TScript& doc)
      : LineBreakTag(doc.LineBreakTag), StatusNames(doc.StatusNames), FieldNames(doc.FieldNames),
        TemplateItem(doc.TemplateItem) {}

  std::unique_ptr<TScript> MakeDocument(const TSubTextFormatting& defaults, int32_t lastUID) const {
    auto doc = std::make_unique<TScript>();
    doc->LineBreakTag = LineBreakTag;
    doc->StatusNames = StatusNames;
    doc->FieldNames = FieldNames;
    doc->TemplateItem = TemplateItem;
    doc->ProjectDefaults() = defaults;
    doc->LastUID = lastUID;
    return doc;
  }
};

// What a worker's own driver reports to: nobody. It lists no files and
// gives the run's settings.
class TQuietFrontEnd : public IFrontEnd {
 public:
  explicit TQuietFrontEnd(TConvertSettings settings) : Settings_(std::move(settings)) {}
  TConvertSettings Settings() const override { return Settings_; }
  int FileCount() const override { return 0; }
  TFileEntry FileEntry(int) const override { return {}; }
  void SetFileChecked(int, bool) override {}
  void SetStatusText(const std::string&) override {}
  void ShowMessage(const std::string&) override {}

 private:
  TConvertSettings Settings_;
};

bool SameCarried(const TCarriedState& a, const TCarriedState& b) {
  return a.LastUID == b.LastUID && a.ProjectDefaults == b.ProjectDefaults;
}

bool OutOfMemory(const std::exception_ptr& error) {
  try {
    if (error) std::rethrow_exception(error);
  } catch (const std::bad_alloc&) {
    return true;
  } catch (...) {
  }
  return false;
}

// Once, at the top of the log: the run is slower than asked, and otherwise the same.
void NoteFewerThreads(std::string& log, int threads, int asked, const std::string& why) {
  log += "\r\n" + TimeOfDayText() + ": Warning: Converting on " +
         (threads == 1 ? std::string("one thread") : std::to_string(threads) + " threads") + ", not " +
         std::to_string(asked) + ": " + why + "\r\n";
}

// How many of the threads asked the process's limits leave room for; why
// not all, if not.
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

}  // namespace

struct TBatchDriver::TFileJob {
  enum class TStage { Reading, Read, Building, Built };

  int Index = 0;
  std::string Path;
  uint64_t Bytes = 0;  // what it holds in flight: its size when admitted, or kLeastBytesInFlight if more
  TStage Stage = TStage::Reading;  // guarded by the run's mutex
  bool Dropped = false;  // its list entry changed before its turn
  std::unique_ptr<TScript> Doc;
  std::unique_ptr<TBatchDriver> Reader;  // the worker's own driver, over Doc
  std::exception_ptr ReadError;  // raised again at the file's turn
  TSubTextFormatting AssumedDefaults;
  TCarriedState CarriedIn;  // as handed out in file order (not the SAMI title)
  std::vector<TOutput> Plan;
  std::string TitleIn;  // the SAMI title its outputs are built with
  std::vector<TPrebuilt> Built;
};

class TBatchDriver::TParallelRun {
 public:
  TParallelRun(TBatchDriver& driver, int threads, size_t descriptors)
      : D_(driver), Quiet_(driver.Settings_), DocSettings_(driver.Script_), Predicted_(driver.Carried_),
        ReadAhead_(kReadAheadPerThread * static_cast<size_t>(threads)), Descriptors_(descriptors),
        Syncers_(threads), Pool_(threads) {
    if (Pool_.Size() < threads)
      NoteFewerThreads(D_.ErrorText_, std::max(Pool_.Size(), 1), threads,
                       "no more threads could start (" + Pool_.StartError() + ")");
  }

  // How many files were tried.
  size_t Run() {
    if (Pool_.Size() == 0) return D_.ConvertInOrder();
    size_t tried = 0;
    for (int i = 0; i < D_.Ui_.FileCount(); ++i) {
      const TFileEntry entry = D_.Ui_.FileEntry(i);
      if (!entry.Checked || !entry.Enabled) continue;
      std::error_code ec;
      const uintmax_t size = std::filesystem::file_size(entry.Path, ec);
      auto job = std::make_unique<TFileJob>();
      job->Index = i;
      job->Path = entry.Path;
      job->Bytes = std::max<uint64_t>(ec ? 0 : size, kLeastBytesInFlight);
      Jobs_.push_back(std::move(job));
    }
    // The list is read afresh, as a serial run reads it: entries may change
    // while messages are processed. A job whose entry changed is dropped
    // and the entry converted as a serial run would.
    size_t next = 0;
    for (int i = 0; i < D_.Ui_.FileCount(); ++i) {
      const TFileEntry entry = D_.Ui_.FileEntry(i);
      if (!entry.Checked || !entry.Enabled) continue;
      for (; next < Jobs_.size() && Jobs_[next]->Index < i; ++next) Drop(*Jobs_[next]);
      TFileJob* job = nullptr;
      if (next < Jobs_.size() && Jobs_[next]->Index == i) job = Jobs_[next++].get();
      if (InterruptSignal() != 0) {
        if (job) Drop(*job);
        D_.NotConverted(entry.Path);
        continue;
      }
      // A file that ran out of memory beside the others is read again alone.
      if (job && (job->Path != entry.Path || !WaitUntilBuilt(*job) || !SameCarried(job->CarriedIn, D_.Carried_) ||
                  OutOfMemory(job->ReadError))) {
        Drop(*job);
        job = nullptr;
      }
      D_.ConvertEntry(i, entry.Path, job);
      ++tried;
      if (job) Release(*job);
    }
    for (; next < Jobs_.size(); ++next) Drop(*Jobs_[next]);
    return tried;
  }

 private:
  using TStage = TFileJob::TStage;

  // Whether it was built; a job dropped on the way is not.
  // The files behind it go on being read and built meanwhile.
  bool WaitUntilBuilt(TFileJob& job) {
    Advance();
    std::unique_lock lock(Mutex_);
    while (job.Stage != TStage::Built) {
      if (Done_.wait_for(lock, kPumpInterval) == std::cv_status::timeout) {
        lock.unlock();
        D_.Window_.ProcessMessages();
        lock.lock();
      }
      lock.unlock();
      Advance();
      lock.lock();
    }
    return !job.Dropped;
  }

  // Starts the reads the budget allows and hands out the carried state to
  // every file read since, in order.
  void Advance() {
    std::erase_if(DroppedInFlight_, [this](TFileJob* job) {
      if (StageOf(*job) != TStage::Built) return false;
      Release(*job);
      return true;
    });
    for (;;) {
      Admit();
      if (Assigned_ == Admitted_ || StageOf(*Jobs_[Assigned_]) != TStage::Read) return;
      TFileJob& job = *Jobs_[Assigned_++];
      Assign(job);
      SetStage(job, TStage::Building);
      Pool_.Post([this, &job] { Build(job); });
    }
  }

  void Admit() {
    for (; Admitted_ < Jobs_.size() && Admitted_ < Assigned_ + ReadAhead_; ++Admitted_) {
      TFileJob& job = *Jobs_[Admitted_];
      if (InFlight_ > 0 && InFlight_ + job.Bytes > kInFlightBytes) break;
      InFlight_ += job.Bytes;
      job.AssumedDefaults = Predicted_.ProjectDefaults;
      Pool_.Post([this, &job] { Read(job); });
    }
  }

  // On a worker.
  void Read(TFileJob& job) {
    Descriptors_.Take(1);
    ReadInto(job, job.AssumedDefaults, 0);
    Descriptors_.Give(1);
    SetStage(job, TStage::Read);
  }

  // Reads as a serial run would, into a document and a driver of the job's own.
  void ReadInto(TFileJob& job, const TSubTextFormatting& defaults, int32_t lastUID) {
    job.Reader.reset();
    job.Doc.reset();
    job.ReadError = nullptr;
    try {
      job.Doc = DocSettings_.MakeDocument(defaults, lastUID);
      job.Reader = std::make_unique<TBatchDriver>(*job.Doc, Quiet_);
      job.Reader->StartRun();
      job.Reader->ReadEntry(job.Path, job.Index);
    } catch (...) {
      job.ReadError = std::current_exception();
    }
  }

  // The carried state the file gets in a serial run, given the files before
  // it; a read that assumed otherwise is done again, here.
  void Assign(TFileJob& job) {
    job.CarriedIn = Predicted_;
    job.TitleIn = Predicted_.SAMITitle;
    if (!OutOfMemory(job.ReadError) && !Numbered(job)) ReadInto(job, Predicted_.ProjectDefaults, Predicted_.LastUID);
    // Read again alone at its turn, it carries what it carries then; the
    // files after it are read again if that is not what they assumed.
    if (OutOfMemory(job.ReadError)) return;
    Predicted_.ProjectDefaults = job.Doc->ProjectDefaults();
    Predicted_.LastUID = job.Doc->LastUID;
    if (job.ReadError) return;  // nothing is written
    job.Plan = job.Reader->OutputsOf(FileNamePart(job.Path));
    for (const TOutput& output : job.Plan)
      if (output.Format->TitlesSAMI) Predicted_.SAMITitle = output.Path;
  }

  // Whether the read's UIDs, numbered from 0, can be moved up to follow
  // the files before it, and the defaults it assumed were the ones.
  bool Numbered(TFileJob& job) {
    bool numbered = !job.Doc->FileUIDsTaken &&
                    (!job.Doc->ProjectDefaultsUsed || job.AssumedDefaults == Predicted_.ProjectDefaults);
    if (numbered) {
      // A reader that never touched the defaults leaves them as carried in.
      if (!job.Doc->ProjectDefaultsUsed) job.Doc->ProjectDefaults() = Predicted_.ProjectDefaults;
      try {
        job.Doc->OffsetUIDs(Predicted_.LastUID);
      } catch (const EOverflowError&) {
        numbered = false;  // reading in order raises it where a serial run does
      }
    }
    return numbered;
  }

  // On a worker. An output whose build or flush fails is built again at its
  // turn, where the failure is logged. The file's outputs are all written
  // before any is flushed: one journal commit of the file system then
  // mostly serves them all. The flushes wait for the disk on threads of
  // their own, while the workers go on converting.
  // Out of memory, nothing is built ahead: every output is built at its turn.
  void Build(TFileJob& job) {
    Descriptors_.Take(job.Plan.size());
    try {
      BuildEach(job);
      Syncers_.Post([this, &job] { Sync(job); });
    } catch (const std::bad_alloc&) {
      job.Built.clear();
      Descriptors_.Give(job.Plan.size());
      SetStage(job, TStage::Built);
    }
  }

  void BuildEach(TFileJob& job) {
    std::string title = job.TitleIn;
    for (const TOutput& output : job.Plan) {
      TPrebuilt built{output.Path, D_.OptionsFor(output.Path, title), {}};
      try {
        built.Output = job.Reader->BuildOutput(output, *job.Doc, built.Options, TOnInterrupt::Staged);
        job.Reader->Stage(output.Path, built.Output);
      } catch (const std::exception&) {
        continue;
      }
      if (output.Format->TitlesSAMI) title = output.Path;
      job.Built.push_back(std::move(built));
    }
  }

  void Sync(TFileJob& job) {
    std::erase_if(job.Built, [](TPrebuilt& built) {
      try {
        TBatchDriver::SyncStaged(built.Output);
        return false;
      } catch (const std::exception&) {
        return true;
      }
    });
    Descriptors_.Give(job.Plan.size());
    SetStage(job, TStage::Built);
  }

  TStage StageOf(const TFileJob& job) {
    std::lock_guard lock(Mutex_);
    return job.Stage;
  }

  void SetStage(TFileJob& job, TStage stage) {
    {
      std::lock_guard lock(Mutex_);
      job.Stage = stage;
    }
    Done_.notify_all();
  }

  // A job no entry takes goes once its worker is done with it.
  void Drop(TFileJob& job) {
    {
      std::lock_guard lock(Mutex_);
      job.Dropped = true;
    }
    if (StageOf(job) == TStage::Built) Release(job);
    else DroppedInFlight_.push_back(&job);
  }

  void Release(TFileJob& job) {
    job.Reader.reset();
    job.Doc.reset();
    job.Built.clear();
    InFlight_ -= job.Bytes;
    job.Bytes = 0;
  }

  TBatchDriver& D_;
  TQuietFrontEnd Quiet_;
  const TDocumentSettings DocSettings_;
  TCarriedState Predicted_;  // after the last file handed out
  const size_t ReadAhead_;
  std::vector<std::unique_ptr<TFileJob>> Jobs_;
  size_t Admitted_ = 0;
  size_t Assigned_ = 0;
  uint64_t InFlight_ = 0;
  std::vector<TFileJob*> DroppedInFlight_;  // released once built
  std::mutex Mutex_;
  std::condition_variable Done_;
  TDescriptorBudget Descriptors_;
  TWorkerPool Syncers_;  // flushes what the workers wrote
  TWorkerPool Pool_;  // last: its threads stop before the jobs they use go
};

size_t TBatchDriver::ConvertInParallel(int jobs) {
  const size_t descriptors = WorkerDescriptors();
  std::string why;
  const int threads = ThreadsThatFit(jobs, descriptors, why);
  if (threads < jobs) NoteFewerThreads(ErrorText_, threads, jobs, why);
  return threads > 1 ? TParallelRun(*this, threads, descriptors).Run() : ConvertInOrder();
}

void TBatchDriver::AdoptFile(TFileJob& job) {
  SourcePath_ = job.Path;
  Source_ = job.Reader->Source_;
  Ui_.SetStatusText("Loading..." + job.Path);
  std::swap(Script_, *job.Doc);
  Prebuilt_ = std::move(job.Built);
  if (job.ReadError) std::rethrow_exception(job.ReadError);
}

}  // namespace lanternix
