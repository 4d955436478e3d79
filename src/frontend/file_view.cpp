/*
 * Reads one file by running a short-lived batch driver on the returned view's own script.
 */
#include "frontend/file_view.h"

namespace lanternix {

std::unique_ptr<TFileView> ReadFileForView(const std::string& path, const TSettings& settings) {
  auto view = std::make_unique<TFileView>();
  TSilentFrontEnd ui(settings);
  TBatchDriver driver(view->Script, ui);
  // A failed read still returns the view, with its log.
  view->Failed = !driver.ReadOnly(path);
  view->Log = driver.ErrorText();
  return view;
}

}  // namespace lanternix
