// The timeline view: opened from the window on the selected file, it lists
// exactly the entries the SubRip writer writes with the window's settings;
// its rows never overlap, the bars in sight are found by search, and the
// wheel, a drag and hovering do what they say.
#include "timeline_view.h"

#include <QApplication>
#include <QHelpEvent>
#include <QLabel>
#include <QPushButton>
#include <QRandomGenerator>
#include <QStyleFactory>
#include <QTest>
#include <QToolTip>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>
#include <memory>

#include "check_list.h"
#include "formats/srt.h"
#include "frontend/file_view.h"
#include "main_form.h"
#include "script/text.h"
#include "timeline_window.h"

using lanternix::TScript;
using lanternix::gui::TBar;
using lanternix::gui::TCheckList;
using lanternix::gui::TLane;
using lanternix::gui::TMainForm;
using lanternix::gui::TTimelineModel;
using lanternix::gui::TTimelineView;
using lanternix::gui::TTimelineWindow;

namespace {

// Compares what the timeline shows with results reached another way: SubRip text built from the
// same file and settings and read back, or a plain walk over a lane's bars. Both the lane and the
// read-back text are reduced to TEntry lists, so one comparison covers times, text and order.
// Window tests go through the main form, selecting a row and clicking its button, and take their
// expected settings from that same form. The search and paint tests skip the form and build a
// model straight from a random script with a fixed seed, so a failure repeats.
QString Fixture(const char* name) { return QStringLiteral(LANTERNIX_GUI_TEST_DATA "/") + name; }

struct TEntry {
  int32_t Start, End;
  std::string Text;
  bool operator==(const TEntry&) const = default;
};

// QCOMPARE finds this by argument-dependent lookup and prints its result when entries differ. Qt
// frees the string with delete[], so it has to come from qstrdup and not point into a temporary.
char* toString(const TEntry& e) {
  return qstrdup(QStringLiteral("%1-%2 \"%3\"").arg(e.Start).arg(e.End).arg(QString::fromStdString(e.Text)).toUtf8());
}

// What the SubRip writer wrote, read back.
std::vector<TEntry> WrittenEntries(const TScript& script, const lanternix::TWriteOptions& options,
                                   int32_t classNo = 1) {
  // The script takes a round trip through the writer: built as text, split into lines, loaded into
  // a fresh script. Lengths become end times, so an item at 3000 with length 500 gives 3000-3500,
  // and the script's own line break mark becomes CR LF, the form the bars' text has.
  TScript written;
  lanternix::LoadSRT(written, lanternix::SplitLines(lanternix::BuildSRTText(script, options, classNo)), {});
  std::vector<TEntry> entries;
  for (int32_t k = 0; k < written.Count(); ++k) {
    const auto& item = written.Item(k);
    entries.push_back(
        {item.Time, item.Time + item.Length, lanternix::ReplaceAll(item.Text, written.LineBreakTag, "\r\n")});
  }
  return entries;
}

std::vector<TEntry> Listed(const TLane& lane) {
  std::vector<TEntry> entries;
  for (const TBar& bar : lane.Bars) entries.push_back({bar.Start, bar.End, bar.Text});
  return entries;
}

// Gives the first lane of the kind, which for a file with two classes is the lane of one class.
// The reference points into the model, so it must not be kept after the model changes. qFatal ends
// the program, so no path runs off the end.
const TLane& LaneOf(const TTimelineModel& model, TLane::TKind kind) {
  for (const TLane& lane : model.Lanes())
    if (lane.Kind == kind) return lane;
  qFatal("no such lane");
}

// A document of bars at random, many overlapping.
std::unique_ptr<TScript> RandomScript(int count, quint32 seed) {
  // Starts are spread over count * 1000 ms, about one per second, while lengths run from 1 to 5000
  // ms, so about two or three bars overlap at a typical moment. No length is 0, which makes each
  // bar's end lie after its start.
  auto script = std::make_unique<TScript>();
  QRandomGenerator random(seed);
  const int32_t classNo = script->AddClass("CC0");
  for (int k = 0; k < count; ++k) {
    auto item = script->NewItem();
    item->Class = classNo;
    item->Status = lanternix::kStatusText;
    item->Time = random.bounded(count * 1000);
    item->Length = 1 + random.bounded(5000);
    item->Text = "text " + std::to_string(k);
    script->AddItem(std::move(item));
  }
  script->NormalizeItems();
  return script;
}

// The view of the fixture with overlaps, opened as a user opens it.
TTimelineWindow* OpenView(TMainForm& form) {
  // The row must be selected before the click, since a disabled button ignores click(). The window
  // is found as a child of the form, so it is destroyed with the form and callers must keep the
  // form alive. The result is null if no window was opened.
  form.AddFileToList(Fixture("overlaps.srt"));
  form.findChild<TCheckList*>("cblFiles")->setCurrentRow(0);
  form.findChild<QPushButton*>("btView")->click();
  return form.findChild<TTimelineWindow*>();
}

// Qt counts 120 units of angle to one wheel notch, so 2 notches send 240 and -4 send -480.
// sendEvent delivers the event before it returns, so the caller can read the new scale at once.
void Wheel(QWidget& widget, QPoint at, int notches) {
  QWheelEvent wheel(QPointF(at), QPointF(widget.mapToGlobal(at)), QPoint(), QPoint(0, notches * 120), Qt::NoButton,
                    Qt::NoModifier, Qt::NoScrollPhase, false);
  QApplication::sendEvent(&widget, &wheel);
}

}  // namespace

class TTimelineViewTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() { QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion"))); }

  void ListsTheEntriesTheSubRipWriterWrites_data() {
    QTest::addColumn<bool>("reverse");
    QTest::addColumn<bool>("noMerge");
    // The expected number is written down as well, because two empty lists would also compare
    // equal.
    QTest::addColumn<int>("count");
    // Merged: a 4 ms segment and an entry of only "&nbsp;" are left out.
    QTest::newRow("merged, list order") << false << false << 8;
    QTest::newRow("merged, reverse order") << true << false << 8;
    QTest::newRow("not merged") << false << true << 7;
  }
  void ListsTheEntriesTheSubRipWriterWrites() {
    QFETCH(bool, reverse);
    QFETCH(bool, noMerge);
    QFETCH(int, count);
    TMainForm form;
    auto* options = form.findChild<TCheckList*>("cbSettings");
    // Both options are set before the view opens, so this test covers the first drawing; changes
    // made while a view is open are tested separately.
    options->SetChecked(lanternix::kOptReverseMerge, reverse);
    options->SetChecked(lanternix::kOptNoMergeSRT, noMerge);
    QVERIFY(OpenView(form) != nullptr);
    const auto windows = form.findChildren<TTimelineWindow*>();
    QCOMPARE(windows.size(), 1);
    QVERIFY(windows.first()->isVisible());

    // The file is read a second time with the form's settings, so the expected entries do not come
    // from the window's own model.
    const auto file = lanternix::ReadFileForView(Fixture("overlaps.srt").toStdString(), form.Settings());
    const std::vector<TEntry> written = WrittenEntries(file->Script, lanternix::WriteOptionsOf(form.Settings()));
    const std::vector<TEntry> listed = Listed(LaneOf(windows.first()->Model(), TLane::TKind::Output));
    QCOMPARE(static_cast<int>(written.size()), count);
    QCOMPARE(listed, written);
    if (!noMerge) {
      const std::string joined = reverse ? "Третий поверх двух\r\n- Привет!\r\n- Здравствуй.\r\nВывеска: ВЫХОД"
                                         : "Вывеска: ВЫХОД\r\n- Привет!\r\n- Здравствуй.\r\nТретий поверх двух";
      // Entry 2 is the stretch where all three items are on screen. Reversing swaps the order of
      // the items but not the lines inside one: the two dialogue lines stay in their order in both
      // variants.
      QCOMPARE(listed[2], (TEntry{3000, 3500, joined}));
    }
    // Three items at once at 3 s: three rows on the items' lane.
    QCOMPARE(LaneOf(windows.first()->Model(), TLane::TKind::Items).Rows.size(), size_t{3});
  }

