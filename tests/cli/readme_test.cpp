// The README's table of formats is what --list-formats says, so that a
// format added or changed shows there too.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <string>

#include "support/test_util.h"

namespace lanternix::test {
namespace {

const std::string kBegin = "<!-- formats: lanternix --list-formats -->\n";
const std::string kEnd = "<!-- /formats -->";

std::string Words(const nlohmann::json& words, const char* before, const char* separator) {
  std::string joined;
  for (const auto& word : words) joined += (joined.empty() ? "" : separator) + ("`" + std::string(before)) + word.get<std::string>() + "`";
  return joined;
}

// The Markdown table of the listing: the README's lines, as they must be.
std::string MarkdownTable(const nlohmann::json& list) {
  std::string table = "| Id | Also | Name | Extensions | Read | Write | Notes |\n|---|---|---|---|---|---|---|\n";
  for (const auto& row : list)
    table += "| `" + row["id"].get<std::string>() + "` | " + Words(row["aliases"], "", ", ") + " | " +
             row["name"].get<std::string>() + " | " + Words(row["extensions"], ".", " ") + " | " +
             (row["read"].get<bool>() ? "yes" : "no") + " | " + (row["write"].get<bool>() ? "yes" : "no") + " | " +
             row["notes"].get<std::string>() + " |\n";
  return table;
}

TEST(Readme, TheTableOfFormatsIsTheListOfFormats) {
  const RunResult r = RunCli({"--list-formats", "--json"});
  ASSERT_EQ(r.ExitCode, 0) << r.Err;
  const std::string readme = ReadFile(LANTERNIX_README);
  const size_t begin = readme.find(kBegin);
  const size_t end = readme.find(kEnd, begin);
  ASSERT_NE(begin, std::string::npos) << "the README has no line " << kBegin;
  ASSERT_NE(end, std::string::npos) << "the README has no line " << kEnd;
  const std::string want = MarkdownTable(nlohmann::json::parse(r.Out));
  EXPECT_EQ(readme.substr(begin + kBegin.size(), end - begin - kBegin.size()), want)
      << "put this between the two lines in README.md:\n" << want;
}

// The README's first two commands are what a new user runs: they must stay first.
TEST(Readme, OpensWithTheTwoCommandsOfANewUser) {
  const std::string readme = ReadFile(LANTERNIX_README);
  const size_t setup = readme.find("\n    scripts/setup && cmake -S . -B build");
  const size_t test = readme.find("\n    scripts/test\n");
  ASSERT_NE(setup, std::string::npos);
  ASSERT_NE(test, std::string::npos);
  EXPECT_LT(test, readme.find("\n## Cookbook"));
}

}  // namespace
}  // namespace lanternix::test
