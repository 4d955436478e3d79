// MicroDVD: "{start}{end}text" lines that count video frames, "|" between
// the text lines, and style codes such as "{y:i}" at the start of a line.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "formats/format.h"

namespace lanternix {

void LoadMicroDVD(TScript& script, const TTextLines& lines, const TReadContext& context);
// How sure it is that the start of a file is MicroDVD: its first line is a MicroDVD line.
int ProbeMicroDVD(std::string_view head);

// A line that starts with two numbers in brackets: "{25}{50}Text" in
// MicroDVD, "[10][25]Text" in MPL2. The end may be left empty ("{25}{}").
struct TNumberedLine {
  int32_t Start = 0;
  int32_t End = -1;  // -1: empty, until the next subtitle
  std::string_view Text;  // trimmed
};
bool SplitNumberedLine(std::string_view line, char open, char close, TNumberedLine& entry);

// What MicroDVD's codes ask a text line to look like. MPL2 files carry the
// same codes, so its reader uses these too.
struct TMicroDVDStyle {
  bool Italic = false;
  bool Bold = false;
  bool Underline = false;
  bool Strike = false;
  std::string Face;
  std::string Size;
  std::string Color;  // RRGGBB

  // The document's tags that open and close this style around a text.
  std::string OpenTags() const;
  std::string CloseTags() const;
  // The other style laid over this one.
  void Add(const TMicroDVDStyle& other);
};

// Marks of another format that style a line besides the codes (MPL2's "/"
// for italics), read at the line's start; returns how many characters they took.
using TLineMarks = size_t (*)(std::string_view text, TMicroDVDStyle& line);

// A subtitle's text as document markup: "|" between lines becomes the line
// break tag, and the codes at each line's start become style tags. A
// lower-case code ("{y:i}") styles its line, an upper-case one ("{Y:i}")
// its line and those after it.
std::string MicroDVDTextToTags(std::string_view text, const std::string& lineBreakTag,
                               TLineMarks marks = nullptr);

// Its row of the registry.
extern const TFormat kMicroDVDFormat;

}  // namespace lanternix
