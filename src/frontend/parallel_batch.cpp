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
#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <exception>
#include <filesystem>
#include <functional>
#include <mutex>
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

// Outputs written ahead hold a descriptor each until they are on disk, and
// a batch of small files reads ahead thousands of them: they may take half
// of what the process may open, the rest being left to the files being
// read, the outputs written at their turn, the log and the window.
size_t OutputDescriptors() {
  rlimit limit{};
  if (::getrlimit(RLIMIT_NOFILE, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY) return 512;
  return std::max<size_t>(1, limit.rlim_cur / 2);
}

// The descriptors the outputs written ahead may hold. A file takes those of
// all its outputs at once, so that files holding some each cannot wait for
// one another; a file with more outputs than there are goes alone.
class TDescriptorBudget {
 public:
  explicit TDescriptorBudget(size_t count) : Count_(count) {}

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

// Runs jobs on a fixed number of threads. Going, it drops the jobs not yet
// started and waits for the running ones.
class TWorkerPool {
 public:
  explicit TWorkerPool(int threads) {
    for (int i = 0; i < threads; ++i) Threads_.emplace_back([this](std::stop_token stop) { Work(stop); });
  }
  ~TWorkerPool() {
    for (auto& thread : Threads_) thread.request_stop();
    Wake_.notify_all();
  }
  TWorkerPool(const TWorkerPool&) = delete;
  TWorkerPool& operator=(const TWorkerPool&) = delete;

  void Post(std::function<void()> job) {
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
  TParallelRun(TBatchDriver& driver, int threads)
      : D_(driver), Quiet_(driver.Settings_), DocSettings_(driver.Script_), Predicted_(driver.Carried_),
        ReadAhead_(kReadAheadPerThread * static_cast<size_t>(threads)), Syncers_(threads), Pool_(threads) {}

  // How many files were tried.
  size_t Run() {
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
      if (job && (job->Path != entry.Path || !WaitUntilBuilt(*job) || !SameCarried(job->CarriedIn, D_.Carried_))) {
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
    ReadInto(job, job.AssumedDefaults, 0);
    SetStage(job, TStage::Read);
  }

  // Reads as a serial run would, into a document and a driver of the job's own.
  void ReadInto(TFileJob& job, const TSubTextFormatting& defaults, int32_t lastUID) {
    job.Doc = DocSettings_.MakeDocument(defaults, lastUID);
    job.Reader = std::make_unique<TBatchDriver>(*job.Doc, Quiet_);
    job.ReadError = nullptr;
    try {
      job.Reader->StartRun();
      job.Reader->ReadEntry(job.Path, job.Index);
    } catch (...) {
      job.ReadError = std::current_exception();
    }
  }

  // The carried state the file gets in a serial run, given the files before
  // it; a read that assumed otherwise is done again, here.
  void Assign(TFileJob& job) {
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
    if (!numbered) ReadInto(job, Predicted_.ProjectDefaults, Predicted_.LastUID);
    job.CarriedIn = Predicted_;
    Predicted_.ProjectDefaults = job.Doc->ProjectDefaults();
    Predicted_.LastUID = job.Doc->LastUID;
    job.TitleIn = Predicted_.SAMITitle;
    if (job.ReadError) return;  // nothing is written
    job.Plan = job.Reader->OutputsOf(FileNamePart(job.Path));
    for (const TOutput& output : job.Plan)
      if (output.Format->TitlesSAMI) Predicted_.SAMITitle = output.Path;
  }

  // On a worker. An output whose build or flush fails is built again at its
  // turn, where the failure is logged. The file's outputs are all written
  // before any is flushed: one journal commit of the file system then
  // mostly serves them all. The flushes wait for the disk on threads of
  // their own, while the workers go on converting.
  void Build(TFileJob& job) {
    Descriptors_.Take(job.Plan.size());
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
    Syncers_.Post([this, &job] { Sync(job); });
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
  TDescriptorBudget Descriptors_{OutputDescriptors()};
  TWorkerPool Syncers_;  // flushes what the workers wrote
  TWorkerPool Pool_;  // last: its threads stop before the jobs they use go
};

size_t TBatchDriver::ConvertInParallel(int jobs) { return TParallelRun(*this, jobs).Run(); }

void TBatchDriver::AdoptFile(TFileJob& job) {
  SourcePath_ = job.Path;
  Source_ = job.Reader->Source_;
  Ui_.SetStatusText("Loading..." + job.Path);
  std::swap(Script_, *job.Doc);
  Prebuilt_ = std::move(job.Built);
  if (job.ReadError) std::rethrow_exception(job.ReadError);
}

}  // namespace lanternix
