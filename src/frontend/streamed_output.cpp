/*
 * Appends a writer's parts to one lazily made output file, through an encoder if the constructor
 * was given an encoding.
 */
#include "frontend/streamed_output.h"

#include <utility>

namespace lanternix {

TStreamedOutput::TStreamedOutput(std::string path, uint64_t maxSize, TOnInterrupt onInterrupt,
                                 std::string_view encoding, bool byteOrderMark)
    : Path_(std::move(path)),
      MaxSize_(maxSize),
      OnInterrupt_(onInterrupt),
      Encoder_(std::in_place, encoding, byteOrderMark) {}

TStreamedOutput::TStreamedOutput(std::string path, uint64_t maxSize, TOnInterrupt onInterrupt)
    : Path_(std::move(path)), MaxSize_(maxSize), OnInterrupt_(onInterrupt) {}

void TStreamedOutput::Take(std::string_view text) {
  // Encoding an empty first part could yield a lone byte-order mark, and so a file without text.
  if (text.empty()) return;
  if (!File_) File_ = std::make_unique<TOutputFile>(Path_, MaxSize_, OnInterrupt_);
  File_->Append(Encoder_ ? Encoder_->Encode(text) : text);
}

}  // namespace lanternix
