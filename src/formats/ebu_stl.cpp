// EBU STL (EBU Tech 3264): a GSI block of 1,024 bytes (code page, frame
// rate, character table, language, title, counts, programme start), then TTI
// blocks of 128 bytes, each a subtitle or a piece of one. Teletext files
// double their line breaks for double height and pad with spaces and control
// codes; those become one break and nothing. The IRT test files use STL50.01,
// which Tech 3264 does not list: it is read as 50 frames a second.
#include "formats/ebu_stl.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "script/placement.h"
#include "script/quoted.h"
#include "script/script.h"
#include "script/text.h"

namespace lanternix {

namespace {

// A file is one GSI block followed by TTI blocks laid end to end. LoadEBUSTL cuts at the first
// size and TSTLReader::Read steps by the second, so block n (from 0) starts at byte 1024 + 128 *
// n.
constexpr size_t kGSISize = 1024;
constexpr size_t kTTISize = 128;
// The text field fills what is left of a TTI block after its 16 header bytes: 16 + 112 = 128.
constexpr size_t kTextSize = 112;
// Values of the block's extension number that get a meaning here. Any other value says that the
// subtitle goes on in a later block.
constexpr uint8_t kLastBlock = 0xFF, kUserData = 0xFE;
// Both bytes lie inside the 0x80-0x9F range that TTextDecoder::Feed hands to OpenCode, so Feed has
// to test for them first.
constexpr uint8_t kLineBreak = 0x8A, kPadding = 0x8F;
// The row count BlockAnchor divides into thirds when the GSI gives none that can be used.
constexpr int kTeletextRows = 23;

// The upper halves (0x80-0xFF) of the GSI's code pages.
constexpr char16_t kCodePage437[128] = {
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7, 0x00EA, 0x00EB, 0x00E8, 0x00EF,
    0x00EE, 0x00EC, 0x00C4, 0x00C5, 0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9,
    0x00FF, 0x00D6, 0x00DC, 0x00A2, 0x00A3, 0x00A5, 0x20A7, 0x0192, 0x00E1, 0x00ED, 0x00F3, 0x00FA,
    0x00F1, 0x00D1, 0x00AA, 0x00BA, 0x00BF, 0x2310, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB,
    0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x2561, 0x2562, 0x2556, 0x2555, 0x2563, 0x2551, 0x2557,
    0x255D, 0x255C, 0x255B, 0x2510, 0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F,
    0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x2567, 0x2568, 0x2564, 0x2565, 0x2559,
    0x2558, 0x2552, 0x2553, 0x256B, 0x256A, 0x2518, 0x250C, 0x2588, 0x2584, 0x258C, 0x2590, 0x2580,
    0x03B1, 0x00DF, 0x0393, 0x03C0, 0x03A3, 0x03C3, 0x00B5, 0x03C4, 0x03A6, 0x0398, 0x03A9, 0x03B4,
    0x221E, 0x03C6, 0x03B5, 0x2229, 0x2261, 0x00B1, 0x2265, 0x2264, 0x2320, 0x2321, 0x00F7, 0x2248,
    0x00B0, 0x2219, 0x00B7, 0x221A, 0x207F, 0x00B2, 0x25A0, 0x00A0,
};
// Indexed like the table above by the byte less 0x80: GSIText turns byte 0x82 into entry 2,
// U+00E9. Bytes below 0x80 are handled as ASCII and do not reach these tables.
constexpr char16_t kCodePage850[128] = {
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7, 0x00EA, 0x00EB, 0x00E8, 0x00EF,
    0x00EE, 0x00EC, 0x00C4, 0x00C5, 0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9,
    0x00FF, 0x00D6, 0x00DC, 0x00F8, 0x00A3, 0x00D8, 0x00D7, 0x0192, 0x00E1, 0x00ED, 0x00F3, 0x00FA,
    0x00F1, 0x00D1, 0x00AA, 0x00BA, 0x00BF, 0x00AE, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB,
    0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x00C1, 0x00C2, 0x00C0, 0x00A9, 0x2563, 0x2551, 0x2557,
    0x255D, 0x00A2, 0x00A5, 0x2510, 0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x00E3, 0x00C3,
    0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x00A4, 0x00F0, 0x00D0, 0x00CA, 0x00CB,
    0x00C8, 0x0131, 0x00CD, 0x00CE, 0x00CF, 0x2518, 0x250C, 0x2588, 0x2584, 0x00A6, 0x00CC, 0x2580,
    0x00D3, 0x00DF, 0x00D4, 0x00D2, 0x00F5, 0x00D5, 0x00B5, 0x00FE, 0x00DE, 0x00DA, 0x00DB, 0x00D9,
    0x00FD, 0x00DD, 0x00AF, 0x00B4, 0x00AD, 0x00B1, 0x2017, 0x00BE, 0x00B6, 0x00A7, 0x00F7, 0x00B8,
    0x00B0, 0x00A8, 0x00B7, 0x00B9, 0x00B3, 0x00B2, 0x25A0, 0x00A0,
};
constexpr char16_t kCodePage860[128] = {
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E3, 0x00E0, 0x00C1, 0x00E7, 0x00EA, 0x00CA, 0x00E8, 0x00CD,
    0x00D4, 0x00EC, 0x00C3, 0x00C2, 0x00C9, 0x00C0, 0x00C8, 0x00F4, 0x00F5, 0x00F2, 0x00DA, 0x00F9,
    0x00CC, 0x00D5, 0x00DC, 0x00A2, 0x00A3, 0x00D9, 0x20A7, 0x00D3, 0x00E1, 0x00ED, 0x00F3, 0x00FA,
    0x00F1, 0x00D1, 0x00AA, 0x00BA, 0x00BF, 0x00D2, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB,
    0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x2561, 0x2562, 0x2556, 0x2555, 0x2563, 0x2551, 0x2557,
    0x255D, 0x255C, 0x255B, 0x2510, 0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F,
    0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x2567, 0x2568, 0x2564, 0x2565, 0x2559,
    0x2558, 0x2552, 0x2553, 0x256B, 0x256A, 0x2518, 0x250C, 0x2588, 0x2584, 0x258C, 0x2590, 0x2580,
    0x03B1, 0x00DF, 0x0393, 0x03C0, 0x03A3, 0x03C3, 0x00B5, 0x03C4, 0x03A6, 0x0398, 0x03A9, 0x03B4,
    0x221E, 0x03C6, 0x03B5, 0x2229, 0x2261, 0x00B1, 0x2265, 0x2264, 0x2320, 0x2321, 0x00F7, 0x2248,
    0x00B0, 0x2219, 0x00B7, 0x221A, 0x207F, 0x00B2, 0x25A0, 0x00A0,
};
constexpr char16_t kCodePage863[128] = {
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00C2, 0x00E0, 0x00B6, 0x00E7, 0x00EA, 0x00EB, 0x00E8, 0x00EF,
    0x00EE, 0x2017, 0x00C0, 0x00A7, 0x00C9, 0x00C8, 0x00CA, 0x00F4, 0x00CB, 0x00CF, 0x00FB, 0x00F9,
    0x00A4, 0x00D4, 0x00DC, 0x00A2, 0x00A3, 0x00D9, 0x00DB, 0x0192, 0x00A6, 0x00B4, 0x00F3, 0x00FA,
    0x00A8, 0x00B8, 0x00B3, 0x00AF, 0x00CE, 0x2310, 0x00AC, 0x00BD, 0x00BC, 0x00BE, 0x00AB, 0x00BB,
    0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x2561, 0x2562, 0x2556, 0x2555, 0x2563, 0x2551, 0x2557,
    0x255D, 0x255C, 0x255B, 0x2510, 0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F,
    0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x2567, 0x2568, 0x2564, 0x2565, 0x2559,
    0x2558, 0x2552, 0x2553, 0x256B, 0x256A, 0x2518, 0x250C, 0x2588, 0x2584, 0x258C, 0x2590, 0x2580,
    0x03B1, 0x00DF, 0x0393, 0x03C0, 0x03A3, 0x03C3, 0x00B5, 0x03C4, 0x03A6, 0x0398, 0x03A9, 0x03B4,
    0x221E, 0x03C6, 0x03B5, 0x2229, 0x2261, 0x00B1, 0x2265, 0x2264, 0x2320, 0x2321, 0x00F7, 0x2248,
    0x00B0, 0x2219, 0x00B7, 0x221A, 0x207F, 0x00B2, 0x25A0, 0x00A0,
};
constexpr char16_t kCodePage865[128] = {
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7, 0x00EA, 0x00EB, 0x00E8, 0x00EF,
    0x00EE, 0x00EC, 0x00C4, 0x00C5, 0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9,
    0x00FF, 0x00D6, 0x00DC, 0x00F8, 0x00A3, 0x00D8, 0x20A7, 0x0192, 0x00E1, 0x00ED, 0x00F3, 0x00FA,
    0x00F1, 0x00D1, 0x00AA, 0x00BA, 0x00BF, 0x2310, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00A4,
    0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x2561, 0x2562, 0x2556, 0x2555, 0x2563, 0x2551, 0x2557,
    0x255D, 0x255C, 0x255B, 0x2510, 0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F,
    0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x2567, 0x2568, 0x2564, 0x2565, 0x2559,
    0x2558, 0x2552, 0x2553, 0x256B, 0x256A, 0x2518, 0x250C, 0x2588, 0x2584, 0x258C, 0x2590, 0x2580,
    0x03B1, 0x00DF, 0x0393, 0x03C0, 0x03A3, 0x03C3, 0x00B5, 0x03C4, 0x03A6, 0x0398, 0x03A9, 0x03B4,
    0x221E, 0x03C6, 0x03B5, 0x2229, 0x2261, 0x00B1, 0x2265, 0x2264, 0x2320, 0x2321, 0x00F7, 0x2248,
    0x00B0, 0x2219, 0x00B7, 0x221A, 0x207F, 0x00B2, 0x25A0, 0x00A0,
};
// 0xA0-0xFF of ISO 8859-5 to -8; 0 where the table has no character.
constexpr char16_t kLatin5[96] = {
    0x00A0, 0x0401, 0x0402, 0x0403, 0x0404, 0x0405, 0x0406, 0x0407, 0x0408, 0x0409, 0x040A, 0x040B,
    0x040C, 0x00AD, 0x040E, 0x040F, 0x0410, 0x0411, 0x0412, 0x0413, 0x0414, 0x0415, 0x0416, 0x0417,
    0x0418, 0x0419, 0x041A, 0x041B, 0x041C, 0x041D, 0x041E, 0x041F, 0x0420, 0x0421, 0x0422, 0x0423,
    0x0424, 0x0425, 0x0426, 0x0427, 0x0428, 0x0429, 0x042A, 0x042B, 0x042C, 0x042D, 0x042E, 0x042F,
    0x0430, 0x0431, 0x0432, 0x0433, 0x0434, 0x0435, 0x0436, 0x0437, 0x0438, 0x0439, 0x043A, 0x043B,
    0x043C, 0x043D, 0x043E, 0x043F, 0x0440, 0x0441, 0x0442, 0x0443, 0x0444, 0x0445, 0x0446, 0x0447,
    0x0448, 0x0449, 0x044A, 0x044B, 0x044C, 0x044D, 0x044E, 0x044F, 0x2116, 0x0451, 0x0452, 0x0453,
    0x0454, 0x0455, 0x0456, 0x0457, 0x0458, 0x0459, 0x045A, 0x045B, 0x045C, 0x00A7, 0x045E, 0x045F,
};
// Unlike the Cyrillic table before it, this one has gaps. A byte that lands on a 0 adds no text,
// because TTextDecoder::Letter returns on a zero character.
constexpr char16_t kLatin6[96] = {
    0x00A0, 0x0000, 0x0000, 0x0000, 0x00A4, 0x0000, 0x0000, 0x0000, 0x0000, 0x0000, 0x0000, 0x0000,
    0x060C, 0x00AD, 0x0000, 0x0000, 0x0000, 0x0000, 0x0000, 0x0000, 0x0000, 0x0000, 0x0000, 0x0000,
    0x0000, 0x0000, 0x0000, 0x061B, 0x0000, 0x0000, 0x0000, 0x061F, 0x0000, 0x0621, 0x0622, 0x0623,
    0x0624, 0x0625, 0x0626, 0x0627, 0x0628, 0x0629, 0x062A, 0x062B, 0x062C, 0x062D, 0x062E, 0x062F,
    0x0630, 0x0631, 0x0632, 0x0633, 0x0634, 0x0635, 0x0636, 0x0637, 0x0638, 0x0639, 0x063A, 0x0000,
    0x0000, 0x0000, 0x0000, 0x0000, 0x0640, 0x0641, 0x0642, 0x0643, 0x0644, 0x0645, 0x0646, 0x0647,
    0x0648, 0x0649, 0x064A, 0x064B, 0x064C, 0x064D, 0x064E, 0x064F, 0x0650, 0x0651, 0x0652, 0x0000,
    0x0000, 0x0000, 0x0000, 0x0000, 0x0000, 0x0000, 0x0000, 0x0000, 0x0000, 0x0000, 0x0000, 0x0000,
};
constexpr char16_t kLatin7[96] = {
    0x00A0, 0x2018, 0x2019, 0x00A3, 0x20AC, 0x20AF, 0x00A6, 0x00A7, 0x00A8, 0x00A9, 0x037A, 0x00AB,
    0x00AC, 0x00AD, 0x0000, 0x2015, 0x00B0, 0x00B1, 0x00B2, 0x00B3, 0x0384, 0x0385, 0x0386, 0x00B7,
    0x0388, 0x0389, 0x038A, 0x00BB, 0x038C, 0x00BD, 0x038E, 0x038F, 0x0390, 0x0391, 0x0392, 0x0393,
    0x0394, 0x0395, 0x0396, 0x0397, 0x0398, 0x0399, 0x039A, 0x039B, 0x039C, 0x039D, 0x039E, 0x039F,
    0x03A0, 0x03A1, 0x0000, 0x03A3, 0x03A4, 0x03A5, 0x03A6, 0x03A7, 0x03A8, 0x03A9, 0x03AA, 0x03AB,
    0x03AC, 0x03AD, 0x03AE, 0x03AF, 0x03B0, 0x03B1, 0x03B2, 0x03B3, 0x03B4, 0x03B5, 0x03B6, 0x03B7,
    0x03B8, 0x03B9, 0x03BA, 0x03BB, 0x03BC, 0x03BD, 0x03BE, 0x03BF, 0x03C0, 0x03C1, 0x03C2, 0x03C3,
    0x03C4, 0x03C5, 0x03C6, 0x03C7, 0x03C8, 0x03C9, 0x03CA, 0x03CB, 0x03CC, 0x03CD, 0x03CE, 0x0000,
};
constexpr char16_t kLatin8[96] = {
    0x00A0, 0x0000, 0x00A2, 0x00A3, 0x00A4, 0x00A5, 0x00A6, 0x00A7, 0x00A8, 0x00A9, 0x00D7, 0x00AB,
    0x00AC, 0x00AD, 0x00AE, 0x00AF, 0x00B0, 0x00B1, 0x00B2, 0x00B3, 0x00B4, 0x00B5, 0x00B6, 0x00B7,
    0x00B8, 0x00B9, 0x00F7, 0x00BB, 0x00BC, 0x00BD, 0x00BE, 0x0000, 0x0000, 0x0000, 0x0000, 0x0000,
    0x0000, 0x0000, 0x0000, 0x0000, 0x0000, 0x0000, 0x0000, 0x0000, 0x0000, 0x0000, 0x0000, 0x0000,
    0x0000, 0x0000, 0x0000, 0x0000, 0x0000, 0x0000, 0x0000, 0x0000, 0x0000, 0x0000, 0x0000, 0x0000,
    0x0000, 0x0000, 0x0000, 0x2017, 0x05D0, 0x05D1, 0x05D2, 0x05D3, 0x05D4, 0x05D5, 0x05D6, 0x05D7,
    0x05D8, 0x05D9, 0x05DA, 0x05DB, 0x05DC, 0x05DD, 0x05DE, 0x05DF, 0x05E0, 0x05E1, 0x05E2, 0x05E3,
    0x05E4, 0x05E5, 0x05E6, 0x05E7, 0x05E8, 0x05E9, 0x05EA, 0x0000, 0x0000, 0x200E, 0x200F, 0x0000,
};
// Letters with a mark that Unicode has as one character: the mark's byte, the letter, the character.
struct TComposed { uint8_t Mark; char Base; char16_t Composed; };
// Letter searches this from the front with the mark byte and the letter that followed it: 0xC2
// then "e" gives U+00E9. No entry uses 0xC9, since Letter looks that mark up as 0xC8. A pair
// missing here still decodes, as the letter plus a combining mark from kMarks.
constexpr TComposed kComposed[] = {
    {0xC1, 'a', 0x00E0}, {0xC1, 'e', 0x00E8}, {0xC1, 'i', 0x00EC}, {0xC1, 'n', 0x01F9}, {0xC1, 'o', 0x00F2}, {0xC1, 'u', 0x00F9},
    {0xC1, 'w', 0x1E81}, {0xC1, 'y', 0x1EF3}, {0xC1, 'A', 0x00C0}, {0xC1, 'E', 0x00C8}, {0xC1, 'I', 0x00CC}, {0xC1, 'N', 0x01F8},
    {0xC1, 'O', 0x00D2}, {0xC1, 'U', 0x00D9}, {0xC1, 'W', 0x1E80}, {0xC1, 'Y', 0x1EF2}, {0xC2, 'a', 0x00E1}, {0xC2, 'c', 0x0107},
    {0xC2, 'e', 0x00E9}, {0xC2, 'g', 0x01F5}, {0xC2, 'i', 0x00ED}, {0xC2, 'k', 0x1E31}, {0xC2, 'l', 0x013A}, {0xC2, 'm', 0x1E3F},
    {0xC2, 'n', 0x0144}, {0xC2, 'o', 0x00F3}, {0xC2, 'p', 0x1E55}, {0xC2, 'r', 0x0155}, {0xC2, 's', 0x015B}, {0xC2, 'u', 0x00FA},
    {0xC2, 'w', 0x1E83}, {0xC2, 'y', 0x00FD}, {0xC2, 'z', 0x017A}, {0xC2, 'A', 0x00C1}, {0xC2, 'C', 0x0106}, {0xC2, 'E', 0x00C9},
    {0xC2, 'G', 0x01F4}, {0xC2, 'I', 0x00CD}, {0xC2, 'K', 0x1E30}, {0xC2, 'L', 0x0139}, {0xC2, 'M', 0x1E3E}, {0xC2, 'N', 0x0143},
    {0xC2, 'O', 0x00D3}, {0xC2, 'P', 0x1E54}, {0xC2, 'R', 0x0154}, {0xC2, 'S', 0x015A}, {0xC2, 'U', 0x00DA}, {0xC2, 'W', 0x1E82},
    {0xC2, 'Y', 0x00DD}, {0xC2, 'Z', 0x0179}, {0xC3, 'a', 0x00E2}, {0xC3, 'c', 0x0109}, {0xC3, 'e', 0x00EA}, {0xC3, 'g', 0x011D},
    {0xC3, 'h', 0x0125}, {0xC3, 'i', 0x00EE}, {0xC3, 'j', 0x0135}, {0xC3, 'o', 0x00F4}, {0xC3, 's', 0x015D}, {0xC3, 'u', 0x00FB},
    {0xC3, 'w', 0x0175}, {0xC3, 'y', 0x0177}, {0xC3, 'z', 0x1E91}, {0xC3, 'A', 0x00C2}, {0xC3, 'C', 0x0108}, {0xC3, 'E', 0x00CA},
    {0xC3, 'G', 0x011C}, {0xC3, 'H', 0x0124}, {0xC3, 'I', 0x00CE}, {0xC3, 'J', 0x0134}, {0xC3, 'O', 0x00D4}, {0xC3, 'S', 0x015C},
    {0xC3, 'U', 0x00DB}, {0xC3, 'W', 0x0174}, {0xC3, 'Y', 0x0176}, {0xC3, 'Z', 0x1E90}, {0xC4, 'a', 0x00E3}, {0xC4, 'e', 0x1EBD},
    {0xC4, 'i', 0x0129}, {0xC4, 'n', 0x00F1}, {0xC4, 'o', 0x00F5}, {0xC4, 'u', 0x0169}, {0xC4, 'v', 0x1E7D}, {0xC4, 'y', 0x1EF9},
    {0xC4, 'A', 0x00C3}, {0xC4, 'E', 0x1EBC}, {0xC4, 'I', 0x0128}, {0xC4, 'N', 0x00D1}, {0xC4, 'O', 0x00D5}, {0xC4, 'U', 0x0168},
    {0xC4, 'V', 0x1E7C}, {0xC4, 'Y', 0x1EF8}, {0xC5, 'a', 0x0101}, {0xC5, 'e', 0x0113}, {0xC5, 'g', 0x1E21}, {0xC5, 'i', 0x012B},
    {0xC5, 'o', 0x014D}, {0xC5, 'u', 0x016B}, {0xC5, 'y', 0x0233}, {0xC5, 'A', 0x0100}, {0xC5, 'E', 0x0112}, {0xC5, 'G', 0x1E20},
    {0xC5, 'I', 0x012A}, {0xC5, 'O', 0x014C}, {0xC5, 'U', 0x016A}, {0xC5, 'Y', 0x0232}, {0xC6, 'a', 0x0103}, {0xC6, 'e', 0x0115},
    {0xC6, 'g', 0x011F}, {0xC6, 'i', 0x012D}, {0xC6, 'o', 0x014F}, {0xC6, 'u', 0x016D}, {0xC6, 'A', 0x0102}, {0xC6, 'E', 0x0114},
    {0xC6, 'G', 0x011E}, {0xC6, 'I', 0x012C}, {0xC6, 'O', 0x014E}, {0xC6, 'U', 0x016C}, {0xC7, 'a', 0x0227}, {0xC7, 'b', 0x1E03},
    {0xC7, 'c', 0x010B}, {0xC7, 'd', 0x1E0B}, {0xC7, 'e', 0x0117}, {0xC7, 'f', 0x1E1F}, {0xC7, 'g', 0x0121}, {0xC7, 'h', 0x1E23},
    {0xC7, 'm', 0x1E41}, {0xC7, 'n', 0x1E45}, {0xC7, 'o', 0x022F}, {0xC7, 'p', 0x1E57}, {0xC7, 'r', 0x1E59}, {0xC7, 's', 0x1E61},
    {0xC7, 't', 0x1E6B}, {0xC7, 'w', 0x1E87}, {0xC7, 'x', 0x1E8B}, {0xC7, 'y', 0x1E8F}, {0xC7, 'z', 0x017C}, {0xC7, 'A', 0x0226},
    {0xC7, 'B', 0x1E02}, {0xC7, 'C', 0x010A}, {0xC7, 'D', 0x1E0A}, {0xC7, 'E', 0x0116}, {0xC7, 'F', 0x1E1E}, {0xC7, 'G', 0x0120},
    {0xC7, 'H', 0x1E22}, {0xC7, 'I', 0x0130}, {0xC7, 'M', 0x1E40}, {0xC7, 'N', 0x1E44}, {0xC7, 'O', 0x022E}, {0xC7, 'P', 0x1E56},
    {0xC7, 'R', 0x1E58}, {0xC7, 'S', 0x1E60}, {0xC7, 'T', 0x1E6A}, {0xC7, 'W', 0x1E86}, {0xC7, 'X', 0x1E8A}, {0xC7, 'Y', 0x1E8E},
    {0xC7, 'Z', 0x017B}, {0xC8, 'a', 0x00E4}, {0xC8, 'e', 0x00EB}, {0xC8, 'h', 0x1E27}, {0xC8, 'i', 0x00EF}, {0xC8, 'o', 0x00F6},
    {0xC8, 't', 0x1E97}, {0xC8, 'u', 0x00FC}, {0xC8, 'w', 0x1E85}, {0xC8, 'x', 0x1E8D}, {0xC8, 'y', 0x00FF}, {0xC8, 'A', 0x00C4},
    {0xC8, 'E', 0x00CB}, {0xC8, 'H', 0x1E26}, {0xC8, 'I', 0x00CF}, {0xC8, 'O', 0x00D6}, {0xC8, 'U', 0x00DC}, {0xC8, 'W', 0x1E84},
    {0xC8, 'X', 0x1E8C}, {0xC8, 'Y', 0x0178}, {0xCA, 'a', 0x00E5}, {0xCA, 'u', 0x016F}, {0xCA, 'w', 0x1E98}, {0xCA, 'y', 0x1E99},
    {0xCA, 'A', 0x00C5}, {0xCA, 'U', 0x016E}, {0xCB, 'c', 0x00E7}, {0xCB, 'd', 0x1E11}, {0xCB, 'e', 0x0229}, {0xCB, 'g', 0x0123},
    {0xCB, 'h', 0x1E29}, {0xCB, 'k', 0x0137}, {0xCB, 'l', 0x013C}, {0xCB, 'n', 0x0146}, {0xCB, 'r', 0x0157}, {0xCB, 's', 0x015F},
    {0xCB, 't', 0x0163}, {0xCB, 'C', 0x00C7}, {0xCB, 'D', 0x1E10}, {0xCB, 'E', 0x0228}, {0xCB, 'G', 0x0122}, {0xCB, 'H', 0x1E28},
    {0xCB, 'K', 0x0136}, {0xCB, 'L', 0x013B}, {0xCB, 'N', 0x0145}, {0xCB, 'R', 0x0156}, {0xCB, 'S', 0x015E}, {0xCB, 'T', 0x0162},
    {0xCC, 'b', 0x1E07}, {0xCC, 'd', 0x1E0F}, {0xCC, 'h', 0x1E96}, {0xCC, 'k', 0x1E35}, {0xCC, 'l', 0x1E3B}, {0xCC, 'n', 0x1E49},
    {0xCC, 'r', 0x1E5F}, {0xCC, 't', 0x1E6F}, {0xCC, 'z', 0x1E95}, {0xCC, 'B', 0x1E06}, {0xCC, 'D', 0x1E0E}, {0xCC, 'K', 0x1E34},
    {0xCC, 'L', 0x1E3A}, {0xCC, 'N', 0x1E48}, {0xCC, 'R', 0x1E5E}, {0xCC, 'T', 0x1E6E}, {0xCC, 'Z', 0x1E94}, {0xCD, 'o', 0x0151},
    {0xCD, 'u', 0x0171}, {0xCD, 'O', 0x0150}, {0xCD, 'U', 0x0170}, {0xCE, 'a', 0x0105}, {0xCE, 'e', 0x0119}, {0xCE, 'i', 0x012F},
    {0xCE, 'o', 0x01EB}, {0xCE, 'u', 0x0173}, {0xCE, 'A', 0x0104}, {0xCE, 'E', 0x0118}, {0xCE, 'I', 0x012E}, {0xCE, 'O', 0x01EA},
    {0xCE, 'U', 0x0172}, {0xCF, 'a', 0x01CE}, {0xCF, 'c', 0x010D}, {0xCF, 'd', 0x010F}, {0xCF, 'e', 0x011B}, {0xCF, 'g', 0x01E7},
    {0xCF, 'h', 0x021F}, {0xCF, 'i', 0x01D0}, {0xCF, 'j', 0x01F0}, {0xCF, 'k', 0x01E9}, {0xCF, 'l', 0x013E}, {0xCF, 'n', 0x0148},
    {0xCF, 'o', 0x01D2}, {0xCF, 'r', 0x0159}, {0xCF, 's', 0x0161}, {0xCF, 't', 0x0165}, {0xCF, 'u', 0x01D4}, {0xCF, 'z', 0x017E},
    {0xCF, 'A', 0x01CD}, {0xCF, 'C', 0x010C}, {0xCF, 'D', 0x010E}, {0xCF, 'E', 0x011A}, {0xCF, 'G', 0x01E6}, {0xCF, 'H', 0x021E},
    {0xCF, 'I', 0x01CF}, {0xCF, 'K', 0x01E8}, {0xCF, 'L', 0x013D}, {0xCF, 'N', 0x0147}, {0xCF, 'O', 0x01D1}, {0xCF, 'R', 0x0158},
    {0xCF, 'S', 0x0160}, {0xCF, 'T', 0x0164}, {0xCF, 'U', 0x01D3}, {0xCF, 'Z', 0x017D},
};

// ISO 6937 from 0xA0; 0 where the table has no character and 0xC1-0xCF,
// the marks that go with the letter after them. 0xA4 is "$" and 0xA6 "#"
// as Tech 3264 prints them; 0x24 reads as "$" too, which files mean by it.
constexpr char16_t kISO6937[96] = {
    0x00A0, 0x00A1, 0x00A2, 0x00A3, 0x0024, 0x00A5, 0x0023, 0x00A7, 0x00A4, 0x2018, 0x201C, 0x00AB,
    0x2190, 0x2191, 0x2192, 0x2193, 0x00B0, 0x00B1, 0x00B2, 0x00B3, 0x00D7, 0x00B5, 0x00B6, 0x00B7,
    0x00F7, 0x2019, 0x201D, 0x00BB, 0x00BC, 0x00BD, 0x00BE, 0x00BF, 0,      0,      0,      0,
    0,      0,      0,      0,      0,      0,      0,      0,      0,      0,      0,      0,
    0x2015, 0x00B9, 0x00AE, 0x00A9, 0x2122, 0x266A, 0x00AC, 0x00A6, 0,      0,      0,      0,
    0x215B, 0x215C, 0x215D, 0x215E, 0x2126, 0x00C6, 0x0110, 0x00AA, 0x0126, 0,      0x0132, 0x013F,
    0x0141, 0x00D8, 0x0152, 0x00BA, 0x00DE, 0x0166, 0x014A, 0x0149, 0x0138, 0x00E6, 0x0111, 0x00F0,
    0x0127, 0x0131, 0x0133, 0x0140, 0x0142, 0x00F8, 0x0153, 0x00DF, 0x00FE, 0x0167, 0x014B, 0x00AD,
};

// The combining mark of each ISO 6937 mark byte 0xC1-0xCF; 0xC9 is the
// older umlaut, shown as the diaeresis.
constexpr char16_t kMarks[15] = {0x0300, 0x0301, 0x0302, 0x0303, 0x0304, 0x0306, 0x0307, 0x0308,
                                 0x0308, 0x030A, 0x0327, 0x0331, 0x030B, 0x0328, 0x030C};
// The bounds must keep step with kMarks, which is indexed by the byte less kFirstMark: 0xCF - 0xC1
// = 14, its last entry. They apply only under ISO 6937, as the other tables hold letters in this
// range.
constexpr uint8_t kFirstMark = 0xC1, kLastMark = 0xCF;

// The character tables a GSI names by number, 00 to 04.
enum class TTable : uint8_t { ISO6937, Latin5, Latin6, Latin7, Latin8 };
constexpr const char* kTableNames[] = {"ISO 6937", "ISO 8859-5", "ISO 8859-6", "ISO 8859-7", "ISO 8859-8"};

// Gives the 96 entries for bytes 0xA0-0xFF of the table the GSI chose. A caller must subtract 0xA0
// from the byte and must not ask for 0x80-0x9F, which are control codes in the text field.
const char16_t* UpperHalf(TTable table) {
  switch (table) {
    case TTable::ISO6937: return kISO6937;
    case TTable::Latin5: return kLatin5;
    case TTable::Latin6: return kLatin6;
    case TTable::Latin7: return kLatin7;
    case TTable::Latin8: return kLatin8;
  }
  // Reached only by a value outside the enumerators, which ReadTable does not produce; it also
  // gives the function a return on every path.
  return kISO6937;
}

// Tech 3264's language codes, by their number; "" where it has none.
constexpr const char* kLanguages[128] = {
    "",   "sq", "br", "ca", "hr", "cy", "cs", "da", "de", "en", "es", "eo", "et", "eu", "fo", "fr",
    "fy", "ga", "gd", "gl", "is", "it", "se", "la", "lv", "lb", "lt", "hu", "mt", "nl", "no", "oc",
    "pl", "pt", "ro", "rm", "sr", "sk", "sl", "fi", "sv", "tr", "nl-BE", "wa", "", "", "", "",
    "",   "",   "",   "",   "",   "",   "",   "",   "",   "",   "",   "",   "",   "",   "",   "",
    "",   "",   "",   "",   "",   "zu", "vi", "uz", "ur", "uk", "th", "te", "tt", "ta", "tg", "sw",
    "srn", "so", "si", "sn", "sh", "rue", "ru", "qu", "ps", "pa", "fa", "pap", "or", "ne", "nd", "mr",
    "mo", "ms", "mg", "mk", "lo", "ko", "km", "kk", "kn", "ja", "id", "hi", "he", "ha", "gn", "gu",
    "el", "ka", "ff", "prs", "cv", "zh", "my", "bg", "bn", "be", "bm", "az", "as", "hy", "ar", "am",
};

// Writes one code point in the shortest UTF-8 form, choosing the length by its size. U+00E9 takes
// the two-byte branch and becomes C3 A9; U+20AC takes the three-byte branch and becomes E2 82 AC.
// The continuation bytes carry six bits each, hence the shifts in steps of six.
void AppendUTF8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

// ---- The GSI block ----------------------------------------------------------

struct TGSI {
  // With no table, GSIText cannot place bytes from 0x80 up and counts them as unknown. This
  // concerns the GSI's own texts; the subtitles are decoded through Table instead.
  const char16_t* CodePage = nullptr;  // nullptr: the GSI's text read as ASCII only
  // The real rate, which may be a fraction. Time codes are turned into frame numbers with
  // NominalFps of it, and frame numbers into milliseconds with the rate itself.
  TFrameRate Rate{25, 1};
  char DisplayStandard = ' ';
  TTable Table = TTable::ISO6937;
  std::string Language;
  std::string Title;
  // Used as a check on the file's length. A count that differs from the blocks present leads to a
  // warning, and the blocks present are read.
  std::optional<int32_t> Blocks;  // TNB, where it reads
  int32_t MaxRows = kTeletextRows;
  // A frame number counted from 00:00:00:00. TSTLReader::StartFrames decides whether it is
  // subtracted from the subtitles' times.
  int32_t StartFrames = 0;  // TCP
  int32_t FirstFrames = 0;  // TCF
};

// The view points into the caller's bytes and copies nothing. The offsets in ReadGSI rely on
// LoadEBUSTL having checked that a whole GSI block is there; substr throws for an offset past the
// end.
std::string_view Field(std::string_view gsi, size_t at, size_t size) { return gsi.substr(at, size); }

// The null result has two uses: ReadGSI warns and falls back to ASCII, and ProbeEBUSTL lowers its
// confidence.
const char16_t* CodePageTable(std::string_view number) {
  if (number == "437") return kCodePage437;
  if (number == "850") return kCodePage850;
  if (number == "860") return kCodePage860;
  if (number == "863") return kCodePage863;
  if (number == "865") return kCodePage865;
  return nullptr;
}

// Both the probe and the loader recognise a file by this code, so a code added here is accepted by
// both. The middle entry is the fractional NTSC rate: its time codes count 30 frames to the
// second, so 01:00:00:00 is frame 108000, which at 30000/1001 frames a second lies 3603.6 seconds
// in.
std::optional<TFrameRate> DiskFormatRate(std::string_view code) {
  if (code == "STL25.01") return TFrameRate{25, 1};
  if (code == "STL30.01") return TFrameRate{30000, 1001};
  if (code == "STL50.01") return TFrameRate{50, 1};
  return std::nullopt;
}

// Frames a second as time codes count them: 30 for 30000/1001.
int32_t NominalFps(const TFrameRate& rate) { return static_cast<int32_t>((rate.Num + rate.Den - 1) / rate.Den); }

// A GSI text field, trailing blanks dropped.
std::string GSIText(std::string_view field, const char16_t* codePage, int32_t& unknown) {
  // Bytes fall into three groups: printable ASCII is kept, bytes from 0x80 up go through the code
  // page if there is one, and the rest is dropped. Dropped bytes are added to the caller's
  // counter, except for zero bytes, which are passed over silently. The counter is not reset here,
  // so the caller sets it to 0.
  std::string out;
  for (const char c : field) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte >= 0x20 && byte < 0x7F) out += c;
    else if (byte >= 0x80 && codePage) AppendUTF8(out, codePage[byte - 0x80]);
    else if (byte != 0) ++unknown;
  }
  return TrimRight(out);
}

