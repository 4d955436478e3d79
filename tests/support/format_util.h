// Reading and building through the registry, as the driver does, for tests
// that look at one format in memory.
#pragma once

#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "formats/registry.h"
#include "script/script.h"

namespace lanternix {

// How a test's message shows a rate.
inline void PrintTo(const TFrameRate& rate, std::ostream* os) { *os << rate.Num << "/" << rate.Den; }

// And what the log says, as the log shows it.
inline void PrintTo(const TDiagnostic& diagnostic, std::ostream* os) { *os << diagnostic.Text(); }

}  // namespace lanternix

namespace lanternix::test {

// A document's log as the lines the log shows.
inline std::vector<std::string> LogTexts(const std::vector<TDiagnostic>& log) {
  std::vector<std::string> texts;
  for (const TDiagnostic& diagnostic : log) texts.push_back(diagnostic.Text());
  return texts;
}

// The registry's format of that id; the test fails without one.
const TFormat& Format(std::string_view id);

// Reads the text (or lines) with the format, the finish step included.
void Read(TScript& script, std::string_view id, std::string_view text, const TReadContext& context = {});
void ReadLines(TScript& script, std::string_view id, const TStringList& lines, const TReadContext& context = {});

// The format's output for classNo.
std::string Build(const TScript& script, std::string_view id, int32_t classNo = -1,
                  const TWriteOptions& options = {});

// Builds the output and writes it to path as the driver would: nothing when
// the format has nothing to show. OutputName is the path's file name.
void Save(const TScript& script, std::string_view id, const std::string& path, int32_t classNo = -1,
          TWriteOptions options = {});
// The same with the format's all-classes builder (SAMI).
void SaveAllClasses(const TScript& script, std::string_view id, const std::string& path, int32_t classNo = -1,
                    TWriteOptions options = {});

}  // namespace lanternix::test
