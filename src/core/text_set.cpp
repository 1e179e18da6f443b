/*
 * Stores texts in insertion order and finds them through a table of slots probed linearly from the
 * hash. Insert keeps at least half of the slots empty, and the search relies on that to end.
 */
#include "core/text_set.h"

#include "core/untraced.h"

namespace kw::core {
namespace {

KW_UNTRACED uint64_t HashOf(std::string_view text) {
  uint64_t hash = 14695981039346656037ull;
  for (const char c : text) {
    hash ^= static_cast<unsigned char>(c);
    hash *= 1099511628211ull;
  }
  return hash;
}

}  // namespace

// The slot holding the text, or the empty slot where it would go.
std::size_t TextSet::SlotOf(std::string_view text, uint64_t hash) const {
  const std::size_t mask = slots_.size() - 1;
  for (std::size_t slot = static_cast<std::size_t>(hash) & mask;; slot = (slot + 1) & mask) {
    const uint32_t entry = slots_[slot];
    if (entry == 0) return slot;
    if (hashes_[entry - 1] == hash && texts_[entry - 1] == text) return slot;
  }
}

bool TextSet::Contains(std::string_view text) const {
  return !slots_.empty() && slots_[SlotOf(text, HashOf(text))] != 0;
}

bool TextSet::Insert(std::string text) {
  // Growth comes before the search because a rehash moves slots. With 16 slots, the ninth text (18
  // > 16) doubles the table.
  if ((texts_.size() + 1) * 2 > slots_.size()) Rehash(slots_.empty() ? 16 : slots_.size() * 2);
  const uint64_t hash = HashOf(text);
  const std::size_t slot = SlotOf(text, hash);
  if (slots_[slot] != 0) return false;
  texts_.push_back(std::move(text));
  hashes_.push_back(hash);
  slots_[slot] = static_cast<uint32_t>(texts_.size());
  return true;
}

void TextSet::Clear() {
  texts_.clear();
  hashes_.clear();
  slots_.clear();
}

void TextSet::Reserve(std::size_t count) {
  texts_.reserve(count);
  hashes_.reserve(count);
  std::size_t slots = 16;
  while (slots < count * 2) slots *= 2;
  if (slots > slots_.size()) Rehash(slots);
}

void TextSet::Rehash(std::size_t slots) {
  slots_.assign(slots, 0);
  const std::size_t mask = slots - 1;
  for (std::size_t i = 0; i < texts_.size(); ++i) {
    // The stored hashes suffice here: the texts are already distinct, so the first empty slot is
    // taken without comparing.
    std::size_t slot = static_cast<std::size_t>(hashes_[i]) & mask;
    while (slots_[slot] != 0) slot = (slot + 1) & mask;
    slots_[slot] = static_cast<uint32_t>(i + 1);
  }
}

}  // namespace kw::core
