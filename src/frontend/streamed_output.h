// An output written to its file part by part as its writer hands the parts
// over, encoded on the way (a byte format's parts as they are): a film's
// output is never held whole in memory.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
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
  // Without an encoding: a byte format's parts, which no encoder may touch.
  TStreamedOutput(std::string path, uint64_t maxSize, TOnInterrupt onInterrupt);

  // The file is made at the first part that holds anything: a writer that
  // hands nothing over leaves nothing behind.
  void Take(std::string_view text) override;
  bool Started() const { return File_ != nullptr; }
  // nullptr for parts written as they are.
  const TPartEncoder* Encoder() const { return Encoder_ ? &*Encoder_ : nullptr; }
  // The file written so far, for its owner to commit.
  std::unique_ptr<TOutputFile> Release() { return std::move(File_); }

 private:
  std::string Path_;
  uint64_t MaxSize_;
  TOnInterrupt OnInterrupt_;
  std::optional<TPartEncoder> Encoder_;
  std::unique_ptr<TOutputFile> File_;
};

}  // namespace lanternix
