#include "frontend/plan.h"

#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string_view>

#include "script/text.h"

namespace lanternix {

namespace {

constexpr char kSeparator = '/';

std::string WithoutExtension(const std::string& name) { return name.substr(0, name.rfind('.')); }

// Class names come from input files; inside a file name none may reach
// another directory or carry control characters.
std::string SafeFileNamePart(std::string name) {
  for (char& c : name)
    if (c == '/' || c == '\\' || static_cast<unsigned char>(c) < 32) c = '_';
  return name;
}

// FNV-1a: a short, stable tag that tells shortened names apart.
uint32_t NameHash(std::string_view text) {
  uint32_t hash = 2166136261u;
  for (const char c : text) hash = (hash ^ static_cast<unsigned char>(c)) * 16777619u;
  return hash;
}

// Output directory, one separator, the source's file name, ".". The current
// directory adds nothing: "movie.srt" reads better than "./movie.srt".
std::string BasePath(const TSettings& settings, const std::string& name) {
  std::string base = settings.SaveDir;
  while (base.size() > 1 && base.back() == kSeparator) base.pop_back();
  if (base == ".") base.clear();
  else if (base != std::string(1, kSeparator)) base += kSeparator;
  std::string fileName = FileNamePart(name);
  if (settings.StripSourceExt) fileName = WithoutExtension(fileName);
  return base + fileName + ".";
}

class TPlanner {
 public:
  TPlanner(const TScript& doc, const TSettings& settings, std::vector<TOutput>& outputs)
      : Doc_(doc), Split_(settings.SplitMultiClass && doc.ClassCount > 1), Outputs_(outputs) {}

  void Plan(const TFormat& format, const std::string& base) {
    const int classes = Doc_.ClassCount;
    switch (format.Output) {
      case TOutputRule::EachClass:
        if (classes == 1) One(format, base, format.Build, 1);
        else EachClass(format, base);
        break;
      case TOutputRule::SplitOrAll:
        if (Split_) EachClass(format, base);
        else One(format, base, format.Build, -1);
        break;
      case TOutputRule::SplitOrMerged:
        if (Split_) EachClass(format, base);
        else if (classes > 1) One(format, base, format.BuildAllClasses, -1);
        else One(format, base, format.Build, 1);
        break;
      case TOutputRule::ClassesOrAll:
        if (classes > 1) EachClass(format, base);
        else One(format, base, format.Build, -1);
        break;
    }
  }

 private:
  void One(const TFormat& format, const std::string& base, TBuildFunction build, int32_t classNo) {
    Outputs_.push_back({&format, base + format.WriteExtension, build, classNo});
  }

  void EachClass(const TFormat& format, const std::string& base) {
    for (int n = 1; n <= Doc_.ClassCount; ++n) {
      const std::string name = SafeFileNamePart(Doc_.Classes[static_cast<size_t>(n)].Name);
      Outputs_.push_back({&format, base + name + "." + format.WriteExtension, format.Build, n});
    }
  }

  const TScript& Doc_;
  const bool Split_;
  std::vector<TOutput>& Outputs_;
};

}  // namespace

std::vector<TOutput> PlanOutputs(const TScript& doc, const TSettings& settings, const std::string& name) {
  const std::string base = BasePath(settings, name);
  std::vector<TOutput> outputs;
  TPlanner planner(doc, settings, outputs);
  for (const TFormat& format : Formats())
    if (settings.Writes(format)) planner.Plan(format, base);
  return outputs;
}

std::string FittedPath(const std::string& path) {
  const size_t slash = path.rfind('/');
  const std::string dir = slash == std::string::npos ? "." : path.substr(0, slash + 1);
  const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
  const long limit = ::pathconf(dir.c_str(), _PC_NAME_MAX);
  const size_t room = limit > 0 ? static_cast<size_t>(limit) : 255;
  if (name.size() <= room) return path;
  char tag[16];
  std::snprintf(tag, sizeof tag, "~%08x", NameHash(name));
  const size_t dot = name.rfind('.');
  std::string ext = dot == std::string::npos ? std::string() : name.substr(dot);
  if (ext.size() + std::strlen(tag) >= room) ext.clear();
  size_t keep = room - ext.size() - std::strlen(tag);
  while (keep > 0 && (static_cast<unsigned char>(name[keep]) & 0xC0) == 0x80) --keep;
  return path.substr(0, path.size() - name.size()) + name.substr(0, keep) + tag + ext;
}

}  // namespace lanternix
