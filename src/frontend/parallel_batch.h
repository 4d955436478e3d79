// A batch on every core, with the outputs, logs and status a serial run
// gives. Worker threads read each file into a document of its own and
// build its outputs ahead of its turn; the thread that asked converts each
// file at its turn, in file order, from what was prepared for it.
#pragma once

#include <cstddef>
#include <exception>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "frontend/build.h"
#include "frontend/front_end.h"
#include "frontend/load.h"
#include "frontend/run.h"
#include "frontend/run_log.h"
#include "script/script.h"

namespace lanternix {

// What a worker made of a file ahead of its turn: its document, read as a
// serial run reads it, and the outputs built from it.
struct TPreparedFile {
  std::string Path;
  std::string Folder;  // the entry's
  std::unique_ptr<TScript> Doc;
  TLoaded Loaded;
  std::exception_ptr Error;  // raised again at the file's turn
  std::vector<TPrebuilt> Built;
};

// What the batch asks of the run it converts for, at each file's turn.
class IFileTurns {
 public:
  virtual ~IFileTurns() = default;
  // The list's entry, from what was prepared for it or, without, read now.
  virtual void ConvertAt(int index, const TFileEntry& entry, TPreparedFile* prepared) = 0;
  // Reached after the run was asked to stop: logged, not read.
  virtual void NotConverted(const std::string& path) = 0;
  // What the files converted so far leave the next one.
  virtual const TRun& Run() const = 0;
};

struct TBatchContext {
  const TSettings& Settings;
  IFrontEnd& Ui;
  IWindowControls& Window;
  const TScript& Doc;  // the run's document: a worker's own documents read as into it
  IFileTurns& Turns;
};

// How many files were tried, on up to jobs threads; nothing where the run
// is better made in order (one thread fits, or no more could start). Why it
// takes fewer threads than asked goes to log.
std::optional<size_t> ConvertInParallel(int jobs, const TBatchContext& context, TRunLog& log);

}  // namespace lanternix
