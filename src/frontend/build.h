// An output's bytes: the document built in the output's format, then
// encoded, unless the format's writer gives bytes. What a writer hands over
// as it goes is written to the output's file meanwhile.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "frontend/decode.h"
#include "frontend/output_file.h"
#include "frontend/plan.h"
#include "frontend/settings.h"
#include "frontend/text_encoding.h"

namespace lanternix {

// A byte format's output is no text: neither the output encoding nor the
// byte-order mark the run asks for applies to it.
inline constexpr const char* kBytesWritten = "binary";

// An output's bytes, in the encoding they are written in, and what that
// encoding could not hold.
struct TEncodedOutput {
  // empty: the format has nothing to show, nothing is written; kBytesWritten:
  // a byte format's, as its writer built them
  std::string Encoding;
  TEncodedText Encoded;
  // Written and flushed to disk ahead of its turn (Stage, then Sync), the
  // bytes already let go: at its turn it is only renamed into place.
  std::unique_ptr<TOutputFile> Staged;
  // The indexes of the items the writer showed in no entry, ascending.
  std::vector<int32_t> Dropped;
  // What the writer said it left out, a line each.
  std::vector<std::string> Notes;
};

// An output built ahead of its turn, and the options it was built with.
struct TPrebuilt {
  std::string Path;
  TWriteOptions Options;
  TEncodedOutput Output;
};

// The run's write options for one output: its name, and the SAMI title
// the files before it give.
TWriteOptions OptionsFor(const TSettings& settings, const std::string& path, const std::string& samiTitle);

// Builds the outputs of one source file, in the encoding the settings or
// the source give them.
class TOutputBuilder {
 public:
  TOutputBuilder(const TSettings& settings, TSourceEncoding source) : Settings_(settings), Source_(source) {}

  // What the writer returns whole is left to the store or to Stage, onInterrupt says
  // whose the file is. Standard output takes the whole text at once, so that a failed
  // build writes nothing there.
  TEncodedOutput Build(const TOutput& output, const TScript& doc, TWriteOptions options,
                       TOnInterrupt onInterrupt) const;
  // Ahead of its turn, on a worker: the disk flush, the slow part of
  // writing, is started here and waited for in Sync while other files are
  // written in order.
  void Stage(const std::string& path, TEncodedOutput& output) const;
  static void Sync(TEncodedOutput& output);

 private:
  TEncodedOutput BuildEncoded(const TOutput& output, const TScript& doc, TWriteOptions options,
                              TOnInterrupt onInterrupt) const;
  TEncodedOutput Encode(const TOutput& output, std::string text) const;
  static bool IsBytes(const TOutput& output);
  std::string EncodingOf(const TOutput& output) const;
  bool Marked() const;

  const TSettings& Settings_;
  const TSourceEncoding Source_;
};

}  // namespace lanternix
