// Whole outputs through the command line, one case per input under
// tests/data that has goldens beside it:
//   <dir>/<name>.<ext>                 the input (a link, for a variant of another input)
//   <dir>/<name>.<ext>.args            options, blank-separated (optional)
//   <dir>/<name>.<output>.expected     each output the run must write, byte for byte,
//                                      with @VERSION@ for the program's version
// Without a -t among the options, the formats are the goldens' extensions.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "formats/registry.h"
#include "script/text.h"
#include "support/test_util.h"
#include "version.h"

namespace lanternix::test {
namespace {

namespace fs = std::filesystem;

struct TGoldenCase {
  fs::path Input;
  std::vector<std::string> Args;
  std::vector<std::string> Outputs;  // the written names, each with its golden beside the input
};

bool EndsWith(const std::string& text, const std::string& end) {
  return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

std::vector<std::string> WordsOf(const fs::path& file) {
  std::istringstream in(ReadFile(file.string()));
  std::vector<std::string> words;
  for (std::string word; in >> word;) words.push_back(word);
  return words;
}

// The registry ids of the formats the goldens' extensions name.
std::string FormatsOf(const std::vector<std::string>& outputs) {
  std::vector<std::string> ids;
  for (const std::string& output : outputs) {
    const std::string extension = output.substr(output.rfind('.') + 1);
    for (const TFormat& format : Formats())
      if (format.WriteExtension && lanternix::SameText(extension, format.WriteExtension) &&
          std::find(ids.begin(), ids.end(), format.Id) == ids.end())
        ids.push_back(format.Id);
  }
  std::string list;
  for (const std::string& id : ids) list += (list.empty() ? "" : ",") + id;
  return list;
}

std::vector<TGoldenCase> FindCases() {
  std::vector<TGoldenCase> cases;
  for (const auto& dir : fs::directory_iterator(LANTERNIX_TEST_DATA)) {
    if (!dir.is_directory()) continue;
    std::vector<std::string> names;
    for (const auto& file : fs::directory_iterator(dir)) names.push_back(file.path().filename().string());
    std::sort(names.begin(), names.end());
    for (const std::string& input : names) {
      if (EndsWith(input, ".expected") || EndsWith(input, ".args")) continue;
      const std::string stem = input.substr(0, input.rfind('.')) + ".";
      TGoldenCase c{dir.path() / input, {}, {}};
      for (const std::string& name : names)
        if (name.rfind(stem, 0) == 0 && EndsWith(name, ".expected"))
          c.Outputs.push_back(name.substr(0, name.size() - 9));
      if (c.Outputs.empty()) continue;
      if (fs::exists(c.Input.string() + ".args")) c.Args = WordsOf(c.Input.string() + ".args");
      if (std::find(c.Args.begin(), c.Args.end(), "-t") == c.Args.end()) {
        c.Args.push_back("-t");
        c.Args.push_back(FormatsOf(c.Outputs));
      }
      cases.push_back(std::move(c));
    }
  }
  return cases;
}

void PrintTo(const TGoldenCase& c, std::ostream* out) { *out << c.Input.string(); }

class GoldenTest : public ::testing::TestWithParam<TGoldenCase> {};

TEST_P(GoldenTest, WritesItsGoldens) {
  const TGoldenCase& c = GetParam();
  TempDir out;
  std::vector<std::string> args = {"-q", "-o", out.Path().string()};
  args.insert(args.end(), c.Args.begin(), c.Args.end());
  args.push_back(c.Input.string());
  const RunResult r = RunCli(args);
  EXPECT_EQ(r.ExitCode, 0) << r.Err;
  EXPECT_EQ(r.Err, "");
  for (const std::string& output : c.Outputs) {
    const fs::path golden = c.Input.parent_path() / (output + ".expected");
    const std::string want = ReplaceAll(ReadFile(golden.string()), "@VERSION@", LANTERNIX_VERSION);
    ASSERT_TRUE(fs::exists(out / output)) << output << " was not written";
    EXPECT_TRUE(SameText(want, ReadFile(out / output))) << output;
  }
}

std::string CaseName(const ::testing::TestParamInfo<TGoldenCase>& info) {
  std::string name = info.param.Input.parent_path().filename().string() + "_" + info.param.Input.filename().string();
  for (char& ch : name)
    if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
  return name;
}

INSTANTIATE_TEST_SUITE_P(Data, GoldenTest, ::testing::ValuesIn(FindCases()), CaseName);

}  // namespace
}  // namespace lanternix::test
