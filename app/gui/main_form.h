// The main window: the file list, the format list, the settings, the output
// directory, the convert button, the status line and the log view. All the
// conversion work goes to the batch driver; the window is its front end.
#pragma once

#include <QWidget>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "frontend/driver.h"
#include "script/script.h"

class QFileSystemModel;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QStatusBar;
class QToolButton;
class QTreeView;

class QSettings;

namespace lanternix::gui {

// An output encoding entry's item data: whether a byte-order mark goes first.
constexpr int kMarkRole = Qt::UserRole + 1;

class TCheckList;
class TDropButton;

class TMainForm : public QWidget, public IFrontEnd, public IWindowControls {
  Q_OBJECT

 public:
  using TOpenDialog = std::function<QStringList()>;
  using TSaveDialog = std::function<std::optional<std::string>(const TSaveDialogRequest&)>;
  using TMessageBox = std::function<void(const QString&)>;

  static constexpr int kClientWidth = 471;

  explicit TMainForm(QWidget* parent = nullptr);
  ~TMainForm() override;

  // The dialogs can be replaced, so that tests answer them.
  void SetOpenDialog(TOpenDialog dialog) { OpenDialog_ = std::move(dialog); }
  void SetSaveDialog(TSaveDialog dialog) { SaveDialog_ = std::move(dialog); }
  void SetMessageBox(TMessageBox box) { MessageBox_ = std::move(box); }

  void AddFileToList(const QString& path);
  void ShowEmptyListEntry();
  // Adds the file only when a reader takes it, by its extension or its content.
  void AddDroppedFile(const QString& path);
  bool StripSourceExt() const;
  bool SplitMultiClass() const;

  bool ListIsEmpty() const { return ListIsEmpty_; }
  bool IsExpanded() const;
  // Keeps the output folder, whether the window is expanded and the ticked formats in
  // memory between runs: what it holds is shown now, and it gets the
  // window's state when the window closes. Without it the window starts
  // as on a first run, as the tests want it.
  void Remember(QSettings& memory);
  // What a window leaves the next run.
  struct TRemembered {
    QString SaveDir;
    QStringList Formats;  // the ids of the ticked formats
    bool Expanded = false;
  };
  static void Keep(QSettings& memory, const TRemembered& remembered);
  bool IsConverting() const { return Converting_; }
  QString StatusText() const;
  QString TreeDirectory() const { return TreeDirectory_; }
  const std::string& ErrorText() const { return Driver_.ErrorText(); }
  const TScript& Script() const { return Script_; }
  QMenu* ListPopup() const { return ListPopup_; }

  // IFrontEnd and IWindowControls: what the batch driver reads and changes.
  TSettings Settings() const override;
  int FileCount() const override;
  TFileEntry FileEntry(int index) const override;
  void SetFileChecked(int index, bool checked) override;
  void SelectFile(int index) override;
  void SetStatusText(const std::string& text) override;
  void ShowMessage(const std::string& text) override;
  std::optional<std::string> AskSaveFileName(const TSaveDialogRequest& request) override;
  void Waiting() override;
  void SetConvertEnabled(bool enabled) override;
  void SetErrorLogEnabled(bool enabled) override;
  void FileStarted(int index, const std::string& path) override;

  // Handlers.
  void btAddFileClick();
  void btClearFilesClick();
  void btConvertClick();
  void btViewClick();
  void cbOutFormatClickCheck();
  void btSettingsClick();
  void sbErrorLogClick();
  void btSaveToClick();
  void lbDirChange(const QString& directory);
  void cbDriveChange(int index);
  void miDeleteSelectedClick();
  void miDeleteUncheckedClick();
  void miSelectAllClick();
  void miUnselectAllClick();
  void miInvertSelectionClick();
  void ConvertButtonDrop(const QStringList& paths);

 protected:
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dropEvent(QDropEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  void FormCreate();
  // The formats the format list offers, in its order: those that are written.
  static std::vector<const TFormat*> OutputFormats();
  void CreateFormatBox();
  void CreateFilesBox();
  void CreateButtonsRow();
  void CreateSettingsBox();
  void CreateEncodingBoxes();
  void CreateRetimingFields();
  void LayOutSettings();
  void CreateStatusAndLog();
  void CreateDirectoryTree();
  void CreateListPopup();
  int CollapsedHeight() const;
  int ExpandedHeight() const;
  void SetClientHeight(int height);
  void PointTreeAt(const QString& directory);
  void Recall();
  void Memorise() const;
  void KeepTreeDirectoryInSight();
  void ShowDrive(const QString& root);
  void HideOtherDrives();
  bool AnyFormatTicked() const;
  void SetAllTicks(const std::function<bool(bool)>& tick);
  void RunExclusive(const std::function<void()>& work);
  int TickedFileCount() const;
  void UpdateViewButton();
  void StartProgress();
  void EndProgress();

  // Controls belong to the window (Qt deletes children with their parent).
  QGroupBox* GroupBox2 = nullptr;
  TCheckList* cbOutFormat = nullptr;
  QGroupBox* GroupBox3 = nullptr;
  QPushButton* btAddFile = nullptr;
  QPushButton* btClearFiles = nullptr;
  TDropButton* btConvert = nullptr;
  QPushButton* btView = nullptr;
  TCheckList* cblFiles = nullptr;
  QLineEdit* edSaveDir = nullptr;
  QToolButton* sbSaveTo = nullptr;
  QPushButton* btSettings = nullptr;
  QToolButton* sbErrorLog = nullptr;
  QGroupBox* gbN1 = nullptr;
  TCheckList* cbSettings = nullptr;
  QLabel* Label1 = nullptr;
  QLabel* Label2 = nullptr;
  QLabel* Label3 = nullptr;
  QLineEdit* edXSize = nullptr;
  QLineEdit* edYSize = nullptr;
  QLineEdit* edRTSubHeight = nullptr;
  QLabel* Label4 = nullptr;
  QComboBox* cbInputEncoding = nullptr;
  QLabel* Label5 = nullptr;
  QComboBox* cbOutputEncoding = nullptr;
  QLabel* Label6 = nullptr;
  QLineEdit* edFps = nullptr;
  QLabel* Label7 = nullptr;
  QLineEdit* edShift = nullptr;
  QLabel* Label8 = nullptr;
  QLineEdit* edFpsFrom = nullptr;
  QLineEdit* edFpsTo = nullptr;
  QStatusBar* sbStatus = nullptr;
  QLabel* StatusLabel_ = nullptr;
  QProgressBar* pbProgress = nullptr;
  QPlainTextEdit* ErrMemo = nullptr;
  QTreeView* lbDir = nullptr;
  QFileSystemModel* DirModel_ = nullptr;
  QComboBox* cbDrive = nullptr;
  QMenu* ListPopup_ = nullptr;

  TScript Script_;
  TBatchDriver Driver_{Script_, *this, this};
  bool ListIsEmpty_ = false;
  bool Converting_ = false;
  bool Closing_ = false;
  int FilesStarted_ = 0;  // in the batch under way
  QString TreeDirectory_;
  QString DriveRoot_;
  TOpenDialog OpenDialog_;
  TSaveDialog SaveDialog_;
  TMessageBox MessageBox_;
  QSettings* Memory_ = nullptr;
};

}  // namespace lanternix::gui
