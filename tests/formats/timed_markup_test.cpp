// Helpers the SAMI and RealText readers share.
#include "formats/timed_markup.h"

#include <gtest/gtest.h>

#include "script/text.h"

namespace lanternix {
namespace {

// ClearIfBlank works without building the plain text; it must decide as the
// plain text would: nothing visible, or "&nbsp;" alone.
TEST(ClearIfBlank, DecidesAsThePlainTextWould) {
  const char* const texts[] = {
      "", "   ", "&nbsp;", " &nbsp; ", "&NBSP;", "&nbsp", "&nbsp;x", "x&nbsp;", "&nbsp; &nbsp;", "&nbsp;&nbsp;",
      "<i>&nbsp;</i>", "&nb<b>sp;", "&nb<BR>sp;", "<BR>&nbsp;<br>", "<br><BR>", "<i></i>", "<i>x</i>", "a<b",
      "<a<BR>b>", "<a<BR>b>x", "<BR", "&nbsp;<BR", "\r\n&nbsp;\r\n", "&nbsp;<BR>&nbsp;", "<<BR>>", "x>",
  };
  for (const char* tag : {"<BR>", "##", ""}) {
    for (const char* text : texts) {
      const std::string plain = Trim(MakePlainText(text, tag));
      const std::string want = plain.empty() || plain == "&nbsp;" ? "&nbsp;" : text;
      std::string got = text;
      ClearIfBlank(got, tag);
      EXPECT_EQ(got, want) << '"' << text << "\" with line breaks as " << tag;
    }
  }
}

TEST(UnwrapLines, JoinsWrappedWordsWithABlank) {
  struct Case {
    const char* text;
    const char* want;
  };
  const Case cases[] = {
      {"a\r\nb", "a b"},    {"a \r\nb", "a b"},         {"a\r\n\r\n b", "a b"},  {"a<br>\r\nb", "a<br>b"},
      {"a\r\n<BR/>b", "a<BR/>b"}, {"\r\na\r\n", "a"}, {"one line", "one line"}, {"a\rb\nc", "a b c"},
  };
  for (const Case& c : cases) EXPECT_EQ(UnwrapLines(c.text), c.want) << c.text;
}

}  // namespace
}  // namespace lanternix
