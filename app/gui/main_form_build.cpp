// The controls of the main window at their places and sizes, and their texts.
#include <QComboBox>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QScrollBar>
#include <QPushButton>
#include <QScrollBar>
#include <QStatusBar>
#include <QToolButton>
#include <QTreeView>

#include <algorithm>

#include "check_list.h"
#include "drop_button.h"
#include "frontend/text_encoding.h"
#include "main_form.h"
#include "timeline_window.h"

namespace lanternix::gui {

namespace {

constexpr int kStatusHeight = 19;
constexpr int kFormatScrollWidth = 8;
constexpr int kSettingsHeight = 185;

template <class T, class... Args>
T* Make(QWidget* parent, const char* name, QRect place, Args&&... args) {
  auto* control = new T(std::forward<Args>(args)..., parent);  // owned by parent
  control->setObjectName(QString::fromLatin1(name));
  control->setGeometry(place);
  return control;
}

QLineEdit* MakeEdit(QWidget* parent, const char* name, QRect place, const QString& text) {
  auto* edit = Make<QLineEdit>(parent, name, place, text);
  edit->setAcceptDrops(false);  // dropped files go to the window's list
  return edit;
}

QLabel* MakeLabel(QWidget* parent, const char* name, QPoint place, const QString& text) {
  auto* label = Make<QLabel>(parent, name, QRect(place, QSize()), text);
  label->adjustSize();
  return label;
}

}  // namespace

// Formats that are only read are not offered: the open dialog names them,
// and the list keeps to the rows its box has room for.
std::vector<const TFormat*> TMainForm::OutputFormats() {
  std::vector<const TFormat*> written;
  for (const TFormat& format : Formats())
    if (format.Build) written.push_back(&format);
  return written;
}

void TMainForm::CreateFormatBox() {
  GroupBox2 = Make<QGroupBox>(this, "GroupBox2", {3, 0, 166, 137}, "Преобразовать в формат");
  cbOutFormat = Make<TCheckList>(GroupBox2, "cbOutFormat", {8, 16, 150, 113});
  cbOutFormat->setWhatsThis("Выбор конечного формата субтитров");
  QStringList readOnly;
  for (const TFormat& format : Formats())
    if (!format.Build) readOnly << QString::fromUtf8(format.DisplayName);
  if (!readOnly.isEmpty()) cbOutFormat->setToolTip("Только читаются: " + readOnly.join(", "));
  for (const TFormat* format : OutputFormats()) {
    cbOutFormat->AddEntry(QString::fromUtf8(format->DisplayName), false);
    // Beside the scroll bar a long name may be cut short on some screens' fonts.
    cbOutFormat->item(cbOutFormat->count() - 1)->setToolTip(QString::fromUtf8(format->DisplayName));
  }
  // More formats are written than the box has rows: the list scrolls, on a
  // bar narrow enough that every name still fits beside it.
  cbOutFormat->verticalScrollBar()->setFixedWidth(kFormatScrollWidth);
  connect(cbOutFormat, &TCheckList::CheckChanged, this, &TMainForm::cbOutFormatClickCheck);
}

void TMainForm::CreateFilesBox() {
  GroupBox3 = Make<QGroupBox>(this, "GroupBox3", {171, 0, 297, 137}, "Файлы и Директории");
  btAddFile = Make<QPushButton>(GroupBox3, "btAddFile", {8, 16, 73, 25}, "Добавить >");
  btAddFile->setToolTip("Добавить файл в список");
  connect(btAddFile, &QPushButton::clicked, this, &TMainForm::btAddFileClick);
  btClearFiles = Make<QPushButton>(GroupBox3, "btClearFiles", {8, 40, 73, 25}, "Очистить >");
  btClearFiles->setToolTip("Убрать файлы из списка");
  connect(btClearFiles, &QPushButton::clicked, this, &TMainForm::btClearFilesClick);
  btView = Make<QPushButton>(GroupBox3, "btView", {8, 64, 73, 25}, "Просмотр");
  btView->setToolTip("Показать выбранный файл на шкале времени и то, что из него получится в SRT");
  btView->setEnabled(false);
  connect(btView, &QPushButton::clicked, this, &TMainForm::btViewClick);
  btConvert = Make<TDropButton>(GroupBox3, "btConvert", {8, 96, 73, 33}, "CONVERT");
  QFont bold = btConvert->font();
  bold.setBold(true);
  btConvert->setFont(bold);
  btConvert->setToolTip("Преобразовать отмеченные в списке файлы в выбранные форматы");
  connect(btConvert, &QPushButton::clicked, this, &TMainForm::btConvertClick);

  cblFiles = Make<TCheckList>(GroupBox3, "cblFiles", {88, 16, 201, 81});
  cblFiles->setToolTip("Список файлов для преобразования");
  // Paths are long; their end, the file name, is what tells them apart.
  cblFiles->setTextElideMode(Qt::ElideLeft);
  cblFiles->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  cblFiles->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(cblFiles, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
    ListPopup_->popup(cblFiles->viewport()->mapToGlobal(at));
  });
  connect(cblFiles, &TCheckList::DoubleClicked, this, &TMainForm::btAddFileClick);
  connect(cblFiles, &QListWidget::itemSelectionChanged, this, &TMainForm::UpdateViewButton);

