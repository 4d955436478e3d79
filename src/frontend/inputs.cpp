#include "frontend/inputs.h"

#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <optional>
#include <set>
#include <system_error>
#include <utility>

#include "frontend/read.h"

namespace lanternix {

namespace fs = std::filesystem;

namespace {

using TFileId = std::pair<dev_t, ino_t>;

// Links followed: a folder is known by what it is, not by the path that reached it.
std::optional<TFileId> FolderId(const fs::path& path) {
  struct stat st{};
  if (::stat(path.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return std::nullopt;
  return TFileId{st.st_dev, st.st_ino};
}

std::vector<std::string> SortedNames(const fs::path& dir) {
  std::error_code ec;
  std::vector<std::string> names;
  for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec))
    names.push_back(it->path().filename().string());
  if (ec) throw EInputError("Cannot read the folder \"" + dir.string() + "\": " + ec.message());
  std::sort(names.begin(), names.end());
  return names;
}

class TFolderWalk {
 public:
  TFolderWalk(const TSettings& settings, std::vector<TInputFile>& files) : Settings_(settings), Files_(files) {
    if (!settings.ToStandardOutput && settings.SaveDir != kStandardStream) OutputDir_ = FolderId(settings.SaveDir);
  }

  void Walk(const std::string& folder) {
    if (const auto id = FolderId(folder)) Seen_.insert(*id);
    Folder_ = folder;
    WalkIn(folder);
  }

 private:
  // Depth first, each folder's names sorted: the order of a listing,
  // whatever order the file system keeps them in.
  void WalkIn(const fs::path& dir) {
    for (const std::string& name : SortedNames(dir)) {
      if (name.front() == '.') continue;  // hidden, and the temporary files of runs
      const fs::path path = dir / name;
      std::error_code ec;
      const bool link = fs::is_symlink(fs::symlink_status(path, ec));
      const fs::file_status status = fs::status(path, ec);
      if (fs::is_directory(status)) {
        if (!link || Settings_.FollowLinks) Enter(path);
      } else if (fs::is_regular_file(status) && HasReader(path.string())) {
        Files_.push_back({path.string(), Folder_});
      }
    }
  }

  // Each folder once: a link back up would walk forever, and the outputs
  // of a run into a folder inside are no sources of it.
  void Enter(const fs::path& dir) {
    const std::optional<TFileId> id = FolderId(dir);
    if (!id || id == OutputDir_ || !Seen_.insert(*id).second) return;
    WalkIn(dir);
  }

  const TSettings& Settings_;
  std::vector<TInputFile>& Files_;
  std::optional<TFileId> OutputDir_;
  std::set<TFileId> Seen_;
  std::string Folder_;
};

}  // namespace

std::vector<TInputFile> ListInputs(const std::vector<std::string>& paths, const TSettings& settings) {
  std::vector<TInputFile> files;
  std::vector<std::string> folders;
  TFolderWalk walk(settings, files);
  for (const std::string& path : paths) {
    std::error_code ec;
    if (path == kStandardStream || !fs::is_directory(path, ec) || !settings.Recursive) {
      files.push_back({path, ""});
      continue;
    }
    walk.Walk(path);
    folders.push_back(path);
  }
  if (files.empty() && !folders.empty())
    throw EInputError("No file in \"" + folders.front() + "\"" + (folders.size() > 1 ? " and the other folders" : "") +
                      " has a format that is read");
  return files;
}

}  // namespace lanternix
