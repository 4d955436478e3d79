/*
 * Paints a timeline model and maps mouse positions back to times and bars. Scale_, ViewStart_ and
 * ScrollY_ are the whole view state: XOf and TimeAt convert between pixels and milliseconds,
 * LaneTop places the lanes, and painting and hit testing both go through them, so what is drawn
 * and what is found agree. Zooming, dragging, resizing and a change of model all end in ScrollTo,
 * which clamps the position and asks for a repaint. The model is only pointed to, so it must
 * outlive the view or be replaced through SetModel.
 */
#include "timeline_view.h"

#include <QHelpEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QToolTip>
#include <QWheelEvent>

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <ranges>

#include "script/time_value.h"

namespace lanternix::gui {

namespace {

constexpr double kZoomStep = 1.25;    // per notch of the wheel
constexpr double kFinestScale = 0.5;  // ms per pixel
constexpr int kMinTickGap = 90;       // pixels between labelled ticks
constexpr int kMinLabelWidth = 24;    // a bar narrower than this shows no text

const QColor kItemColor(0x8f, 0xb4, 0xdc);
const QColor kOutputColor(0xf2, 0xc0, 0x7a);
const QColor kBarEdge(0x50, 0x50, 0x50);

QString FromUtf8(const std::string& text) {
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// The first step from this list that leaves room for a label.
int32_t TickStep(double scale) {
  static constexpr std::array<int32_t, 22> kSteps = {
      10,    20,    50,     100,    200,    500,    1000,    2000,    5000,    10000,    15000,
      30000, 60000, 120000, 300000, 600000, 900000, 1800000, 3600000, 7200000, 18000000, 36000000};
  // At 10 ms per pixel a step of 500 spans 50 pixels, too few for a label, and 1000 spans 100, so
  // 1000 is chosen.
  for (int32_t step : kSteps)
    if (step / scale >= kMinTickGap) return step;
  return kSteps.back();
}

}  // namespace

QString TimeText(int32_t ms) { return FromUtf8(ClockText(ms, {.HourDigits = 0})); }

TTimelineView::TTimelineView(const TTimelineModel& model, QWidget* parent) : QWidget(parent), Model_(&model) {
  setObjectName("TimelineView");
  // Qt no longer clears the background before painting, so paintEvent has to fill the whole widget
  // itself.
  setAttribute(Qt::WA_OpaquePaintEvent);
  setMinimumSize(kTitleWidth + 200, kAxisHeight + 2 * kRowHeight);
}

void TTimelineView::SetModel(const TTimelineModel& model) {
  Model_ = &model;
  // The new model may end earlier or have fewer rows, so the old position is clamped again; this
  // also repaints.
  ScrollTo(ViewStart_, ScrollY_);
}

QSize TTimelineView::sizeHint() const { return {900, std::min(ContentHeight(), 600)}; }

void TTimelineView::ShowSpan(double start, double length) {
  // Keeps resizeEvent from replacing a span that was set before the widget got its first size.
  SpanShown_ = true;
  // A minute in a widget 900 wide has 816 pixels for bars, about 73.5 ms each. A zero length falls
  // back to the finest scale.
  Scale_ = std::max(length / BarsWidth(), kFinestScale);
  ScrollTo(start, ScrollY_);
}

double TTimelineView::TimeAt(double x) const { return ViewStart_ + (x - kTitleWidth) * Scale_; }

int TTimelineView::LaneTop(size_t lane) const {
  // The result is in widget coordinates and goes negative for lanes scrolled off the top. The row
  // and gap sums must match ContentHeight, or the scroll limit would be off.
  int top = kAxisHeight - ScrollY_;
  for (size_t k = 0; k < lane; ++k) top += static_cast<int>(Model_->Lanes()[k].Rows.size()) * kRowHeight + kLaneGap;
  return top;
}

int TTimelineView::ContentHeight() const {
  return kAxisHeight + Model_->RowCount() * kRowHeight + static_cast<int>(Model_->Lanes().size()) * kLaneGap;
}

// Nothing scrolls out past the ends: a little room before 0 and after the last bar at most.
void TTimelineView::ScrollTo(double viewStart, int scrollY) {
  const double span = BarsWidth() * Scale_;
  // Half a view may stay empty at either end: with a span of 8160 ms and the last bar ending at
  // 60000, the start ranges from -4080 to 55920. The inner max keeps the upper bound at 0 or more,
  // since std::clamp needs its bounds in order.
  ViewStart_ = std::clamp(viewStart, -span / 2, std::max(Model_->LastTime() - span / 2, 0.0));
  ScrollY_ = std::clamp(scrollY, 0, std::max(ContentHeight() - height(), 0));
  update();
}

// The first span waits for the first width: a minute from the first bar,
// wide enough to find one's way, narrow enough to read the texts.
void TTimelineView::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  if (!SpanShown_) {
    const double first = Model_->FirstTime();
    // Bars from 5000 to 20000 give a start of 4000 and a length of 17000, a second of room on each
    // side.
    ShowSpan(std::max(first - 1000, 0.0), std::min(Model_->LastTime() - first + 2000.0, 60000.0));
  }
  // A new width or height moves the scroll limits even when the scale stays.
  ScrollTo(ViewStart_, ScrollY_);
}

void TTimelineView::wheelEvent(QWheelEvent* event) {
  const double notches = event->angleDelta().y() / 120.0;
  // No vertical movement means a sideways wheel: it scrolls by 40 pixels a notch, whatever the
  // scale.
  if (notches == 0) {
    ScrollTo(ViewStart_ - event->angleDelta().x() / 120.0 * 40 * Scale_, ScrollY_);
    return;
  }
  const double x = event->position().x();
  // The time under the pointer is taken before the scale changes; the start is then solved from it
  // so that the same time lies under x again, unless ScrollTo clamps it.
  const double pinned = TimeAt(x);
  // Out to the whole file in a view, in to half a millisecond a pixel.
  const double coarsest = std::max(2.0 * (Model_->LastTime() + 1000) / BarsWidth(), kFinestScale);
  // One notch up takes 10 ms per pixel to 8, one down to 12.5. The power also handles the
  // fractions of a notch that fine wheels and touchpads send.
  Scale_ = std::clamp(Scale_ / std::pow(kZoomStep, notches), kFinestScale, coarsest);
  ScrollTo(pinned - (x - kTitleWidth) * Scale_, ScrollY_);
  event->accept();
}

void TTimelineView::mousePressEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return;
  Dragging_ = true;
  DragFrom_ = event->position().toPoint();
  DragViewStart_ = ViewStart_;
  DragScrollY_ = ScrollY_;
  setCursor(Qt::ClosedHandCursor);
}

