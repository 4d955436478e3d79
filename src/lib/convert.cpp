/*
 * Carries values across the border between the API and the core. Diagnostics go out as API values,
 * and go back through a core diagnostic when their text is wanted, so the wording has one source.
 * Format names and write options come in and are checked here, so a bad one raises Error before an
 * output is planned or built.
 */
#include "lib/convert.h"

#include "formats/registry.h"
#include "frontend/text_encoding.h"

namespace lanternix::api {

Diagnostic ToDiagnostic(const TDiagnostic& d) {
  // What is neither Info nor Warning becomes Error.
  const Severity level = d.Severity == TSeverity::Info      ? Severity::Info
                         : d.Severity == TSeverity::Warning ? Severity::Warning
                                                            : Severity::Error;
  return {level, d.Message, d.Line, d.File};
}

std::vector<Diagnostic> ToDiagnostics(const std::vector<TDiagnostic>& diagnostics) {
  std::vector<Diagnostic> out;
  out.reserve(diagnostics.size());
  for (const TDiagnostic& d : diagnostics) out.push_back(ToDiagnostic(d));
  return out;
}

std::string FailureText(const std::vector<Diagnostic>& diagnostics) {
  std::string text;
  for (const Diagnostic& d : diagnostics) {
    if (d.Level != Severity::Error) continue;
    if (!text.empty()) text += '\n';
    // sizeof counts the closing null, so seven characters go: "Error: no cues" gives "no cues".
    // This relies on Text() starting every Error with that prefix.
    text += d.Text().substr(sizeof("Error: ") - 1);
  }
  return text.empty() ? "not converted" : text;
}

std::string Diagnostic::Text() const {
  TDiagnostic d;
  d.Severity = Level == Severity::Info ? TSeverity::Info : Level == Severity::Warning ? TSeverity::Warning : TSeverity::Error;
  d.Message = Message;
  d.Line = Line;
  std::string text = d.Text();
  // The log's form starts with the time of day, which a value has no use for.
  return text.starts_with(": ") ? text.substr(2) : text;
}

const TFormat& NamedFormat(const std::string& name, bool forWriting) {
  // A name that is found may still fail in the direction asked; the message then says so instead
  // of calling the format unknown.
  const TFormat* format = FormatNamed(name);
  const bool fits = format && (forWriting ? format->Build != nullptr : format->Reads());
  if (fits) return *format;
  // The plus turns each lambda into a plain function pointer, giving both branches one type.
  // Suggestions are thus limited to formats that work in the same direction.
  const auto keep = forWriting ? +[](const TFormat& f) { return f.Build != nullptr; }
                               : +[](const TFormat& f) { return f.Reads(); };
  std::string message = "unknown format \"" + name + "\"";
  if (format) message = std::string("\"") + name + "\" is not " + (forWriting ? "written" : "read");
  const std::string nearest = NearestFormatName(name, keep);
  if (!nearest.empty()) message += ": did you mean \"" + nearest + "\"?";
  throw Error(ErrorCode::UnknownFormat, message);
}

TSettings WriteSettings(const TFormat& format, const WriteOptions& options) {
  TSettings settings;
  settings.OutFormats = {format.Id};
  settings.NoMergeSRT = !options.MergeOverlaps;
  settings.ReverseMerge = options.ReverseMerge;
  settings.KeepSRTTags = options.KeepTags;
  settings.SplitMultiClass = options.SplitClasses;
  settings.VideoWidth = options.VideoWidth;
  settings.VideoHeight = options.VideoHeight;
  settings.RTSubtitleHeight = options.RealTextSubtitleHeight;
  settings.ByteOrderMark = options.ByteOrderMark;
  settings.OutputEncoding = options.Encoding;
  // kSourceEncoding is let through without a lookup.
  if (options.Encoding != kSourceEncoding && !IsKnownEncoding(options.Encoding))
    throw Error(ErrorCode::BadOption, "unknown encoding \"" + options.Encoding + "\"");
  // Built whole in memory: a writer that streams would otherwise write beside a path.
  settings.ToStandardOutput = true;
  return settings;
}

}  // namespace lanternix::api