  // Each class its own lanes; ticking a merge option redraws the open view.
  void EveryClassAndEveryOptionChangeIsShown() {
    TMainForm form;
    const QString path = Fixture("../../data/driver/two_classes.smi");
    form.AddFileToList(path);
    form.findChild<TCheckList*>("cblFiles")->setCurrentRow(0);
    form.findChild<QPushButton*>("btView")->click();
    const TTimelineWindow& window = *form.findChild<TTimelineWindow*>();
    const auto file = lanternix::ReadFileForView(path.toStdString(), form.Settings());
    QCOMPARE(file->Script.ClassCount, 2);
    std::vector<std::string> titles;
    for (const TLane& lane : window.Model().Lanes()) titles.push_back(lane.Title);
    // The classes as the file names them, with their languages.
    QCOMPARE(titles, (std::vector<std::string>{"English (en-US)", "Russian (ru-RU)", "SRT: English (en-US)",
                                               "SRT: Russian (ru-RU)"}));
    // The items' lanes come first, one per class, then the output lanes. With two classes, class 1
    // has its output at index 2 and class 2 at index 3, hence classNo + 1.
    for (int32_t classNo : {1, 2})
      QCOMPARE(Listed(window.Model().Lanes()[static_cast<size_t>(classNo + 1)]),
               WrittenEntries(file->Script, lanternix::WriteOptionsOf(form.Settings()), classNo));

    TMainForm overlaps;
    TTimelineWindow& view = *OpenView(overlaps);
    auto* options = overlaps.findChild<TCheckList*>("cbSettings");
    // The view stays open from here on. Its model is asked for again after each change, so no lane
    // reference outlives a redraw.
    options->SetChecked(lanternix::kOptNoMergeSRT, true);
    QCOMPARE(Listed(LaneOf(view.Model(), TLane::TKind::Output)).size(), size_t{7});
    QVERIFY(view.findChild<QLabel*>("TimelineSummary")->text().contains(QStringLiteral("без объединения")));
    // Merging has to be back on before the reverse option is checked, because the entry looked at
    // is the joined one at 3000 ms. In reverse order its text begins with the third item.
    options->SetChecked(lanternix::kOptNoMergeSRT, false);
    options->SetChecked(lanternix::kOptReverseMerge, true);
    QVERIFY(Listed(LaneOf(view.Model(), TLane::TKind::Output))[2].Text.starts_with("Третий"));
  }

  // A file gone since it was listed: an empty view that says why.
  void AFileThatCannotBeReadShowsWhy() {
    TMainForm form;
    // The list accepts a path that does not exist, so the failure first shows when the view reads
    // the file.
    form.AddFileToList("/nonexistent/gone.srt");
    form.findChild<TCheckList*>("cblFiles")->setCurrentRow(0);
    form.findChild<QPushButton*>("btView")->click();
    const TTimelineWindow& window = *form.findChild<TTimelineWindow*>();
    QVERIFY(window.Model().Lanes().empty());
    const QLabel* summary = window.findChild<QLabel*>("TimelineSummary");
    QVERIFY2(summary->text().contains(QStringLiteral("с ошибками")), qPrintable(summary->text()));
    QVERIFY2(summary->toolTip().contains("gone.srt"), qPrintable(summary->toolTip()));
    QImage image(window.View().size(), QImage::Format_RGB32);
    window.View().render(&image);  // nothing to draw is no failure
  }