// A negative number counts as unreadable, so callers can use the result as a count without a check
// of its sign. LoadEBUSTL depends on that when it casts the block count to size_t.
std::optional<int32_t> GSINumber(std::string_view field) {
  int32_t value = 0;
  if (!TryStrToInt(Trim(field), value) || value < 0) return std::nullopt;
  return value;
}

// "HHMMSSFF" as frames at the rate; nothing where it does not read.
std::optional<int32_t> GSITimecode(std::string_view field, int32_t fps) {
  // The digit check comes first because the lambda below subtracts "0" from each character without
  // looking at it. The ranges of minutes, seconds and frames are not checked, so "00990000" reads
  // as 99 minutes.
  if (field.size() != 8 || field.find_first_not_of("0123456789") != std::string_view::npos) return std::nullopt;
  const auto two = [&](size_t at) { return (field[at] - '0') * 10 + (field[at + 1] - '0'); };
  // At 25 frames a second "01020304" gives (1 * 60 + 2) * 60 + 3 = 3723 seconds, then 3723 * 25 +
  // 4 = 93079 frames. BlockTimecode does the same sum on binary bytes, so that the two results can
  // be compared and subtracted.
  return ((two(0) * 60 + two(2)) * 60 + two(4)) * fps + two(6);
}

// The position in kCodes is cast straight to TTable, so the codes must stay in the order of the
// enumerators.
TTable ReadTable(std::string_view code) {
  static constexpr std::string_view kCodes[] = {"00", "01", "02", "03", "04"};
  for (size_t i = 0; i < std::size(kCodes); ++i)
    if (code == kCodes[i]) return static_cast<TTable>(i);
  // An unknown table stops the load, where an unknown code page is only warned about: this table
  // decodes the subtitles themselves, and a wrong guess would spoil their letters.
  throw EScriptError("the GSI names the character code table \"" + QuotedInput(code) +
                     "\", which is none of 00 (ISO 6937) and 01-04 (ISO 8859-5 to -8)");
}

