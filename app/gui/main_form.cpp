#include "main_form.h"

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QSettings>
#include <QStatusBar>
#include <QToolButton>
#include <QTreeView>

#include <algorithm>

#include "check_list.h"
#include "drives.h"
#include "drop_button.h"
#include "file_dialogs.h"
#include "log_text.h"
#include "timeline_window.h"
#include "version.h"
#include "window_font.h"

namespace lanternix::gui {

namespace {

const char* const kEmptyListEntry = "Нет выбранных файлов";
constexpr int kExpandedAbove = 300;
constexpr int kStatusGap = 5;
constexpr int kStatusHeight = 19;

QString Caption() { return QStringLiteral(LANTERNIX_NAME " " LANTERNIX_VERSION); }

QString StartStatus() {
  return QStringLiteral(LANTERNIX_NAME " " LANTERNIX_VERSION " by the " LANTERNIX_NAME
                        " project, " LANTERNIX_CONTACT);
}

// The platform's temporary directory, else the home directory.
QString StartDirectory() {
  const QString temp = QDir::tempPath();
  return QFileInfo(temp).isDir() ? temp : QDir::homePath();
}

std::string ToBytes(const QString& text) { return QFile::encodeName(text).toStdString(); }

}  // namespace

TMainForm::TMainForm(QWidget* parent) : QWidget(parent) {
  setFont(WindowFont());
  CreateFormatBox();
  CreateFilesBox();
  CreateButtonsRow();
  CreateSettingsBox();
  CreateStatusAndLog();
  CreateDirectoryTree();
  CreateListPopup();
  sbStatus->raise();  // covers the settings box while the window is collapsed
  OpenDialog_ = [this] { return AskOpenFileNames(this); };
  SaveDialog_ = [this](const TSaveDialogRequest& request) { return gui::AskSaveFileName(this, request); };
  MessageBox_ = [this](const QString& text) { QMessageBox::information(this, Caption(), text); };
  FormCreate();
}

TMainForm::~TMainForm() = default;

void TMainForm::FormCreate() {
  setWindowTitle(Caption());
  StatusLabel_->setText(StartStatus());
  ShowEmptyListEntry();
  setAcceptDrops(true);
  SetClientHeight(CollapsedHeight());
  const std::vector<const TFormat*> formats = OutputFormats();
  for (size_t i = 0; i < formats.size(); ++i)
    cbOutFormat->SetChecked(static_cast<int>(i), formats[i]->Id == std::string_view("srt"));
  cbSettings->SetChecked(kOptStripSourceExt, true);
  cbSettings->SetChecked(kOptSplitMultiClass, true);
  PointTreeAt(StartDirectory());
  edSaveDir->setText(TreeDirectory_);
  btConvert->setAcceptDrops(true);
  connect(btConvert, &TDropButton::FilesDropped, this, &TMainForm::ConvertButtonDrop);
}

// ---- The file list -------------------------------------------------------

void TMainForm::AddFileToList(const QString& path) {
  if (ListIsEmpty_) cblFiles->clear();
  cblFiles->AddEntry(path, true);
  QListWidgetItem* entry = cblFiles->item(cblFiles->count() - 1);
  entry->setToolTip(path);
  ListIsEmpty_ = false;
}

void TMainForm::ShowEmptyListEntry() {
  if (cblFiles->count() != 0) return;
  cblFiles->AddEntry(QString::fromUtf8(kEmptyListEntry), true);
  cblFiles->SetEntryEnabled(0, false);
  ListIsEmpty_ = true;
}

void TMainForm::AddDroppedFile(const QString& path) {
  if (HasReader(ToBytes(path))) AddFileToList(path);
}

void TMainForm::btAddFileClick() {
  for (const QString& path : OpenDialog_()) AddFileToList(path);
}

void TMainForm::btClearFilesClick() {
  cblFiles->clear();
  ShowEmptyListEntry();
}

void TMainForm::miDeleteSelectedClick() {
  const QList<QListWidgetItem*> selected = cblFiles->selectedItems();
  if (selected.isEmpty()) return;
  delete cblFiles->takeItem(cblFiles->row(selected.first()));
  // Nothing is selected afterwards, so a second click deletes nothing more.
  cblFiles->setCurrentItem(nullptr);
  cblFiles->clearSelection();
  ShowEmptyListEntry();
}

void TMainForm::miDeleteUncheckedClick() {
  if (!ListIsEmpty_) {
    for (int row = cblFiles->count() - 1; row >= 0; --row)
      if (!cblFiles->IsChecked(row)) delete cblFiles->takeItem(row);
  }
  ShowEmptyListEntry();
}

void TMainForm::SetAllTicks(const std::function<bool(bool)>& tick) {
  if (ListIsEmpty_) return;
  for (int row = 0; row < cblFiles->count(); ++row)
    cblFiles->SetChecked(row, tick(cblFiles->IsChecked(row)));
}

void TMainForm::miSelectAllClick() { SetAllTicks([](bool) { return true; }); }
void TMainForm::miUnselectAllClick() { SetAllTicks([](bool) { return false; }); }
void TMainForm::miInvertSelectionClick() { SetAllTicks([](bool ticked) { return !ticked; }); }

bool TMainForm::StripSourceExt() const { return cbSettings->IsChecked(kOptStripSourceExt); }
bool TMainForm::SplitMultiClass() const { return cbSettings->IsChecked(kOptSplitMultiClass); }

// ---- Drops -----------------------------------------------------------------

void TMainForm::dragEnterEvent(QDragEnterEvent* event) { AcceptFileDrag(event); }

void TMainForm::dropEvent(QDropEvent* event) {
  for (const QString& path : TakeDroppedPaths(event)) AddDroppedFile(path);
}

void TMainForm::ConvertButtonDrop(const QStringList& paths) {
  // The document holds one file at a time: no second conversion inside one.
  if (paths.size() == 1 && !Converting_) {
    RunExclusive([&] { Driver_.ConvertSingleFile(ToBytes(paths.first())); });
    return;
  }
  for (const QString& path : paths) AddDroppedFile(path);
}

// ---- Converting --------------------------------------------------------------

bool TMainForm::AnyFormatTicked() const {
  for (int row = 0; row < cbOutFormat->count(); ++row)
    if (cbOutFormat->IsChecked(row)) return true;
  return false;
}

void TMainForm::cbOutFormatClickCheck() { btConvert->setEnabled(AnyFormatTicked() && !Converting_); }

void TMainForm::RunExclusive(const std::function<void()>& work) {
  Converting_ = true;
  btConvert->setEnabled(false);
  struct TDone {
    TMainForm* form;
    ~TDone() {
      form->Converting_ = false;
      form->cbOutFormatClickCheck();
    }
  } done{this};
  work();
}

// The bar counts the files ticked when the batch starts; entries the user
// ticks or removes meanwhile change what is converted, not the count.
int TMainForm::TickedFileCount() const {
  if (ListIsEmpty_) return 0;
  int ticked = 0;
  for (int row = 0; row < cblFiles->count(); ++row)
    if (cblFiles->IsChecked(row) && cblFiles->IsEntryEnabled(row)) ++ticked;
  return ticked;
}

void TMainForm::StartProgress() {
  FilesStarted_ = 0;
  pbProgress->setRange(0, std::max(TickedFileCount(), 1));
  pbProgress->show();
  pbProgress->setValue(0);
}

void TMainForm::EndProgress() {
  if (FilesStarted_ > pbProgress->maximum()) pbProgress->setMaximum(FilesStarted_);
  pbProgress->setValue(FilesStarted_);
  pbProgress->hide();
}

void TMainForm::btConvertClick() {
  if (Converting_) return;
  StartProgress();
  RunExclusive([this] { Driver_.Convert(); });
  EndProgress();
  // Files that were not fully converted stay ticked; the count line says so, and where to look.
  const TRunCounts& counts = Driver_.Counts();
  if (!Driver_.FailedFiles().empty() || counts.Warnings > 0 || counts.Errors > 0)
    StatusLabel_->setText(StatusLabel_->text() + QStringLiteral(": see the log"));
  if (ErrMemo->isVisible()) ErrMemo->setPlainText(DecodeLogText(ErrorText()));
}

// One entry, of a file some reader reads: the view shows one document.
void TMainForm::UpdateViewButton() {
  const QList<QListWidgetItem*> selected = cblFiles->selectedItems();
  btView->setEnabled(!ListIsEmpty_ && selected.size() == 1 && ReaderForPath(ToBytes(selected.first()->text())));
}

void TMainForm::btViewClick() {
  const QList<QListWidgetItem*> selected = cblFiles->selectedItems();
  if (selected.size() != 1 || ListIsEmpty_) return;
  struct TWaitCursor {
    TWaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~TWaitCursor() { QApplication::restoreOverrideCursor(); }
  } wait;
  // Owned by the window, and deleted when closed.
  auto* view = new TTimelineWindow(ToBytes(selected.first()->text()), Settings(), this);
  view->show();
}

void TMainForm::closeEvent(QCloseEvent* event) {
  // A conversion running under the closed window stops after its current file.
  if (Converting_) Closing_ = true;
  Memorise();
  QWidget::closeEvent(event);
}

// ---- Memory between runs --------------------------------------------------------

namespace {

const QString kMemorySaveDir = QStringLiteral("output/folder");
const QString kMemoryExpanded = QStringLiteral("window/expanded");
const QString kMemoryFormats = QStringLiteral("output/formats");

}  // namespace

void TMainForm::Remember(QSettings& memory) {
  Memory_ = &memory;
  Recall();
}

// A folder that is gone, or a format this build does not write, is passed
// over: the window keeps what it starts with instead.
void TMainForm::Recall() {
  const QString saveDir = Memory_->value(kMemorySaveDir).toString();
  if (!saveDir.isEmpty() && QFileInfo(saveDir).isDir()) {
    PointTreeAt(saveDir);
    edSaveDir->setText(saveDir);
  }
  // The window has two sizes: collapsed and expanded.
  if (Memory_->value(kMemoryExpanded).toBool() && !IsExpanded()) SetClientHeight(ExpandedHeight());
  if (!Memory_->contains(kMemoryFormats)) return;
  const QStringList ids = Memory_->value(kMemoryFormats).toStringList();
  const std::vector<const TFormat*> formats = OutputFormats();
  for (size_t i = 0; i < formats.size(); ++i)
    cbOutFormat->SetChecked(static_cast<int>(i), ids.contains(QString::fromUtf8(formats[i]->Id)));
  cbOutFormatClickCheck();
}

void TMainForm::Memorise() const {
  if (!Memory_) return;
  TRemembered remembered{edSaveDir->text(), {}, IsExpanded()};
  for (const std::string& id : Settings().OutFormats) remembered.Formats << QString::fromStdString(id);
  Keep(*Memory_, remembered);
}

void TMainForm::Keep(QSettings& memory, const TRemembered& remembered) {
  memory.setValue(kMemorySaveDir, remembered.SaveDir);
  memory.setValue(kMemoryFormats, remembered.Formats);
  memory.setValue(kMemoryExpanded, remembered.Expanded);
  memory.sync();
}

// ---- Collapsing, the log view, the directory tree -----------------------------

bool TMainForm::IsExpanded() const { return height() > kExpandedAbove; }

// The status bar sits a little below the last control in sight.
int TMainForm::CollapsedHeight() const {
  return btSettings->geometry().bottom() + 1 + kStatusGap + kStatusHeight;
}

int TMainForm::ExpandedHeight() const { return gbN1->geometry().bottom() + 1 + kStatusGap + kStatusHeight; }

void TMainForm::btSettingsClick() {
  SetClientHeight(IsExpanded() ? CollapsedHeight() : ExpandedHeight());
  if (ErrMemo->isVisible()) {
    ErrMemo->hide();
    gbN1->show();
  }
}

// A shown log view is always in sight: with the settings open, the button
// switches to the log instead of collapsing over a log no one can see.
void TMainForm::sbErrorLogClick() {
  if (ErrMemo->isVisible()) {
    SetClientHeight(CollapsedHeight());
    ErrMemo->hide();
    gbN1->show();
    return;
  }
  SetClientHeight(ExpandedHeight());
  ErrMemo->setPlainText(DecodeLogText(ErrorText()));
  ErrMemo->setGeometry(gbN1->geometry());
  ErrMemo->show();
  ErrMemo->raise();
  sbStatus->raise();
}

void TMainForm::btSaveToClick() {
  const bool show = lbDir->isHidden();
  lbDir->setVisible(show);
  cbDrive->setVisible(show);
  sbSaveTo->setChecked(show);
  if (!show) return;
  // The directory may have been typed into the box since the tree last showed it.
  if (const QString typed = edSaveDir->text(); QFileInfo(typed).isDir()) PointTreeAt(QDir::cleanPath(typed));
  lbDir->raise();
  cbDrive->raise();
}

void TMainForm::lbDirChange(const QString& directory) {
  TreeDirectory_ = directory;
  edSaveDir->setText(directory);
}

void TMainForm::cbDriveChange(int index) {
  if (index < 0) return;
  const QString root = cbDrive->itemText(index);
  ShowDrive(root);
  PointTreeAt(root);
  edSaveDir->setText(TreeDirectory_);
}

void TMainForm::PointTreeAt(const QString& directory) {
  const QStringList drives = MountPoints();
  if (cbDrive->count() == 0) cbDrive->addItems(drives);
  ShowDrive(MountPointOf(directory, drives));
  TreeDirectory_ = directory;
  const QModelIndex at = DirModel_->index(directory);
  if (!at.isValid()) return;  // hidden directories are not in the tree
  lbDir->setCurrentIndex(at);
  lbDir->scrollTo(at);
}

void TMainForm::KeepTreeDirectoryInSight() {
  if (lbDir->isHidden()) return;
  const QModelIndex at = DirModel_->index(TreeDirectory_);
  if (at.isValid() && at == lbDir->currentIndex()) lbDir->scrollTo(at);
}

// The drive is the tree's one top entry, as a drive's root directory is.
void TMainForm::ShowDrive(const QString& root) {
  if (root == DriveRoot_) return;
  DriveRoot_ = root;
  cbDrive->setCurrentIndex(cbDrive->findText(root));
  DirModel_->setRootPath(root);
  lbDir->setRootIndex(DirModel_->index(root).parent());
  HideOtherDrives();
  lbDir->expand(DirModel_->index(root));
}

void TMainForm::HideOtherDrives() {
  const QModelIndex top = lbDir->rootIndex();
  const QModelIndex drive = DirModel_->index(DriveRoot_);
  for (int row = 0; row < DirModel_->rowCount(top); ++row)
    lbDir->setRowHidden(row, top, DirModel_->index(row, 0, top) != drive);
}

// ---- IFrontEnd ----------------------------------------------------------------

TSettings TMainForm::Settings() const {
  TSettings settings;
  const std::vector<const TFormat*> formats = OutputFormats();
  for (size_t i = 0; i < formats.size(); ++i)
    if (cbOutFormat->IsChecked(static_cast<int>(i))) settings.OutFormats.push_back(formats[i]->Id);
  for (int i = 0; i < kOptionCount; ++i) settings.*kOptionList[static_cast<size_t>(i)] = cbSettings->IsChecked(i);
  TFieldTexts fields;
  fields.XSize = edXSize->text().toStdString();
  fields.YSize = edYSize->text().toStdString();
  fields.RTSubHeight = edRTSubHeight->text().toStdString();
  fields.Fps = edFps->text().toStdString();
  fields.TimeShift = edShift->text().trimmed().toStdString();
  fields.FpsFrom = edFpsFrom->text().trimmed().toStdString();
  fields.FpsTo = edFpsTo->text().trimmed().toStdString();
  ReadFieldTexts(fields, settings);
  settings.SaveDir = ToBytes(edSaveDir->text());
  settings.InputEncoding = cbInputEncoding->currentData().toString().toStdString();
  settings.OutputEncoding = cbOutputEncoding->currentData().toString().toStdString();
  settings.ByteOrderMark = cbOutputEncoding->currentData(kMarkRole).toBool();
  return settings;
}

int TMainForm::FileCount() const { return Closing_ ? 0 : cblFiles->count(); }

TFileEntry TMainForm::FileEntry(int index) const {
  if (index < 0 || index >= cblFiles->count()) return {"", false, false};
  return {ToBytes(cblFiles->item(index)->text()), cblFiles->IsChecked(index),
          cblFiles->IsEntryEnabled(index)};
}

// The list may have changed while the driver let events through: an entry
// that is gone, or the empty-list entry now in its place, is left alone.
void TMainForm::SetFileChecked(int index, bool checked) {
  if (cblFiles->IsEntryEnabled(index)) cblFiles->SetChecked(index, checked);
}

// Between two files the user may act: change the list, stop, look at the log.
void TMainForm::SelectFile(int index) {
  if (index >= 0 && index < cblFiles->count()) {
    cblFiles->setCurrentRow(index);
  } else {
    cblFiles->setCurrentItem(nullptr);
    cblFiles->clearSelection();
  }
  QCoreApplication::processEvents();
}

QString TMainForm::StatusText() const { return StatusLabel_->text(); }

// Shown at once: saving a large file may take a while.
void TMainForm::SetStatusText(const std::string& text) {
  StatusLabel_->setText(DecodeLogText(text));
  QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void TMainForm::ShowMessage(const std::string& text) { MessageBox_(DecodeLogText(text)); }

std::optional<std::string> TMainForm::AskSaveFileName(const TSaveDialogRequest& request) {
  return SaveDialog_(request);
}

void TMainForm::Waiting() { QCoreApplication::processEvents(); }

// The driver enables the button at its end; the window does so itself once
// the conversion has returned, and only while a format is ticked.
void TMainForm::SetConvertEnabled(bool enabled) {
  btConvert->setEnabled(enabled && AnyFormatTicked() && !Converting_);
}

void TMainForm::SetErrorLogEnabled(bool enabled) { sbErrorLog->setEnabled(enabled); }

// A file starting means the one before it is done, failed or not.
void TMainForm::FileStarted(int /*index*/, const std::string& /*path*/) {
  if (pbProgress->isHidden()) return;  // a single dropped file has no bar
  if (FilesStarted_ > pbProgress->maximum()) pbProgress->setMaximum(FilesStarted_);
  pbProgress->setValue(FilesStarted_++);
  // The bar is painted now: the file may take a while to read.
  QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

}  // namespace lanternix::gui
