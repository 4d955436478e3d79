// The reader chosen for a file, given its bytes or its decoded lines as its row says.
#include "frontend/read.h"

#include <gtest/gtest.h>

#include "support/byte_format.h"
#include "support/test_util.h"

namespace lanternix::test {

namespace {

// Where the text probes needed a decoding, what it logged goes with it;
// what came before stays.
TEST(ReadDocument, AByteReaderDropsWhatTheDecodingLogged) {
  TempDir dir;
  WriteFile(dir / "in.rec", kRecordBytes);
  TScript doc;
  doc.LogWarning("an earlier file");
  const TTextLines lines = TTextLines::Split(std::string(kRecordBytes));
  doc.LogWarning("Read as windows-1251 (chosen)");
  const TSourceContent content{kRecordBytes, &lines, 1};
  EXPECT_EQ(ReadDocument(doc, content, dir / "in.rec", 1, ReadingRecords()), &kRecordFormat);
  EXPECT_EQ(RecordsRead(), kRecordBytes);
  ASSERT_EQ(doc.ErrorLog.size(), 1u);
  EXPECT_EQ(doc.ErrorLog[0].Message, "an earlier file");
}

}  // namespace
}  // namespace lanternix::test