// The field holds two hexadecimal digits: "09" gives entry 9, "en", and "0F" gives entry 15, "fr".
// An unreadable code, a number from 0x80 up or a blank entry gives an empty string, and the
// TSTLReader constructor then leaves the class's language alone.
std::string ReadLanguage(std::string_view code) {
  // With the length and the digits checked here, std::stoi below has no cause to throw.
  if (code.size() != 2 || code.find_first_not_of("0123456789ABCDEFabcdef") != std::string_view::npos) return {};
  const int number = std::stoi(std::string(code), nullptr, 16);
  return number < 128 ? kLanguages[number] : "";
}

// Takes the fixed fields out of a GSI block of 1024 bytes. A bad disk format code or character
// table throws, as neither times nor text could be read without them. A bad code page, title byte
// or programme start gives a warning and a fallback, and a bad language, block count or row count
// is passed over without one.
TGSI ReadGSI(TScript& script, std::string_view gsi) {
  TGSI read;
  // Read before the other fields, so that a file of another kind is refused with this message and
  // not with one about some later field.
  const std::optional<TFrameRate> rate = DiskFormatRate(Field(gsi, 3, 8));
  if (!rate)
    throw EScriptError("the GSI's disk format code \"" + QuotedInput(Field(gsi, 3, 8)) +
                       "\" is none of STL25.01 and STL30.01: not an EBU STL file");
  read.Rate = *rate;
  read.CodePage = CodePageTable(Field(gsi, 0, 3));
  if (!read.CodePage)
    script.LogWarning("the GSI's code page \"" + QuotedInput(Field(gsi, 0, 3)) +
                      "\" is none of 437, 850, 860, 863 and 865: its texts are read as ASCII");
  read.DisplayStandard = gsi[11];
  read.Table = ReadTable(Field(gsi, 12, 2));
  read.Language = ReadLanguage(Field(gsi, 14, 2));
  int32_t unknown = 0;
  read.Title = GSIText(Field(gsi, 16, 32), read.CodePage, unknown);
  if (unknown > 0) script.LogWarning("the GSI's programme title has " + Counted(unknown, "byte") + " of no character: left out");
  read.Blocks = GSINumber(Field(gsi, 238, 5));
  read.MaxRows = GSINumber(Field(gsi, 253, 2)).value_or(kTeletextRows);
  // Covers a field that reads as 0. With no rows to divide, BlockAnchor would put every subtitle
  // below row 0 at the bottom.
  if (read.MaxRows <= 0) read.MaxRows = kTeletextRows;
  // Time codes number whole frames in a second, so the fractional rate is rounded up: (30000 +
  // 1001 - 1) / 1001 is 30.
  const int32_t fps = NominalFps(read.Rate);
  const std::optional<int32_t> start = GSITimecode(Field(gsi, 256, 8), fps);
  if (!start) script.LogWarning("the GSI's programme start \"" + QuotedInput(Field(gsi, 256, 8)) + "\" does not read: taken as 00:00:00:00");
  read.StartFrames = start.value_or(0);
  read.FirstFrames = GSITimecode(Field(gsi, 264, 8), fps).value_or(0);
  return read;
}

