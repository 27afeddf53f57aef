#pragma once
// A list shown as a table over a plain vector of text rows. Logic fills the
// rows; a view draws them. Each row may carry its own text colour, and each
// column its alignment.
#include <QAbstractTableModel>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace ovira {

enum class ColumnAlignment { Left, Right, Centre };

struct TextRow {
  std::vector<std::string> cells;
  std::optional<uint32_t> fore_colour;  // a colour number (blue x 65536 + green x 256 + red)
};

class TextRowsModel : public QAbstractTableModel {
 public:
  explicit TextRowsModel(int columns, QObject* parent = nullptr);

  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

  const std::vector<TextRow>& rows() const { return rows_; }
  // The text of a cell, empty outside the rows.
  std::string Cell(int row, int column) const;

  // Replaces every row; views are told once.
  void Set_Rows(std::vector<TextRow> rows);
  void Set_Alignment(int column, ColumnAlignment alignment);
  ColumnAlignment Alignment(int column) const;
  void Set_Header(int column, std::string text);

 private:
  int columns_;
  std::vector<TextRow> rows_;
  std::vector<ColumnAlignment> alignments_;
  std::vector<std::string> headers_;
};

}  // namespace ovira
