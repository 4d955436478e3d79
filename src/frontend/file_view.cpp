#include "frontend/file_view.h"

namespace lanternix {

namespace {

// A front end with settings and an empty list: the driver reads the one
// file it is given and has nothing to tell anyone.
class TSettingsOnly : public IFrontEnd {
 public:
  explicit TSettingsOnly(const TSettings& settings) : Settings_(settings) {}
  TSettings Settings() const override { return Settings_; }
  int FileCount() const override { return 0; }
  TFileEntry FileEntry(int) const override { return {"", false, false}; }
  void SetFileChecked(int, bool) override {}
  void SetStatusText(const std::string&) override {}
  void ShowMessage(const std::string&) override {}

 private:
  TSettings Settings_;
};

}  // namespace

std::unique_ptr<TFileView> ReadFileForView(const std::string& path, const TSettings& settings) {
  auto view = std::make_unique<TFileView>();
  TSettingsOnly ui(settings);
  TBatchDriver driver(view->Script, ui);
  view->Failed = !driver.ReadOnly(path);
  view->Log = driver.ErrorText();
  return view;
}

}  // namespace lanternix
