#include "shared/ui/column_fit.h"

#include <QAbstractItemModel>
#include <QFontMetrics>
#include <QHash>
#include <QHeaderView>
#include <QStyle>
#include <QTableView>
#include <algorithm>

namespace ovira {

namespace {

// The room a cell's frame and text margins take beside its text, on both
// sides together, as the item delegate draws it; one more pixel each side
// keeps rounding from cutting the last letter.
int Cell_Margins(const QTableView& view) {
  return 2 * (view.style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, &view) + 1) + 2 +
         (view.showGrid() ? 1 : 0);
}

}  // namespace

int Column_Needed_Px(const QTableView& view, int column) {
  const QAbstractItemModel* model = view.model();
  if (!model) return 0;
  int needed = 0;
  const QString title = model->headerData(column, Qt::Horizontal, Qt::DisplayRole).toString();
  if (!title.trimmed().isEmpty()) {
    const QHeaderView* header = view.horizontalHeader();
    needed = header->isHidden() ? 0 : header->sectionSizeHint(column);
  }
  const QFontMetrics metrics(view.font());
  // Reports repeat their texts (dates, names, destinations): each text is
  // measured once.
  QHash<QString, bool> seen;
  int widest = 0;
  for (int row = 0; row < model->rowCount(); ++row) {
    const QString text = model->data(model->index(row, column), Qt::DisplayRole).toString();
    if (text.trimmed().isEmpty() || seen.contains(text)) continue;
    seen.insert(text, true);
    widest = std::max(widest, metrics.horizontalAdvance(text));
  }
  if (widest > 0) needed = std::max(needed, widest + Cell_Margins(view));
  return needed;
}

void Fit_Columns(QTableView& view) {
  if (!view.model()) return;
  for (int c = 0; c < view.model()->columnCount(); ++c) {
    if (view.isColumnHidden(c) || view.columnWidth(c) <= 0) continue;
    const int needed = Column_Needed_Px(view, c);
    if (needed == 0)
      view.setColumnHidden(c, true);
    else if (view.columnWidth(c) < needed)
      view.setColumnWidth(c, needed);
  }
}

}  // namespace ovira