  void TheButtonWantsOneReadableEntry() {
    TMainForm form;
    auto* button = form.findChild<QPushButton*>("btView");
    auto* files = form.findChild<TCheckList*>("cblFiles");
    QVERIFY(!button->isEnabled());  // the empty-list entry
    form.AddFileToList("/x/notes.txt");
    form.AddFileToList(Fixture("overlaps.srt"));
    files->setCurrentRow(0);
    QVERIFY(!button->isEnabled());
    files->setCurrentRow(1);
    QVERIFY(button->isEnabled());
    files->clearSelection();
    QVERIFY(!button->isEnabled());
    // A selected row is removed here by emptying the whole list, not by deselecting it. The button
    // must go back to disabled on this path too.
    files->setCurrentRow(1);
    files->clear();
    form.ShowEmptyListEntry();
    QVERIFY(!button->isEnabled());
  }

  // Every bar is in exactly one row, no two bars of a row overlap, and the
  // search finds what a walk over all the bars finds.
  void RowsDoNotOverlapAndTheSearchFindsWhatAWalkFinds() {
    const auto script = RandomScript(3000, 7);
    const TTimelineModel model(*script, {});
    const TLane& lane = LaneOf(model, TLane::TKind::Items);
    // One counter per bar, raised each time a row names it. A bar left out ends at 0 and one
    // placed twice at 2, so the later check for exactly 1 catches both.
    std::vector<int> seen(lane.Bars.size());
    for (const auto& row : lane.Rows) {
      for (size_t k = 0; k < row.size(); ++k) {
        ++seen[static_cast<size_t>(row[k])];
        // Touching is allowed: a bar ending at 4000 and one starting at 4000 may share a row. As
        // each bar is at least 1 ms long, this also proves that a row is sorted by start.
        if (k > 0)
          QVERIFY(lane.Bars[static_cast<size_t>(row[k - 1])].End <= lane.Bars[static_cast<size_t>(row[k])].Start);
      }
    }
    QVERIFY(std::all_of(seen.begin(), seen.end(), [](int n) { return n == 1; }));
    QRandomGenerator random(11);
    for (int probe = 0; probe < 200; ++probe) {
      // The span can be empty, as bounded(20000) may give 0. A bar that starts before that moment
      // and ends after it still counts as in sight.
      const int32_t from = random.bounded(3000 * 1000), to = from + random.bounded(20000);
      for (const auto& row : lane.Rows) {
        std::vector<int32_t> walked;
        // Both comparisons are strict: for a span from 2000 to 3000, a bar 1000-2000 and a bar
        // 3000-4000 are both out of sight.
        for (int32_t k : row)
          if (lane.Bars[static_cast<size_t>(k)].End > from && lane.Bars[static_cast<size_t>(k)].Start < to)
            walked.push_back(k);
        // The result is a pair of positions in the row, not bar numbers, with last one past the
        // end. One such range is enough because the bars of a row are in order and do not overlap,
        // so those in sight are neighbours.
        const auto [first, last] = TTimelineModel::InSight(lane, row, from, to);
        QCOMPARE(std::vector<int32_t>(row.begin() + static_cast<ptrdiff_t>(first),
                                      row.begin() + static_cast<ptrdiff_t>(last)),
                 walked);
      }
    }
  }

  void WheelZoomsAroundThePointerAndDragScrolls() {
    TMainForm form;
    TTimelineView& view = OpenView(form)->View();
    QVERIFY(QTest::qWaitForWindowExposed(view.window()));
    const QPoint at(TTimelineView::kTitleWidth + 150, 40);
    // Scale is milliseconds per pixel, so zooming in makes it smaller. The time under the pointer
    // may shift by less than one pixel's worth, which is why the scale itself serves as the
    // tolerance.
    const double pinned = view.TimeAt(at.x());
    const double scale = view.Scale();
    Wheel(view, at, 2);
    QVERIFY(view.Scale() < scale);
    QVERIFY(std::abs(view.TimeAt(at.x()) - pinned) < view.Scale());
    // Four notches out after two in leave a net two out, so the scale must end above the one the
    // view opened with.
    Wheel(view, at, -4);
    QVERIFY(view.Scale() > scale);
    QVERIFY(std::abs(view.TimeAt(at.x()) - pinned) < view.Scale());

    Wheel(view, at, 3);
    const double start = view.ViewStart();
    QTest::mousePress(&view, Qt::LeftButton, Qt::NoModifier, at);
    // Dragging 100 pixels to the left pulls later times into view. At 20 ms per pixel, the start
    // would move 2000 ms later.
    QTest::mouseMove(&view, at - QPoint(100, 0));
    QTest::mouseRelease(&view, Qt::LeftButton, Qt::NoModifier, at - QPoint(100, 0));
    QVERIFY(std::abs(view.ViewStart() - (start + 100 * view.Scale())) < 1);
  }

