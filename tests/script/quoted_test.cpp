// What messages show of their input: control characters escaped, quotes cut short.
#include "script/quoted.h"

#include <gtest/gtest.h>

#include <string>

#include "script/script.h"

namespace lanternix {
namespace {

struct QuoteCase {
  std::string text;
  std::string escaped;  // EscapedControls
  std::string quoted;   // QuotedInput
};

const std::string kEighty(80, 'a');

const QuoteCase kQuotes[] = {
    {"plain text", "plain text", "plain text"},
    {"\x1B]0;owned\a\x1B[2J", "\\x1B]0;owned\\x07\\x1B[2J", "\\x1B]0;owned\\x07\\x1B[2J"},
    {"tab\there\r\n", "tab\\x09here\\x0D\\x0A", "tab\\x09here\\x0D\\x0A"},
    {"del\x7F", "del\\x7F", "del\\x7F"},
    {"C1 CSI \xC2\x9B" "2J", "C1 CSI \\u009B2J", "C1 CSI \\u009B2J"},
    {"caf\xC3\xA9 \xE2\x80\x94 \xF0\x9F\x98\x80", "caf\xC3\xA9 \xE2\x80\x94 \xF0\x9F\x98\x80",
     "caf\xC3\xA9 \xE2\x80\x94 \xF0\x9F\x98\x80"},
    {"no UTF-8: \xFF \xC3 \xC0\x80 \xED", "no UTF-8: \\xFF \\xC3 \\xC0\\x80 \\xED", "no UTF-8: \\xFF \\xC3 \\xC0\\x80 \\xED"},
    {kEighty, kEighty, kEighty},
    {kEighty + "b", kEighty + "b", kEighty + "…"},
    // Characters are counted, not bytes; an escape counts as what it shows.
    {std::string(79, 'a') + "\xC3\xA9z", std::string(79, 'a') + "\xC3\xA9z", std::string(79, 'a') + "\xC3\xA9…"},
    {std::string(78, 'a') + "\x1B", std::string(78, 'a') + "\\x1B", std::string(78, 'a') + "…"},
};

TEST(QuotedInput, EscapesControlCharactersAndCutsAfter80Characters) {
  for (const auto& c : kQuotes) {
    EXPECT_EQ(EscapedControls(c.text), c.escaped) << c.text;
    EXPECT_EQ(QuotedInput(c.text), c.quoted) << c.text;
  }
  EXPECT_EQ(QuotedInput(std::string(5000, 'x')), std::string(80, 'x') + "…");
}

// A message that quotes without cutting still reaches the log escaped.
TEST(QuotedInput, TheLogEscapesEveryMessage) {
  TScript script;
  script.LogWarning("a \x1B[2J warning");
  script.LogFailure("an \x1B]0;x\a error");
  ASSERT_EQ(script.ErrorLog.size(), 2u);
  EXPECT_TRUE(script.ErrorLog[0].Text().ends_with("Warning: a \\x1B[2J warning")) << script.ErrorLog[0].Text();
  EXPECT_TRUE(script.ErrorLog[1].Text().ends_with("Error: an \\x1B]0;x\\x07 error")) << script.ErrorLog[1].Text();
}

}  // namespace
}  // namespace lanternix
