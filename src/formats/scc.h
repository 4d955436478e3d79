// Scenarist SCC (.scc): CEA-608 line 21 caption bytes as hex words, each
// line a timecode and the words sent from that frame on, one a frame.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "formats/format.h"
#include "script/script.h"

namespace lanternix {

// Decodes the channel the context names. A pop-on caption starts at the
// frame of its End Of Caption, when a decoder shows it; a roll-up or
// paint-on caption gives one item per state it shows.
void LoadSCC(TScript& script, const TTextLines& lines, const TReadContext& context);
// Certain on the "Scenarist_SCC V1.0" header.
int ProbeSCC(std::string_view head);
// Pop-on captions, loaded ahead so that each shows at its item's start.
std::string BuildSCCText(const TScript& script, const TWriteOptions& options, int32_t classNo);

// Frames at 30000/1001 from a timecode label; drop-frame labels skip the
// numbers 29.97 video never reaches. false: not a timecode.
bool ReadSCCTimecode(std::string_view text, int64_t& frame, bool& dropFrame);
// The millisecond a frame starts at, for either kind of label: non-drop
// labels count 30 a second of the clock, as players read them.
int64_t SCCFrameTime(int64_t frame, bool dropFrame);
// The frame showing at ms, and its label.
int64_t SCCFrameAt(int64_t ms, bool dropFrame);
std::string SCCTimecode(int64_t frame, bool dropFrame);

extern const TFormat kSCCFormat;

}  // namespace lanternix
