// A list of entries, each with its own tick, that can also be greyed out:
// the file list, the format list and the option list of the window.
#pragma once

#include <QListWidget>

namespace lanternix::gui {

class TCheckList : public QListWidget {
  Q_OBJECT

 public:
  static constexpr int kRowHeight = 13;

  explicit TCheckList(QWidget* parent);

  void AddEntry(const QString& text, bool checked);
  bool IsChecked(int row) const;
  void SetChecked(int row, bool checked);
  // A disabled entry keeps its tick but cannot be changed or selected.
  bool IsEntryEnabled(int row) const;
  void SetEntryEnabled(int row, bool enabled);

 signals:
  // An entry changed: its tick (by the user or the program) or its state.
  void CheckChanged(int row);
  // A double click anywhere in the list, on an entry or not.
  void DoubleClicked();

 protected:
  void mouseDoubleClickEvent(QMouseEvent* event) override;
};

}  // namespace lanternix::gui
