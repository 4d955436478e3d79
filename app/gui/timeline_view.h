// The timeline painted: a time axis, then one band of rows per lane, the
// lane titles at the left. The wheel zooms around the pointer, dragging
// scrolls both ways, hovering a bar shows its times and its whole text.
// Only the bars in sight are visited, and at most one per pixel column of
// a row is drawn, so a film of any length scrolls at the same speed.
#pragma once

#include <QPoint>
#include <QWidget>

#include "timeline_model.h"

namespace lanternix::gui {

class TTimelineView : public QWidget {
  Q_OBJECT

 public:
  static constexpr int kAxisHeight = 22;
  static constexpr int kTitleWidth = 84;
  static constexpr int kRowHeight = 18;
  static constexpr int kLaneGap = 8;

  TTimelineView(const TTimelineModel& model, QWidget* parent);
  // Another model of the same file: the view stays where it is.
  void SetModel(const TTimelineModel& model);

  // Milliseconds per pixel, and the time at the left edge of the bars.
  double Scale() const { return Scale_; }
  double ViewStart() const { return ViewStart_; }
  int ScrollY() const { return ScrollY_; }
  void ShowSpan(double start, double length);
  // The time under an x within the widget.
  double TimeAt(double x) const;
  // The bar under a point: its lane and index in the lane's bars, or {-1, -1}.
  std::pair<int, int> BarAt(QPoint at) const;
  QString ToolTipAt(QPoint at) const;
  // How many bars the last paint drew.
  int DrawnBars() const { return DrawnBars_; }

  QSize sizeHint() const override;

 protected:
  bool event(QEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  int BarsWidth() const { return std::max(width() - kTitleWidth, 1); }
  double XOf(double time) const { return kTitleWidth + (time - ViewStart_) / Scale_; }
  int LaneTop(size_t lane) const;
  int ContentHeight() const;
  void ScrollTo(double viewStart, int scrollY);
  void PaintAxis(QPainter& painter) const;
  void PaintLane(QPainter& painter, const TLane& lane, int top);
  void PaintRow(QPainter& painter, const TLane& lane, const std::vector<int32_t>& row, QRect band);
  void PaintLabel(QPainter& painter, QRect inside, const std::string& text) const;

  const TTimelineModel* Model_;
  double Scale_ = 10;
  double ViewStart_ = 0;
  int ScrollY_ = 0;
  bool Dragging_ = false;
  QPoint DragFrom_;
  double DragViewStart_ = 0;
  int DragScrollY_ = 0;
  int DrawnBars_ = 0;
  bool SpanShown_ = false;
};

// "1:02:03.456", or without hours under an hour.
QString TimeText(int32_t ms);

}  // namespace lanternix::gui