void TTimelineView::mouseMoveEvent(QMouseEvent* event) {
  if (!Dragging_) return;
  // Measured from where the drag began, not from the last move, so rounding doesn't add up and a
  // drag past a limit picks up again at the same spot on the way back.
  const QPoint moved = event->position().toPoint() - DragFrom_;
  ScrollTo(DragViewStart_ - moved.x() * Scale_, DragScrollY_ - moved.y());
}

void TTimelineView::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return;
  Dragging_ = false;
  unsetCursor();
}

std::pair<int, int> TTimelineView::BarAt(QPoint at) const {
  if (at.x() < kTitleWidth || at.y() < kAxisHeight) return {-1, -1};
  const auto& lanes = Model_->Lanes();
  // A bar drawn a pixel wide is found within two pixels of it.
  const double slack = 2 * Scale_;
  // Half a pixel is added to test the middle of the pixel.
  const double time = TimeAt(at.x() + 0.5);
  for (size_t l = 0; l < lanes.size(); ++l) {
    const int top = LaneTop(l);
    const int row = (at.y() - top) / kRowHeight;
    // Division rounds towards zero, so a point just above the lane would also give row 0; the test
    // against top rules it out. A point in the gap below gives a row past the last one, and no
    // lane matches.
    if (at.y() < top || row >= static_cast<int>(lanes[l].Rows.size())) continue;
    const auto& cells = lanes[l].Rows[static_cast<size_t>(row)];
    // The range is half open, so 1 is added for a bar starting right at its end to count.
    const auto [first, last] = TTimelineModel::InSight(lanes[l], cells, static_cast<int32_t>(time - slack),
                                                       static_cast<int32_t>(time + slack) + 1);
    int best = -1;
    double bestGap = slack + 1;
    for (size_t k = first; k < last; ++k) {
      const TBar& bar = lanes[l].Bars[static_cast<size_t>(cells[k])];
      // Zero inside the bar, else the distance to its nearer end. The strict comparison below lets
      // the earlier bar win a tie.
      const double gap = time < bar.Start ? bar.Start - time : time > bar.End ? time - bar.End : 0;
      if (gap < bestGap) {
        bestGap = gap;
        best = cells[k];
      }
    }
    return {best < 0 ? -1 : static_cast<int>(l), best};
  }
  return {-1, -1};
}

