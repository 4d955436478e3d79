// The timeline view of a SubRip file of 100,000 entries, a third of them
// overlapping the next: opening it (reading through the driver, laying out
// the lanes, the first paint) must take under a second, and a frame while
// scrolling or zooming under 16 ms at any zoom. Exits 1 when a target is missed.
//
//   timeline_view [output-dir]     (default: the system's temp dir)
#include "timeline_view.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QStyleFactory>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>

#include "frontend/driver.h"
#include "frontend/file_io.h"
#include "script/time_value.h"
#include "timeline_window.h"

using namespace lanternix;

namespace {

constexpr int kEntries = 100000;
constexpr double kOpenTarget = 1000;  // ms
constexpr double kFrameTarget = 16;   // ms

std::string SubRip(int entries) {
  std::string text;
  for (int i = 0; i < entries; ++i) {
    const int32_t start = i * 2000;
    const int32_t end = start + (i % 3 == 0 ? 3500 : 1500);
    text += std::to_string(i + 1) + "\r\n" + ClockText(start, kCommaClock) + " --> " + ClockText(end, kCommaClock) +
            "\r\nLine number " + std::to_string(i) + "\r\nand its <i>second</i> half\r\n\r\n";
  }
  return text;
}

double Milliseconds(const QElapsedTimer& timer) { return static_cast<double>(timer.nsecsElapsed()) / 1e6; }

// The slowest of frames painted at one zoom, scrolling through the file.
double SlowestFrame(gui::TTimelineView& view, double span, QImage& image) {
  double slowest = 0;
  view.ShowSpan(0, span);
  for (int frame = 0; frame < 60; ++frame) {
    view.ShowSpan(frame * (kEntries * 2000.0 / 60), span);
    QElapsedTimer timer;
    timer.start();
    view.render(&image);
    slowest = std::max(slowest, Milliseconds(timer));
  }
  return slowest;
}

}  // namespace

int main(int argc, char* argv[]) {
  if (qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
    qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
  const std::filesystem::path dir = argc > 1 ? argv[1] : std::filesystem::temp_directory_path();
  const std::string path = (dir / "timeline_view_bench.srt").string();
  WriteFileAtomically(path, SubRip(kEntries));

  TSettings settings;
  QElapsedTimer open;
  open.start();
  gui::TTimelineWindow window(path, settings, nullptr);
  window.show();
  QImage image(window.View().size(), QImage::Format_RGB32);
  window.View().render(&image);
  const double opened = Milliseconds(open);
  std::filesystem::remove(path);

  size_t bars = 0;
  for (const gui::TLane& lane : window.Model().Lanes()) bars += lane.Bars.size();
  bool missed = opened > kOpenTarget || window.File().Script.Count() != kEntries;
  std::printf("open %d entries (%d read, %zu bars): %.0f ms (target %.0f)\n", kEntries, window.File().Script.Count(),
              bars, opened, kOpenTarget);
  for (const double span : {10000.0, 60000.0, 600000.0, kEntries * 2000.0}) {
    const double frame = SlowestFrame(window.View(), span, image);
    std::printf("frame at %.0f s in view: %.1f ms slowest (target %.0f)\n", span / 1000, frame, kFrameTarget);
    missed = missed || frame > kFrameTarget;
  }
  if (missed) std::printf("a target was missed\n");
  return missed ? 1 : 0;
}