  edSaveDir = MakeEdit(GroupBox3, "edSaveDir", {88, 104, 121, 21}, "C:\\TEMP\\");
  sbSaveTo = Make<QToolButton>(GroupBox3, "sbSaveTo", {216, 104, 73, 22});
  sbSaveTo->setText("Сохранять в");
  sbSaveTo->setAutoRaise(true);
  sbSaveTo->setCheckable(true);
  connect(sbSaveTo, &QToolButton::clicked, this, &TMainForm::btSaveToClick);
}

void TMainForm::CreateButtonsRow() {
  btSettings = Make<QPushButton>(this, "btSettings", {5, 144, 153, 25}, "Настройки >>>");
  connect(btSettings, &QPushButton::clicked, this, &TMainForm::btSettingsClick);
  sbErrorLog = Make<QToolButton>(this, "sbErrorLog", {344, 144, 121, 25});
  sbErrorLog->setText("Ошибки >>>");
  sbErrorLog->setAutoRaise(true);
  sbErrorLog->setEnabled(false);
  connect(sbErrorLog, &QToolButton::clicked, this, &TMainForm::sbErrorLogClick);
}

void TMainForm::CreateSettingsBox() {
  gbN1 = Make<QGroupBox>(this, "gbN1", {3, 176, 465, kSettingsHeight}, "Настройки Преобразования");
  cbSettings = Make<TCheckList>(gbN1, "cbSettings", {8, 16, 449, 57});
  for (const char* name : {"Срезать исходное расширение", "Разделять мультиклассовые скрипты (SAMI)",
                           "Обратный порядок объединения пересекающихся субтитров",
                           "НЕ объединять пересекающиеся по времени субтитры для SRT",
                           "Сохранять теги курсива, жирного и цвета в SRT"})
    cbSettings->AddEntry(QString::fromUtf8(name), false);
  // An open timeline view shows what the merge settings of the moment make.
  connect(cbSettings, &TCheckList::CheckChanged, this, [this] {
    for (TTimelineWindow* view : findChildren<TTimelineWindow*>()) view->SetWriteOptions(WriteOptionsOf(Settings()));
  });
  Label2 = MakeLabel(gbN1, "Label2", {8, 136}, "Разрешение видео (S2K):");
  edXSize = MakeEdit(gbN1, "edXSize", {160, 132, 33, 21}, "320");
  Label1 = MakeLabel(gbN1, "Label1", {200, 136}, "X");
  edYSize = MakeEdit(gbN1, "edYSize", {216, 132, 33, 21}, "240");
  Label3 = MakeLabel(gbN1, "Label3", {8, 160}, "Высота поля субтитров (RT):");
  edRTSubHeight = MakeEdit(gbN1, "edRTSubHeight", {160, 156, 33, 21}, "40");
  Label6 = MakeLabel(gbN1, "Label6", {264, 136}, "Частота кадров (SUB):");
  edFps = MakeEdit(gbN1, "edFps", {400, 132, 49, 21}, "23.976");
  CreateEncodingBoxes();
  CreateRetimingFields();
  LayOutSettings();
}

