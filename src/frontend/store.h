// The last step of an output: into its place, whole or not at all, never
// over a file the run must keep. A temporary file beside the output is
// written, flushed to disk and renamed over it.
#pragma once

#include <ctime>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "frontend/build.h"
#include "frontend/front_end.h"
#include "frontend/protected_files.h"
#include "frontend/run_log.h"
#include "script/script.h"

namespace lanternix {

class TOutputStore {
 public:
  // A new run: its inputs and its log file are known before anything is
  // written. Known again once the output directory is made: a path through
  // it resolves only then.
  void Start(const TSettings& settings);
  void Protect(const std::string& logFile, const std::vector<std::string>& inputs);
  // A window's list may have grown since the start.
  void AddInput(const std::string& path) { Protected_.AddInput(path); }

  // Logs why path is not to be written for source (the file being
  // converted, sourcePath), if it is not.
  bool MayWrite(TScript& log, const std::string& path, const std::string& sourcePath, const std::string& source);
  // The folders an output of the source's own sub-folder needs, made as its
  // turn comes, so that a file that fails leaves none; logs why not.
  bool MakeFolderOf(TScript& log, const std::string& path);
  // The first write of a run into a directory clears what killed runs left there.
  void RemoveStaleTemporariesBeside(TScript& log, const std::string& path);
  void Store(const std::string& path, TEncodedOutput& output, IFrontEnd& ui);
  // So that a later source of the same name does not silently take its place.
  void Remember(const std::string& path, const std::string& source);
  // Once for the run's outputs in each directory, not once for each output:
  // a flush costs a disk round trip. Each directory that cannot be flushed
  // fails one of its outputs: its path is added to failed, its error to log.
  void FlushDirectories(TRunLog& log, std::vector<std::string>& failed);

 private:
  const TSettings* Settings_ = nullptr;
  TProtectedFiles Protected_;  // every input of the run, and its log file
  // The outputs written in this run, each with what it was written from.
  std::map<std::string, std::string> RunOutputs_;
  timespec RunStart_{};  // temporary files older than this are no run's still going
  std::set<std::string> SweptDirs_;
  // The directories outputs were renamed into since they were last flushed, each with one of those outputs.
  std::map<std::string, std::string> Unflushed_;
};

}  // namespace lanternix
