// The "Просмотр" window: one file read as a conversion would read it, its
// items and the entries the SubRip writer would make of them with the
// settings of the moment, on a timeline. Nothing is written.
#pragma once

#include <QWidget>

#include <memory>

#include "frontend/file_view.h"
#include "timeline_model.h"

namespace lanternix::gui {

class TTimelineView;

}  // namespace lanternix::gui

class QLabel;

namespace lanternix::gui {

class TTimelineWindow : public QWidget {
  Q_OBJECT

 public:
  // The file is read here, with the reading settings of settings.
  TTimelineWindow(const std::string& path, const TSettings& settings, QWidget* parent);
  ~TTimelineWindow() override;

  // The entries are made afresh with other merge settings.
  void SetWriteOptions(const TWriteOptions& options);

  const TTimelineModel& Model() const { return *Model_; }
  TTimelineView& View() const { return *View_; }
  const TFileView& File() const { return *File_; }

 private:
  QString Summary(const TWriteOptions& options) const;

  std::unique_ptr<TFileView> File_;
  std::unique_ptr<TTimelineModel> Model_;
  TTimelineView* View_ = nullptr;
  QLabel* Summary_ = nullptr;
};

}  // namespace lanternix::gui
