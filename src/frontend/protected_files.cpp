#include "frontend/protected_files.h"

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <optional>
#include <system_error>

namespace lanternix {

namespace {

namespace fs = std::filesystem;

// The path as it resolves once the directories the run makes exist: its
// existing part with the links followed, the rest (directories still to
// be made, which are plain ones) with "." and ".." taken as written. Empty
// when it does not resolve at all.
fs::path Resolved(const std::string& path) {
  std::error_code ec;
  fs::path resolved = fs::weakly_canonical(path, ec);
  return ec ? fs::path() : resolved;
}

// By the path itself, or, where a directory on it is still to be made
// ("out/../movie.srt" before out exists), by the path it will resolve to.
std::optional<std::pair<dev_t, ino_t>> IdentityOf(const std::string& path) {
  struct stat st{};
  if (::stat(path.c_str(), &st) != 0) {
    const fs::path resolved = Resolved(path);
    if (resolved.empty() || ::stat(resolved.c_str(), &st) != 0) return std::nullopt;
  }
  return std::pair{st.st_dev, st.st_ino};
}

// The log file may not exist until the run ends, so it is also compared by
// its resolved path.
bool SamePath(const std::string& a, const std::string& b) {
  const fs::path pa = Resolved(a), pb = Resolved(b);
  return !pa.empty() && pa == pb;
}

}  // namespace

// "-" is standard input, which a shell may have opened on a file: that file
// is a source like any named one.
void TProtectedFiles::AddInput(const std::string& path) {
  if (path == "-") {
    struct stat st{};
    if (::fstat(STDIN_FILENO, &st) == 0 && S_ISREG(st.st_mode))
      Inputs_.emplace(std::pair{st.st_dev, st.st_ino}, "standard input");
    return;
  }
  if (const auto id = IdentityOf(path)) Inputs_.emplace(*id, path);
}

void TProtectedFiles::SetLogFile(const std::string& path) { LogFile_ = path; }

std::string TProtectedFiles::InputAt(const std::string& path) const {
  const auto id = IdentityOf(path);
  if (!id) return {};
  const auto input = Inputs_.find(*id);
  return input == Inputs_.end() ? std::string() : input->second;
}

std::string TProtectedFiles::Conflict(const std::string& path) const {
  if (const std::string input = InputAt(path); !input.empty())
    return "it is \"" + input + "\", a source of this run";
  if (LogFile_.empty()) return {};
  const auto id = IdentityOf(path), logId = IdentityOf(LogFile_);
  if ((id && logId && *id == *logId) || SamePath(path, LogFile_))
    return "it is the log file \"" + LogFile_ + "\" of this run";
  return {};
}

}  // namespace lanternix
