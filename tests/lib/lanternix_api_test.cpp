// The library's API, through its installed header alone.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "lanternix/lanternix.h"

namespace api = lanternix::api;

namespace {

// Drives the library from bytes to a Document and back to bytes, using small subtitle texts held
// in memory. Most tests read kSrt, whose two cues start at 1000 and 3000 ms, and the expected
// numbers follow from those times; kSami serves where two classes are needed. Failures are checked
// through ExpectError, which looks at both the error code and a part of the message. One test
// writes real files, under names that carry the process id.
const std::string kSrt =
    "1\r\n00:00:01,000 --> 00:00:02,500\r\nHello\r\nworld\r\n\r\n"
    "2\r\n00:00:03,000 --> 00:00:04,000\r\n<i>Second</i>\r\n\r\n";

// Both classes speak at 1000 ms, and the blank entries at 2000 ms end them, so each class has one
// cue with text.
const std::string kSami =
    "<SAMI><HEAD><STYLE TYPE=\"text/css\"><!--\n"
    ".ENUSCC { Name: English; lang: en-US; }\n.FRFRCC { Name: French; lang: fr-FR; }\n--></STYLE></HEAD><BODY>\n"
    "<SYNC Start=1000><P Class=ENUSCC>Hello\n<SYNC Start=1000><P Class=FRFRCC>Bonjour\n"
    "<SYNC Start=2000><P Class=ENUSCC>&nbsp;\n<SYNC Start=2000><P Class=FRFRCC>&nbsp;\n</BODY></SAMI>\n";

template <class F>
void ExpectError(api::ErrorCode code, const std::string& part, F&& call) {
  // Another type of exception is not caught here and fails the test in GoogleTest itself. An empty
  // part is found in any message, so passing one checks the code alone.
  try {
    call();
    ADD_FAILURE() << "no error, expected one with \"" << part << "\"";
  } catch (const api::Error& e) {
    EXPECT_EQ(e.Code(), code) << e.what();
    EXPECT_NE(std::string(e.what()).find(part), std::string::npos) << e.what();
  }
}

std::string TempPath(const std::string& name) {
  // The process id keeps test programs running at the same time from writing to each other's
  // files.
  return (std::filesystem::temp_directory_path() / ("lanternix_api_" + std::to_string(::getpid()) + name)).string();
}

}  // namespace

TEST(Document, ReadsBytesByProbeAndGivesTheCues) {
  const api::Document doc = api::Document::Read(kSrt);
  EXPECT_EQ(doc.Format(), "srt");
  EXPECT_EQ(doc.Encoding(), "UTF-8");
  ASSERT_EQ(doc.CueCount(), 2u);
  const api::Cue first = doc.GetCue(0);
  EXPECT_EQ(first.Start, 1000);
  EXPECT_EQ(first.End, 2500);
  // The source has CR LF between the lines, but a cue's text uses a bare line feed.
  EXPECT_EQ(first.Text, "Hello\nworld");
  EXPECT_EQ(first.Anchor, 2);
  EXPECT_EQ(doc.Cues()[1].Text, "<i>Second</i>");
}

TEST(Document, ReportsTheEncodingItDecoded) {
  // The last letter is written as \x65 because a plain e after \xe9 would be read as another hex
  // digit of the same escape.
  const std::string latin1 = "1\n00:00:01,000 --> 00:00:02,000\nCaf\xe9 cr\xe8me br\xfbl\xe9\x65\n\n";
  const api::Document doc = api::Document::Read(latin1, {.Encoding = "ISO-8859-1"});
  EXPECT_EQ(doc.Encoding(), "ISO-8859-1");
  EXPECT_EQ(doc.GetCue(0).Text, "Caf\xc3\xa9 cr\xc3\xa8me br\xc3\xbbl\xc3\xa9\x65");
}

TEST(Document, WritesEveryWrittenFormatAndReadsItBack) {
  const api::Document doc = api::Document::Read(kSrt);
  for (const api::FormatInfo& format : api::Formats()) {
    if (!format.Writes) continue;
    const api::Output out = doc.Write(format.Id);
    EXPECT_FALSE(out.Bytes.empty()) << format.Id;
    EXPECT_EQ(out.Name, "subtitles." + format.WriteExtension) << format.Id;
    if (!format.Reads) continue;
    // The format is named instead of probed, so the test does not depend on each output being
    // recognised by its content.
    const api::Document again = api::Document::Read(out.Bytes, {.Format = format.Id});
    // One cue is enough here, and just its start is compared, so a format may change the text or
    // the number of cues and still pass.
    ASSERT_GE(again.CueCount(), 1u) << format.Id;
    EXPECT_EQ(again.GetCue(0).Start, 1000) << format.Id;
  }
}

