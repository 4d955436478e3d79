// Workers also write each output beside its name, and other threads flush
// it to disk, so that its turn only renames it.
// A worker reads before the files ahead of it are known, so it assumes
// what they carry: UIDs are numbered from 0 and moved up once the UIDs
// before the file are known, and the project defaults are the latest known.
// A file whose read depended on something else (UIDs the file gives itself,
// other defaults) is read again in order, and an output built with another
// SAMI title is built again.
#include "frontend/parallel_batch.h"

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <mutex>
#include <new>
#include <system_error>

#include "frontend/output_file.h"
#include "frontend/thread_limits.h"
#include "frontend/worker_pool.h"
#include "script/text.h"
#include "script/time_value.h"

namespace lanternix {

namespace {

// What a file holds in flight however small it is: its document and its
// outputs' files. Without it a batch of thousands of small files was read
// ahead whole, gigabytes of them.
constexpr uint64_t kLeastBytesInFlight = uint64_t{256} << 10;
// Files read ahead of the last one handed its carried state, per thread:
// each assumes the project defaults known when it starts, and the nearer
// it starts to its turn, the likelier they are right.
constexpr size_t kReadAheadPerThread = 2;

// How often the front end hears that this thread waits.
constexpr auto kPumpInterval = std::chrono::milliseconds(20);

// What a fresh document takes over from the run's own, so that a file
// read into it reads as into the run's cleared document.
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
void NoteFewerThreads(TRunLog& log, int threads, int asked, const std::string& why) {
  log.Add(Diagnostic(TSeverity::Info, "Converting on " +
                                          (threads == 1 ? std::string("one thread") : std::to_string(threads) + " threads") +
                                          ", not " + std::to_string(asked) + ": " + why));
}

struct TFileJob {
  enum class TStage { Reading, Read, Building, Built };

  int Index = 0;
  uint64_t Bytes = 0;  // what it holds in flight: its size when admitted, or kLeastBytesInFlight if more
  TStage Stage = TStage::Reading;  // guarded by the run's mutex
  bool Dropped = false;  // its list entry changed before its turn
  TPreparedFile Prepared;
  TSubTextFormatting AssumedDefaults;
  TCarried CarriedIn;  // as handed out in file order
  std::vector<TOutput> Plan;
  std::string TitleIn;  // the SAMI title its outputs are built with
};

class TParallelRun {
 public:
  TParallelRun(const TBatchContext& context, int threads, size_t descriptors, TRunLog& log)
      : C_(context), DocSettings_(context.Doc), Predicted_(context.Turns.Run()),
        ReadAhead_(kReadAheadPerThread * static_cast<size_t>(threads)), Descriptors_(descriptors),
        Syncers_(threads), Pool_(threads) {
    if (Pool_.Size() < threads)
      NoteFewerThreads(log, std::max(Pool_.Size(), 1), threads,
                       "no more threads could start (" + Pool_.StartError() + ")");
  }

  bool Started() const { return Pool_.Size() > 0; }

