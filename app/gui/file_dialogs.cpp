/*
 * Runs Qt's file dialogs and converts between their strings and the driver's bytes. Both dialogs
 * get their filters through NameFilters, which takes pipe-separated text: OpenFilter builds it
 * from the format registry, while a save request brings its own. File names to save cross over by
 * QFile's decodeName and encodeName, so they follow the file system's encoding.
 */
#include "file_dialogs.h"

#include <QFile>
#include <QFileDialog>

namespace lanternix::gui {

namespace {

// "All Script Files", one entry per readable format, "All Files", in the
// pipe-separated form the save dialog's filter also takes.
std::string OpenFilter() {
  std::string all, each;
  for (const TFormat& format : Formats()) {
    if (format.ReadExtensions.empty()) continue;
    std::string patterns;
    for (const char* extension : format.ReadExtensions) patterns += std::string("*.") + extension + ";";
    // Drops the last semicolon: the extensions ssa and ass give "*.ssa;*.ass".
    patterns.pop_back();
    all += patterns + ";";
    each += std::string(format.DialogName) + " (*." + format.ReadExtensions.front() + ")|" + patterns + "|";
  }
  // Relies on at least one format with read extensions, since pop_back on an empty string is
  // undefined.
  all.pop_back();
  return "All Script Files|" + all + "|" + each + "All Files (*.*)|*.*";
}

QString FromBytes(const std::string& bytes) { return QFile::decodeName(QByteArray::fromStdString(bytes)); }

}  // namespace

QStringList NameFilters(const QString& pipeFilter) {
  const QStringList parts = pipeFilter.split(QLatin1Char('|'));
  QStringList filters;
  // Takes names and patterns in pairs, and a last name without patterns is left out: "A|*.a|B"
  // gives only "A (*.a)".
  for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
    const QStringList patterns = parts[i + 1].split(QLatin1Char(';'), Qt::SkipEmptyParts);
    // Qt reads the patterns from the last parentheses of an entry.
    filters << parts[i] + " (" + patterns.join(QLatin1Char(' ')) + ")";
  }
  return filters;
}

QStringList AskOpenFileNames(QWidget* parent) {
  QFileDialog dialog(parent);
  dialog.setFileMode(QFileDialog::ExistingFiles);
  dialog.setAcceptMode(QFileDialog::AcceptOpen);
  dialog.setOption(QFileDialog::HideNameFilterDetails);
  dialog.setNameFilters(NameFilters(QString::fromStdString(OpenFilter())));
  if (dialog.exec() != QDialog::Accepted) return {};
  return dialog.selectedFiles();
}

std::optional<std::string> AskSaveFileName(QWidget* parent, const TSaveDialogRequest& request) {
  QFileDialog dialog(parent);
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  dialog.setFileMode(QFileDialog::AnyFile);
  dialog.setOption(QFileDialog::HideNameFilterDetails);
  QString suffix = FromBytes(request.DefaultExt);
  if (suffix.startsWith(QLatin1Char('.'))) suffix.remove(0, 1);
  dialog.setDefaultSuffix(suffix);
  dialog.setDirectory(FromBytes(request.InitialDir));
  dialog.setNameFilters(NameFilters(FromBytes(request.Filter)));
  // Comes after setDirectory, so that a bare file name is taken within that directory.
  dialog.selectFile(FromBytes(request.FileName));
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
  return QFile::encodeName(dialog.selectedFiles().first()).toStdString();
}

}  // namespace lanternix::gui
