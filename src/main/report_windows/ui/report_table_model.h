#pragma once
// A report table as a list view's model: the shown columns in their order,
// each row's cells with their colours and the column's alignment, and the
// column widths in twips. The model reads the table in place (it keeps no
// copy of the rows), so a table of hundreds of thousands of rows costs the
// view only the rows it paints. Set the table again after every build.
#include <QAbstractTableModel>

#include <functional>
#include <vector>

#include "main/reports/engine/report_table.h"

namespace ovira {

class ReportTableModel final : public QAbstractTableModel {
 public:
  explicit ReportTableModel(QObject* parent = nullptr) : QAbstractTableModel(parent) {}

  // The table shown from now on (none: an empty list); it must outlive its
  // use here or be replaced first.
  void Set_Table(const ReportTable* table);
  // Forgets the rows (the list is emptied before a rebuild).
  void Clear() { Set_Table(nullptr); }
  const ReportTable* table() const { return table_; }

  // The table's column index of a shown column.
  std::size_t Table_Column(int shown_column) const { return shown_[static_cast<std::size_t>(shown_column)]; }
  // Width in twips of a shown column.
  int Column_Twips(int shown_column) const;

  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

  // Whether a column's title fits the column as it is shown now; a title
  // that does not is left out of the header (its tip still holds it). None:
  // every title shows.
  std::function<bool(int shown_column, const QString& title)> title_fits;

 private:
  const ReportTable* table_ = nullptr;
  std::vector<std::size_t> shown_;
};

// A stored colour number (red in the low byte) as a screen colour.
QColor Report_Colour(ColourNumber colour);

}  // namespace ovira
