/*
 * Decides whether an output may be written, makes its folder and puts its bytes in place. Start
 * comes first, since MayWrite and Store read the settings through the pointer it sets. MayWrite
 * refuses the source itself, protected files and paths that Remember recorded earlier in the run.
 * Store commits an output and notes its directory in a map, which FlushDirectories works through
 * and empties.
 */
#include "frontend/store.h"

#include <filesystem>
#include <system_error>

#include "frontend/file_io.h"
#include "script/quoted.h"

namespace lanternix {

namespace fs = std::filesystem;

namespace {

// One spelling per file for the outputs of a run, whatever the directory's.
std::string OutputKey(const std::string& path) {
  std::error_code ec;
  const fs::path absolute = fs::absolute(path, ec);
  // Purely textual, so it also works for outputs not yet on disk: in /home, "out/../a.srt" becomes
  // "/home/a.srt".
  return (ec ? fs::path(path) : absolute).lexically_normal().string();
}

// The same file, however its path is spelled (links, "..", "./").
bool SameFile(const std::string& path, const std::string& sourcePath) {
  std::error_code ec;
  return !sourcePath.empty() && fs::equivalent(path, sourcePath, ec) && !ec;
}

}  // namespace

void TOutputStore::Start(const TSettings& settings) {
  // Only the address is kept, so settings must outlive the calls that use it.
  Settings_ = &settings;
  RunOutputs_.clear();
  clock_gettime(CLOCK_REALTIME, &RunStart_);
  SweptDirs_.clear();
}

void TOutputStore::Protect(const std::string& logFile, const std::vector<std::string>& inputs) {
  // Starts from an empty set, so a second call replaces the first list instead of adding to it.
  Protected_ = {};
  Protected_.SetLogFile(logFile);
  for (const std::string& input : inputs) Protected_.AddInput(input);
}

bool TOutputStore::MayWrite(TScript& log, const std::string& path, const std::string& sourcePath,
                            const std::string& source) {
  if (Settings_->ToStandardOutput) return true;  // the path only names the output
  if (SameFile(path, sourcePath)) {
    log.LogFailure("Cannot write \"" + path + "\": it is the file being converted");
    return false;
  }
  if (const std::string conflict = Protected_.Conflict(path); !conflict.empty()) {
    log.LogFailure("Cannot write \"" + path + "\": " + conflict);
    return false;
  }
  if (const auto earlier = RunOutputs_.find(OutputKey(path)); earlier != RunOutputs_.end()) {
    log.LogFailure("Cannot write \"" + path + "\": it holds the output of " + earlier->second +
                   " from this run, and " + source + " would replace it");
    return false;
  }
  std::error_code ec;
  // symlink_status does not follow links, so a link whose target is gone still counts as existing.
  if (Settings_->KeepExisting && fs::exists(fs::symlink_status(path, ec))) {
    log.LogInfo("\"" + path + "\" exists: left as it is");  // as --no-clobber asked
    return false;
  }
  return true;
}

// Each folder made is flushed into its parent: the outputs renamed into it
// are on disk only once the folder is.
bool TOutputStore::MakeFolderOf(TScript& log, const std::string& path) {
  const fs::path dir = fs::path(path).parent_path();
  std::error_code ec;
  if (dir.empty() || fs::is_directory(dir, ec)) return true;
  try {
    fs::path made;
    // For "out/a/b.srt" made is "out", then "out/a"; each parent exists before its child is tried.
    for (const fs::path& part : dir) {
      made /= part;
      if (fs::is_directory(made, ec)) continue;
      if (!fs::create_directory(made, ec)) {
        // create_directory can return false without setting an error; the message would then name
        // success as the reason.
        if (!ec) ec = std::make_error_code(std::errc::not_a_directory);
        log.LogFailure("Cannot write \"" + path + "\": the folder \"" + made.string() + "\" cannot be made (" +
                       ec.message() + ")");
        return false;
      }
      FlushDirectoryOf(made.string());
    }
  } catch (const EFileError& e) {
    log.LogFailure(e.what());
    return false;
  }
  return true;
}

void TOutputStore::RemoveStaleTemporariesBeside(TScript& log, const std::string& path) {
  const std::string dir = fs::path(path).parent_path().string();
  // insert reports false for a directory already in the set, so each is swept once per run.
  if (!SweptDirs_.insert(dir).second) return;
  const auto isInput = [this](const struct stat& st) { return Protected_.IsInput(st); };
  for (const std::string& removed : RemoveStaleTemporaries(dir, RunStart_, isInput))
    log.LogInfo("Removed \"" + removed + "\", a temporary file left by a run that was stopped");
}

void TOutputStore::Store(const std::string& path, TEncodedOutput& output, IFrontEnd& ui) {
  const std::string& bytes = output.Encoded.Bytes;
  if (Settings_->ToStandardOutput) {
    // No TOutputFile enforces the limit on this path, so the size is checked before a byte goes
    // out.
    CheckOutputSize(bytes.size(), Settings_->MaxOutputSize);
    ui.WriteStandardOutput(bytes);
    return;
  }
  // An output that arrives staged already has its content in the file; appending here would write
  // it twice.
  if (!output.Staged) {
    output.Staged = std::make_unique<TOutputFile>(path, Settings_->MaxOutputSize, TOnInterrupt::Stop);
    output.Staged->Append(bytes);
  }
  // Each rename is whole without the directory's flush (the file itself is
  // on disk before it takes its name); the run flushes them at its end.
  output.Staged->Commit(TOutputFile::TDirectoryFlush::ByCaller);
  // emplace keeps the first path for a directory, and a Commit that throws never gets here.
  Unflushed_.emplace(fs::path(path).parent_path().string(), path);
}

void TOutputStore::Remember(const std::string& path, const std::string& source) { RunOutputs_[OutputKey(path)] = source; }

void TOutputStore::FlushDirectories(TRunLog& log, std::vector<std::string>& failed) {
  // A failed flush is recorded and the loop goes on, so the other directories still get theirs.
  for (const auto& [dir, path] : Unflushed_) {
    try {
      FlushDirectoryOf(path);
    } catch (const EFileError& e) {
      log.Add(Diagnostic(TSeverity::Error, e.what()));
      failed.push_back(path);
    }
  }
  Unflushed_.clear();
}

}  // namespace lanternix
