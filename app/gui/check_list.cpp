/*
 * Keeps each entry's tick and enabled state in its QListWidgetItem alone, as check state and
 * flags. A change to an item raises itemChanged, which the constructor passes on as CheckChanged
 * with the row. SetChecked and SetEntryEnabled go the same way as a click, so a slot that changes
 * entries can be called again from within itself. A row that does not exist reads as unticked and
 * disabled, and setting it does nothing.
 */
#include "check_list.h"

#include <QStyledItemDelegate>

namespace lanternix::gui {

namespace {

// Every row is the same small height, whatever the font asks for.
class TFixedRowDelegate : public QStyledItemDelegate {
 public:
  using QStyledItemDelegate::QStyledItemDelegate;
  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    QSize size = QStyledItemDelegate::sizeHint(option, index);
    size.setHeight(TCheckList::kRowHeight);
    return size;
  }
};

}  // namespace

TCheckList::TCheckList(QWidget* parent) : QListWidget(parent) {
  setItemDelegate(new TFixedRowDelegate(this));
  setSelectionMode(QAbstractItemView::SingleSelection);
  setUniformItemSizes(true);
  connect(this, &QListWidget::itemChanged, this, [this](QListWidgetItem* item) {
    emit CheckChanged(row(item));
  });
}

void TCheckList::AddEntry(const QString& text, bool checked) {
  auto* entry = new QListWidgetItem(text, this);  // owned by the list
  // The entry is in the list from its construction on, so setting its flags and tick already emits
  // CheckChanged for the new row, before AddEntry returns.
  entry->setFlags(Qt::ItemIsUserCheckable | Qt::ItemIsEnabled | Qt::ItemIsSelectable);
  entry->setCheckState(checked ? Qt::Checked : Qt::Unchecked);
}

bool TCheckList::IsChecked(int row) const {
  const QListWidgetItem* entry = item(row);
  return entry != nullptr && entry->checkState() == Qt::Checked;
}

void TCheckList::SetChecked(int row, bool checked) {
  if (QListWidgetItem* entry = item(row)) entry->setCheckState(checked ? Qt::Checked : Qt::Unchecked);
}

bool TCheckList::IsEntryEnabled(int row) const {
  const QListWidgetItem* entry = item(row);
  return entry != nullptr && (entry->flags() & Qt::ItemIsEnabled);
}

void TCheckList::SetEntryEnabled(int row, bool enabled) {
  QListWidgetItem* entry = item(row);
  if (entry == nullptr) return;
  entry->setFlags(enabled ? entry->flags() | Qt::ItemIsEnabled | Qt::ItemIsSelectable
                          : entry->flags() & ~(Qt::ItemIsEnabled | Qt::ItemIsSelectable));
}

void TCheckList::mouseDoubleClickEvent(QMouseEvent* event) {
  QListWidget::mouseDoubleClickEvent(event);
  emit DoubleClicked();
}

}  // namespace lanternix::gui