// ---- The text field ---------------------------------------------------------

// Teletext colours by their code, as the colour classes every WebVTT player
// knows name them.
constexpr const char* kColours[8] = {"black", "red", "lime", "yellow", "blue", "magenta", "cyan", "white"};
// Indexes into kColours, and the look a row starts with. SpanClasses writes no class for either,
// so plain white on black text stays without a span.
constexpr uint8_t kWhite = 7, kBlack = 0;
// The class a double-height run is marked with, and its style.
constexpr const char* kDoubleHeight = "double_height";

// What a run of a row's text looks like.
struct TLook {
  // Italic, Underline and Boxed are switched by the open-subtitling codes from 0x80 up;
  // DoubleHeight and the two colours by the teletext codes below 0x20.
  bool Italic = false, Underline = false, Boxed = false, DoubleHeight = false;
  // Both stay within 0-7, because Colour is set from a code no greater than 0x07 and Background
  // copies Colour or is black. SpanClasses indexes kColours with them unchecked.
  uint8_t Colour = kWhite, Background = kBlack;
  // Letter compares looks to decide whether a character joins the last run or opens a new one, so
  // a field added here also splits runs.
  bool operator==(const TLook&) const = default;
};

// A stretch of text under one look. Blanks are the exception: they may have been written under
// another colour than the run they were added to.
struct TRun {
  TLook Look;
  std::string Text;
};
using TRow = std::vector<TRun>;

