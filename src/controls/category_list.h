// The rows of a categorised list: category headers, each followed by its items while expanded.
// Header row indices are kept in step as rows are inserted and removed.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace kw::controls {

inline constexpr int32_t kResultOk = 0;
inline constexpr int32_t kResultInvalidArg = static_cast<int32_t>(0x80070057);
inline constexpr int32_t kResultPointer = static_cast<int32_t>(0x80004003);

struct CatItem {
  std::string text;
  int32_t check = 2;  // 0 unchecked, 1 checked, other: no check box
  int32_t data = 0;
};

struct CatCategory {
  std::string name;
  bool expanded = false;
  int32_t headerRow = -1;
  std::vector<CatItem> items;
};

class CategoryRows {
 public:
  explicit CategoryRows(bool sorted = false) : sorted_(sorted) {}

  int32_t AddCategory(const char* name);
  // The item's position in its category, -1 without a category name.
  int32_t AddItem(const char* category, const std::string& text);
  int32_t ExpandCategory(const std::string& category, bool expand);
  int32_t GetItemCheck(const std::string& category, int32_t position) const;
  int32_t SetItemCheck(const std::string& category, int32_t position, int32_t state);
  CatCategory* FindCategory(const std::string& name);
  void RemoveAll();

  // The rows as shown: the category of each row and the item position (-1 for a header).
  struct Row {
    CatCategory* category = nullptr;
    int32_t item = -1;
  };
  const std::vector<Row>& Rows() const { return rows_; }
  // A click on a row's box: a header toggles, an item toggles its check (0 and 1 only) when
  // check boxes are shown. A click on a header's text does nothing.
  void ClickBox(int32_t row, bool checkBoxesShown);

 private:
  void InsertRows(size_t at, CatCategory* category, int32_t firstItem, int32_t count);
  void ShiftHeadersAfter(int32_t row, int32_t by, const CatCategory* except);

  bool sorted_;
  std::map<std::string, std::unique_ptr<CatCategory>> categories_;
  std::vector<Row> rows_;
};

}  // namespace kw::controls
