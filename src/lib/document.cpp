// The API's document: a TScript read through LoadFile and written through
// PlanOutputs and TOutputBuilder, as the command line converts a file.
#include <algorithm>

#include "formats/registry.h"
#include "frontend/build.h"
#include "frontend/entry_warnings.h"
#include "frontend/output_file.h"
#include "frontend/load.h"
#include "frontend/plan.h"
#include "frontend/retiming.h"
#include "lib/convert.h"
#include "script/item_style.h"
#include "script/placement.h"
#include "script/script.h"
#include "script/text.h"
#include "version.h"

namespace lanternix::api {

namespace {

// Standard input is where LoadFile reads bytes that are in no file.
class TBytesFrontEnd : public TSilentFrontEnd {
 public:
  // Only a view is kept, so the bytes must outlive this object; Read keeps both alive until Load
  // returns.
  explicit TBytesFrontEnd(std::string_view bytes) : Bytes_(bytes) {}
  std::string ReadStandardInput(uint64_t maxSize) override {
    // The size is checked before the copy, so an oversized input costs no second buffer.
    if (Bytes_.size() > maxSize) throw EFileError("the input is larger than " + std::to_string(maxSize) + " bytes");
    return std::string(Bytes_);
  }

 private:
  std::string_view Bytes_;
};

// Names and rates are checked here, so a bad option raises Error before LoadFile sees the input.
TSettings ReadSettings(const ReadOptions& options) {
  TSettings settings;
  if (!options.Format.empty()) settings.InputFormat = &NamedFormat(options.Format, false);
  if (!options.Encoding.empty() && !IsKnownEncoding(options.Encoding))
    throw Error(ErrorCode::BadOption, "unknown encoding \"" + options.Encoding + "\"");
  settings.InputEncoding = options.Encoding;
  if (!options.Fps.empty() && !ReadFrameRate(options.Fps, settings.Fps))
    throw Error(ErrorCode::BadOption, "the frame rate \"" + options.Fps + "\" does not read");
  return settings;
}

// A name has no bytes behind it: its extension chooses among the readers as
// a file's would, from the start of the bytes.
const TFormat* ReaderOfName(const std::string& name, std::string_view bytes) {
  if (name.empty()) return nullptr;
  // substr clamps the length, so an input shorter than 4096 bytes is passed whole.
  return ReaderFor(name, bytes.substr(0, 4096));
}

}  // namespace

std::string Version() { return LANTERNIX_VERSION; }

Error::Error(ErrorCode code, const std::string& message, std::vector<Diagnostic> diagnostics)
    : std::runtime_error(message), Code_(code), Diagnostics_(std::move(diagnostics)) {}
Error::~Error() = default;

// Hidden, though its class is exported: it is no part of the API.
struct __attribute__((visibility("hidden"))) Document::Impl {
  TScript Doc;
  TSourceEncoding Source;
  std::string FormatId;
  // Refilled from Doc.ErrorLog by each call of Document::Diagnostics, which is const, hence
  // mutable. The reference that call returns shows the newest filling, not the one it was obtained
  // with.
  mutable std::vector<Diagnostic> Diagnostics;

  // Reads into a fresh Impl, so a failed read never reaches a Document. LoadFile leaves its
  // messages in the script's log; they are copied into the Error because the script is destroyed
  // as the exception leaves.
  static std::unique_ptr<Impl> Load(const std::string& path, TSettings settings, IFrontEnd& ui) {
    auto impl = std::make_unique<Impl>();
    const TLoaded loaded = LoadFile(impl->Doc, path, 0, settings, ui);
    if (loaded.Stopped) {
      std::vector<Diagnostic> said = ToDiagnostics(impl->Doc.ErrorLog);
      throw Error(ErrorCode::NotRead, FailureText(said), said);
    }
    impl->Source = loaded.Source;
    impl->FormatId = loaded.Reader ? loaded.Reader->Id : "";
    return impl;
  }

