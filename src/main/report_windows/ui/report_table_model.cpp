/*
 * Serves a report table to a Qt view by answering its questions about counts, cells and headers
 * straight from the table's rows. Set_Table stores the table's address and a list that maps each
 * shown column to its place in the table, and every later answer goes through that map. Since the
 * map is taken once, a change to the table's rows or visible columns needs another Set_Table
 * before the view asks again.
 */
#include "main/report_windows/ui/report_table_model.h"

#include <QBrush>
#include <QColor>

namespace ovira {

// Each channel is one byte, taken from the low end up: 0xFF8040 gives red 0x40, green 0x80 and
// blue 0xFF. Bits above the third byte are ignored.
QColor Report_Colour(ColourNumber colour) {
  return QColor(static_cast<int>(colour & 0xFF), static_cast<int>((colour >> 8) & 0xFF),
                static_cast<int>((colour >> 16) & 0xFF));
}

void ReportTableModel::Set_Table(const ReportTable* table) {
  // The pointer and the column map change together between the two reset calls, so the view drops
  // its old indexes and never pairs one table with the other's columns.
  beginResetModel();
  table_ = table;
  shown_ = table ? table->Visible_Columns() : std::vector<std::size_t>{};
  endResetModel();
}

int ReportTableModel::Column_Twips(int shown_column) const {
  if (!table_ || shown_column < 0 || static_cast<std::size_t>(shown_column) >= shown_.size()) return 0;
  return table_->columns[Table_Column(shown_column)].width_twips;
}

int ReportTableModel::rowCount(const QModelIndex& parent) const {
  // A valid parent asks for the children of a cell; a flat list has none.
  if (parent.isValid() || !table_) return 0;
  return static_cast<int>(table_->rows.size());
}

int ReportTableModel::columnCount(const QModelIndex& parent) const {
  if (parent.isValid()) return 0;
  return static_cast<int>(shown_.size());
}

QVariant ReportTableModel::data(const QModelIndex& index, int role) const {
  // A valid index has no negative row or column, so only the upper ends need checking before the
  // rows and the column map are read.
  if (!table_ || !index.isValid() || index.row() >= rowCount() || index.column() >= columnCount()) return {};
  const ReportRow& row = table_->rows[static_cast<std::size_t>(index.row())];
  const std::size_t column = Table_Column(index.column());
  switch (role) {
    case Qt::DisplayRole: {
      const std::string& cell = row.Cell(column);
      return QString::fromUtf8(cell.data(), static_cast<qsizetype>(cell.size()));
    }
    case Qt::ForegroundRole:
      return QBrush(Report_Colour(row.Cell_Fore(column)));
    case Qt::BackgroundRole:
      // White is answered with an empty value, which leaves the cell's background to the view
      // itself.
      return row.back == kColourWhite ? QVariant() : QVariant(QBrush(Report_Colour(row.back)));
    case Qt::TextAlignmentRole: {
      const CellAlign a = table_->columns[column].align;
      const Qt::Alignment h = a == CellAlign::Right ? Qt::AlignRight : a == CellAlign::Center ? Qt::AlignHCenter
                                                                                             : Qt::AlignLeft;
      return QVariant::fromValue(h | Qt::AlignVCenter);
    }
    default:
      return {};
  }
}

QVariant ReportTableModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation != Qt::Horizontal || !table_ || section < 0 || section >= columnCount()) return {};
  const ReportColumn& c = table_->columns[Table_Column(section)];
  // The tip is answered before title_fits is asked, so it holds the full title even when the
  // header is blank.
  if (role == Qt::ToolTipRole) return QString::fromStdString(c.title);
  if (role == Qt::DisplayRole) {
    const QString title = QString::fromStdString(c.title);
    // title_fits receives the shown column number, not the table's own; when no function is set,
    // the title passes unchanged.
    return title_fits && !title_fits(section, title) ? QString() : title;
  }
  if (role == Qt::TextAlignmentRole)
    return QVariant::fromValue((c.align == CellAlign::Right    ? Qt::AlignRight
                                : c.align == CellAlign::Center ? Qt::AlignHCenter
                                                               : Qt::AlignLeft) |
                               Qt::AlignVCenter);
  return {};
}

}  // namespace ovira
