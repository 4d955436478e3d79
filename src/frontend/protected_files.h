// The files a run must not write over: its inputs, known by device and inode
// however their paths are spelled (links, "..", "./"), and its log file. A
// path through a directory the run has still to make is known by the file
// it will name once that directory is made.
#pragma once

#include <sys/stat.h>
#include <sys/types.h>

#include <map>
#include <string>
#include <utility>

namespace lanternix {

class TProtectedFiles {
 public:
  // An input that does not exist (yet) has nothing to lose.
  void AddInput(const std::string& path);
  void SetLogFile(const std::string& path);

  // Why writing path would destroy a file of the run, or empty when it would not.
  std::string Conflict(const std::string& path) const;
  // The input path names, or empty: the log file's own check.
  std::string InputAt(const std::string& path) const;
  bool IsInput(const struct stat& st) const { return Inputs_.contains({st.st_dev, st.st_ino}); }

 private:
  std::map<std::pair<dev_t, ino_t>, std::string> Inputs_;
  std::string LogFile_;
};

}  // namespace lanternix
