#pragma once
// What does not fit in a window as a user sees it: the window against a
// 1280 x 800 screen, a label whose text needs more room (width or height)
// than it has, a button whose caption lies outside what shows of the widgets
// around it, and a table column narrower than its title or its longest
// entry, or one with neither that still takes room.
#include <QAbstractButton>
#include <QAbstractItemModel>
#include <QHeaderView>
#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>
#include <QTableView>
#include <QTextDocument>
#include <QWidget>

#include <algorithm>
#include <string>
#include <vector>

namespace ovira::test {

inline constexpr int kScreenWidth = 1280;
inline constexpr int kScreenHeight = 800;
inline constexpr int kTitleBar = 30;  // the window manager's frame above the window

inline std::string Name_Of(const QWidget* w) {
  const std::string name = w->objectName().toStdString();
  return (name.empty() ? std::string(w->metaObject()->className()) : name) + " \"" +
         w->window()->windowTitle().toStdString() + "\"";
}

// Each shown column of each shown table of the window that shows less than
// its title or one of its entries, and each that takes room with neither.
// Each cell is measured as the view draws it, by its own size hint (its
// delegate's, in the cell's own font), against the room the column gives
// its text (a grid line takes one pixel of it); a title by its header
// section's hint.
inline std::vector<std::string> Column_Problems(QWidget* window) {
  std::vector<std::string> out;
  QList<QTableView*> views = window->findChildren<QTableView*>();
  if (auto* self = qobject_cast<QTableView*>(window)) views.prepend(self);
  for (QTableView* view : views) {
    const QAbstractItemModel* model = view->model();
    if ((view != window && !view->isVisibleTo(window)) || !model) continue;
    const QHeaderView* header = view->horizontalHeader();
    for (int c = 0; c < model->columnCount(); ++c) {
      const int width = view->columnWidth(c);
      if (view->isColumnHidden(c) || width <= 0) continue;
      const int room = width - (view->showGrid() ? 1 : 0);
      const QString title = model->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString();
      const std::string column = Name_Of(view) + " column " + std::to_string(c + 1) + " \"" + title.toStdString() + "\"";
      const bool titled = !title.trimmed().isEmpty();
      if (titled && !header->isHidden() && header->sectionSizeHint(c) > width)
        out.push_back(column + " is " + std::to_string(width) + " px, its title needs " +
                      std::to_string(header->sectionSizeHint(c)));
      int widest = 0;
      bool any = false;
      QString longest;
      for (int r = 0; r < model->rowCount(); ++r) {
        const QModelIndex index = model->index(r, c);
        const QString text = model->data(index, Qt::DisplayRole).toString();
        if (text.trimmed().isEmpty()) continue;
        any = true;
        const int needed = view->sizeHintForIndex(index).width();
        if (needed > widest) {
          widest = needed;
          longest = text;
        }
      }
      if (widest > room)
        out.push_back(column + " is " + std::to_string(width) + " px, its entry \"" + longest.toStdString() +
                      "\" needs " + std::to_string(widest));
      if (!titled && !any)
        out.push_back(column + " has neither a title nor an entry and takes " + std::to_string(width) + " px");
    }
  }
  return out;
}

// The part of `w` that shows, in its window's coordinates: its rectangle
// clipped by every widget it lies in. The scroll areas it lies in are first
// scrolled to it, in the directions they offer a scroll bar in.
inline QRect Shown_Part(QWidget* w) {
  QWidget* window = w->window();
  for (QWidget* p = w->parentWidget(); p && p != window; p = p->parentWidget()) {
    auto* area = qobject_cast<QScrollArea*>(p);
    if (!area || !area->widget() || !area->widget()->isAncestorOf(w)) continue;
    area->ensureWidgetVisible(w, 0, 0);
    if (area->horizontalScrollBarPolicy() == Qt::ScrollBarAlwaysOff) area->horizontalScrollBar()->setValue(0);
    if (area->verticalScrollBarPolicy() == Qt::ScrollBarAlwaysOff) area->verticalScrollBar()->setValue(0);
  }
  QRect shown(w->mapTo(window, QPoint(0, 0)), w->size());
  for (QWidget* p = w->parentWidget(); p; p = p->parentWidget()) {
    shown &= QRect(p == window ? QPoint(0, 0) : p->mapTo(window, QPoint(0, 0)), p->size());
    if (p == window) break;
  }
  return shown;
}

// What does not fit in one window: the window against the screen, each
// shown label whose text needs more room than the label has, and each shown
// button whose caption lies partly outside what shows of the widgets around
// it.
inline std::vector<std::string> Fit_Problems(QWidget* window) {
  std::vector<std::string> out;
  // A maximised window takes the screen it is on, whatever its size.
  const QSize size = window->frameGeometry().size();
  const bool maximised = window->windowState() & Qt::WindowMaximized;
  if (!maximised && (size.width() > kScreenWidth || size.height() + kTitleBar > kScreenHeight))
    out.push_back(Name_Of(window) + " is " + std::to_string(size.width()) + " x " + std::to_string(size.height()));
  for (QLabel* label : window->findChildren<QLabel*>()) {
    if (!label->isVisibleTo(window) || label->text().isEmpty()) continue;
    if (label->textFormat() == Qt::RichText || Qt::mightBeRichText(label->text())) continue;
    const QRect room = label->contentsRect();
    const int indent = std::max(0, label->indent()) + 2 * label->margin();
    if (label->wordWrap()) {
      const int needed = label->heightForWidth(label->width());
      if (needed > label->height() + 1)
        out.push_back(Name_Of(label) + " \"" + label->text().toStdString() + "\" needs " + std::to_string(needed) +
                      " px of height, has " + std::to_string(label->height()));
      continue;
    }
    int needed = 0;
    for (const QString& line : label->text().split(QLatin1Char('\n')))
      needed = std::max(needed, label->fontMetrics().horizontalAdvance(line));
    needed += indent;
    if (needed > room.width() + 1)
      out.push_back(Name_Of(label) + " \"" + label->text().toStdString() + "\" needs " + std::to_string(needed) +
                    " px, has " + std::to_string(room.width()));
    // A line lower than the font loses the letters' tails ("g" reads "c").
    const int lines = static_cast<int>(label->text().count(QLatin1Char('\n'))) + 1;
    const int high = lines * label->fontMetrics().height();
    if (high > room.height() + 1)
      out.push_back(Name_Of(label) + " \"" + label->text().toStdString() + "\" needs " + std::to_string(high) +
                    " px of height, has " + std::to_string(room.height()));
  }
  for (QAbstractButton* button : window->findChildren<QAbstractButton*>()) {
    if (!button->isVisibleTo(window) || button->size().isEmpty()) continue;
    // What must show: the button from its top left corner, as far as it
    // needs for its caption and mark (a box wider than that may lose the
    // empty rest).
    const QRect shown = Shown_Part(button);  // scrolled to it first
    const QSize hint = button->sizeHint();
    const QRect needed(button->mapTo(window, QPoint(0, 0)),
                       QSize(std::min(button->width(), hint.width()), std::min(button->height(), hint.height())));
    if (!shown.adjusted(-1, -1, 1, 1).contains(needed))
      out.push_back(Name_Of(button) + " \"" + button->text().toStdString() + "\" shows " +
                    std::to_string(std::max(0, shown.width())) + " x " + std::to_string(std::max(0, shown.height())) +
                    " px of " + std::to_string(button->width()) + " x " + std::to_string(button->height()));
  }
  for (std::string& p : Column_Problems(window)) out.push_back(std::move(p));
  return out;
}


}  // namespace ovira::test
