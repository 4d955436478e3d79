// A file read for the timeline view: the driver's reader and decoding,
// nothing written, the failures a conversion would report.
#include "frontend/file_view.h"

#include <filesystem>

#include "frontend/text_encoding.h"
#include "support/test_util.h"

namespace lanternix::test {
namespace {

namespace fs = std::filesystem;

size_t EntriesIn(const fs::path& dir) {
  return static_cast<size_t>(std::distance(fs::directory_iterator(dir), fs::directory_iterator()));
}

TEST(ReadFileForView, ReadsDecodesAndFinishesLikeAConversion) {
  TempDir dir;
  const std::string path = dir / "in.srt";
  const std::string text =
      CrLf({"1", "00:00:03,000 --> 00:00:04,000", "Второй", "", "2", "00:00:01,000 --> 00:00:02,500", "Первый", ""});
  WriteFile(path, EncodeText(text, "WINDOWS-1251").Bytes);
  TSettings settings;
  settings.InputEncoding = "WINDOWS-1251";
  settings.SaveDir = dir.Path().string();
  settings.OutFormats = {"srt"};
  const auto view = ReadFileForView(path, settings);
  EXPECT_FALSE(view->Failed);
  ASSERT_EQ(view->Script.Count(), 2);
  // Sorted by the finish step, decoded to UTF-8, in the class a dropped file gets.
  EXPECT_EQ(view->Script.Item(0).Text, "Первый");
  EXPECT_EQ(view->Script.Item(0).Time, 1000);
  EXPECT_EQ(view->Script.Item(0).Length, 1500);
  EXPECT_EQ(view->Script.Classes[static_cast<size_t>(view->Script.Item(0).Class)].Name, "SRT0");
  EXPECT_EQ(EntriesIn(dir.Path()), 1u) << "nothing may be written";
}

// What is shown is what would be written: shifted, or not at all for a shift that does not read.
TEST(ReadFileForView, TimesAreShiftedAsForWriting) {
  TempDir dir;
  const std::string path = dir / "in.srt";
  WriteFile(path, CrLf({"1", "00:00:01,000 --> 00:00:02,000", "Text", ""}));
  TSettings settings;
  ReadFieldTexts({.TimeShift = "1500"}, settings);
  EXPECT_EQ(ReadFileForView(path, settings)->Script.Item(0).Time, 2500);
  ReadFieldTexts({.TimeShift = "soon"}, settings);
  const auto bad = ReadFileForView(path, settings);
  EXPECT_TRUE(bad->Failed);
  EXPECT_NE(bad->Log.find("soon"), std::string::npos) << bad->Log;
}

TEST(ReadFileForView, AFileThatCannotBeReadFailsWithItsReasonInTheLog) {
  TempDir dir;
  TSettings settings;
  const auto missing = ReadFileForView(dir / "missing.srt", settings);
  EXPECT_TRUE(missing->Failed);
  EXPECT_NE(missing->Log.find("missing.srt"), std::string::npos) << missing->Log;
  EXPECT_EQ(missing->Script.Count(), 0);

  WriteFile(dir / "odd.txt", "1\r\n");
  const auto unreadable = ReadFileForView(dir / "odd.txt", settings);
  EXPECT_EQ(unreadable->Script.Count(), 0);
  EXPECT_NE(unreadable->Log.find("No reader"), std::string::npos) << unreadable->Log;
}

}  // namespace
}  // namespace lanternix::test
