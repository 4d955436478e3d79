// The run's log: what was said of each file, under the file's name, and
// what the run said of itself, in the one form the log file, the command
// line and the window show. Each diagnostic also reaches the front end as
// it is added.
#pragma once

#include <string>
#include <vector>

#include "frontend/front_end.h"
#include "script/diagnostics.h"

namespace lanternix {

class TRunLog {
 public:
  explicit TRunLog(IFrontEnd& ui) : Ui_(ui) {}

  void AddFile(const std::string& path, const std::vector<TDiagnostic>& diagnostics);
  // What the run says of itself, of no one file.
  void Add(const TDiagnostic& diagnostic);

  // It only grows, over all the conversions of a run.
  const std::string& Text() const { return Text_; }

 private:
  IFrontEnd& Ui_;
  std::string Text_;
};

}  // namespace lanternix