  void HoverShowsTimesAndTheWholeText() {
    TMainForm form;
    TTimelineView& view = OpenView(form)->View();
    // The span starts at 0, which lets x() leave the view's start out of its sum. At 20 ms per
    // pixel, 1500 ms would lie 75 pixels right of the titles.
    view.ShowSpan(0, 16000);
    const auto x = [&](double time) { return static_cast<int>(TTimelineView::kTitleWidth + time / view.Scale()); };
    // The first row of the items' lane, then the output lane below its three rows.
    const int itemsRow = TTimelineView::kAxisHeight + TTimelineView::kRowHeight / 2;
    QCOMPARE(view.ToolTipAt({x(1500), itemsRow}), QStringLiteral("00:01.000 – 00:05.000\nВывеска: ВЫХОД"));
    // The step of three rows relies on the fixture having three items at once; with another number
    // of rows this point would miss the output lane.
    const int outputRow = itemsRow + 3 * TTimelineView::kRowHeight + TTimelineView::kLaneGap;
    // The bar's text holds CR LF between lines, while the tooltip shows plain line feeds. The
    // times are those of the joined entry, not of the items in it.
    QCOMPARE(view.ToolTipAt({x(3200), outputRow}),
             QStringLiteral("00:03.000 – 00:03.500\nВывеска: ВЫХОД\n- Привет!\n- Здравствуй.\nТретий поверх двух"));
    QCOMPARE(view.ToolTipAt({x(8500), outputRow}), QString());  // no entry between 8 and 9 s
    QCOMPARE(view.ToolTipAt({5, outputRow}), QString());        // the lane titles

    // The same text as the tooltip a resting pointer asks for.
    const QPoint over(x(1500), itemsRow);
    QHelpEvent help(QEvent::ToolTip, over, view.mapToGlobal(over));
    QApplication::sendEvent(&view, &help);
    // The tooltip's visibility is polled until a timeout instead of being read once.
    QTRY_VERIFY(QToolTip::isVisible());
    QCOMPARE(QToolTip::text(), view.ToolTipAt(over));
  }

  // However many bars lie in sight, a row draws at most one per pixel column.
  void APaintDrawsNoMoreBarsThanColumns() {
    const auto script = RandomScript(100000, 3);
    const TTimelineModel model(*script, {});
    TTimelineView view(model, nullptr);
    view.resize(800, 400);
    // With the whole script in sight, 100000 bars share at most 800 columns, at least 125 to a
    // column, so drawing each one would go far past the limit below.
    view.ShowSpan(0, model.LastTime());
    QImage image(view.size(), QImage::Format_RGB32);
    view.render(&image);
    // Without this check, a paint that drew nothing would meet the upper limit as well.
    QVERIFY(view.DrawnBars() > 0);
    QVERIFY2(view.DrawnBars() <= 800 * (400 / TTimelineView::kRowHeight),
             qPrintable(QString::number(view.DrawnBars())));
  }
};

// Supplies main with a QApplication and runs the private slots as tests. The moc file is included
// below because the Q_OBJECT class is defined in this source file.
QTEST_MAIN(TTimelineViewTest)
#include "timeline_view_test.moc"
