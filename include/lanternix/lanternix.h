// Lanternix as a library: read a subtitle file into a document, look at and
// change its cues, retime it, write it in any format. Nothing here needs a
// header of the program's own; the document's insides stay behind a pointer.
//
//   auto doc = lanternix::api::Document::ReadFile("film.srt");
//   doc.Shift(1500);
//   std::string vtt = doc.Write("vtt").Bytes;
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "lanternix/export.h"

namespace lanternix::api {

LANTERNIX_API std::string Version();

enum class Severity { Info, Warning, Error };

// What reading or writing said: the same records the command line logs.
struct Diagnostic {
  Severity Level = Severity::Error;
  std::string Message = {};
  int64_t Line = -1;  // the line of the source, -1 for none
  std::string File = {};   // the source it is about, where a batch says it
  // As the command line's log shows it, without the time: "Warning: Line 7: ...".
  LANTERNIX_API std::string Text() const;
};

enum class ErrorCode {
  UnknownFormat,   // no format of that name, or it does not read or write
  BadOption,       // an option's value does not read (a rate, an encoding, an anchor)
  NotRead,         // the source's conversion stopped at reading: the message says why
  NotWritten,      // the writer failed, or the output could not be stored
  SeveralOutputs,  // one output asked for where the document gives one per class
  NoCue,           // a cue index past the end
};

// Every failure of the API. Diagnostics() holds what was said up to it.
class LANTERNIX_API Error : public std::runtime_error {
 public:
  Error(ErrorCode code, const std::string& message, std::vector<Diagnostic> diagnostics = {});
  ~Error() override;
  Error(const Error&) = default;
  Error& operator=(const Error&) = default;
  ErrorCode Code() const noexcept { return Code_; }
  const std::vector<Diagnostic>& Diagnostics() const noexcept { return Diagnostics_; }

 private:
  ErrorCode Code_;
  std::vector<Diagnostic> Diagnostics_ = {};
};

struct FormatInfo {
  std::string Id = {};    // "srt", what Write and ReadOptions::Format take
  std::string Name = {};  // "SubRipper"
  std::vector<std::string> Aliases = {};
  std::vector<std::string> ReadExtensions = {};
  std::string WriteExtension = {};  // empty: not written
  bool Reads = false;
  bool Writes = false;
};

// In the command line's --list-formats order.
LANTERNIX_API std::vector<FormatInfo> Formats();

struct ReadOptions {
  std::string Format = {};    // a format's id or alias; empty: by the name's extension, else by the content
  std::string Encoding = {};  // empty: the bytes decide
  std::string Name = {};      // the source's name, for the extension and for messages; empty: none
  std::string Fps = {};       // for MicroDVD files that state none ("25", "24000/1001"); empty: 23.976
};

// Style bits of a cue's own style.
enum : unsigned { kBold = 1, kItalic = 2, kUnderline = 4 };

struct Cue {
  int32_t Start = 0;  // ms
  int32_t End = 0;    // ms
  std::string Text = {};   // the document's markup: <i>, <b>, <u>, <font>, line breaks as "\n"
  unsigned Style = 0;  // kBold | kItalic | kUnderline of the cue's own style
  int Anchor = 2;      // 1..9 as a numeric keypad places it: 2 bottom centre, 8 top centre
  std::string Class = {};   // the class (language track) it belongs to
};

// What Write takes: the command line's options of the same names.
struct WriteOptions {
  std::string Encoding = "UTF-8";  // or "source": as the source was read
  bool ByteOrderMark = false;
  bool MergeOverlaps = true;   // false: --no-merge
  bool ReverseMerge = false;   // --reverse-merge
  bool KeepTags = false;       // --keep-srt-tags
  bool SplitClasses = false;   // --split
  int32_t VideoWidth = 320;
  int32_t VideoHeight = 240;
  int32_t RealTextSubtitleHeight = 40;
  std::string SamiTitle = {};       // a one-class SAMI output's <TITLE>
  // The source file name the outputs are named after, as the command line names them.
  std::string SourceName = "subtitles";
};

struct Output {
  std::string Name = {};   // as the command line would name the file
  std::string Bytes = {};  // encoded
  std::string Encoding = {};  // "binary" for a byte format
  std::vector<Diagnostic> Diagnostics = {};
};

class LANTERNIX_API Document {
 public:
  // Raise Error(NotRead) where the command line would stop at reading,
  // Error(UnknownFormat) for a format that is not read.
  static Document Read(std::string_view bytes, const ReadOptions& options = {});
  static Document ReadFile(const std::string& path, const ReadOptions& options = {});

  Document(Document&&) noexcept;
  Document& operator=(Document&&) noexcept;
  ~Document();

  std::string Format() const;    // the reader's id
  std::string Encoding() const;  // the encoding the source was read in
  bool Failed() const;           // an error the command line counts as a failed file was said
  const std::vector<Diagnostic>& Diagnostics() const;

  size_t CueCount() const;
  Cue GetCue(size_t index) const;
  std::vector<Cue> Cues() const;
  // Only what differs from the cue's present values is changed.
  void SetCue(size_t index, const Cue& cue);
  void AddCue(const Cue& cue);
  void RemoveCue(size_t index);
  std::vector<std::string> Classes() const;

  // As --shift and --fps-from/--fps-to: clamps become warnings in Diagnostics().
  void Shift(int32_t ms);
  void Rescale(const std::string& fpsFrom, const std::string& fpsTo);  // "25", "23.976", "24000/1001"

  // The one output; Error(SeveralOutputs) where the format writes one per class.
  Output Write(const std::string& format, const WriteOptions& options = {}) const;
  // Every output the command line would write for this document.
  std::vector<Output> WriteAll(const std::string& format, const WriteOptions& options = {}) const;

  struct Impl;

 private:
  explicit Document(std::unique_ptr<Impl> impl);
  std::unique_ptr<Impl> Impl_;
};

// Writes bytes as the command line writes an output: a temporary file beside
// path, flushed to disk and renamed over it. Raises Error(NotWritten).
LANTERNIX_API void WriteFileAtomically(const std::string& path, std::string_view bytes);

}  // namespace lanternix::api
