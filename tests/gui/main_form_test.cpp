// The main window driven as a user would: clicks, real drop events, the
// popup menu, and conversions through the batch driver into a temporary
// directory, with the dialogs answered by the test.
#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QFileSystemModel>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QStyle>
#include <QStyleFactory>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTreeView>
#include <QUrl>

#include <memory>

#include "check_list.h"
#include "log_text.h"
#include "main_form.h"
#include "version.h"

using lanternix::TSaveDialogRequest;
using lanternix::gui::TCheckList;
using lanternix::gui::TMainForm;

namespace {

// Drives a form through its controls and checks the list texts, ticks, status line and files it
// leaves behind. init() builds a shown form for each test or data row and swaps its two dialogs
// and its message box for lambdas over the test object's fields, so nothing modal blocks a run.
// Controls are found by object name, so those names are part of what is tested. A click on the
// convert button returns when the batch is over but handles events on the way; zero-delay timers
// queued before the click use this to act in mid-conversion. Start-up and remembered state are
// checked on separate forms, because init() has already changed the shared one.
const QString kEmptyEntry = QString::fromUtf8("Нет выбранных файлов");

// The directory macro must expand to a string literal, as it is joined to the slash by literal
// concatenation.
QString Fixture(const char* name) { return QStringLiteral(LANTERNIX_GUI_TEST_DATA "/") + name; }

// Searches the whole tree below the form. A control of another type than T counts as missing, and
// a missing one ends the run at once with its name, so callers may dereference the result
// unchecked.
template <class T>
T* Child(const QWidget& form, const char* name) {
  T* child = form.findChild<T*>(QString::fromLatin1(name));
  if (child == nullptr) qFatal("no control %s", name);
  return child;
}

// Texts in row order, so one comparison checks the number, order and wording of the entries
// together. The placeholder counts as an entry: a list without files gives one text, not none.
QStringList Entries(const TCheckList& list) {
  QStringList texts;
  for (int row = 0; row < list.count(); ++row) texts << list.item(row)->text();
  return texts;
}

// Runs parallel to Entries(): the tick at index n belongs to the text at index n.
QList<bool> Ticks(const TCheckList& list) {
  QList<bool> ticks;
  for (int row = 0; row < list.count(); ++row) ticks << list.IsChecked(row);
  return ticks;
}

// Files dragged from the file manager and let go over target: Qt hands the
// drop to the nearest enabled widget up from target that takes drops.
void DropFiles(QWidget* target, const QStringList& paths) {
  // The events hold only a pointer to this object. It may live on the stack because sendEvent
  // delivers before it returns.
  QMimeData data;
  QList<QUrl> urls;
  for (const QString& path : paths) urls << QUrl::fromLocalFile(path);
  data.setUrls(urls);
  const QPoint at = target->rect().center();
  QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  // The enter event has to come first: Qt remembers the widget that accepted it and hands the drop
  // to that one. Without an accepted enter the drop reaches nobody.
  QApplication::sendEvent(target, &enter);
  QDropEvent drop(QPointF(at), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(target, &drop);
}

// A click on the tick box of an entry.
void ClickTick(TCheckList& list, int row) {
  // The rectangle is in viewport coordinates, which is why the click goes to the viewport and not
  // to the list itself.
  const QRect entry = list.visualItemRect(list.item(row));
  // Aims into the square at the left end of the row, taking the box to be about as wide as the row
  // is high: a row 16 pixels high is clicked 10 pixels in from its left edge.
  QTest::mouseClick(list.viewport(), Qt::LeftButton, Qt::NoModifier,
                    QPoint(entry.left() + entry.height() / 2 + 2, entry.center().y()));
}

// Finds the action by object name, not by its visible text, and without opening the menu. Tests
// then call trigger() on it.
QAction* MenuItem(const TMainForm& form, const char* name) {
  for (QAction* action : form.ListPopup()->actions())
    if (action->objectName() == QLatin1String(name)) return action;
  // qFatal does not return, so the function needs no return value after the loop.
  qFatal("no menu item %s", name);
}

}  // namespace

// Qt Test runs the private slots as tests, except for the reserved names initTestCase, init and
// cleanup and the ones ending in _data. A _data slot fills a table, and its namesake runs once per
// row with init() and cleanup() around each, so rows cannot affect one another through the form.
class TMainFormTest : public QObject {
  Q_OBJECT

 private:
  // Lives from init() to cleanup(). References taken from Files(), Formats() or Convert() die with
  // it.
  std::unique_ptr<TMainForm> Form_;
  // Deletes its directory when destroyed, so the assignment in init() also clears away the outputs
  // of the test before.
  std::unique_ptr<QTemporaryDir> Out_;
  // Each request the form made to the save dialog, in order. An empty list proves that the form
  // never asked.
  QList<TSaveDialogRequest> SaveRequests_;
  // What the save dialog answers: a path, or no value for a cancelled dialog. init() resets it, so
  // a test that leaves it alone is a test of cancelling.
  std::optional<std::string> SaveAnswer_;
  // Read at every call of the open dialog, so a test may change it between two clicks.
  QStringList OpenAnswer_;
  // Texts the form wanted to show in a message box, recorded instead of displayed.
  QStringList Messages_;

  // Looked up anew on each call, since every test has another form.
  TCheckList& Files() { return *Child<TCheckList>(*Form_, "cblFiles"); }
  TCheckList& Formats() { return *Child<TCheckList>(*Form_, "cbOutFormat"); }
  QPushButton& Convert() { return *Child<QPushButton>(*Form_, "btConvert"); }
  // click() does nothing on a disabled button, so a test that needs such a button must enable it
  // first.
  void Click(const char* name) { Child<QAbstractButton>(*Form_, name)->click(); }
  QString OutFile(const char* name) const { return QDir(Out_->path()).filePath(name); }
  // Sorted by name and without subdirectories, so the result can be compared with a fixed list
  // whatever order the files were written in.
  QStringList OutFiles() const { return QDir(Out_->path()).entryList(QDir::Files, QDir::Name); }

