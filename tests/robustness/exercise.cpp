#include "robustness/exercise.h"

#include <filesystem>
#include <set>

#include "script/file_io.h"

namespace lanternix::robust {

namespace fs = std::filesystem;

namespace {

constexpr TDateTime kFileDate = 45000.5;

const std::vector<TReaderEntry> kReaders = {
    {"srt", ".srt", [](TScript& s, const TStringList& l) { s.LoadSRT(l, "SRT0", kFileDate); }},
    {"ssa", ".ssa", [](TScript& s, const TStringList& l) { s.LoadSSA(l, "SSA0", kFileDate); }},
    {"sami", ".smi", [](TScript& s, const TStringList& l) { s.LoadSAMI(l, kFileDate); }},
    {"realtext", ".rt", [](TScript& s, const TStringList& l) { s.LoadRealText(l, "RT0", kFileDate); }},
    {"lnx", ".lnx", [](TScript& s, const TStringList& l) { s.LoadLNX(l); }},
    {"jacosub", ".js", [](TScript& s, const TStringList& l) { s.LoadJacoSub(l, "JS0", kFileDate); }},
    {"zerog", ".zeg", [](TScript& s, const TStringList& l) { s.LoadZeroG(l, "ZEG0", kFileDate); }},
};

// A reader may stop at any error of its own kind; what it read so far stays.
void Load(const TReaderEntry& reader, TScript& script, std::string_view bytes) {
  try {
    reader.Load(script, SplitLines(bytes));
  } catch (const EScriptError&) {
  }
}

// Each writer is asked for all classes, for the first and for the last one,
// the numbers the batch driver passes.
std::set<int32_t> ClassChoices(const TScript& script) {
  std::set<int32_t> choices{-1, 1};
  if (script.ClassCount > 1) choices.insert(script.ClassCount);
  return choices;
}

void TryWrite(const std::function<void()>& write) {
  try {
    write();
  } catch (const EScriptError&) {
  }
}

void WriteAll(TScript& script, const std::string& dir) {
  for (int32_t n : ClassChoices(script)) {
    std::string base = dir + "/c" + std::to_string(n < 0 ? 0 : n) + ".";
    TryWrite([&] { script.SaveLNX(base + "lnx", n); });
    TryWrite([&] { script.SaveScript(base + "smi", kFormatSAMI, n); });
    TryWrite([&] { script.SaveRealText(base + "rt", n); });
    TryWrite([&] { script.SaveScript(base + "srt", kFormatSRT, n); });
    TryWrite([&] { script.SaveScript(base + "s2k", kFormatS2K, n); });
    TryWrite([&] { script.SaveScript(base + "ssa", kFormatSSA, n); });
  }
  TryWrite([&] { script.SaveSAMIMultiClass(dir + "/multi.smi", -1); });
}

// The all-class outputs are read back; a one-class output is a subset of them.
void ReadBack(const std::string& dir) {
  for (const auto& entry : fs::directory_iterator(dir)) {
    const std::string name = entry.path().filename().string();
    const TReaderEntry* reader = ReaderForFile(name);
    if (!reader || (name.rfind("c0.", 0) != 0 && name != "multi.smi")) continue;
    TScript again;
    Load(*reader, again, ReadFileBytes(entry.path().string()));
  }
}

}  // namespace

const std::vector<TReaderEntry>& Readers() { return kReaders; }

const TReaderEntry* FindReader(std::string_view name) {
  for (const auto& r : kReaders)
    if (name == r.Name) return &r;
  return nullptr;
}

const TReaderEntry* ReaderForFile(std::string_view fileName) {
  std::string ext = LowerCase(fs::path(fileName).extension().string());
  for (const auto& r : kReaders)
    if (ext == r.Extension) return &r;
  return nullptr;
}

void ReadAndWriteAll(const TReaderEntry& reader, std::string_view bytes, const std::string& outDir) {
  for (const auto& entry : fs::directory_iterator(outDir)) fs::remove_all(entry.path());
  TScript script;
  Load(reader, script, bytes);
  WriteAll(script, outDir);
  ReadBack(outDir);
}

}  // namespace lanternix::robust
