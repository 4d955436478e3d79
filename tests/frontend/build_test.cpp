// A byte format's output: stored as its writer built it, whether the writer
// handed it over in parts or returned it whole, whatever encoding and mark
// the run asks its text outputs for.
#include "frontend/build.h"

#include <gtest/gtest.h>

#include "support/byte_format.h"
#include "support/test_util.h"

namespace lanternix::test {
namespace {

struct TByteOutputCase {
  const char* encoding;
  bool byteOrderMark;
  bool toStandardOutput;  // the writer returns the whole output; else it hands half of it over
};

const TByteOutputCase kByteOutputs[] = {
    {"UTF-16", true, false},
    {kSourceEncoding, false, false},  // the source was read as marked UTF-16LE
    {"windows-1251", false, true},
    {"UTF-8", true, true},
};

TEST(TOutputBuilder, StoresAByteFormatsOutputAsItsWriterBuiltIt) {
  for (const auto& c : kByteOutputs) {
    SCOPED_TRACE(c.encoding);
    TempDir dir;
    TSettings settings;
    settings.OutputEncoding = c.encoding;
    settings.ByteOrderMark = c.byteOrderMark;
    settings.ToStandardOutput = c.toStandardOutput;
    const TOutputBuilder builder(settings, TSourceEncoding{"UTF-16LE", true});
    const TOutput output{&kRecordFormat, dir / "out.rec", kRecordFormat.Build, -1};
    TEncodedOutput built = builder.Build(output, TScript(), {}, TOnInterrupt::Stop);
    EXPECT_EQ(built.Encoding, kBytesWritten);
    ASSERT_EQ(built.Staged != nullptr, !c.toStandardOutput);
    if (built.Staged) built.Staged->Commit();
    EXPECT_EQ(built.Staged ? ReadFile(dir / "out.rec") : built.Encoded.Bytes, kRecordBytes);
  }
}

}  // namespace
}  // namespace lanternix::test