QString TTimelineView::ToolTipAt(QPoint at) const {
  const auto [lane, bar] = BarAt(at);
  // Has to come before the lookup, as the lane is -1 as well when no bar is found.
  if (bar < 0) return {};
  const TBar& b = Model_->Lanes()[static_cast<size_t>(lane)].Bars[static_cast<size_t>(bar)];
  return TimeText(b.Start) + QStringLiteral(" – ") + TimeText(b.End) + "\n" +
         FromUtf8(b.Text).replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
}

bool TTimelineView::event(QEvent* event) {
  if (event->type() != QEvent::ToolTip) return QWidget::event(event);
  auto* help = static_cast<QHelpEvent*>(event);
  const QString text = ToolTipAt(help->pos());
  if (text.isEmpty()) {
    // Takes away the tip of a bar the pointer has since left.
    QToolTip::hideText();
    event->ignore();
  } else {
    QToolTip::showText(help->globalPos(), text, this);
  }
  return true;
}

void TTimelineView::paintEvent(QPaintEvent* /*event*/) {
  QPainter painter(this);
  painter.fillRect(rect(), palette().base());
  DrawnBars_ = 0;
  const auto& lanes = Model_->Lanes();
  for (size_t l = 0; l < lanes.size(); ++l) {
    const int top = LaneTop(l);
    const int bottom = top + static_cast<int>(lanes[l].Rows.size()) * kRowHeight;
    // Lanes wholly under the axis or below the widget are skipped.
    if (bottom > kAxisHeight && top < height()) PaintLane(painter, lanes[l], top);
  }
  // Painted last to cover the rows that have scrolled up beneath it.
  PaintAxis(painter);
}

void TTimelineView::PaintAxis(QPainter& painter) const {
  painter.fillRect(0, 0, width(), kAxisHeight, palette().window());
  painter.setPen(palette().color(QPalette::WindowText));
  painter.drawLine(0, kAxisHeight - 1, width(), kAxisHeight - 1);
  const int32_t step = TickStep(Scale_);
  const double from = std::max(TimeAt(kTitleWidth), 0.0);
  // Starts at the first multiple of the step in view: from 12300 with a step of 5000 that is
  // 15000. Labels thus stay on round times while scrolling.
  for (double t = std::ceil(from / step) * step; t <= TimeAt(width()); t += step) {
    const int x = static_cast<int>(std::lround(XOf(t)));
    painter.drawLine(x, kAxisHeight - 6, x, kAxisHeight - 1);
    const QString text = TimeText(static_cast<int32_t>(t));
    // Whole seconds need no thousandths.
    painter.drawText(QRect(x + 3, 0, kMinTickGap, kAxisHeight - 4), Qt::AlignLeft | Qt::AlignVCenter,
                     step % 1000 == 0 ? text.chopped(4) : text);
  }
  painter.fillRect(0, 0, kTitleWidth, kAxisHeight, palette().window());
}

