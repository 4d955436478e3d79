/*
 * Supplies a format row whose input and output are raw bytes, so that tests can see whether the
 * bytes arrive unchanged. Each read overwrites gRead, so RecordsRead shows the latest input alone.
 */
#include "support/byte_format.h"

#include <string_view>

#include "script/script.h"

namespace lanternix::test {

// The length is needed because the first byte is NUL. The literal is split before "A", a hex digit
// that would otherwise join the escape.
const std::string kRecordBytes("\0\xFF\xFF\xFE" "A\rB\r\nC\x80\n", 12);

namespace {

std::string gRead;

void ReadRecords(TScript& script, std::string_view bytes, const TReadContext&) {
  gRead = bytes;
  auto item = script.NewItem();
  item->Time = 1000;
  item->Length = 500;
  item->Text = "record";
  item->Status = kStatusText;
  script.AddItem(std::move(item));
}

std::string BuildRecords(const TScript&, const TWriteOptions& options, int32_t) {
  if (!options.Sink) return kRecordBytes;
  // With a sink, six bytes go there and the other six are returned; neither part is the whole
  // output.
  const size_t half = kRecordBytes.size() / 2;
  options.Sink->Take(std::string_view(kRecordBytes).substr(0, half));
  return kRecordBytes.substr(half);
}

int ProbeRecords(std::string_view head) { return head.starts_with(std::string_view("\0\xFF", 2)) ? kProbeCertain : 0; }

}  // namespace

const TFormat kRecordFormat = {
    .Id = "rec", .DisplayName = "Records (*.REC)", .DialogName = "REC", .WriteExtension = "rec",
    .Payload = TPayload::Bytes, .ReadBytes = ReadRecords, .Build = BuildRecords, .Probe = ProbeRecords,
};

const std::string& RecordsRead() { return gRead; }

TSettings ReadingRecords() {
  TSettings settings;
  settings.InputEncoding = "windows-1251";
  settings.OutputEncoding = kSourceEncoding;
  settings.InputFormat = &kRecordFormat;
  return settings;
}

}  // namespace lanternix::test
