// Outputs are written beside their final name and renamed over it only when
// complete and on disk, so that no run, however it ends, loses an earlier
// file or leaves a partial one under that name. A run stopped by SIGINT or
// SIGTERM removes the temporary file it was writing; one killed outright
// leaves it behind, and the next run that writes to that directory removes it.
#pragma once

#include <sys/stat.h>
#include <sys/types.h>

#include <cstdint>
#include <functional>
#include <ctime>
#include <string>
#include <string_view>
#include <vector>

#include "script/errors.h"

namespace lanternix {

// The run was asked to stop while this output was being written.
struct EInterrupted : EFileError {
  using EFileError::EFileError;
};

constexpr uint64_t kDefaultMaxOutputSize = uint64_t{2} << 30;

// Outputs stop when the run is interrupted; the log, written last, is finished.
// Stop files are written in order, Staged ones ahead of their turn on other
// threads. The signal handlers know every temporary file: the first signal
// removes those of outputs, a second one the log's as well.
enum class TOnInterrupt { Stop, Staged, Finish };

// An entry of the signal handlers' table of temporary files.
struct TTrackedTemp;

class TOutputFile {
 public:
  // Creates the temporary file beside path, with the mode of the file it will
  // replace. A directory or a read-only file at path is refused: a file its
  // owner made read-only is not replaced behind their back.
  explicit TOutputFile(const std::string& path, uint64_t maxSize = kDefaultMaxOutputSize,
                       TOnInterrupt onInterrupt = TOnInterrupt::Stop);
  ~TOutputFile();  // an output never committed leaves nothing behind
  TOutputFile(const TOutputFile&) = delete;
  TOutputFile& operator=(const TOutputFile&) = delete;

  // Raises EOutputTooLarge rather than grow beyond the size limit.
  void Append(std::string_view bytes);
  // Starts putting what was appended on disk, without waiting: a Sync that
  // follows finds it written, and files started together are flushed in
  // fewer of the file system's journal commits than one after another.
  void StartWriteback();
  // Flushes the file to disk, where Commit would, and closes it: ahead of
  // the turn, the slow part of writing runs on any thread, and a file
  // waiting for its turn holds no descriptor.
  void Sync();
  // Flushes the file to disk unless Sync did, renames it over the path and,
  // unless the caller flushes the directory itself later (one flush for
  // every file it renamed there), flushes the directory.
  enum class TDirectoryFlush { Now, ByCaller };
  void Commit(TDirectoryFlush flush = TDirectoryFlush::Now);

 private:
  void CreateTracked(mode_t mode);
  void Discard();
  void Untrack();
  void ThrowIfInterrupted() const;

  std::string Path_;
  std::string Temp_;  // empty once committed or discarded
  int Fd_ = -1;
  uint64_t Written_ = 0;
  bool Synced_ = false;
  uint64_t MaxSize_;
  TOnInterrupt OnInterrupt_;
  TTrackedTemp* Tracked_ = nullptr;  // the signal handlers' entry for Temp_
};

// Puts on disk the renames into the directory that holds path.
void FlushDirectoryOf(const std::string& path);

// Installs the SIGINT and SIGTERM handlers of a command-line run: the first
// signal removes the outputs' temporary files and asks the run to stop at
// its next step; a second one, or a run that has not stopped two seconds
// later, removes every temporary file of the run and ends the process at
// once with the same status.
void CatchInterruptions();
// 0, or the signal that asked the run to stop.
int InterruptSignal();
// The exit status a run stopped by that signal ends with: 130 for SIGINT, 143 for SIGTERM.
int InterruptExitStatus();

// Removes from dir the temporary files of runs that were killed before they
// could clean up: our names only, last written before runStart, not of a
// process still running, and none that spare holds (a source of the run, which
// may bear such a name). Gives the paths removed, for the log.
std::vector<std::string> RemoveStaleTemporaries(const std::string& dir, const timespec& runStart,
                                                const std::function<bool(const struct stat&)>& spare = {});
// Whether name is one of our temporary file names; pid gets the process
// that made it, or 0 for the names of earlier versions, which carry none.
bool IsTemporaryName(std::string_view name, pid_t& pid);

}  // namespace lanternix
