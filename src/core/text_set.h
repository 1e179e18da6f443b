// A set of texts for many short-lived lookups: the texts sit in one vector (short ones in place,
// without an allocation each) and an open-addressing table of their positions finds them.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace kw::core {

class TextSet {
 public:
  bool Contains(std::string_view text) const;
  // False when the set holds the text already.
  bool Insert(std::string text);
  void Clear();
  void Reserve(std::size_t count);
  std::size_t Size() const { return texts_.size(); }

 private:
  std::size_t SlotOf(std::string_view text, uint64_t hash) const;
  void Rehash(std::size_t slots);

  std::vector<std::string> texts_;
  std::vector<uint64_t> hashes_;
  std::vector<uint32_t> slots_;  // position + 1 in texts_, 0 for an empty slot; a power of two long
};

}  // namespace kw::core