// From the top down: the option list as tall as its entries, then the
// rows of labelled fields, two columns of them, and the box as tall as
// all of that needs, never shorter than it always was.
void TMainForm::LayOutSettings() {
  constexpr int kRowStep = 24, kFieldHeight = 21, kLabelDrop = 4, kLeft = 8, kLeftFields = 160, kRightFields = 384;
  const int listHeight = cbSettings->count() * TCheckList::kRowHeight + 5;
  cbSettings->setGeometry(kLeft, 16, 449, listHeight);
  int y = 16 + listHeight + 7;
  const auto field = [&](QWidget* control, int x, int width) { control->setGeometry(x, y, width, kFieldHeight); };
  const auto label = [&](QLabel* text, int x) { text->move(x, y + kLabelDrop); };
  // The right column's labels end where its fields begin, whatever their length.
  const auto rightLabel = [&](QLabel* text) { text->move(kRightFields - 4 - text->width(), y + kLabelDrop); };

  label(Label4, kLeft);
  field(cbInputEncoding, kLeftFields, 161);
  rightLabel(Label7);
  field(edShift, kRightFields, 73);
  y += kRowStep;
  label(Label5, kLeft);
  field(cbOutputEncoding, kLeftFields, 161);
  rightLabel(Label8);
  field(edFpsFrom, kRightFields, 35);
  field(edFpsTo, kRightFields + 38, 35);
  y += kRowStep;
  label(Label2, kLeft);
  field(edXSize, kLeftFields, 33);
  label(Label1, 200);
  field(edYSize, 216, 33);
  rightLabel(Label6);
  field(edFps, kRightFields, 73);
  y += kRowStep;
  label(Label3, kLeft);
  field(edRTSubHeight, kLeftFields, 33);
  y += kFieldHeight + 8;
  gbN1->resize(gbN1->width(), std::max(y, kSettingsHeight));
}

// Beside the encoding boxes. Empty fields leave the times as they are.
void TMainForm::CreateRetimingFields() {
  Label7 = MakeLabel(gbN1, "Label7", {328, 84}, "Сдвиг:");
  edShift = MakeEdit(gbN1, "edShift", {384, 80, 73, 21}, "");
  edShift->setToolTip("Сдвиг всех времён: миллисекунды (-1500, 2500ms), секунды (2.5) или [-]чч:мм:сс.ммм");
  Label8 = MakeLabel(gbN1, "Label8", {328, 108}, "Кадры:");
  edFpsFrom = MakeEdit(gbN1, "edFpsFrom", {376, 104, 40, 21}, "");
  edFpsFrom->setPlaceholderText("из");
  edFpsTo = MakeEdit(gbN1, "edFpsTo", {418, 104, 39, 21}, "");
  edFpsTo->setPlaceholderText("в");
  for (QLineEdit* rate : {edFpsFrom, edFpsTo})
    rate->setToolTip("Пересчёт времён с частоты кадров исходного видео на частоту другого: 25 → 23.976");
}

// Each entry's data is the encoding name the driver is given; the empty
// name lets the bytes decide.
void TMainForm::CreateEncodingBoxes() {
  Label4 = MakeLabel(gbN1, "Label4", {8, 84}, "Кодировка исходных файлов:");
  cbInputEncoding = Make<QComboBox>(gbN1, "cbInputEncoding", {160, 80, 161, 21});
  cbInputEncoding->addItem("Автоопределение", QString());
  Label5 = MakeLabel(gbN1, "Label5", {8, 108}, "Кодировка результата:");
  cbOutputEncoding = Make<QComboBox>(gbN1, "cbOutputEncoding", {160, 104, 161, 21});
  cbOutputEncoding->addItem("UTF-8", QStringLiteral("UTF-8"));
  cbOutputEncoding->addItem("UTF-8 с BOM", QStringLiteral("UTF-8"));
  cbOutputEncoding->setItemData(1, true, kMarkRole);
  cbOutputEncoding->addItem("Как у исходного файла", QString::fromLatin1(kSourceEncoding));
  for (const char* name : ListedEncodings()) {
    cbInputEncoding->addItem(QString::fromLatin1(name), QString::fromLatin1(name));
    // UTF-16 without a mark is for programs that are told the order; the
    // window offers the form every reader finds on its own.
    const QString output = QString::fromLatin1(name).startsWith("UTF-16") ? "UTF-16" : name;
    if (cbOutputEncoding->findData(output) < 0) cbOutputEncoding->addItem(output, output);
  }
}

