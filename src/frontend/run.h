// What a batch deliberately carries from one file to the next; the
// document is cleared of everything else between files.
#pragma once

#include <cstdint>
#include <string>

#include "script/script.h"

namespace lanternix {

// What reading a file depends on of the files before it.
struct TCarried {
  // An SSA file's "Default" style becomes the project defaults, and the
  // files after it are written with them.
  TSubTextFormatting ProjectDefaults;
  // UIDs go on rising through the batch, so items of two files never share one.
  int32_t LastUID = 0;

  friend bool operator==(const TCarried& a, const TCarried& b) {
    return a.LastUID == b.LastUID && a.ProjectDefaults == b.ProjectDefaults;
  }
};

// Asked in file order, by a serial run as by a parallel one: a file starts
// from what the files before it left.
class TRun {
 public:
  explicit TRun(const TScript& doc) : Carried_{doc.ProjectDefaults(), doc.LastUID} {}

  const TCarried& Carried() const { return Carried_; }
  // The Lanternix file last written: a later single-class SAMI output's title.
  const std::string& SAMITitle() const { return SAMITitle_; }

  // The document about to read a file takes what the files before it left.
  void Start(TScript& doc) const {
    doc.ProjectDefaults() = Carried_.ProjectDefaults;
    doc.LastUID = Carried_.LastUID;
  }
  // What a file read leaves the files after it.
  void Leave(const TScript& doc) { Carried_ = {doc.ProjectDefaults(), doc.LastUID}; }
  void Wrote(const std::string& samiTitle) { SAMITitle_ = samiTitle; }

 private:
  TCarried Carried_;
  std::string SAMITitle_;
};

}  // namespace lanternix
