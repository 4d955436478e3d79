#include "frontend/build.h"

#include <utility>

#include "frontend/streamed_output.h"
#include "script/text.h"

namespace lanternix {

TWriteOptions OptionsFor(const TSettings& settings, const std::string& path, const std::string& samiTitle) {
  TWriteOptions options = WriteOptionsOf(settings);
  options.SAMITitle = samiTitle;
  options.OutputName = FileNamePart(path);
  return options;
}

// What the writer dropped goes with the output: one built ahead on a
// worker is logged at its turn, with the file's other warnings.
TEncodedOutput TOutputBuilder::Build(const TOutput& output, const TScript& doc, TWriteOptions options,
                                     TOnInterrupt onInterrupt) const {
  std::vector<int32_t> dropped;
  std::vector<std::string> notes;
  options.Dropped = &dropped;
  options.Notes = &notes;
  TEncodedOutput encoded = BuildEncoded(output, doc, std::move(options), onInterrupt);
  encoded.Dropped = std::move(dropped);
  encoded.Notes = std::move(notes);
  return encoded;
}

TEncodedOutput TOutputBuilder::BuildEncoded(const TOutput& output, const TScript& doc, TWriteOptions options,
                                            TOnInterrupt onInterrupt) const {
  if (Settings_.ToStandardOutput) return Encode(output, output.Build(doc, options, output.ClassNo));
  const std::string encoding = EncodingOf(output);
  const std::string path = FittedPath(output.Path);
  TStreamedOutput streamed = IsBytes(output)
                                 ? TStreamedOutput(path, Settings_.MaxOutputSize, onInterrupt)
                                 : TStreamedOutput(path, Settings_.MaxOutputSize, onInterrupt, encoding, Marked());
  options.Sink = &streamed;
  std::string rest = output.Build(doc, options, output.ClassNo);
  if (!streamed.Started()) return Encode(output, std::move(rest));
  streamed.Take(rest);
  TEncodedOutput encoded;
  encoded.Encoding = encoding;
  if (const TPartEncoder* encoder = streamed.Encoder()) {
    encoded.Encoded.UnmappableCount = encoder->UnmappableCount();
    encoded.Encoded.FirstUnmappableLine = encoder->FirstUnmappableLine();
  }
  encoded.Staged = streamed.Release();
  return encoded;
}

// No encoding for a text that is empty: the format has nothing to show.
TEncodedOutput TOutputBuilder::Encode(const TOutput& output, std::string text) const {
  if (text.empty()) return {};
  TEncodedOutput encoded;
  encoded.Encoding = EncodingOf(output);
  if (IsBytes(output))
    encoded.Encoded.Bytes = std::move(text);
  else
    encoded.Encoded = EncodeText(std::move(text), encoded.Encoding, Marked());
  return encoded;
}

bool TOutputBuilder::IsBytes(const TOutput& output) { return output.Format->Payload == TPayload::Bytes; }

std::string TOutputBuilder::EncodingOf(const TOutput& output) const {
  if (IsBytes(output)) return kBytesWritten;
  if (output.Format->Encoding) return CanonicalEncodingName(output.Format->Encoding);
  return CanonicalEncodingName(Settings_.OutputEncoding == kSourceEncoding ? Source_.Encoding
                                                                           : Settings_.OutputEncoding);
}

// A file read by its byte-order mark is written with one when it is written
// as it was read: without the mark its readers would not know it for UTF-16.
bool TOutputBuilder::Marked() const {
  return Settings_.ByteOrderMark || (Settings_.OutputEncoding == kSourceEncoding && Source_.Marked);
}

void TOutputBuilder::Stage(const std::string& path, TEncodedOutput& output) const {
  if (Settings_.ToStandardOutput || output.Encoding.empty()) return;
  if (!output.Staged) {
    output.Staged = std::make_unique<TOutputFile>(FittedPath(path), Settings_.MaxOutputSize, TOnInterrupt::Staged);
    output.Staged->Append(output.Encoded.Bytes);
    output.Encoded.Bytes = {};
  }
  output.Staged->StartWriteback();
}

void TOutputBuilder::Sync(TEncodedOutput& output) {
  if (output.Staged) output.Staged->Sync();
}

}  // namespace lanternix