 private slots:
  // Several tests measure pixels. Setting one built-in style keeps the desktop's theme from
  // changing those measures; the font may still differ between machines. The application takes
  // ownership of the style.
  void initTestCase() { QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion"))); }

  void init() {
    Form_ = std::make_unique<TMainForm>();
    Out_ = std::make_unique<QTemporaryDir>();
    SaveRequests_.clear();
    SaveAnswer_.reset();
    OpenAnswer_.clear();
    Messages_.clear();
    // The request is recorded before the answer is given, and the answer is read at call time, so
    // tests can set SaveAnswer_ after init() has run.
    Form_->SetSaveDialog([this](const TSaveDialogRequest& request) {
      SaveRequests_ << request;
      return SaveAnswer_;
    });
    Form_->SetOpenDialog([this] { return OpenAnswer_; });
    Form_->SetMessageBox([this](const QString& text) { Messages_ << text; });
    // Needs Out_ to exist already. It moves the output from the shared temporary directory into
    // the test's own, so OutFiles() lists nothing but what this test wrote.
    Child<QLineEdit>(*Form_, "edSaveDir")->setText(Out_->path());
    Form_->show();
    // Checks with isVisible(), and the clicks and drops, need a window that is really on screen,
    // not merely asked to show.
    QVERIFY(QTest::qWaitForWindowExposed(Form_.get()));
  }

  // Destroys the form while its output directory still exists; the directory goes later, when
  // init() replaces it.
  void cleanup() { Form_.reset(); }

  void StartsCollapsedWithTheEmptyEntryAndSubRipTicked() {
    // Not Form_, whose output directory init() has already overwritten: the defaults can be seen
    // only on an untouched form.
    TMainForm fresh;
    QVERIFY(fresh.windowTitle().contains(QStringLiteral(LANTERNIX_NAME " " LANTERNIX_VERSION)));
    QVERIFY(fresh.StatusText().contains(QStringLiteral(LANTERNIX_VERSION)));
    QCOMPARE(fresh.size(), QSize(471, 193));
    // Equal limits mean that the user cannot resize the window.
    QCOMPARE(fresh.minimumSize(), fresh.maximumSize());

    auto& files = *Child<TCheckList>(fresh, "cblFiles");
    QVERIFY(fresh.ListIsEmpty());
    QCOMPARE(Entries(files), QStringList{kEmptyEntry});
    // The placeholder is ticked but disabled. Code that gathers ticked rows must therefore tell it
    // apart from a file, which OnlyTheEmptyEntryIsNothingToConvert checks.
    QVERIFY(files.IsChecked(0));
    QVERIFY(!files.IsEntryEnabled(0));

    auto& formats = *Child<TCheckList>(fresh, "cbOutFormat");
    // The formats that are written, SubRip ticked; those only read are not offered.
    QStringList written;
    QList<bool> srtTicked;
    // The expected rows are derived from the format table, so a new writable format needs no
    // change here. A format without Build is skipped, and the string_view makes the comparison
    // with srt one of characters.
    for (const lanternix::TFormat& format : lanternix::Formats()) {
      if (!format.Build) continue;
      written << QString::fromUtf8(format.DisplayName);
      srtTicked << (format.Id == std::string_view("srt"));
    }
    QVERIFY(!written.contains("JacoSub (*.JS)"));
    QCOMPARE(Entries(formats), written);
    QCOMPARE(Ticks(formats), srtTicked);
    for (int row = 0; row < formats.count(); ++row) QVERIFY(formats.IsEntryEnabled(row));
    QCOMPARE(Ticks(*Child<TCheckList>(fresh, "cbSettings")), (QList<bool>{true, true, false, false, false}));

    QVERIFY(Child<QPushButton>(fresh, "btConvert")->isEnabled());
    QVERIFY(!Child<QAbstractButton>(fresh, "sbErrorLog")->isEnabled());
    QCOMPARE(Child<QLineEdit>(fresh, "edSaveDir")->text(), QDir::tempPath());
    QCOMPARE(fresh.TreeDirectory(), QDir::tempPath());
    // This form was never shown, so isVisible() would be false for every child. isHidden() tells
    // which ones were hidden on purpose.
    for (const char* hidden : {"lbDir", "cbDrive", "ErrMemo"}) QVERIFY(Child<QWidget>(fresh, hidden)->isHidden());
    QCOMPARE(Child<QLineEdit>(fresh, "edXSize")->text(), "320");
    QCOMPARE(Child<QLineEdit>(fresh, "edYSize")->text(), "240");
    QCOMPARE(Child<QLineEdit>(fresh, "edRTSubHeight")->text(), "40");
    QCOMPARE(Child<QLineEdit>(fresh, "edFps")->text(), "23.976");
    QCOMPARE(Child<QComboBox>(fresh, "cbInputEncoding")->currentText(), "Автоопределение");
    QCOMPARE(Child<QComboBox>(fresh, "cbOutputEncoding")->currentText(), "UTF-8");
    const lanternix::TSettings settings = fresh.Settings();
    // The automatic choice in the box reaches the settings as an empty name, not as the text the
    // user sees.
    QVERIFY(settings.InputEncoding.empty());
    QVERIFY(settings.OutputEncoding == "UTF-8");
    QVERIFY(!settings.ByteOrderMark);
  }

  // Each row pairs the texts chosen in the two boxes with the names and the mark flag that must
  // reach the settings. Shown text and name differ for some entries, so neither may be used in
  // place of the other.
  void EncodingBoxesReachTheSettings_data() {
    QTest::addColumn<QString>("input");
    QTest::addColumn<QString>("output");
    QTest::addColumn<QString>("inputName");
    QTest::addColumn<QString>("outputName");
    QTest::addColumn<bool>("mark");
    QTest::newRow("a code page both ways") << "windows-1251" << "windows-1251" << "windows-1251" << "windows-1251"
                                           << false;
    // One entry is split into two settings: the choice with BOM becomes the name UTF-8 plus a true
    // mark, while plain UTF-8 gives the same name with a false one.
    QTest::newRow("UTF-8 with a mark") << "Автоопределение" << "UTF-8 с BOM" << "" << "UTF-8" << true;
    QTest::newRow("as the source") << "UTF-16LE" << "Как у исходного файла" << "UTF-16LE" << "source" << false;
    // The mark flag stays false for UTF-16; the flag is set by the UTF-8 entry with a mark, not by
    // every output that has one.
    QTest::newRow("UTF-16, its order marked") << "CP949" << "UTF-16" << "CP949" << "UTF-16" << false;
  }
  void EncodingBoxesReachTheSettings() {
    QFETCH(QString, input);
    QFETCH(QString, output);
    QFETCH(QString, inputName);
    QFETCH(QString, outputName);
    QFETCH(bool, mark);
    auto& inputBox = *Child<QComboBox>(*Form_, "cbInputEncoding");
    auto& outputBox = *Child<QComboBox>(*Form_, "cbOutputEncoding");
    // findText gives -1 for a text that is not there, and setting that index would silently clear
    // the choice. Checking first makes a renamed entry fail here.
    QVERIFY(inputBox.findText(input) >= 0);
    QVERIFY(outputBox.findText(output) >= 0);
    inputBox.setCurrentIndex(inputBox.findText(input));
    outputBox.setCurrentIndex(outputBox.findText(output));
    const lanternix::TSettings settings = Form_->Settings();
    QCOMPARE(QString::fromStdString(settings.InputEncoding), inputName);
    QCOMPARE(QString::fromStdString(settings.OutputEncoding), outputName);
    QCOMPARE(settings.ByteOrderMark, mark);
  }

  // A first run starts as the window always did; a later one where the last left off.
  void RemembersTheOutputFolderTheFormatsAndTheExpandedWindow() {
    QTemporaryDir place;
    // An ini file in a temporary directory keeps the test away from the user's real settings.
    // Declared after the directory, it is destroyed, and so written out, before the directory is
    // removed.
    QSettings memory(place.filePath("memory.ini"), QSettings::IniFormat);
    QString kept;
    {
      // The inner scope ends this form before the next one is built, so the second can learn of
      // the changes only through the settings object.
      TMainForm first;
      first.Remember(memory);
      // With nothing remembered yet, Remember() must leave the defaults alone.
      QCOMPARE(Child<QLineEdit>(first, "edSaveDir")->text(), QDir::tempPath());
      QCOMPARE(first.Settings().OutFormats, std::vector<std::string>{"srt"});
      kept = place.path();
      Child<QLineEdit>(first, "edSaveDir")->setText(kept);
      auto& formats = *Child<TCheckList>(first, "cbOutFormat");
      // Sets every row, not only the two wanted, so that SubRip, ticked by default, is unticked.
      // Otherwise srt would come back as a third format below.
      for (int row = 0; row < formats.count(); ++row)
        formats.SetChecked(row, formats.item(row)->text().contains("WebVTT") || formats.item(row)->text().contains("SAMI"));
      Child<QAbstractButton>(first, "btSettings")->click();
      QVERIFY(first.IsExpanded());
      first.close();
    }
    TMainForm next;
    next.Remember(memory);
    QCOMPARE(Child<QLineEdit>(next, "edSaveDir")->text(), kept);
    // The remembered folder must reach the directory tree as well as the edit box.
    QCOMPARE(next.TreeDirectory(), kept);
    QCOMPARE(next.Settings().OutFormats, (std::vector<std::string>{"smi", "vtt"}));
    QVERIFY(next.IsExpanded());
  }

  void FrameRateFieldGoesToTheDriver() {
    Child<QLineEdit>(*Form_, "edFps")->setText("25");
    // A whole number becomes a fraction over one: 25 is read as 25/1.
    QVERIFY(Form_->Settings().Fps == (lanternix::TFrameRate{25, 1}));
  }

  void RetimingFieldsGoToTheDriverTrimmed() {
    QVERIFY(!Form_->Settings().Retiming.Changes());  // empty: the times stay
    // The blanks around the value are dropped and the sign covers the whole time: minus 1.5
    // seconds gives -1500 ms below.
    Child<QLineEdit>(*Form_, "edShift")->setText(" -0:00:01.5 ");
    Child<QLineEdit>(*Form_, "edFpsFrom")->setText("25");
    // A decimal comma is accepted, and the rounded figure is turned into the exact film rate
    // kFilmOnNTSC rather than into 23976/1000.
    Child<QLineEdit>(*Form_, "edFpsTo")->setText("23,976");
    const lanternix::TSettings settings = Form_->Settings();
    // An empty problem text means that all three fields were understood.
    QCOMPARE(settings.RetimingProblem, std::string());
    QCOMPARE(settings.Retiming.ShiftMs, -1500);
    QVERIFY(settings.Retiming.FpsFrom == (lanternix::TFrameRate{25, 1}));
    QVERIFY(settings.Retiming.FpsTo == lanternix::kFilmOnNTSC);
  }

  void PopupMenuHoldsItsEntriesInOrder() {
    QStringList texts;
    // Separators have no text worth comparing, so each becomes a dash. The expected string is
    // split at the bars into the same form, which pins the grouping as well as the order.
    for (QAction* action : Form_->ListPopup()->actions()) texts << (action->isSeparator() ? "-" : action->text());
    QCOMPARE(texts, QString::fromUtf8("Добавить|-|Удалить выделенный|Удалить неотмеченные|Очистить|-|"
                                      "Отметить все|Разотметить все|Инвертировать")
                        .split('|'));
  }

  void MenuLeavesTheEmptyEntryInPlace() {
    for (const char* item : {"miSelectAll", "miUnselectAll", "miInvertSelection", "miDeleteUnchecked",
                             "miClearFiles", "miDeleteSelected"}) {
      // Makes the placeholder the current row, so that deleting the selected entry has something
      // it could wrongly delete.
      Files().setCurrentRow(0);
      MenuItem(*Form_, item)->trigger();
      QCOMPARE(Entries(Files()), QStringList{kEmptyEntry});
      // Prints the command's name on failure, since all six share this line.
      QVERIFY2(Files().IsChecked(0) && !Files().IsEntryEnabled(0), item);
      QVERIFY(Form_->ListIsEmpty());
    }
  }

  void MenuTicksAndDeletesRealEntries() {
    // These paths need not exist: AddFileToList takes them without looking at the disk, and they
    // start ticked.
    for (const char* path : {"/x/a.srt", "/x/b.srt", "/x/c.srt"}) Form_->AddFileToList(path);
    // Leaves the ticks as true, false, true, so that inverting gives false, true, false. An uneven
    // start tells inverting apart from ticking or unticking everything.
    Files().SetChecked(1, false);
    MenuItem(*Form_, "miInvertSelection")->trigger();
    QCOMPARE(Ticks(Files()), (QList<bool>{false, true, false}));
    MenuItem(*Form_, "miSelectAll")->trigger();
    QCOMPARE(Ticks(Files()), (QList<bool>{true, true, true}));

    Files().SetChecked(0, false);
    MenuItem(*Form_, "miDeleteUnchecked")->trigger();
    QCOMPARE(Entries(Files()), (QStringList{"/x/b.srt", "/x/c.srt"}));

    // Row 1 is now c.srt, since a.srt was deleted above and the rows moved up.
    Files().setCurrentRow(1);
    MenuItem(*Form_, "miDeleteSelected")->trigger();
    QCOMPARE(Entries(Files()), QStringList{"/x/b.srt"});
    // Nothing is selected now: a second click deletes nothing.
    MenuItem(*Form_, "miDeleteSelected")->trigger();
    QCOMPARE(Entries(Files()), QStringList{"/x/b.srt"});

    MenuItem(*Form_, "miUnselectAll")->trigger();
    QCOMPARE(Ticks(Files()), QList<bool>{false});
    // Deleting the last real entry must bring the placeholder back, never leave a list without
    // rows.
    MenuItem(*Form_, "miDeleteUnchecked")->trigger();
    QCOMPARE(Entries(Files()), QStringList{kEmptyEntry});
    QVERIFY(Form_->ListIsEmpty());
  }

  void OpenDialogAddsFilesOfAnyExtension() {
    OpenAnswer_ = {"/x/a.srt", "/x/b.sami"};
    Click("btAddFile");
    QCOMPARE(Entries(Files()), OpenAnswer_);
    QCOMPARE(Ticks(Files()), (QList<bool>{true, true}));
    QVERIFY(!Form_->ListIsEmpty());

    // The same file may be listed twice; a double click opens the dialog too.
    OpenAnswer_ = {"/x/a.srt"};
    QTest::mouseDClick(Files().viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(100, 70));
    QCOMPARE(Entries(Files()), (QStringList{"/x/a.srt", "/x/b.sami", "/x/a.srt"}));
    MenuItem(*Form_, "miAddFile")->trigger();
    // Three entries from before plus a.srt once more, since OpenAnswer_ has not changed:
    // duplicates are kept.
    QCOMPARE(Files().count(), 4);

    Click("btClearFiles");
    QCOMPARE(Entries(Files()), QStringList{kEmptyEntry});
  }

  // An extension no reader names: the content decides, as it does when converting.
  void DropsOfOtherExtensionsGoByTheirContent() {
    QTemporaryDir in;
    // Returns the full path. The file is closed when the lambda ends, so its text is on disk
    // before the drop makes the form read it.
    const auto make = [&](const char* name, const char* text) {
      QFile file(in.path() + "/" + name);
      if (!file.open(QIODevice::WriteOnly)) qFatal("cannot write %s", name);
      file.write(text);
      return file.fileName();
    };
    const QString frames = make("frames.txt", "{25}{50}MicroDVD\n");
    const QString notes = make("notes.txt", "Just some notes\n");
    // Both names end in .txt, so only the content can separate them: the frame numbers in braces
    // mark the first as subtitles, and the second has nothing of the kind.
    DropFiles(Files().viewport(), {frames, notes});
    QCOMPARE(Entries(Files()), QStringList{frames});
  }

  void DropsAddOnlyReadableExtensions_data() {
    QTest::addColumn<QString>("target");
    QTest::addColumn<QStringList>("dropped");
    QTest::addColumn<QStringList>("added");
    // The .txt file does not exist, so its content cannot save it, and it is left out. The .SSA
    // file is kept, which shows that the case of an extension does not matter.
    const QStringList mixed = {"/x/a.srt", "/x/b.txt", "/x/c.SSA"};
    const QStringList kept = {"/x/a.srt", "/x/c.SSA"};
    QTest::newRow("on the list") << "cblFiles" << mixed << kept;
    QTest::newRow("on the output directory box") << "edSaveDir" << mixed << kept;
    QTest::newRow("on the convert button, several") << "btConvert" << mixed << kept;
    QTest::newRow("every read extension")
        << "cblFiles" << QStringList{"/x/1.ssa", "/x/2.srt", "/x/3.rt", "/x/4.lnx", "/x/5.smi", "/x/6.zeg", "/x/7.js", "/x/8.SAMI"}
        << QStringList{"/x/1.ssa", "/x/2.srt", "/x/3.rt", "/x/4.lnx", "/x/5.smi", "/x/6.zeg", "/x/7.js", "/x/8.SAMI"};
    // In the second path the dot belongs to the directory. Searching the whole path for the last
    // dot would wrongly find an extension there.
    QTest::newRow("no extension, a dot in a directory")
        << "cblFiles" << QStringList{"/x/README", "/x.srt/readme"} << QStringList{};
    // The number of files dropped decides, not the number that are readable: two on the button go
    // to the list, even though one remains after filtering, and no conversion starts.
    QTest::newRow("two files on the button, one readable")
        << "btConvert" << QStringList{"/x/a.txt", "/x/b.rt"} << QStringList{"/x/b.rt"};
  }
  void DropsAddOnlyReadableExtensions() {
    QFETCH(QString, target);
    QFETCH(QStringList, dropped);
    QFETCH(QStringList, added);
    QWidget* on = Child<QWidget>(*Form_, qPrintable(target));
    // The viewport covers the list, so real drops land there and not on the list widget itself.
    if (auto* list = qobject_cast<QListWidget*>(on)) on = list->viewport();
    DropFiles(on, dropped);
    // When nothing was accepted, the placeholder must still be there.
    QCOMPARE(Entries(Files()), added.isEmpty() ? QStringList{kEmptyEntry} : added);
    QVERIFY(SaveRequests_.isEmpty());
  }

  void OneFileDroppedOnTheButtonIsConvertedAtOnce() {
    SaveAnswer_ = (Out_->path() + "/chosen.srt").toStdString();
    DropFiles(&Convert(), {Fixture("one.srt")});
    QCOMPARE(SaveRequests_.size(), 1);
    // The reference stays valid because no further request is appended during this test.
    const TSaveDialogRequest& asked = SaveRequests_.first();
    QCOMPARE(QString::fromStdString(asked.FileName), Fixture("one.srt"));
    QCOMPARE(QString::fromStdString(asked.InitialDir), Out_->path());
    QCOMPARE(asked.DefaultExt, ".srt");
    QCOMPARE(asked.Filter, "All Selected Formats|*.srt;");
    // The output bears the name the dialog returned, not that of the source, and nothing is
    // written beside it.
    QCOMPARE(OutFiles(), QStringList{"chosen.srt"});
    QCOMPARE(Form_->StatusText(), "Conversion Completed");
    // A file converted straight from the button never enters the list.
    QCOMPARE(Entries(Files()), QStringList{kEmptyEntry});
    // The subtitles read for the conversion must not stay behind in the form.
    QCOMPARE(Form_->Script().Count(), 0);
    QVERIFY(Convert().isEnabled());
  }

  void CancellingTheSaveDialogConvertsNothing() {
    // SaveAnswer_ is still unset from init(), which the form sees as a cancelled dialog.
    DropFiles(&Convert(), {Fixture("one.srt")});
    QCOMPARE(SaveRequests_.size(), 1);
    QCOMPARE(OutFiles(), QStringList{});
    QCOMPARE(Form_->StatusText(), "Conversion Terminated");
    QCOMPARE(Form_->Script().Count(), 0);
    QCOMPARE(Entries(Files()), QStringList{kEmptyEntry});
  }

  void AFileDroppedOnADisabledButtonGoesToTheList() {
    // Row 3 is SubRip, the one format ticked at the start, so this click leaves none ticked. The
    // number depends on the order of the format table and must follow it if a format is put in
    // before SubRip.
    ClickTick(Formats(), 3);
    QVERIFY(!Convert().isEnabled());
    DropFiles(&Convert(), {"/x/a.srt"});
    QVERIFY(SaveRequests_.isEmpty());
    QCOMPARE(Entries(Files()), QStringList{"/x/a.srt"});
  }

  void ConvertIsEnabledExactlyWhenAFormatIsTicked() {
    ClickTick(Formats(), 3);
    QVERIFY(!Formats().IsChecked(3));
    QVERIFY(!Convert().isEnabled());
    // Any format will do: row 0 is not the one ticked at the start, and it enables the button just
    // the same.
    ClickTick(Formats(), 0);
    QVERIFY(Formats().IsChecked(0));
    QVERIFY(Convert().isEnabled());
  }

  // The two buttons are not symmetrical. Settings collapses an expanded window whichever panel is
  // in view, whereas the log button collapses only when the log is showing and otherwise switches
  // to it.
  void SettingsAndLogButtonsCollapseExpandAndSwitch_data() {
    QTest::addColumn<QStringList>("clicks");
    QTest::addColumn<bool>("expanded");
    QTest::addColumn<bool>("logShown");
    const QString s = "btSettings", e = "sbErrorLog";
    QTest::newRow("settings") << QStringList{s} << true << false;
    QTest::newRow("settings twice") << QStringList{s, s} << false << false;
    QTest::newRow("log") << QStringList{e} << true << true;
    QTest::newRow("log twice") << QStringList{e, e} << false << false;
    QTest::newRow("log, then settings") << QStringList{e, s} << false << false;
    QTest::newRow("settings, then log: the log replaces the settings") << QStringList{s, e} << true << true;
  }
  void SettingsAndLogButtonsCollapseExpandAndSwitch() {
    QFETCH(QStringList, clicks);
    QFETCH(bool, expanded);
    QFETCH(bool, logShown);
    // The log button starts disabled and would ignore clicks. Enabling it by hand spares the test
    // a failed conversion.
    Child<QWidget>(*Form_, "sbErrorLog")->setEnabled(true);
    for (const QString& name : clicks) Click(qPrintable(name));
    QCOMPARE(Form_->IsExpanded(), expanded);
    // Expanded, the settings box is in sight above the status line; it may
    // grow with its controls, never shrink.
    if (expanded) QVERIFY(Form_->height() >= 385);
    else QCOMPARE(Form_->height(), 193);
    auto* memo = Child<QPlainTextEdit>(*Form_, "ErrMemo");
    auto* settings = Child<QGroupBox>(*Form_, "gbN1");
    QCOMPARE(memo->isVisible(), logShown);
    // The settings box is not hidden even while the log shows: the log lies over it with the same
    // geometry, as the next check confirms.
    QCOMPARE(settings->isHidden(), false);
    if (logShown) QCOMPARE(memo->geometry(), settings->geometry());
    // The status line stays at the bottom, over whatever lies below the cut.
    QCOMPARE(Child<QWidget>(*Form_, "sbStatus")->geometry().bottom(), Form_->height() - 1);
    // y() is the first pixel row of the status line, so the box has to end at least one row above
    // it.
    if (expanded) QVERIFY(settings->geometry().bottom() < Child<QWidget>(*Form_, "sbStatus")->y());
  }

  void ConvertsTheTickedFilesAndUnticksThem() {
    Form_->AddFileToList(Fixture("one.srt"));
    Form_->AddFileToList(Fixture("two.srt"));
    Files().setCurrentRow(0);
    bool disabledMeanwhile = false;
    // Queued before the click, this runs when the conversion handles events. The flag starts
    // false, so a conversion that handled no events would fail the check after the click.
    QTimer::singleShot(0, this, [&] {
      // A format ticked during the conversion must not re-enable the button,
      // nor change the formats of the conversion under way.
      Formats().SetChecked(0, true);
      disabledMeanwhile = !Convert().isEnabled();
    });
    Click("btConvert");
    QVERIFY(disabledMeanwhile);
    QCOMPARE(OutFiles(), (QStringList{"one.srt", "two.srt"}));
    QVERIFY(QFile(OutFile("one.srt")).size() > 0);
    QCOMPARE(Ticks(Files()), (QList<bool>{false, false}));
    // Beside the ticks, the current row and the selection are cleared too; row 0 was made current
    // before the click.
    QCOMPARE(Files().currentRow(), -1);
    QVERIFY(Files().selectedItems().isEmpty());
    // Two files times one ticked format give two outputs. The format ticked in mid-run adds none.
    QCOMPARE(Form_->StatusText(), "Converted 2 of 2 files (2 outputs)");
    QCOMPARE(Form_->Script().Count(), 0);
    QVERIFY(Convert().isEnabled());
    QVERIFY(!Child<QWidget>(*Form_, "sbErrorLog")->isEnabled());

    // Unticked entries are not converted again.
    QFile::remove(OutFile("one.srt"));
    // SubRip is still ticked and the button enabled, but both entries were unticked by the first
    // run, so the removed file must not come back.
    Click("btConvert");
    QVERIFY(!QFile::exists(OutFile("one.srt")));
  }

  // A file that gives no subtitle is no success: it stays ticked and is counted.
  void AFileWithoutSubtitlesStaysTickedAndCountsAsFailed() {
    QTemporaryDir in;
    const QString empty = in.path() + "/empty.srt";
    QFile file(empty);
    QVERIFY(file.open(QIODevice::WriteOnly));
    // Nothing was written, so the file exists with a length of zero: it can be opened but holds no
    // subtitle.
    file.close();
    Form_->AddFileToList(Fixture("one.srt"));
    Form_->AddFileToList(empty);
    Click("btConvert");
    QCOMPARE(OutFiles(), QStringList{"one.srt"});
    QCOMPARE(Ticks(Files()), (QList<bool>{false, true}));
    // Two files were ticked. one.srt gives the single output, and the empty one is the single
    // failure.
    QCOMPARE(Form_->StatusText(), "Converted 1 of 2 files (1 output), 1 failed: see the log");
    QVERIFY(Child<QWidget>(*Form_, "sbErrorLog")->isEnabled());
  }

  // A failed file counts as done; an unticked one is not counted at all.
  void TheProgressBarCountsTheTickedFilesAndHidesAfter() {
    for (const QString& path : {Fixture("one.srt"), Out_->path() + "/missing.srt", Fixture("two.srt"),
                                Fixture("one.srt")})
      Form_->AddFileToList(path);
    // Four entries with the last unticked leave three to count, so the maximum must be 3 and not
    // 4.
    Files().SetChecked(3, false);
    auto* bar = Child<QProgressBar>(*Form_, "pbProgress");
    QVERIFY(bar->isHidden());
    QList<int> values, maxima;
    bool shownMeanwhile = true;
    // Records the maximum with each value, because a maximum set too late would show a wrong share
    // for a moment and yet look right at the end.
    connect(bar, &QProgressBar::valueChanged, this, [&](int value) {
      values << value;
      maxima << bar->maximum();
      shownMeanwhile = shownMeanwhile && bar->isVisible();
    });
    bool timerRan = false;
    QTimer::singleShot(0, this, [&] { timerRan = true; });
    Click("btConvert");
    // Four signals for three files: 0 at the start, then one after each file, the missing one
    // included.
    QCOMPARE(values, (QList<int>{0, 1, 2, 3}));
    QCOMPARE(maxima, (QList<int>{3, 3, 3, 3}));
    QVERIFY(shownMeanwhile);
    QVERIFY(timerRan);  // events were handled during the batch
    QVERIFY(bar->isHidden());
    // Only the second stays ticked, because its file is missing; the fourth was unticked
    // beforehand.
    QCOMPARE(Ticks(Files()), (QList<bool>{false, true, false, false}));

    // The next batch starts from nothing.
    values.clear();
    Click("btConvert");
    // The missing file is the only one still ticked, so the second batch has one step and its
    // maximum falls from 3 to 1.
    QCOMPARE(values, (QList<int>{0, 1}));
    QCOMPARE(bar->maximum(), 1);
    QVERIFY(bar->isHidden());
  }

  void OnlyTheEmptyEntryIsNothingToConvert() {
    Click("btConvert");
    QCOMPARE(Form_->StatusText(), "Nothing to Convert");
    QCOMPARE(OutFiles(), QStringList{});
    QVERIFY(Convert().isEnabled());
  }

  void AnOutputDirectoryThatCannotBeMadeIsReported() {
    Form_->AddFileToList(Fixture("one.srt"));
    // Two levels are missing here, and the form reports the failure instead of making both.
    Child<QLineEdit>(*Form_, "edSaveDir")->setText(Out_->path() + "/missing/deeper");
    Click("btConvert");
    QCOMPARE(Messages_, QStringList{"Failed to create output directory!"});
    // The tick stays and the button works again, so the user can correct the directory and retry
    // without rebuilding the list.
    QVERIFY(Files().IsChecked(0));
    QVERIFY(Convert().isEnabled());
  }

  void TheLogViewShowsWindows1251LogLines() {
    Form_->AddFileToList(Fixture("number_line_1251.srt"));
    Click("btConvert");
    auto* logButton = Child<QAbstractButton>(*Form_, "sbErrorLog");
    QVERIFY(logButton->isEnabled());
    logButton->click();
    const QString shown = Child<QPlainTextEdit>(*Form_, "ErrMemo")->toPlainText();
    // The log line begins with the path of the file, followed by a colon.
    QVERIFY2(shown.contains(Fixture("number_line_1251.srt") + ":"), qPrintable(shown));
    QVERIFY2(shown.contains(QString::fromUtf8("Привет")), qPrintable(shown));
    // The view must show the decoded log exactly, with nothing added or cut.
    QCOMPARE(shown, lanternix::gui::DecodeLogText(Form_->ErrorText()));
  }

  void ListChangesDuringAConversionAreSafe() {
    Form_->AddFileToList(Fixture("one.srt"));
    Form_->AddFileToList(Fixture("two.srt"));
    // Empties the list while the batch still works through its entries, so row numbers kept from
    // before the clearing no longer mean the same entries.
    QTimer::singleShot(0, this, [&] { Click("btClearFiles"); });
    Click("btConvert");
    QCOMPARE(Entries(Files()), QStringList{kEmptyEntry});
    // Row 0 is now the placeholder. Unticking the finished file by its old row number would untick
    // the placeholder instead.
    QVERIFY(Files().IsChecked(0));
    QVERIFY(!QFile::exists(OutFile("two.srt")));
  }

  void ClosingDuringAConversionStopsAfterTheCurrentFile() {
    Form_->AddFileToList(Fixture("one.srt"));
    Form_->AddFileToList(Fixture("two.srt"));
    // Closing hides the form but does not destroy it, since Form_ still owns it. That is why its
    // list can be read afterwards.
    QTimer::singleShot(0, this, [&] { Form_->close(); });
    Click("btConvert");
    QCOMPARE(OutFiles(), QStringList{"one.srt"});
    // The file in progress is finished and unticked; the one not begun keeps its tick.
    QCOMPARE(Ticks(Files()), (QList<bool>{false, true}));
  }

  void DirectoryTreeAndDriveSelectorSetTheOutputDirectory() {
    auto* tree = Child<QTreeView>(*Form_, "lbDir");
    auto* drives = Child<QComboBox>(*Form_, "cbDrive");
    auto* saveTo = Child<QAbstractButton>(*Form_, "sbSaveTo");
    saveTo->click();
    QVERIFY(tree->isVisible() && drives->isVisible() && saveTo->isChecked());
    QVERIFY(drives->findText(QDir::rootPath()) >= 0);

    QDir(Out_->path()).mkdir("sub");
    const QString sub = QDir(Out_->path()).filePath("sub");
    auto* model = qobject_cast<QFileSystemModel*>(tree->model());
    QVERIFY(model != nullptr);
    // Moving the current entry is enough to fill the edit box; no click is needed.
    tree->setCurrentIndex(model->index(sub));
    QCOMPARE(Child<QLineEdit>(*Form_, "edSaveDir")->text(), sub);

    drives->setCurrentIndex(drives->findText(QDir::rootPath()));
    // Setting the index from code does not send activated, which Qt keeps for a choice made by the
    // user, so the test sends it itself.
    emit drives->activated(drives->currentIndex());
    QCOMPARE(Child<QLineEdit>(*Form_, "edSaveDir")->text(), QDir::rootPath());

    saveTo->click();
    QVERIFY(tree->isHidden() && drives->isHidden() && !saveTo->isChecked());
  }

  // The output directory, typed or chosen, is the entry highlighted and in
  // sight when the tree opens, not its parent.
  void TheTreeOpensOnTheOutputDirectory() {
    // Names run from sibling00 to sibling29, padded to two digits. Thirty of them fill the tree,
    // so the directory zz, sorted after them, is out of sight until the tree scrolls.
    for (int n = 0; n < 30; ++n) QDir(Out_->path()).mkdir(QStringLiteral("sibling%1").arg(n, 2, 10, QChar('0')));
    auto* tree = Child<QTreeView>(*Form_, "lbDir");
    auto* model = qobject_cast<QFileSystemModel*>(tree->model());
    Child<QLineEdit>(*Form_, "edSaveDir")->setText(Out_->path());
    Click("sbSaveTo");
    QCOMPARE(model->filePath(tree->currentIndex()), Out_->path());
    tree->expand(tree->currentIndex());
    // The file system model reads directories in the background, so the count is polled until all
    // thirty have arrived.
    QTRY_COMPARE(model->rowCount(tree->currentIndex()), 30);
    Click("sbSaveTo");

    // A directory made after its parent was read, typed into the box.
    const QString chosen = QDir(Out_->path()).filePath("zz");
    QDir().mkdir(chosen);
    Child<QLineEdit>(*Form_, "edSaveDir")->setText(chosen);
    Click("sbSaveTo");
    QCOMPARE(model->filePath(tree->currentIndex()), chosen);
    QVERIFY(tree->selectionModel()->isSelected(tree->currentIndex()));
    // The view may scroll only after the model has caught up with the new directory, so this is
    // polled as well.
    QTRY_VERIFY(tree->viewport()->rect().contains(tree->visualRect(tree->currentIndex())));
    // Asked again after the wait, since entries that arrive late must neither move the highlight
    // nor overwrite the box.
    QCOMPARE(model->filePath(tree->currentIndex()), chosen);
    QCOMPARE(Child<QLineEdit>(*Form_, "edSaveDir")->text(), chosen);
    // The drive box is whole inside the window.
    QVERIFY(Form_->rect().contains(Child<QWidget>(*Form_, "cbDrive")->geometry()));
  }

  // Every option is in sight without scrolling, and every format once the
  // list is scrolled to it (there are more than the box has rows); every
  // control of the settings panel lies whole inside it, clear of the others.
  void EverythingFitsWithoutClipping() {
    auto& options = *Child<TCheckList>(*Form_, "cbSettings");
    // Rows run downwards, so if the last one ends inside the viewport the others do too.
    QVERIFY(options.visualItemRect(options.item(options.count() - 1)).bottom() < options.viewport()->height());
    auto& formats = Formats();
    for (int row = 0; row < formats.count(); ++row) {
      formats.scrollToItem(formats.item(row));
      QVERIFY2(formats.viewport()->rect().contains(formats.visualItemRect(formats.item(row))),
               qPrintable(formats.item(row)->text()));
    }
    Click("btSettings");
    auto* panel = Child<QGroupBox>(*Form_, "gbN1");
    QVERIFY(Form_->rect().contains(panel->geometry()));
    QVERIFY(panel->geometry().bottom() < Child<QWidget>(*Form_, "sbStatus")->y());
    QList<QWidget*> controls;
    // Only direct children are taken, as their geometry is relative to the panel. The inner parts
    // of a list or a box would use other coordinates and overlap their owner.
    for (QWidget* control : panel->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
      if (!control->isHidden()) controls << control;
    // A panel of 200 by 100 pixels leaves 198 by 85.
    const QRect inside = panel->rect().adjusted(1, 14, -1, -1);  // below the title
    for (int i = 0; i < controls.size(); ++i) {
      const QRect place = controls[i]->geometry();
      QVERIFY2(inside.contains(place), qPrintable(controls[i]->objectName()));
      if (auto* label = qobject_cast<QLabel*>(controls[i]))
        QVERIFY2(label->fontMetrics().horizontalAdvance(label->text()) <= place.width(), qPrintable(label->text()));
      // Starts after i, so each pair is compared once and no control with itself: four controls
      // make six pairs.
      for (int j = i + 1; j < controls.size(); ++j)
        QVERIFY2(!place.intersects(controls[j]->geometry()),
                 qPrintable(controls[i]->objectName() + " and " + controls[j]->objectName()));
    }
  }

  // Texts must fit their controls in the font chosen on this machine.
  void TextsFitTheirControls() {
    for (const char* name : {"cbOutFormat", "cbSettings"}) {
      auto& list = *Child<TCheckList>(*Form_, name);
      for (int row = 0; row < list.count(); ++row) {
        const QRect entry = list.visualItemRect(list.item(row));
        // Takes off a square as wide as the row is high for the tick box, and 8 pixels of margin:
        // a viewport 150 wide with rows 16 high leaves 126 for the text.
        const int room = list.viewport()->width() - entry.height() - 8;
        QVERIFY2(list.fontMetrics().horizontalAdvance(list.item(row)->text()) <= room,
                 qPrintable(list.item(row)->text()));
        QCOMPARE(entry.height(), TCheckList::kRowHeight);
      }
    }
    for (QAbstractButton* button : Form_->findChildren<QAbstractButton*>()) {
      // Buttons without text have nothing to measure.
      if (button->text().isEmpty()) continue;
      QVERIFY2(button->fontMetrics().horizontalAdvance(button->text()) <= button->width() - 6,
               qPrintable(button->text()));
    }
    for (QComboBox* box : Form_->findChildren<QComboBox*>()) {
      // The drive box is left out because its entries come from the machine and have no fixed
      // width.
      if (box->objectName() == "cbDrive") continue;
      // The style's scroll bar width serves as an estimate for the arrow at the right, with 12
      // pixels more for frame and margins.
      const int room = box->width() - box->style()->pixelMetric(QStyle::PM_ScrollBarExtent) - 12;
      for (int row = 0; row < box->count(); ++row)
        QVERIFY2(box->fontMetrics().horizontalAdvance(box->itemText(row)) <= room, qPrintable(box->itemText(row)));
    }
    // Each label ends before the box to its right.
    const struct { const char* label; const char* edit; } pairs[] = {
        {"Label2", "edXSize"},         {"Label1", "edYSize"},          {"Label3", "edRTSubHeight"},
        {"Label4", "cbInputEncoding"}, {"Label5", "cbOutputEncoding"}, {"Label6", "edFps"},
        {"Label7", "edShift"},         {"Label8", "edFpsFrom"}};
    // Positions are relative to the parent, so each pair must consist of siblings for this
    // comparison to mean anything.
    for (const auto& pair : pairs)
      QVERIFY2(Child<QLabel>(*Form_, pair.label)->geometry().right() < Child<QWidget>(*Form_, pair.edit)->x(),
               pair.label);
  }
};

// Creates the application object that widgets need before the test object is made. The moc file
// has to be included below because the class with Q_OBJECT is declared in a source file, not in a
// header.
QTEST_MAIN(TMainFormTest)
#include "main_form_test.moc"
