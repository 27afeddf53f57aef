/*
 * Presents a vector of text rows to Qt views as a flat table whose column count is fixed at
 * construction. Views pull text, alignment and colour through data and headerData, while the
 * program pushes content in through the setters, which signal the change to the views. Column
 * numbers outside the table are ignored by the setters and read as defaults by the getters.
 */
#include "shared/text_rows_model.h"

#include <QColor>

namespace ovira {

namespace {

Qt::Alignment Qt_Alignment(ColumnAlignment a) {
  switch (a) {
    case ColumnAlignment::Right:
      return Qt::AlignRight | Qt::AlignVCenter;
    case ColumnAlignment::Centre:
      return Qt::AlignHCenter | Qt::AlignVCenter;
    case ColumnAlignment::Left:
      break;
  }
  return Qt::AlignLeft | Qt::AlignVCenter;
}

}  // namespace

// Both per-column vectors get one element per column here, so a check against columns_ is enough
// before indexing them.
TextRowsModel::TextRowsModel(int columns, QObject* parent)
    : QAbstractTableModel(parent),
      columns_(columns),
      alignments_(static_cast<size_t>(columns), ColumnAlignment::Left),
      headers_(static_cast<size_t>(columns)) {}

int TextRowsModel::rowCount(const QModelIndex& parent) const {
  // A valid parent is a cell, and the cells of a flat table have no children, so Qt must get 0 for
  // it.
  return parent.isValid() ? 0 : static_cast<int>(rows_.size());
}

int TextRowsModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : columns_; }

std::string TextRowsModel::Cell(int row, int column) const {
  if (row < 0 || column < 0 || static_cast<size_t>(row) >= rows_.size()) return {};
  const auto& cells = rows_[static_cast<size_t>(row)].cells;
  // A row may hold fewer cells than the table has columns; the rest read as empty text.
  return static_cast<size_t>(column) < cells.size() ? cells[static_cast<size_t>(column)] : std::string();
}

QVariant TextRowsModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || static_cast<size_t>(index.row()) >= rows_.size()) return {};
  const TextRow& row = rows_[static_cast<size_t>(index.row())];
  switch (role) {
    case Qt::DisplayRole:
      return QString::fromStdString(Cell(index.row(), index.column()));
    case Qt::TextAlignmentRole:
      return QVariant::fromValue(Qt_Alignment(Alignment(index.column())));
    case Qt::ForegroundRole:
      if (!row.fore_colour) return {};
      // The lowest byte is red: 255 gives QColor(255, 0, 0) and 65280 gives pure green.
      return QColor(static_cast<int>(*row.fore_colour & 0xFF), static_cast<int>((*row.fore_colour >> 8) & 0xFF),
                    static_cast<int>((*row.fore_colour >> 16) & 0xFF));
    default:
      return {};
  }
}

QVariant TextRowsModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation != Qt::Horizontal || section < 0 || section >= columns_) return {};
  if (role == Qt::DisplayRole) return QString::fromStdString(headers_[static_cast<size_t>(section)]);
  if (role == Qt::TextAlignmentRole) return QVariant::fromValue(Qt_Alignment(Alignment(section)));
  return {};
}

void TextRowsModel::Set_Rows(std::vector<TextRow> rows) {
  // The reset pair has to enclose the change of rows: the row count may differ, and indexes that
  // views took from the old rows stop being valid.
  beginResetModel();
  rows_ = std::move(rows);
  endResetModel();
}

void TextRowsModel::Set_Alignment(int column, ColumnAlignment alignment) {
  if (column < 0 || column >= columns_) return;
  alignments_[static_cast<size_t>(column)] = alignment;
  emit headerDataChanged(Qt::Horizontal, column, column);
}

ColumnAlignment TextRowsModel::Alignment(int column) const {
  if (column < 0 || column >= columns_) return ColumnAlignment::Left;
  return alignments_[static_cast<size_t>(column)];
}

void TextRowsModel::Set_Header(int column, std::string text) {
  if (column < 0 || column >= columns_) return;
  headers_[static_cast<size_t>(column)] = std::move(text);
  emit headerDataChanged(Qt::Horizontal, column, column);
}

}  // namespace ovira
