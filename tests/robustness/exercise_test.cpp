// The fuzzers' path hands a byte reader its input as the driver does: whole.
#include "robustness/exercise.h"

#include <gtest/gtest.h>

#include "support/byte_format.h"

namespace lanternix::test {
namespace {

TEST(ReadAndWriteAll, GivesAByteReaderTheBytesUnsplit) {
  robust::ReadAndWriteAll(kRecordFormat, kRecordBytes);
  EXPECT_EQ(RecordsRead(), kRecordBytes);
}

}  // namespace
}  // namespace lanternix::test
