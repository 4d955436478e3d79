// A dozen and more encodings, each with a short text of its own letters:
// what the decoding tests and the tests of every reader share.
#pragma once

namespace lanternix::test {

struct TEncodingCase {
  const char* Name;   // as a user may spell it
  const char* Iconv;  // iconv's name for making the bytes
  const char* Canonical;
  const char* Text;   // the encoding's own letters
};

inline const TEncodingCase kEncodings[] = {
    {"cp1250", "CP1250", "windows-1250", "Příliš žluťoučký kůň úpěl ďábelské ódy"},
    {"windows-1251", "CP1251", "windows-1251", "Съешь же ещё этих мягких французских булок"},
    {"WINDOWS-1252", "CP1252", "windows-1252", "Voilà l'été, où ça coûte 5 € — ¡Ñandú!"},
    {"cp1253", "CP1253", "windows-1253", "Ξεσκεπάζω την ψυχοφθόρα βδελυγμία"},
    {"cp1254", "CP1254", "windows-1254", "Pijamalı hasta yağız şoföre çabucak güvendi"},
    {"cp1255", "CP1255", "windows-1255", "דג סקרן שט בים מאוכזב"},
    {"cp1256", "CP1256", "windows-1256", "نص حكيم له سر قاطع وذو شأن عظيم"},
    {"cp1257", "CP1257", "windows-1257", "Įlinkdama fechtuotojo špaga sublykčiojusi"},
    {"koi8-r", "KOI8-R", "KOI8-R", "Широкая электрификация южных губерний"},
    {"iso-8859-2", "ISO-8859-2", "ISO-8859-2", "Zażółć gęślą jaźń"},
    {"ISO8859-5", "ISO-8859-5", "ISO-8859-5", "Любя, съешь щипцы, вздохнёт мэр"},
    {"iso-8859-7", "ISO-8859-7", "ISO-8859-7", "Γαζέες και μυρτιές δεν θα βρω"},
    {"cp949", "CP949", "CP949", "다람쥐 헌 쳇바퀴에 타고파 똠방각하"},
    {"euc-kr", "EUC-KR", "EUC-KR", "한국어 자막입니다"},
    // CP932's bytes: the backslash of "\N" must stay one, not become a yen sign.
    {"shift_jis", "CP932", "Shift_JIS", "いろはにほへと 日本語の字幕\\N二行目"},
    {"gbk", "GBK", "GBK", "中文字幕，简体字"},
    {"gb18030", "GB18030", "GB18030", "中文字幕 𠀀 ü"},
    {"big5", "BIG5", "Big5", "繁體中文字幕"},
    // Stateful: the text must end by shifting back to ASCII.
    {"iso-2022-jp", "ISO-2022-JP", "ISO-2022-JP", "日本語の字幕"},
    {"utf-16le", "UTF-16LE", "UTF-16LE", "Привет, 世界 🎬"},
    {"UTF-16BE", "UTF-16BE", "UTF-16BE", "Привет, 世界 🎬"},
    {"utf-32le", "UTF-32LE", "UTF-32LE", "Привет, 世界 🎬"},
    {"utf32be", "UTF-32BE", "UTF-32BE", "Привет, 世界 🎬"},
};

}  // namespace lanternix::test