// The decoding of one subtitle's text fields into rows of runs.
class TTextDecoder {
 public:
  // One decoder serves one subtitle. Feed it the text fields in file order, then call Rows once.
  explicit TTextDecoder(TTable table) : Table_(table) {}

  // Sorts each byte by range. The look and a waiting mark are members, so they outlast the call:
  // italics opened in one block go on in the next, and a mark at the end of one field meets its
  // letter at the start of the following one.
  void Feed(std::string_view field) {
    for (size_t i = 0; i < field.size(); ++i) {
      const auto byte = static_cast<unsigned char>(field[i]);
      // Skipped before anything else, so padding between a mark and its letter does not part them.
      if (byte == kPadding) continue;
      // Must come before the 0x80-0x9F test. OpenCode has no case for the byte and would swallow
      // it, running two rows together.
      if (byte == kLineBreak) NewRow();
      else if (byte < 0x20) Teletext(byte);
      else if (byte >= 0x80 && byte < 0xA0) OpenCode(byte);
      else if (Table_ == TTable::ISO6937 && byte >= kFirstMark && byte <= kLastMark) Mark(byte);
      else Letter(Character(byte));
    }
  }
  std::vector<TRow> Rows() {
    // The last row has no break byte after it, so it is closed here. The rows are then moved out,
    // which leaves the decoder with none to give a second time.
    NewRow();
    return std::move(Rows_);
  }

