/*
 * Shows one subtitle file on a timeline with a line of totals beneath it. The file is read once,
 * on construction, and its script is kept. The model is built from that script and the write
 * options, and feeds both the view and the totals, so new options rebuild the model without
 * another read.
 */
#include "timeline_window.h"

#include <QFile>
#include <QLabel>
#include <QVBoxLayout>

#include <algorithm>

#include "log_text.h"
#include "script/text.h"
#include "timeline_view.h"

namespace lanternix::gui {

namespace {

// The merge order counts only while merging is on.
QString MergeText(const TWriteOptions& options) {
  if (!options.MergeSRTOverlaps) return QStringLiteral("без объединения");
  return options.DirectMergeOrder ? QStringLiteral("объединение в прямом порядке")
                                  : QStringLiteral("объединение в обратном порядке");
}

}  // namespace

TTimelineWindow::TTimelineWindow(const std::string& path, const TSettings& settings, QWidget* parent)
    : QWidget(parent, Qt::Window), File_(ReadFileForView(path, settings)) {
  setObjectName("TimelineWindow");
  // Closing deletes the window, so pointers to it held elsewhere dangle afterwards.
  setAttribute(Qt::WA_DeleteOnClose);
  setWindowTitle(QStringLiteral("Просмотр: ") + QFile::decodeName(FileNamePart(path).c_str()));
  const TWriteOptions options = WriteOptionsOf(settings);
  Model_ = std::make_unique<TTimelineModel>(File_->Script, options);

  View_ = new TTimelineView(*Model_, this);  // owned by the window
  Summary_ = new QLabel(Summary(options), this);  // owned by the window
  Summary_->setObjectName("TimelineSummary");
  // What reading reported is a hover away: a long log would push the timeline out.
  if (!File_->Log.empty()) Summary_->setToolTip(DecodeLogText(File_->Log));
  auto* layout = new QVBoxLayout(this);  // owned by the window
  layout->setContentsMargins(4, 4, 4, 4);
  layout->setSpacing(4);
  layout->addWidget(View_, 1);
  layout->addWidget(Summary_);
  // A hint of 100 gives 140, raised to 240; a hint of 700 gives 740, cut to 640.
  resize(900, std::clamp(View_->sizeHint().height() + 40, 240, 640));
}

void TTimelineWindow::SetWriteOptions(const TWriteOptions& options) {
  auto model = std::make_unique<TTimelineModel>(File_->Script, options);
  // The view moves to the new model while the old one still exists; the assignment below destroys
  // the old one.
  View_->SetModel(*model);
  Model_ = std::move(model);
  // Summary reads Model_, so this has to follow the swap.
  Summary_->setText(Summary(options));
}

// Model_ and File_ go before QWidget deletes the child view, so the view's destructor must not use
// the model.
TTimelineWindow::~TTimelineWindow() = default;

QString TTimelineWindow::Summary(const TWriteOptions& options) const {
  int32_t items = 0, entries = 0;
  // Bars in lanes of any kind but Items count as SRT entries.
  for (const TLane& lane : Model_->Lanes())
    (lane.Kind == TLane::TKind::Items ? items : entries) += static_cast<int32_t>(lane.Bars.size());
  QString text = QStringLiteral("Субтитров: %1, записей SRT: %2 (%3)").arg(items).arg(entries).arg(MergeText(options));
  if (Model_->Untimed() > 0) text += QStringLiteral("; без времени: %1").arg(Model_->Untimed());
  // A failed read hides the milder note about remarks.
  if (File_->Failed)
    text += QStringLiteral("; файл прочитан с ошибками");
  else if (!File_->Log.empty())
    text += QStringLiteral("; есть замечания");
  return text + QStringLiteral(". Колесо: масштаб, перетаскивание: прокрутка.");
}

}  // namespace lanternix::gui
