// An output written to its file part by part as its writer hands the parts
// over, encoded on the way: a film's output is never held whole in memory.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "formats/format.h"
#include "frontend/output_file.h"
#include "frontend/text_encoding.h"

namespace lanternix {

class TStreamedOutput : public TOutputSink {
 public:
  TStreamedOutput(std::string path, uint64_t maxSize, TOnInterrupt onInterrupt, std::string_view encoding,
                  bool byteOrderMark);

  // The file is made at the first part that holds anything: a writer that
  // hands nothing over leaves nothing behind.
  void Take(std::string_view text) override;
  bool Started() const { return File_ != nullptr; }
  const TPartEncoder& Encoder() const { return Encoder_; }
  // The file written so far, for its owner to commit.
  std::unique_ptr<TOutputFile> Release() { return std::move(File_); }

 private:
  std::string Path_;
  uint64_t MaxSize_;
  TOnInterrupt OnInterrupt_;
  TPartEncoder Encoder_;
  std::unique_ptr<TOutputFile> File_;
};

}  // namespace lanternix
