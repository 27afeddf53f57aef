#pragma once
// Table columns that show their texts whole: a column is never left
// narrower than its title or its longest entry, whatever width the settings
// give it, and a column that has neither a title nor any text takes no room.
class QTableView;

namespace ovira {

// The least width in pixels that shows the column's title and each of its
// texts (display role, every row) whole in this view's font; 0 for a column
// whose title and texts are all blank.
int Column_Needed_Px(const QTableView& view, int column);

// Widens each shown column to what it needs; a shown column that needs
// nothing is hidden. Columns hidden before stay hidden.
void Fit_Columns(QTableView& view);

}  // namespace ovira