void TMainForm::CreateStatusAndLog() {
  ErrMemo = Make<QPlainTextEdit>(this, "ErrMemo", gbN1->geometry());
  ErrMemo->setReadOnly(true);
  ErrMemo->setAcceptDrops(false);
  ErrMemo->setLineWrapMode(QPlainTextEdit::NoWrap);
  ErrMemo->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  ErrMemo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  ErrMemo->hide();

  sbStatus = Make<QStatusBar>(this, "sbStatus", {0, 362, kClientWidth, kStatusHeight});
  sbStatus->setSizeGripEnabled(false);
  sbStatus->setAutoFillBackground(true);  // it lies over the settings when collapsed
  StatusLabel_ = new QLabel(sbStatus);  // owned by the status bar
  StatusLabel_->setObjectName("StatusLabel");
  sbStatus->addWidget(StatusLabel_, 1);
  pbProgress = new QProgressBar(sbStatus);  // owned by the status bar
  pbProgress->setObjectName("pbProgress");
  pbProgress->setFixedSize(120, kStatusHeight - 5);
  pbProgress->setFormat("%v / %m");
  pbProgress->hide();
  sbStatus->addPermanentWidget(pbProgress);
}

void TMainForm::CreateDirectoryTree() {
  DirModel_ = new QFileSystemModel(this);  // owned by the window
  DirModel_->setFilter(QDir::AllDirs | QDir::NoDotAndDotDot);
  DirModel_->setReadOnly(true);
  lbDir = Make<QTreeView>(this, "lbDir", {259, 19, 201, 81});
  lbDir->setModel(DirModel_);
  lbDir->setHeaderHidden(true);
  for (int column = 1; column < DirModel_->columnCount(); ++column) lbDir->hideColumn(column);
  lbDir->setSelectionMode(QAbstractItemView::SingleSelection);
  lbDir->hide();
  connect(lbDir->selectionModel(), &QItemSelectionModel::currentChanged, this,
          [this](const QModelIndex& current) {
            if (current.isValid()) lbDirChange(DirModel_->filePath(current));
          });
  // Directories are read in the background; the siblings of the drive show
  // up later and are hidden as they come.
  connect(DirModel_, &QAbstractItemModel::rowsInserted, this, [this](const QModelIndex& parent) {
    if (parent == lbDir->rootIndex()) HideOtherDrives();
  });
  // The model takes a directory in, and sorts its siblings, after the
  // tree was pointed at it: each time it is brought back in sight.
  connect(DirModel_, &QAbstractItemModel::rowsInserted, this, [this](const QModelIndex& parent) {
    if (parent == DirModel_->index(QFileInfo(TreeDirectory_).absolutePath())) KeepTreeDirectoryInSight();
  });
  connect(DirModel_, &QAbstractItemModel::layoutChanged, this, &TMainForm::KeepTreeDirectoryInSight);

  cbDrive = Make<QComboBox>(this, "cbDrive", {395, 0, 65, 19});
  cbDrive->hide();
  connect(cbDrive, &QComboBox::activated, this, &TMainForm::cbDriveChange);
}

void TMainForm::CreateListPopup() {
  ListPopup_ = new QMenu(this);  // owned by the window
  ListPopup_->setObjectName("ListPopup");
  auto add = [this](const char* name, const char* text, void (TMainForm::*handler)()) {
    QAction* action = ListPopup_->addAction(QString::fromUtf8(text));
    action->setObjectName(QString::fromLatin1(name));
    connect(action, &QAction::triggered, this, handler);
  };
  add("miAddFile", "Добавить", &TMainForm::btAddFileClick);
  ListPopup_->addSeparator();
  add("miDeleteSelected", "Удалить выделенный", &TMainForm::miDeleteSelectedClick);
  add("miDeleteUnchecked", "Удалить неотмеченные", &TMainForm::miDeleteUncheckedClick);
  add("miClearFiles", "Очистить", &TMainForm::btClearFilesClick);
  ListPopup_->addSeparator();
  add("miSelectAll", "Отметить все", &TMainForm::miSelectAllClick);
  add("miUnselectAll", "Разотметить все", &TMainForm::miUnselectAllClick);
  add("miInvertSelection", "Инвертировать", &TMainForm::miInvertSelectionClick);
}

void TMainForm::SetClientHeight(int height) {
  setFixedSize(kClientWidth, height);
  sbStatus->move(0, height - kStatusHeight);
}

}  // namespace lanternix::gui
