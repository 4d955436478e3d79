// Tables of line forms for the readers of one-line-per-subtitle formats,
// and the checks that run them: what one line gives, and that a line the
// reader cannot read is logged and skipped while the rest is read.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <span>
#include <string>

#include "formats/format.h"
#include "script/script.h"

namespace lanternix::test {

constexpr TDateTime kLineReaderFileDate = 45000.25;

// What the driver would give a one-class reader of a file.
inline TReadContext LineReaderContext(const char* className, TFrameRate fps = kFilmOnNTSC) {
  TReadContext c;
  c.ClassName = className;
  c.FileDate = kLineReaderFileDate;
  c.Fps = fps;
  return c;
}

// The reader, then the finish step every reader gets.
inline void ReadLines(TReadFunction read, TScript& s, const TStringList& lines, const TReadContext& context) {
  read(s, lines, context);
  s.NormalizeItems();
}

struct TLineCase {
  const char* line;
  int32_t time;
  int32_t length;
  const char* text;
};

inline void ExpectLineForms(TReadFunction read, const TReadContext& context, std::span<const TLineCase> cases) {
  for (const auto& c : cases) {
    TScript s;
    ReadLines(read, s, {c.line}, context);
    ASSERT_EQ(s.Count(), 1) << c.line;
    const TScriptItem& item = s.Item(0);
    EXPECT_EQ(item.Time, c.time) << c.line;
    EXPECT_EQ(item.Length, c.length) << c.line;
    EXPECT_EQ(item.Text, c.text) << c.line;
    EXPECT_EQ(item.Status, kStatusText) << c.line;
    EXPECT_EQ(s.ClassNameOf(item.Class), context.ClassName) << c.line;
    EXPECT_EQ(item.LastChanged, context.FileDate) << c.line;
    EXPECT_TRUE(s.ErrorLog.empty()) << c.line << ": " << s.ErrorLog.front().Text();
  }
}

struct TSkipCase {
  const char* line;
  const char* logged;  // part of the one log line it makes
};

// Each case's line between before and after; what after holds is read and
// ends the document with a text "after".
inline void ExpectSkipped(TReadFunction read, const TReadContext& context, const TStringList& before,
                          const TStringList& after, int32_t count, std::span<const TSkipCase> cases) {
  for (const auto& c : cases) {
    TStringList lines = before;
    lines.push_back(c.line);
    lines.insert(lines.end(), after.begin(), after.end());
    TScript s;
    ReadLines(read, s, lines, context);
    ASSERT_EQ(s.Count(), count) << c.line;
    EXPECT_EQ(s.Item(count - 1).Text, "after") << c.line;
    ASSERT_EQ(s.ErrorLog.size(), 1u) << c.line;
    EXPECT_NE(s.ErrorLog[0].Text().find(c.logged), std::string::npos) << s.ErrorLog[0].Text();
  }
}

}  // namespace lanternix::test