void TTimelineView::PaintLane(QPainter& painter, const TLane& lane, int top) {
  const bool output = lane.Kind == TLane::TKind::Output;
  const int rows = static_cast<int>(lane.Rows.size());
  painter.fillRect(QRect(kTitleWidth, top, width(), rows * kRowHeight),
                   output ? palette().alternateBase() : palette().base());
  // A lane of a thousand overlapping items is a thousand rows: only those in sight are searched.
  const int firstRow = std::max((kAxisHeight - top) / kRowHeight, 0);
  // The extra row is the one cut by the bottom edge: with a height of 300 and top at 22, 278 / 18
  // gives 15, so rows 0 to 15 are painted.
  const int lastRow = std::min((height() - top) / kRowHeight + 1, rows);
  for (int r = firstRow; r < lastRow; ++r)
    PaintRow(painter, lane, lane.Rows[static_cast<size_t>(r)],
             QRect(kTitleWidth, top + r * kRowHeight, BarsWidth(), kRowHeight));
  // The title stays in sight while the lane is scrolled through.
  const int titleTop = std::max(top, kAxisHeight);
  const QRect title(0, titleTop, kTitleWidth, top + rows * kRowHeight - titleTop);
  // Filled after the rows because a bar cut off at the left begins one pixel inside the title
  // column; covering that pixel hides its edge, so the bar looks continued.
  painter.fillRect(title, palette().window());
  painter.setPen(palette().color(QPalette::WindowText));
  painter.drawText(title.adjusted(4, 0, -4, 0), Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine,
                   painter.fontMetrics().elidedText(FromUtf8(lane.Title), Qt::ElideRight, kTitleWidth - 8));
  painter.setPen(palette().color(QPalette::Mid));
  painter.drawLine(0, top + rows * kRowHeight + kLaneGap / 2, width(), top + rows * kRowHeight + kLaneGap / 2);
}

void TTimelineView::PaintRow(QPainter& painter, const TLane& lane, const std::vector<int32_t>& row, QRect band) {
  const QColor fill = lane.Kind == TLane::TKind::Output ? kOutputColor : kItemColor;
  // Both limits are rounded outwards so that a bar showing only a sliver is still included.
  const auto from = static_cast<int32_t>(std::floor(TimeAt(kTitleWidth)));
  const auto to = static_cast<int32_t>(std::ceil(TimeAt(width()))) + 1;
  const auto [first, last] = TTimelineModel::InSight(lane, row, from, to);
  int drawnTo = std::numeric_limits<int>::min();  // the pixel column the last bar reached
  // Capped one past the width, which puts the right edge of a cut off bar out of sight.
  const auto rightOf = [&](size_t k) {
    return std::min(static_cast<int>(std::ceil(XOf(lane.Bars[static_cast<size_t>(row[k])].End))), width() + 1);
  };
  for (size_t k = first; k < last;) {
    const TBar& bar = lane.Bars[static_cast<size_t>(row[k])];
    // Starting no further left than drawnTo keeps a bar from painting over its neighbour when both
    // round into the same column.
    const int x1 = std::max(static_cast<int>(std::floor(XOf(bar.Start))), std::max(drawnTo, kTitleWidth - 1));
    // A bar shorter than a pixel still gets one, or it would vanish when zoomed out.
    const QRect box(x1, band.top() + 2, std::max(rightOf(k) - x1, 1), band.height() - 3);
    drawnTo = box.right() + 1;
    ++DrawnBars_;
    painter.fillRect(box, fill);
    // Any narrower and the outline would leave none of the fill showing.
    if (box.width() >= 3) {
      painter.setPen(kBarEdge);
      painter.drawRect(box.adjusted(0, 0, -1, -1));
    }
    if (box.width() >= kMinLabelWidth) PaintLabel(painter, box.adjusted(3, 0, -3, 0), bar.Text);
    // Zoomed out, thousands of bars share a column: the next one drawn is
    // the first that reaches past this one, found by search, not by walking.
    const auto later = std::views::iota(k + 1, last);
    // The search is valid because ends rise along a row. With drawnTo at 95, bars whose right
    // sides round up to 95 are skipped and one reaching 96 is drawn next. The search begins at k +
    // 1, so the loop moves on each time.
    const auto next = std::ranges::partition_point(later, [&](size_t j) { return rightOf(j) <= drawnTo; });
    k = next == later.end() ? last : *next;
  }
}

void TTimelineView::PaintLabel(QPainter& painter, QRect inside, const std::string& text) const {
  const QString label = painter.fontMetrics().elidedText(FromUtf8(OneLine(text)), Qt::ElideRight, inside.width());
  // The comparison with the full text still lets a text of a single character through.
  if (label.size() < 2 && label != FromUtf8(text)) return;  // an ellipsis alone says nothing
  painter.setPen(Qt::black);
  painter.drawText(inside, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, label);
}

}  // namespace lanternix::gui