TEST(Document, WritesWithTheOptionsGiven) {
  const api::Document doc = api::Document::Read(kSrt);
  const std::string vtt = doc.Write("webvtt").Bytes;
  // Searching backwards from position 0 can match at the very start alone, so this is a prefix
  // test.
  EXPECT_EQ(vtt.rfind("WEBVTT", 0), 0u) << vtt;
  // FF FE is the byte order mark of little-endian UTF-16.
  EXPECT_EQ(doc.Write("srt", {.Encoding = "UTF-16LE", .ByteOrderMark = true}).Bytes.substr(0, 2), "\xff\xfe");
  EXPECT_NE(doc.Write("srt", {.KeepTags = true}).Bytes.find("<i>Second</i>"), std::string::npos);
  EXPECT_EQ(doc.Write("srt").Bytes.find("<i>"), std::string::npos);
}

TEST(Document, EditsCues) {
  api::Document doc = api::Document::Read(kSrt);
  api::Cue cue = doc.GetCue(0);
  cue.Text = "Changed\ntext";
  cue.Style = api::kItalic | api::kBold;
  cue.Anchor = 8;
  // GetCue gave a separate cue, so the edits reach the document through this call.
  doc.SetCue(0, cue);
  const api::Cue now = doc.GetCue(0);
  EXPECT_EQ(now.Text, "Changed\ntext");
  EXPECT_EQ(now.Style, api::kItalic | api::kBold);
  EXPECT_EQ(now.Anchor, 8);
  const std::string ass = doc.Write("ass").Bytes;
  EXPECT_NE(ass.find("Changed\\Ntext"), std::string::npos) << ass;

  // A start of 500 sorts before 1000, so the new cue takes index 0 and the others move up by one.
  // Indexes held from before an insertion no longer fit.
  doc.AddCue({.Start = 500, .End = 900, .Text = "First now"});
  ASSERT_EQ(doc.CueCount(), 3u);
  EXPECT_EQ(doc.GetCue(0).Text, "First now");  // kept in time order
  doc.RemoveCue(0);
  EXPECT_EQ(doc.GetCue(0).Text, "Changed\ntext");
}

TEST(Document, MovesACueIntoAnotherClass) {
  api::Document doc = api::Document::Read(kSrt);
  api::Cue cue = doc.GetCue(1);
  // No class of this name exists yet; setting the cue adds it. The document then has two classes,
  // and so two SRT outputs.
  cue.Class = "Commentary";
  doc.SetCue(1, cue);
  EXPECT_EQ(doc.Classes().size(), 2u);
  EXPECT_EQ(doc.WriteAll("srt").size(), 2u);
}

TEST(Document, Retimes) {
  api::Document doc = api::Document::Read(kSrt);
  doc.Shift(1500);
  EXPECT_EQ(doc.GetCue(0).Start, 2500);
  // Going from 25 to 50 frames a second halves the times: 2500 * 25 / 50 = 1250.
  doc.Rescale("25", "50");
  EXPECT_EQ(doc.GetCue(0).Start, 1250);
  // 1250 - 5000 would be -3750; the start stops at 0 instead and the document gains a warning.
  doc.Shift(-5000);
  EXPECT_EQ(doc.GetCue(0).Start, 0);
  bool clampSaid = false;
  for (const api::Diagnostic& d : doc.Diagnostics()) clampSaid |= d.Level == api::Severity::Warning;
  EXPECT_TRUE(clampSaid);
}