 private:
  // Closes the row in hand. One without a run is not stored, so two breaks in a row do not make an
  // empty row. Italics and underline are left as they are and carry on into the next row.
  void NewRow() {
    DropMark();
    if (!Row_.empty()) Rows_.push_back(std::move(Row_));
    Row_.clear();
    // Teletext sets colour, height and box afresh on each row.
    Look_.Colour = kWhite;
    // Without this reset, a colour set with 0x1D on one row would still be behind the text of the
    // next.
    Look_.Background = kBlack;
    Look_.DoubleHeight = false;
  }
  void Teletext(uint8_t code) {
    // Done before the space below is added; otherwise a mark waiting for its letter would be set
    // on that space.
    DropMark();
    // The order of codes matters, as 0x1D takes the text colour of the moment for the background.
    // The codes 0x04, 0x1D, 0x07 therefore give white text on blue. Codes without a case here
    // change nothing in the look but still produce their space.
    if (code <= 0x07) Look_.Colour = code;
    else if (code == 0x0C) Look_.DoubleHeight = false;
    else if (code == 0x0D) Look_.DoubleHeight = true;
    else if (code == 0x1C) Look_.Background = kBlack;
    else if (code == 0x1D) Look_.Background = Look_.Colour;
    // A control code takes a cell on the screen, shown as a space.
    Letter(U' ');
  }
  // The codes come in pairs, the even one switching on and the odd one off. They take no cell, so
  // unlike the teletext codes they add no space. Other codes in the range change no look, though
  // they do drop a waiting mark.
  void OpenCode(uint8_t code) {
    DropMark();
    if (code == 0x80 || code == 0x81) Look_.Italic = code == 0x80;
    else if (code == 0x82 || code == 0x83) Look_.Underline = code == 0x82;
    else if (code == 0x84 || code == 0x85) Look_.Boxed = code == 0x84;
  }
  char32_t Character(uint8_t byte) const {
    if (byte < 0x80) return byte == 0x24 ? U'$' : byte;
    // Safe to index only because Feed has already taken out 0x80-0x9F; a lower byte would reach in
    // front of the table.
    const char16_t c = UpperHalf(Table_)[byte - 0xA0];
    return c;  // 0: a place the table leaves empty
  }
  // The mark is only noted here, since in ISO 6937 it stands before its letter; Letter uses it up.
  // A second mark replaces the first, so of two in a row the later one counts.
  void Mark(uint8_t byte) {
    DropMark();
    Mark_ = byte;
  }
  // A mark with no letter after it marks nothing.
  void DropMark() { Mark_ = 0; }
  void Letter(char32_t c);

  // Chosen once for the subtitle. It decides both how bytes from 0xA0 up are read and whether
  // 0xC1-0xCF are marks.
  TTable Table_;
  TLook Look_;
  // The mark byte waiting for its letter, 0 for none. Zero cannot be confused with a mark, as
  // those start at 0xC1.
  uint8_t Mark_ = 0;
  TRow Row_;
  std::vector<TRow> Rows_;
};

