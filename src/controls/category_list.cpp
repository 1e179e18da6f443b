/*
 * Keeps a categorised list as a flat row vector beside a map that owns the categories. Rows point
 * into the map's records, whose addresses stay fixed because each is held by a unique_ptr.
 * Whatever inserts or removes rows must also shift the header rows below, since expanding,
 * collapsing and adding items find their place through headerRow. Items of a collapsed category
 * exist only in its record.
 */
#include "controls/category_list.h"

#include <algorithm>

#include "core/strings.h"

namespace kw::controls {

// Takes a negative shift too, as collapsing needs. The excepted category keeps its header row,
// which its caller has set or will set.
void CategoryRows::ShiftHeadersAfter(int32_t row, int32_t by, const CatCategory* except) {
  for (auto& [name, category] : categories_)
    if (category.get() != except && category->headerRow > row) category->headerRow += by;
}

void CategoryRows::InsertRows(size_t at, CatCategory* category, int32_t firstItem, int32_t count) {
  std::vector<Row> added;
  for (int32_t i = 0; i < count; ++i) added.push_back(Row{category, firstItem + i});
  rows_.insert(rows_.begin() + static_cast<long>(at), added.begin(), added.end());
}

int32_t CategoryRows::AddCategory(const char* name) {
  if (!name) return kResultPointer;
  if (!*name || categories_.count(name)) return kResultInvalidArg;
  auto record = std::make_unique<CatCategory>();
  record->name = name;
  CatCategory* category = record.get();
  categories_.emplace(name, std::move(record));
  int32_t header = static_cast<int32_t>(rows_.size());
  // The new header goes before the nearest header with a greater name. With A at row 0, its two
  // items shown and C at row 3, B takes row 3 and C moves to 4. If no name is greater, the header
  // goes to the end.
  if (sorted_) {
    uint32_t smallest = UINT32_MAX;
    for (auto& [other, c] : categories_) {
      if (c.get() == category || CompareNoCase(other, name) <= 0) continue;
      smallest = std::min(smallest, static_cast<uint32_t>(c->headerRow));
    }
    if (smallest != UINT32_MAX) header = static_cast<int32_t>(smallest);
    ShiftHeadersAfter(header - 1, 1, category);
  }
  rows_.insert(rows_.begin() + header, Row{category, -1});
  category->headerRow = header;
  return kResultOk;
}

int32_t CategoryRows::AddItem(const char* categoryName, const std::string& text) {
  if (!categoryName) return -1;
  CatCategory* category = FindCategory(categoryName);
  if (!category) {
    if (AddCategory(categoryName) != kResultOk) return -1;
    category = FindCategory(categoryName);
  }
  size_t position = category->items.size();
  // Inserts before the first greater text, so an item equal but for case lands after those already
  // there.
  if (sorted_)
    for (size_t i = 0; i < category->items.size(); ++i)
      if (CompareNoCase(category->items[i].text, text) > 0) {
        position = i;
        break;
      }
  category->items.insert(category->items.begin() + static_cast<long>(position), CatItem{text});
  if (category->expanded) {
    // Rows after the new one keep their item but move down one position.
    const int32_t row = category->headerRow + static_cast<int32_t>(position) + 1;
    // The renumbering must come before the insertion, or the new row would be counted up as well.
    for (Row& r : rows_)
      if (r.category == category && r.item >= static_cast<int32_t>(position)) ++r.item;
    InsertRows(static_cast<size_t>(row), category, static_cast<int32_t>(position), 1);
    ShiftHeadersAfter(category->headerRow, 1, category);
  }
  return static_cast<int32_t>(position);
}

int32_t CategoryRows::ExpandCategory(const std::string& name, bool expand) {
  CatCategory* category = FindCategory(name);
  if (!category) return kResultInvalidArg;
  if (category->expanded == expand) return kResultOk;
  const int32_t count = static_cast<int32_t>(category->items.size());
  if (expand) {
    InsertRows(static_cast<size_t>(category->headerRow + 1), category, 0, count);
    ShiftHeadersAfter(category->headerRow, count, category);
  } else {
    // The next header belongs to another category and so ends the scan. The rows removed equal the
    // item count because AddItem adds a row for each item while expanded.
    auto first = rows_.begin() + category->headerRow + 1;
    auto last = first;
    while (last != rows_.end() && last->category == category) ++last;
    rows_.erase(first, last);
    ShiftHeadersAfter(category->headerRow, -count, category);
  }
  category->expanded = expand;
  return kResultOk;
}

// An unknown category gives -1 and a bad position kResultInvalidArg; both are negative, apart from
// the check states 0, 1 and 2.
int32_t CategoryRows::GetItemCheck(const std::string& name, int32_t position) const {
  auto it = categories_.find(name);
  if (it == categories_.end()) return -1;
  if (position < 0 || position >= static_cast<int32_t>(it->second->items.size())) return kResultInvalidArg;
  return it->second->items[static_cast<size_t>(position)].check;
}

int32_t CategoryRows::SetItemCheck(const std::string& name, int32_t position, int32_t state) {
  CatCategory* category = FindCategory(name);
  if (!category || position < 0 || position >= static_cast<int32_t>(category->items.size()))
    return kResultInvalidArg;
  category->items[static_cast<size_t>(position)].check = state;
  return kResultOk;
}

CatCategory* CategoryRows::FindCategory(const std::string& name) {
  auto it = categories_.find(name);
  return it == categories_.end() ? nullptr : it->second.get();
}

void CategoryRows::RemoveAll() {
  // Both go together, because rows hold plain pointers to the categories. Pointers obtained from
  // FindCategory are invalid afterwards.
  rows_.clear();
  categories_.clear();
}

void CategoryRows::ClickBox(int32_t row, bool checkBoxesShown) {
  if (row < 0 || row >= static_cast<int32_t>(rows_.size())) return;
  // A copy, since ExpandCategory inserts or erases rows and would invalidate a reference.
  Row r = rows_[static_cast<size_t>(row)];
  if (r.item < 0) {
    ExpandCategory(r.category->name, !r.category->expanded);
  } else if (checkBoxesShown) {
    int32_t& check = r.category->items[static_cast<size_t>(r.item)].check;
    if (check == 0 || check == 1) check = 1 - check;
  }
}

}  // namespace kw::controls
