// TTML (.ttml, .dfxp, .xml): Timed Text Markup Language, as IMSC 1.1 Text,
// EBU-TT-D and the older DFXP drafts write it. An XML document whose root is
// "tt" in a TTML namespace; the paragraphs of its body are the items.
#pragma once

#include <string>
#include <string_view>

#include "formats/format.h"
#include "script/script.h"

namespace lanternix {

void LoadTTML(TScript& script, const TTextLines& lines, const TReadContext& context);
// How sure it is that the start of a file is TTML: its root element is "tt"
// in one of the TTML namespaces.
int ProbeTTML(std::string_view head);
// One p a text item, in the profile the options name, UTF-8.
std::string BuildTTMLText(const TScript& script, const TWriteOptions& options, int32_t classNo);

// Its row of the registry.
extern const TFormat kTTMLFormat;

}  // namespace lanternix