// The letter with the mark before it: one character where Unicode has one,
// else the letter and the combining mark.
void TTextDecoder::Letter(char32_t c) {
  // The mark goes too, or it would settle on the next letter, which it does not belong to.
  if (c == 0) {
    DropMark();
    return;
  }
  // A blank shows no colour, so it does not split a run of one; it shows
  // an underline, and takes the italics it stands in.
  const bool blank = c == U' ' && Mark_ == 0 && !Row_.empty() && Row_.back().Look.Italic == Look_.Italic &&
                     Row_.back().Look.Underline == Look_.Underline;
  // With red "Hello", the code for yellow and then "World", the code's space joins the red run and
  // "W" opens a yellow one: "Hello " and "World". On an empty row even a blank opens a run, which
  // gives back() below something to refer to.
  if (!blank && (Row_.empty() || Row_.back().Look != Look_)) Row_.push_back({Look_, {}});
  std::string& text = Row_.back().Text;
  // Takes the mark and clears it in one step, so it is spent on this letter whichever way the
  // function returns.
  const uint8_t mark = std::exchange(Mark_, 0);
  if (mark == 0) {
    AppendUTF8(text, c);
    return;
  }
  // The table has no entries for 0xC9. The original byte is kept for kMarks below, where both 0xC8
  // and 0xC9 lead to U+0308.
  const uint8_t key = mark == 0xC9 ? 0xC8 : mark;
  for (const TComposed& composed : kComposed)
    if (composed.Mark == key && static_cast<char32_t>(static_cast<unsigned char>(composed.Base)) == c) {
      AppendUTF8(text, composed.Composed);
      return;
    }
  // Unicode puts a combining mark after its letter, the reverse of the order in the file. 0xC1
  // then "q" has no entry in the table and comes out as "q" followed by U+0300.
  AppendUTF8(text, c);
  AppendUTF8(text, kMarks[mark - kFirstMark]);
}

// The row without the blanks the control codes and the layout put around it.
void TrimRow(TRow& row) {
  // A run of nothing but blanks is removed, and the next may begin with blanks of its own, so this
  // goes on until a run keeps some text. A row of blanks alone ends up empty, which RowsToMarkup
  // takes as a row to skip.
  while (!row.empty()) {
    row.front().Text = TrimLeft(row.front().Text);
    if (!row.front().Text.empty()) break;
    row.erase(row.begin());
  }
  // If the first loop left any run, the front one has visible text, so this one stops there at the
  // latest.
  while (!row.empty()) {
    row.back().Text = TrimRight(row.back().Text);
    if (!row.back().Text.empty()) break;
    row.pop_back();
  }
}

// The names are joined with dots, ready to follow "<c": red text on yellow in double height gives
// ".red.bg_yellow.double_height". An empty result tells AppendRun to write no span.
std::string SpanClasses(const TLook& look) {
  std::string classes;
  if (look.Colour != kWhite) classes += std::string(".") + kColours[look.Colour];
  // An open subtitle's box is the black one teletext puts behind every subtitle.
  if (look.Background != kBlack || look.Boxed) classes += std::string(".bg_") + kColours[look.Background];
  if (look.DoubleHeight) classes += std::string(".") + kDoubleHeight;
  return classes;
}

// One run in its tags, each opened and closed around it: a run's look is
// whole, so the tags nest whatever the codes did.
void AppendRun(const TRun& run, std::string& out) {
  const std::string classes = SpanClasses(run.Look);
  if (!classes.empty()) out += "<c" + classes + ">";
  if (run.Look.Italic) out += "<i>";
  if (run.Look.Underline) out += "<u>";
  out += run.Text;
  if (run.Look.Underline) out += "</u>";
  if (run.Look.Italic) out += "</i>";
  if (!classes.empty()) out += "</c>";
}

// The rows as the document's markup; runs of one look are joined first, so
// that a space the trimming kept between two codes does not split a tag.
std::string RowsToMarkup(std::vector<TRow> rows, const std::string& lineBreak, bool& doubleHeight) {
  std::string out;
  for (TRow& row : rows) {
    TrimRow(row);
    if (row.empty()) continue;  // the second break of a double-height pair
    // The break goes in front of a row and only once there is text, so skipped rows leave none at
    // the start, at the end or doubled in the middle.
    if (!out.empty()) out += lineBreak;
    for (const TRun& run : row) {
      // Looked at after the trimming, so a double-height run of blanks that was cut away does not
      // count. The flag is only raised here, and the caller must start it as false.
      doubleHeight = doubleHeight || run.Look.DoubleHeight;
      AppendRun(run, out);
    }
  }
  return out;
}

// ---- The TTI blocks -----------------------------------------------------------

struct TBlock {
  // Shared by the blocks of one subtitle. TSTLReader::Take compares it to notice a subtitle that
  // was never closed.
  uint16_t Number = 0;  // SN
  uint8_t Extension = kLastBlock;
  uint8_t Cumulative = 0;
  // Counted from 00:00:00:00 and not from the programme start, which TSTLReader::Ms takes off
  // later.
  int32_t In = 0, Out = 0;  // frames
  uint8_t Row = 0;
  uint8_t Justification = 0;
  bool Comment = false;
  // A view into the file's bytes, which must outlive the block. LoadEBUSTL holds them for the
  // whole read.
  std::string_view Text;
};

// The four bytes are plain binary numbers, not digits as in the GSI. No range is checked, but four
// bytes of 255 at 50 frames a second give 46,678,005, which still fits the type.
int32_t BlockTimecode(std::string_view at, int32_t fps) {
  // The cast through unsigned char matters where char is signed: a byte from 0x80 up would
  // otherwise turn negative.
  const auto byte = [&](size_t i) { return static_cast<int32_t>(static_cast<unsigned char>(at[i])); };
  return ((byte(0) * 60 + byte(1)) * 60 + byte(2)) * fps + byte(3);
}

TBlock ReadBlock(std::string_view tti, int32_t fps) {
  const auto byte = [&](size_t i) { return static_cast<unsigned char>(tti[i]); };
  TBlock block;
  // The low byte comes first: bytes 0x2C 0x01 are subtitle 300.
  block.Number = static_cast<uint16_t>(byte(1) | byte(2) << 8);
  block.Extension = byte(3);
  block.Cumulative = byte(4);
  block.In = BlockTimecode(tti.substr(5, 4), fps);
  block.Out = BlockTimecode(tti.substr(9, 4), fps);
  block.Row = byte(13);
  block.Justification = byte(14);
  block.Comment = byte(15) == 1;
  block.Text = tti.substr(16, kTextSize);
  return block;
}

// Where the subtitle's row and justification put it: the upper, middle or
// lower third of the rows the file has, and left, centred or right.
int BlockAnchor(const TBlock& block, int32_t rows) {
  // With 23 rows the limits are 23 / 3 = 7 and 46 / 3 = 15, so rows 0-7 are the upper third, 8-15
  // the middle and the rest the lower. Justification values other than 1 and 3, 0 among them, are
  // centred.
  const int row = block.Row <= rows / 3 ? 2 : block.Row <= 2 * rows / 3 ? 1 : 0;
  const int column = block.Justification == 1 ? 0 : block.Justification == 3 ? 2 : 1;
  // The anchors are numbered like a numeric keypad, from 1 at the lower left to 9 at the upper
  // right. A centred subtitle in the lower third gives 0 * 3 + 1 + 1 = 2.
  return row * 3 + column + 1;
}

// Joins TTI blocks into subtitles and adds them to the script under one class. It keeps references
// to the script, the context and the GSI, so these must live as long as it does. The constructor
// sets up the class and the title, and Read then does the rest.
class TSTLReader {
 public:
  TSTLReader(TScript& script, const TReadContext& context, const TGSI& gsi)
      : Script_(script), Context_(context), GSI_(gsi), Class_(script.AddClass(context.ClassName)) {
    if (!gsi.Language.empty()) script.Classes[static_cast<size_t>(Class_)].Lang = gsi.Language;
    if (!gsi.Title.empty()) script.Title = gsi.Title;
  }

  void Read(std::string_view blocks) {
    const int32_t fps = NominalFps(GSI_.Rate);
    // The blocks are all read before one is used, because StartFrames has to look through them to
    // choose the zero point that Ms subtracts.
    std::vector<TBlock> read;
    for (size_t at = 0; at + kTTISize <= blocks.size(); at += kTTISize) read.push_back(ReadBlock(blocks.substr(at, kTTISize), fps));
    Start_ = StartFrames(read);
    for (size_t i = 0; i < read.size(); ++i) Take(read, i);
    // A file may stop before a subtitle's last block came; what was gathered is still added.
    if (Pending_) Finish(read.size());
  }

