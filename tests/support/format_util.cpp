/*
 * Looks up a format by id and runs it on a script held in memory. Text is split into lines and
 * takes the same route as lines passed directly, while both save functions hand one shared writer
 * a different builder.
 */
#include "support/format_util.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include "frontend/file_io.h"

namespace lanternix::test {

const TFormat& Format(std::string_view id) {
  const TFormat* format = FindFormat(id);
  // Callers use the returned reference unchecked, so an unknown id has to stop here.
  if (!format) throw std::logic_error("no format " + std::string(id));
  return *format;
}

void Read(TScript& script, std::string_view id, std::string_view text, const TReadContext& context) {
  ReadLines(script, id, SplitLines(text), context);
}

void ReadLines(TScript& script, std::string_view id, const TStringList& lines, const TReadContext& context) {
  ReadScript(Format(id), script, lines, context);
}

std::string Build(const TScript& script, std::string_view id, int32_t classNo, const TWriteOptions& options) {
  return Format(id).Build(script, options, classNo);
}

namespace {

void WriteBuilt(TBuildFunction build, const TScript& script, const std::string& path, int32_t classNo,
                TWriteOptions options) {
  // Must come before the build, which receives these options; it replaces any OutputName the
  // caller set.
  options.OutputName = FileNamePart(path);
  const std::string text = build(script, options, classNo);
  // With empty output, a file already at path keeps its old content.
  if (!text.empty()) WriteFileAtomically(path, text);
}

}  // namespace

void Save(const TScript& script, std::string_view id, const std::string& path, int32_t classNo,
          TWriteOptions options) {
  WriteBuilt(Format(id).Build, script, path, classNo, std::move(options));
}

void SaveAllClasses(const TScript& script, std::string_view id, const std::string& path, int32_t classNo,
                    TWriteOptions options) {
  WriteBuilt(Format(id).BuildAllClasses, script, path, classNo, std::move(options));
}

}  // namespace lanternix::test
