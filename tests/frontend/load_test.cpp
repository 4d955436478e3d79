// A file read by a byte reader: never decoded, whatever the run's input
// encoding, and its outputs "as the source" are UTF-8.
#include "frontend/load.h"

#include <gtest/gtest.h>

#include "frontend/fake_front_end.h"
#include "support/byte_format.h"
#include "support/test_util.h"

namespace lanternix::test {
namespace {

bool LogSaysReadAs(const TScript& doc) {
  for (const TDiagnostic& line : doc.ErrorLog)
    if (line.Message.find("Read as") != std::string::npos) return true;
  return false;
}

TEST(LoadFile, AByteReaderGetsTheBytesAsTheyCame) {
  TempDir dir;
  WriteFile(dir / "in.rec", kRecordBytes);
  TScript doc;
  TFakeFrontEnd ui;
  const TLoaded loaded = LoadFile(doc, dir / "in.rec", 1, ReadingRecords(), ui);
  EXPECT_FALSE(loaded.Stopped);
  EXPECT_EQ(RecordsRead(), kRecordBytes);
  EXPECT_EQ(loaded.Source.Encoding, "UTF-8");
  EXPECT_FALSE(loaded.Source.Marked);
  EXPECT_FALSE(LogSaysReadAs(doc));
}

}  // namespace
}  // namespace lanternix::test