 private:
  int32_t StartFrames(const std::vector<TBlock>& blocks);
  void Take(const std::vector<TBlock>& blocks, size_t i);
  void Finish(size_t index);
  // Gives the time from the chosen start. With a start of 10:00:00:00 at 25 frames a second, a
  // block at 10:00:05:00 is frame 900125, less 900000 is 125, which is 5000 ms. A failed
  // conversion throws, which ends the load.
  int32_t Ms(int32_t frames) const {
    int32_t ms = 0;
    if (!FrameTime(frames - Start_, GSI_.Rate, ms)) throw EOverflowError("a time code is out of range");
    return ms;
  }

  TScript& Script_;
  const TReadContext& Context_;
  const TGSI& GSI_;
  int32_t Class_;
  // Set by Read before the first Take. Until then times would be counted from 00:00:00:00.
  int32_t Start_ = 0;
  // The subtitle whose blocks are being read, and its text so far.
  std::optional<TBlock> Pending_;
  // Made anew with each Pending_, so no look, mark or row of one subtitle reaches the next.
  std::optional<TTextDecoder> Decoder_;
};

// Picks the frame that becomes time zero. A start of zero or one given in the context wins over
// the file. Otherwise it is the GSI's programme start, unless some subtitle begins earlier: with a
// start of 10:00:00:00 and a subtitle at 00:00:05:00 the times evidently do not count from it, and
// they are kept as they stand.
int32_t TSTLReader::StartFrames(const std::vector<TBlock>& blocks) {
  const TTimecodeStart& start = Context_.STLStart;
  if (start.From == TTimecodeStart::TFrom::Zero) return 0;
  if (start.From == TTimecodeStart::TFrom::Given)
    return ((start.Hours * 60 + start.Minutes) * 60 + start.Seconds) * NominalFps(GSI_.Rate) + start.Frames;
  const bool before = std::any_of(blocks.begin(), blocks.end(), [&](const TBlock& b) {
    // User-data blocks are left out, since their time fields do not time a subtitle and could tip
    // the choice.
    return b.Extension != kUserData && b.In < GSI_.StartFrames;
  });
  if (before && GSI_.StartFrames > 0)
    Script_.LogInfo("a subtitle starts before the programme start the GSI gives: the time codes are read as they stand");
  return before ? 0 : GSI_.StartFrames;
}

// A subtitle runs from its first block to the one with EBN FF; a user-data
// block (EBN FE) in between holds no text of it.
void TSTLReader::Take(const std::vector<TBlock>& blocks, size_t i) {
  const TBlock& block = blocks[i];
  // Comes before the comparison of numbers, so such a block cannot end the subtitle around it,
  // whatever number it carries.
  if (block.Extension == kUserData) return;
  if (Pending_ && Pending_->Number != block.Number) {
    Script_.LogWarning("TTI block " + std::to_string(i + 1) + ": subtitle " + std::to_string(Pending_->Number) +
                       " has no last block (EBN FF): its text ends there");
    // Finishes the old subtitle before this block is stored as the new one. Counted from 1, i is
    // the block before this one, which is the number the warnings should show.
    Finish(i);
  }
  if (!Pending_) {
    // The first block supplies the times, the position and the comment flag of the subtitle. From
    // later blocks only the text is used.
    Pending_ = block;
    Decoder_.emplace(GSI_.Table);
  }
  Decoder_->Feed(block.Text);
  if (block.Extension == kLastBlock) Finish(i + 1);
}

// Turns the gathered blocks into an item of the script, or drops them. It needs Pending_ to be
// set; index is a block number counted from 1 and serves the warning alone.
void TSTLReader::Finish(size_t index) {
  // Clears Pending_ at once, so the early returns below also leave the reader ready for a new
  // subtitle.
  const TBlock block = *std::exchange(Pending_, std::nullopt);
  bool doubleHeight = false;
  std::string text = RowsToMarkup(Decoder_->Rows(), Script_.LineBreakTag, doubleHeight);
  if (block.Out < block.In) {
    Script_.LogWarning("TTI block " + std::to_string(index) + ": subtitle " + std::to_string(block.Number) +
                       " ends (TCO) before it starts (TCI): left out");
    return;
  }
  // The tags are taken out for the test, so a subtitle whose codes left no words adds no item.
  if (StripTags(text).empty()) return;
  // The style is made when a kept subtitle first needs it. One that the script already has under
  // this name is left untouched.
  if (doubleHeight && !Script_.TextStyles.contains(kDoubleHeight)) Script_.TextStyles[kDoubleHeight].FontSize = "200%";
  auto item = Script_.NewItem();
  item->Status = block.Comment ? kStatusOther : kStatusText;
  // Made once, on the first call, and then used for the comment items that follow.
  static const TSharedText kComment = "STL: Comment";
  if (block.Comment) item->Comment = kComment;
  item->Class = Class_;
  item->ElementNumber = block.Number;
  item->LastChanged = Context_.FileDate;
  item->Time = Ms(block.In);
  // Both ends are converted from their frames and then subtracted. Converting the duration on its
  // own could round differently and move the end off its frame.
  item->Length = Ms(block.Out) - item->Time;
  item->Text = std::move(text);
  const TSubTextFormatting& defaults = std::as_const(Script_).ProjectDefaults();
  // A format of its own is given only to a subtitle placed elsewhere than the project's default,
  // so the others go on following that default.
  if (const int anchor = BlockAnchor(block, GSI_.MaxRows); anchor != AnchorOf(defaults)) {
    TSubTextFormatting placed = defaults;
    PlaceAt(anchor, placed);
    item->Format = placed;
  }
  Script_.AddItem(std::move(item));
}

}  // namespace

// Judges by the first 11 bytes: code page in 0-2, disk format code in 3-10. The size test must
// come first, as substr throws if the head is shorter than the offset. An unknown code page still
// counts as likely, because the loader accepts such a file with a warning.
int ProbeEBUSTL(std::string_view head) {
  if (head.size() < 11 || !DiskFormatRate(head.substr(3, 8))) return 0;
  return CodePageTable(head.substr(0, 3)) ? kProbeCertain : kProbeLikely;
}

void LoadEBUSTL(TScript& script, std::string_view bytes, const TReadContext& context) {
  // Checked before ReadGSI, which takes its fields at fixed offsets without testing the length
  // again.
  if (bytes.size() < kGSISize)
    throw EScriptError("an EBU STL file begins with a GSI block of 1024 bytes; this one has " + Counted(static_cast<int64_t>(bytes.size()), "byte"));
  const TGSI gsi = ReadGSI(script, bytes.substr(0, kGSISize));
  const std::string_view blocks = bytes.substr(kGSISize);
  // Rounds down, so a cut-off block is not counted. Read stops at the same place: with 300 bytes
  // after the GSI it reads 2 blocks, and 44 bytes are reported as left out.
  const size_t count = blocks.size() / kTTISize;
  if (blocks.size() % kTTISize != 0)
    script.LogWarning("the file ends inside a TTI block: its last " + Counted(static_cast<int64_t>(blocks.size() % kTTISize), "byte") + " are left out");
  if (gsi.Blocks && static_cast<size_t>(*gsi.Blocks) != count)
    script.LogWarning("the GSI counts " + Counted(*gsi.Blocks, "TTI block") + ", the file holds " + std::to_string(count) + ": those are read");
  TSTLReader(script, context, gsi).Read(blocks);
}

namespace {
constexpr const char* kEBUSTLExtensions[] = {"stl"};
}  // namespace

constexpr const char* kEBUSTLAliases[] = {"ebu"};
// With constinit the compiler refuses an initialiser that would have to run at start-up, so the
// entry is ready before other static objects are set up.
constinit const TFormat kEBUSTLFormat = {
    .Id = "stl", .DisplayName = "EBU STL (*.STL)", .DialogName = "STL", .ReadExtensions = kEBUSTLExtensions,
    .ClassPrefix = "STL", .Payload = TPayload::Bytes, .ReadBytes = LoadEBUSTL, .Probe = ProbeEBUSTL,
    .Aliases = kEBUSTLAliases, .Notes = "binary; times from the programme start, or --stl-start",
};

}  // namespace lanternix