  // The cues are the timed texts, in the document's order.
  std::vector<int32_t> CueItems() const {
    // A cue's index is its place in this list, not its item number: if items 0 and 2 are timed
    // texts and item 1 has no time, the list is {0, 2} and cue 1 is item 2. It is collected anew
    // on each call, so it follows every edit, at the cost of a walk over all items.
    std::vector<int32_t> items;
    for (int32_t i = 0; i < Doc.Count(); ++i)
      if (Doc.Item(i).Status == kStatusText && Doc.Item(i).Time != NoTimeValue) items.push_back(i);
    return items;
  }
  TScriptItem& CueItem(size_t index) {
    const std::vector<int32_t> items = CueItems();
    if (index >= items.size())
      throw Error(ErrorCode::NoCue, "no cue " + std::to_string(index) + ": the document has " +
                                        std::to_string(items.size()));
    return Doc.Item(items[index]);
  }
  Cue ToCue(const TScriptItem& item) const;
  void Apply(const Cue& cue, TScriptItem& item);
  // An item's own style, made from what it showed so far: setting a bit keeps the rest of its look.
  TSubTextFormatting& OwnFormat(TScriptItem& item) {
    if (!item.Format) {
      // Resolved into a local first, so that item.Format is still unset while ResolveFormatting
      // works out the look the item has without a style of its own.
      TSubTextFormatting resolved;
      Doc.ResolveFormatting(item, resolved);
      item.Format = resolved;
    }
    return *item.Format;
  }
  // RetimeDocument takes whole settings; everything but the retiming stays at its default.
  void Retime(const TRetiming& retiming) {
    TSettings settings;
    settings.Retiming = retiming;
    RetimeDocument(Doc, settings);
  }
  std::vector<Output> Write(const std::string& formatName, const WriteOptions& options) const;
};

namespace {

std::string ReplacedAll(std::string text, std::string_view from, std::string_view to) {
  // An empty search string matches at every position, so the loop below would not end.
  if (from.empty()) return text;
  // The search resumes after the inserted text, so a replacement that contains the searched string
  // is not replaced again: "a" to "aa" turns "aba" into "aabaa".
  for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
    text.replace(at, from.size(), to);
  return text;
}

}  // namespace

Cue Document::Impl::ToCue(const TScriptItem& item) const {
  Cue cue;
  cue.Start = item.Time;
  // An item without a length gives a cue that ends where it starts, since NoTimeValue is a marker
  // and must not enter the sum.
  cue.End = item.Length == NoTimeValue ? item.Time : item.Time + item.Length;
  cue.Text = ReplacedAll(std::string(item.Text.view()), Doc.LineBreakTag, "\n");
  // Only these three bits reach the API; Apply keeps the others when it writes a style back.
  cue.Style = ItemFontStyle(Doc, item) & (kBold | kItalic | kUnderline);
  cue.Anchor = ItemAnchor(Doc, item);
  cue.Class = Doc.ClassNameOf(item.Class);
  return cue;
}

void Document::Impl::Apply(const Cue& cue, TScriptItem& item) {
  // Equal times pass, giving a length of zero. A cue refused by this check or the next leaves the
  // item as it was.
  if (cue.End < cue.Start) throw Error(ErrorCode::BadOption, "a cue cannot end before it starts");
  if (cue.Anchor < 1 || cue.Anchor > 9) throw Error(ErrorCode::BadOption, "an anchor is 1 to 9");
  // Taken before the first change, as the measure of what the caller altered. Text, style, anchor
  // and class are written only where they differ, so setting a cue back with just a new time does
  // not give the item a style of its own.
  const Cue was = ToCue(item);
  item.Time = cue.Start;
  item.Length = cue.End - cue.Start;
  if (cue.Text != was.Text) item.Text = ReplacedAll(cue.Text, "\n", Doc.LineBreakTag);
  if (cue.Style != was.Style) {
    TSubTextFormatting& format = OwnFormat(item);
    const unsigned bits = kBold | kItalic | kUnderline;
    // Clears the three bits, then sets those the cue asks for: an item with underline and some
    // further bit, given a cue with italic alone, ends with italic and that further bit.
    format.FontStyle = static_cast<uint8_t>((format.FontStyle & ~bits) | (cue.Style & bits));
  }
  if (cue.Anchor != was.Anchor) {
    // A "\an" code in the text places it before any style does.
    if (OverrideAnchor(item.Text.view()) != 0) item.Text = WithoutOverrideBlocks(item.Text.view());
    PlaceAt(cue.Anchor, OwnFormat(item));
  }
  if (cue.Class != was.Class) {
    try {
      item.Class = Doc.AddClass(cue.Class);
    } catch (const EScriptError& e) {
      // Callers of the API get its own Error here rather than the core's exception.
      throw Error(ErrorCode::BadOption, e.what());
    }
  }
}

// Plans the outputs, then builds each in memory and gathers its messages. An output that fails to
// build raises, and those built before it are lost with the call.
std::vector<Output> Document::Impl::Write(const std::string& formatName, const WriteOptions& options) const {
  const TFormat& format = NamedFormat(formatName, true);
  const TSettings settings = WriteSettings(format, options);
  std::vector<Output> outputs;
  for (const TOutput& output : PlanOutputs(Doc, settings, {options.SourceName, ""})) {
    Output out;
    out.Name = FileNamePart(output.Path);
    TWriteOptions writeOptions = OptionsFor(settings, output.Path, options.SamiTitle);
    TEncodedOutput encoded;
    try {
      encoded = TOutputBuilder(settings, Source).Build(output, Doc, writeOptions, TOnInterrupt::Stop);
    } catch (const std::bad_alloc&) {
      // Must come before the handler of std::exception, which would otherwise report a lack of
      // memory as NotWritten.
      throw;
    } catch (const std::exception& e) {
      throw Error(ErrorCode::NotWritten, "Cannot write \"" + out.Name + "\": " + e.what());
    }
    // The same words the command line logs of an output, in its order.
    TScript said;
    // The messages go to a script made just for its log. Doc is const here, and each output must
    // carry its own messages without those of the others or of the reading.
    LogEntryWarnings(said, DroppedEntries(Doc, encoded.Dropped, out.Name));
    for (const std::string& note : encoded.Notes) said.LogInfo("\"" + out.Name + "\": " + note);
    if (encoded.Encoded.UnmappableCount > 0)
      said.LogFailure("Cannot write " + std::to_string(encoded.Encoded.UnmappableCount) + " character(s) in " +
                      encoded.Encoding + ": written as \"?\", the first in line " +
                      std::to_string(encoded.Encoded.FirstUnmappableLine) + " of \"" + out.Name + "\"");
    out.Diagnostics = ToDiagnostics(said.ErrorLog);
    out.Encoding = encoded.Encoding;
    // Moved only after the count and line of the unmappable characters have been read from the
    // same result.
    out.Bytes = std::move(encoded.Encoded.Bytes);
    outputs.push_back(std::move(out));
  }
  return outputs;
}

Document::Document(std::unique_ptr<Impl> impl) : Impl_(std::move(impl)) {}
// The moves and the destructor are defined here, below Impl, because destroying an Impl needs its
// complete type. A document that has been moved from holds no Impl: it may be assigned to or
// destroyed, but its other methods would dereference null.
Document::Document(Document&&) noexcept = default;
Document& Document::operator=(Document&&) noexcept = default;
Document::~Document() = default;

Document Document::Read(std::string_view bytes, const ReadOptions& options) {
  TSettings settings = ReadSettings(options);
  // A format named in the options wins; the extension of the name is asked only without one.
  if (!settings.InputFormat) settings.InputFormat = ReaderOfName(options.Name, bytes);
  TBytesFrontEnd ui(bytes);
  return Document(Impl::Load(kStandardStream, std::move(settings), ui));
}

Document Document::ReadFile(const std::string& path, const ReadOptions& options) {
  // No bytes are behind this front end, so a path equal to kStandardStream gets an empty input,
  // not the process's own standard input.
  TBytesFrontEnd ui({});
  return Document(Impl::Load(path, ReadSettings(options), ui));
}

std::string Document::Format() const { return Impl_->FormatId; }
std::string Document::Encoding() const { return Impl_->Source.Encoding; }
// Concerns failures logged in a document that was still read; a read that stopped has raised
// instead.
bool Document::Failed() const { return Impl_->Doc.FailureCount > 0; }
const std::vector<Diagnostic>& Document::Diagnostics() const {
  Impl_->Diagnostics = ToDiagnostics(Impl_->Doc.ErrorLog);
  return Impl_->Diagnostics;
}

size_t Document::CueCount() const { return Impl_->CueItems().size(); }
Cue Document::GetCue(size_t index) const { return Impl_->ToCue(Impl_->CueItem(index)); }
std::vector<Cue> Document::Cues() const {
  std::vector<Cue> cues;
  // One walk serves all cues, where GetCue for each index would collect the list again every time.
  for (int32_t i : Impl_->CueItems()) cues.push_back(Impl_->ToCue(Impl_->Doc.Item(i)));
  return cues;
}

// The index holds only for this call: once the items are put in order, it may name another cue.
void Document::SetCue(size_t index, const Cue& cue) {
  Impl_->Apply(cue, Impl_->CueItem(index));
  Impl_->Doc.NormalizeItems();  // a new time may move the cue among the others
}

void Document::AddCue(const Cue& cue) {
  // Status, time and length are set before Apply because it first reads the item through ToCue.
  // The item joins the document only afterwards, so a refused cue is not added.
  auto item = Impl_->Doc.NewItem();
  item->Status = kStatusText;
  item->Time = cue.Start;
  item->Length = 0;
  item->UID = Impl_->Doc.NextUID();
  Impl_->Apply(cue, *item);
  Impl_->Doc.AddItem(std::move(item));
  Impl_->Doc.NormalizeItems();
}

void Document::RemoveCue(size_t index) {
  const std::vector<int32_t> items = Impl_->CueItems();
  // Called for its exception alone, so that the message for a bad index is worded in one place.
  if (index >= items.size()) Impl_->CueItem(index);  // raises
  Impl_->Doc.DeleteItem(items[index]);
}

std::vector<std::string> Document::Classes() const {
  std::vector<std::string> names;
  // Classes are numbered from 1: with a ClassCount of 2, the names come from slots 1 and 2, and
  // slot 0 is passed over.
  for (int c = 1; c <= Impl_->Doc.ClassCount; ++c) names.push_back(Impl_->Doc.Classes[static_cast<size_t>(c)].Name);
  return names;
}

void Document::Shift(int32_t ms) {
  // The limit itself is allowed in both directions.
  if (ms > kMaxTimeShift || ms < -kMaxTimeShift)
    throw Error(ErrorCode::BadOption, "a shift is at most " + std::to_string(kMaxTimeShift) + " ms either way");
  Impl_->Retime({ms, {}, {}});
}

void Document::Rescale(const std::string& fpsFrom, const std::string& fpsTo) {
  std::string problem;
  const TRetiming retiming = ReadRetiming("", fpsFrom, fpsTo, problem);
  // ReadRetiming reports a bad rate through problem, which must be checked before the retiming is
  // applied to the document.
  if (!problem.empty()) throw Error(ErrorCode::BadOption, problem);
  Impl_->Retime(retiming);
}

Output Document::Write(const std::string& format, const WriteOptions& options) const {
  std::vector<Output> outputs = Impl_->Write(format, options);
  // The outputs are counted after all have been built, so a failure in any of them raises
  // NotWritten before this error can.
  if (outputs.size() > 1)
    throw Error(ErrorCode::SeveralOutputs,
                "the document gives " + std::to_string(outputs.size()) + " outputs, one per class: WriteAll takes " +
                    "them all, or SAMI or Lanternix unsplit hold every class in one");
  // A plan without outputs gives an empty Output, not an error.
  if (outputs.empty()) return {};
  return std::move(outputs.front());
}

std::vector<Output> Document::WriteAll(const std::string& format, const WriteOptions& options) const {
  std::vector<Output> outputs = Impl_->Write(format, options);
  // Outputs with no encoding are left out of the list, while Write hands such an output back with
  // its diagnostics.
  std::erase_if(outputs, [](const Output& o) { return o.Encoding.empty(); });
  return outputs;
}

std::vector<FormatInfo> Formats() {
  std::vector<FormatInfo> infos;
  // Qualified, since the bare name would find this function itself.
  for (const TFormat& f : lanternix::Formats()) {
    // WriteExtension may be null, which a std::string cannot be made from. The last two flags use
    // the tests of NamedFormat, so they agree with what Read and Write accept by name.
    FormatInfo info{f.Id, FormatName(f), {}, {}, f.WriteExtension ? f.WriteExtension : "", f.Reads(), f.Build != nullptr};
    for (const char* alias : f.Aliases) info.Aliases.emplace_back(alias);
    for (const char* ext : f.ReadExtensions) info.ReadExtensions.emplace_back(ext);
    infos.push_back(std::move(info));
  }
  return infos;
}

void WriteFileAtomically(const std::string& path, std::string_view bytes) {
  try {
    lanternix::TOutputFile file(path);
    file.Append(bytes);
    // Commit comes last: if Append raises, it is not reached.
    file.Commit();
  } catch (const EScriptError& e) {
    throw Error(ErrorCode::NotWritten, e.what());
  }
}

}  // namespace lanternix::api