  // How many files were tried.
  size_t Run() {
    for (int i = 0; i < C_.Ui.FileCount(); ++i) {
      const TFileEntry entry = C_.Ui.FileEntry(i);
      if (!entry.Checked || !entry.Enabled) continue;
      std::error_code ec;
      const uintmax_t size = std::filesystem::file_size(entry.Path, ec);
      auto job = std::make_unique<TFileJob>();
      job->Index = i;
      job->Prepared.Path = entry.Path;
      job->Prepared.Folder = entry.Folder;
      job->Bytes = std::max<uint64_t>(ec ? 0 : size, kLeastBytesInFlight);
      Jobs_.push_back(std::move(job));
    }
    // The list is read afresh, as a serial run reads it: entries may change
    // while messages are processed. A job whose entry changed is dropped
    // and the entry converted as a serial run would.
    size_t next = 0, tried = 0;
    for (int i = 0; i < C_.Ui.FileCount(); ++i) {
      const TFileEntry entry = C_.Ui.FileEntry(i);
      if (!entry.Checked || !entry.Enabled) continue;
      for (; next < Jobs_.size() && Jobs_[next]->Index < i; ++next) Drop(*Jobs_[next]);
      TFileJob* job = nullptr;
      if (next < Jobs_.size() && Jobs_[next]->Index == i) job = Jobs_[next++].get();
      if (InterruptSignal() != 0) {
        if (job) Drop(*job);
        C_.Turns.NotConverted(entry.Path);
        continue;
      }
      // A file that ran out of memory beside the others is read again alone.
      if (job && (job->Prepared.Path != entry.Path || job->Prepared.Folder != entry.Folder || !WaitUntilBuilt(*job) ||
                  job->CarriedIn != C_.Turns.Run().Carried() || OutOfMemory(job->Prepared.Error))) {
        Drop(*job);
        job = nullptr;
      }
      C_.Turns.ConvertAt(i, entry, job ? &job->Prepared : nullptr);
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
        C_.Ui.Waiting();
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
      job.AssumedDefaults = Predicted_.Carried().ProjectDefaults;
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

  // Reads as a serial run would, into a document of the job's own.
  void ReadInto(TFileJob& job, const TSubTextFormatting& defaults, int32_t lastUID) {
    TPreparedFile& file = job.Prepared;
    file.Doc.reset();
    file.Loaded = {};
    file.Error = nullptr;
    try {
      file.Doc = DocSettings_.MakeDocument(defaults, lastUID);
      file.Loaded = LoadFile(*file.Doc, file.Path, job.Index, C_.Settings, Quiet_);
    } catch (...) {
      file.Error = std::current_exception();
    }
  }

  // The carried state the file gets in a serial run, given the files before
  // it; a read that assumed otherwise is done again, here.
  void Assign(TFileJob& job) {
    TPreparedFile& file = job.Prepared;
    job.CarriedIn = Predicted_.Carried();
    job.TitleIn = Predicted_.SAMITitle();
    if (!OutOfMemory(file.Error) && !Numbered(job))
      ReadInto(job, Predicted_.Carried().ProjectDefaults, Predicted_.Carried().LastUID);
    // Read again alone at its turn, it carries what it carries then; the
    // files after it are read again if that is not what they assumed.
    if (OutOfMemory(file.Error)) return;
    Predicted_.Leave(*file.Doc);
    if (file.Error || file.Loaded.Stopped) return;  // nothing is written
    job.Plan = PlanOutputs(*file.Doc, C_.Settings, {file.Path, file.Folder});
    for (const TOutput& output : job.Plan)
      if (output.Format->TitlesSAMI) Predicted_.Wrote(output.Path);
  }

  // Whether the read's UIDs, numbered from 0, can be moved up to follow
  // the files before it, and the defaults it assumed were the ones.
  bool Numbered(TFileJob& job) {
    TScript& doc = *job.Prepared.Doc;
    const TCarried& before = Predicted_.Carried();
    bool numbered = !doc.FileUIDsTaken && (!doc.ProjectDefaultsUsed || job.AssumedDefaults == before.ProjectDefaults);
    if (numbered) {
      // A reader that never touched the defaults leaves them as carried in.
      if (!doc.ProjectDefaultsUsed) doc.ProjectDefaults() = before.ProjectDefaults;
      try {
        doc.OffsetUIDs(before.LastUID);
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
      job.Prepared.Built.clear();
      Descriptors_.Give(job.Plan.size());
      SetStage(job, TStage::Built);
    }
  }

  void BuildEach(TFileJob& job) {
    TPreparedFile& file = job.Prepared;
    const TOutputBuilder builder(C_.Settings, file.Loaded.Source);
    std::string title = job.TitleIn;
    for (const TOutput& output : job.Plan) {
      TPrebuilt built{output.Path, OptionsFor(C_.Settings, output.Path, title), {}};
      try {
        built.Output = builder.Build(output, *file.Doc, built.Options, TOnInterrupt::Staged);
        builder.Stage(output.Path, built.Output);
      } catch (const std::exception&) {
        continue;
      }
      if (output.Format->TitlesSAMI) title = output.Path;
      file.Built.push_back(std::move(built));
    }
  }

  void Sync(TFileJob& job) {
    std::erase_if(job.Prepared.Built, [](TPrebuilt& built) {
      try {
        TOutputBuilder::Sync(built.Output);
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
    job.Prepared.Doc.reset();
    job.Prepared.Built.clear();
    InFlight_ -= job.Bytes;
    job.Bytes = 0;
  }

  const TBatchContext C_;
  TSilentFrontEnd Quiet_;  // the workers' reads report to nobody; a parallel run has no standard input
  const TDocumentSettings DocSettings_;
  TRun Predicted_;  // after the last file handed out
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

}  // namespace

std::optional<size_t> ConvertInParallel(int jobs, const TBatchContext& context, TRunLog& log) {
  const size_t descriptors = WorkerDescriptors();
  std::string why;
  const int threads = ThreadsThatFit(jobs, descriptors, why);
  if (threads < jobs) NoteFewerThreads(log, threads, jobs, why);
  if (threads <= 1) return std::nullopt;
  TParallelRun run(context, threads, descriptors, log);
  if (!run.Started()) return std::nullopt;
  return run.Run();
}

}  // namespace lanternix
