// Every format Lanternix reads or writes, in one table in the window's
// order. The driver, the command line, the window, the exerciser and the
// fuzzers all read it; adding a format is its own file pair, which defines
// its row, and the row's place in the list.
#pragma once

#include <span>
#include <string>
#include <string_view>

#include "formats/format.h"
#include "formats/signature.h"

namespace lanternix {

std::span<const TFormat> Formats();
// The format of that id, or nullptr.
const TFormat* FindFormat(std::string_view id);
// The format a user named: its id or an alias, in any letter case; nullptr where none is.
const TFormat* FormatNamed(std::string_view name);
// The id or alias nearest to a name that is none, among the formats that
// pass keep: one that begins with it, else one within two edits (one for a
// name of three letters or fewer); empty where none is that near.
std::string NearestFormatName(std::string_view name, bool (*keep)(const TFormat&));
// The reader of a path's extension (any letter case), or nullptr.
const TFormat* ReaderForPath(std::string_view path);
// The reader for a file of that path whose text begins with head: among
// the readers of its extension (any letter case) the one whose probe is
// surest, the first of them where no probe knows the text; nullptr when
// none reads the extension.
const TFormat* ReaderFor(std::string_view path, const TFileHead& head);
// The reader whose probe is surest of head (the first of equals) among
// formats; nullptr where no probe knows it, or where that reader is
// except's (two rows may share one: SubStation Alpha of both versions).
const TFormat* ReaderByContent(const TFileHead& head, const TFormat* except = nullptr,
                               std::span<const TFormat> formats = Formats());
// As above, for a file whose head is UTF-8: its text and its bytes are one.
const TFormat* ReaderFor(std::string_view path, std::string_view head);
const TFormat* ReaderByContent(std::string_view head, const TFormat* except = nullptr);
// The format's name for messages: its list entry without the extensions ("SubRipper").
std::string FormatName(const TFormat& format);
// Runs the format's reader, then the finish step every reader shares
// (NormalizeItems), also when the reader raises; the error passes on.
// ReadScript is for a text format, ReadScriptBytes for a byte format.
void ReadScript(const TFormat& format, TScript& script, const TTextLines& lines,
                const TReadContext& context);
void ReadScriptBytes(const TFormat& format, TScript& script, std::string_view bytes, const TReadContext& context);

}  // namespace lanternix
