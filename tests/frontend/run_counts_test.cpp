/*
 * Checks the closing line of a run, which CountLine words from a TRunCounts, and how AddSaid sorts
 * diagnostics into the warnings and errors of those counts.
 */
#include "frontend/run_counts.h"

#include <gtest/gtest.h>

namespace lanternix {
namespace {

struct TCountCase {
  TRunCounts counts;
  const char* want;
};

// The first number is Files less Failed, so 3 files with 1 failed give "2 of 3". The noun follows
// the total: "1 of 1 file", but "0 of 0 files".
const TCountCase kCounts[] = {
    {{.Files = 1, .Outputs = 1}, "Converted 1 of 1 file (1 output)"},
    {{.Files = 3, .Outputs = 9, .Warnings = 1}, "Converted 3 of 3 files (9 outputs), 1 warning"},
    {{.Files = 3, .Failed = 1, .Outputs = 6}, "Converted 2 of 3 files (6 outputs), 1 failed"},
    {{.Files = 2, .Failed = 2}, "Converted 0 of 2 files (0 outputs), 2 failed"},
    {{.Files = 4, .Failed = 1, .Outputs = 3, .Warnings = 2, .Errors = 1},
     "Converted 3 of 4 files (3 outputs), 2 warnings, 1 error, 1 failed"},
    {{}, "Converted 0 of 0 files (0 outputs)"},
};

TEST(CountLine, EachNounAgreesWithItsNumberAndNoughtIsLeftOut) {
  for (const auto& c : kCounts) EXPECT_EQ(CountLine(c.counts), c.want);
}

TEST(RunCounts, InfosCountNowhere) {
  TRunCounts counts;
  // Four diagnostics go in, two of them infos, and one warning and one error come out.
  counts.AddSaid({Diagnostic(TSeverity::Info, "Read as windows-1251 (detected)"),
                  Diagnostic(TSeverity::Warning, "clamped"), Diagnostic(TSeverity::Error, "skipped"),
                  Diagnostic(TSeverity::Info, "read as MPL2")});
  EXPECT_EQ(counts.Warnings, 1u);
  EXPECT_EQ(counts.Errors, 1u);
}

}  // namespace
}  // namespace lanternix
