/*
 * Puts UTF-8 texts in one total order: the pairwise test and the sort share a single comparison,
 * so a list sorted here can be checked or merged with the test.
 */
#include "shared/sorted_list.h"

#include <QCollator>
#include <QLocale>
#include <QString>
#include <algorithm>

namespace ovira {

namespace {

const QCollator& Collator() {
  // Built on the first call and reused, so a sort does not set up a collator for each comparison.
  static const QCollator collator = [] {
    QCollator c{QLocale(QLocale::Thai, QLocale::Thailand)};
    c.setCaseSensitivity(Qt::CaseInsensitive);
    c.setNumericMode(false);
    c.setIgnorePunctuation(false);
    return c;
  }();
  return collator;
}

int Compare(std::string_view a, std::string_view b) {
  const int by_collation = Collator().compare(QString::fromUtf8(a.data(), static_cast<qsizetype>(a.size())),
                                              QString::fromUtf8(b.data(), static_cast<qsizetype>(b.size())));
  // "Abc" and "abc" collate as equal; the bytes then decide, and "Abc" comes first because 0x41 is
  // below 0x61.
  if (by_collation != 0) return by_collation;
  // UTF-8 byte order is code-point order.
  return a.compare(b);
}

}  // namespace

bool Sorted_List_Less(std::string_view a, std::string_view b) { return Compare(a, b) < 0; }

void Sort_List(std::vector<std::string>& items) {
  std::stable_sort(items.begin(), items.end(),
                   [](const std::string& a, const std::string& b) { return Compare(a, b) < 0; });
}

}  // namespace ovira