TEST(Document, OneOutputPerClassOrAll) {
  const api::Document doc = api::Document::Read(kSami, {.Format = "sami"});
  EXPECT_EQ(doc.Classes().size(), 2u);
  // SRT gives one output per class here, so asking for a single one is an error, whereas SAMI
  // holds both classes in one output.
  ExpectError(api::ErrorCode::SeveralOutputs, "2 outputs", [&] { (void)doc.Write("srt"); });
  const std::vector<api::Output> outputs = doc.WriteAll("srt", {.SourceName = "film.smi"});
  ASSERT_EQ(outputs.size(), 2u);
  // The source name keeps its own extension, followed by the class and then the new extension.
  EXPECT_EQ(outputs[0].Name, "film.smi.ENUSCC.srt");
  EXPECT_NE(outputs[1].Bytes.find("Bonjour"), std::string::npos);
  EXPECT_NO_THROW((void)doc.Write("sami"));
}

TEST(Document, DiagnosticsCarryLineAndSeverity) {
  const std::string bad = kSrt + "3\r\n999:00:00,000 --> 999:00:01,000\r\nLost\r\n\r\n";
  const api::Document doc = api::Document::Read(bad);
  // A bad entry does not make Read throw; the document is returned and carries the failure.
  EXPECT_TRUE(doc.Failed());  // the command line counts the file as failed
  bool lineSaid = false;
  for (const api::Diagnostic& d : doc.Diagnostics())
    if (d.Line > 0) {
      lineSaid = true;
      EXPECT_NE(d.Text().find("Line " + std::to_string(d.Line) + ": "), std::string::npos) << d.Text();
    }
  // The loop checks nothing if no diagnostic has a line number, so at least one is required.
  EXPECT_TRUE(lineSaid);
}

TEST(Errors, HaveACodeAndTheCommandLinesWords) {
  ExpectError(api::ErrorCode::UnknownFormat, "did you mean \"srt\"", [] { (void)api::Document::Read(kSrt, {.Format = "srtt"}); });
  ExpectError(api::ErrorCode::UnknownFormat, "unknown format", [] { (void)api::Document::Read(kSrt).Write("nope"); });
  ExpectError(api::ErrorCode::NotRead, "no subtitles found", [] { (void)api::Document::Read("just some text\n"); });
  ExpectError(api::ErrorCode::NotRead, "/no/such/file.srt", [] { (void)api::Document::ReadFile("/no/such/file.srt"); });
  ExpectError(api::ErrorCode::BadOption, "encoding", [] { (void)api::Document::Read(kSrt, {.Encoding = "klingon"}); });
  ExpectError(api::ErrorCode::BadOption, "rate", [] { api::Document::Read(kSrt).Rescale("0", "25"); });
  // Indexes count from 0 and kSrt has two cues, so 1 is the last valid one.
  ExpectError(api::ErrorCode::NoCue, "no cue 5", [] { (void)api::Document::Read(kSrt).GetCue(5); });
  ExpectError(api::ErrorCode::BadOption, "anchor", [] {
    api::Document doc = api::Document::Read(kSrt);
    doc.SetCue(0, {.Start = 0, .End = 1, .Anchor = 10});
  });
}

TEST(Files, ReadsByExtensionAndWritesAtomically) {
  const std::string in = TempPath("in.srt");
  const std::string out = TempPath("out.vtt");
  api::WriteFileAtomically(in, kSrt);
  const api::Document doc = api::Document::ReadFile(in);
  EXPECT_EQ(doc.Format(), "srt");
  const std::string vtt = doc.Write("vtt").Bytes;
  api::WriteFileAtomically(out, vtt);
  // Binary mode keeps line ends as they are on disk, so the comparison is byte for byte.
  std::ifstream file(out, std::ios::binary);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(file), {}), vtt);
  std::remove(in.c_str());
  std::remove(out.c_str());
  ExpectError(api::ErrorCode::NotWritten, "", [] { api::WriteFileAtomically("/no/such/dir/x.srt", "x"); });
}

TEST(Formats, ListsTheRegistryWithNames) {
  const std::vector<api::FormatInfo> formats = api::Formats();
  const auto srt = std::find_if(formats.begin(), formats.end(), [](const auto& f) { return f.Id == "srt"; });
  // This has to stop the test, as the lines below dereference the iterator.
  ASSERT_NE(srt, formats.end());
  EXPECT_TRUE(srt->Reads && srt->Writes);
  EXPECT_EQ(srt->WriteExtension, "srt");
  EXPECT_NE(std::find(srt->Aliases.begin(), srt->Aliases.end(), "subrip"), srt->Aliases.end());
}
