/*
 * Ordered selections are all built by recursion in the constructor, while triples are produced one
 * per call; both keep their items in 1-based arrays. Because generation ends before the
 * constructor returns, Get can reuse work_ as its output buffer.
 */
#include "numerics/permutations.h"

#include <stdexcept>

CPermutations::CPermutations(int n, int k) : n_(n < 0 ? 0 : n), k_(k) {
  work_.resize(static_cast<std::size_t>(n_) + 1);
  for (int i = 0; i <= n_; ++i) work_[static_cast<std::size_t>(i)] = i;
  // k = 0 stores one empty selection; k outside 0..n stores none.
  if (k_ >= 0 && k_ <= n_) Generate(1);
}

void CPermutations::Generate(int p) {
  if (p > k_) {
    selections_.emplace_back(work_.begin(), work_.begin() + k_ + 1);
    return;
  }
  for (int i = p; i <= n_; ++i) {
    const int a = work_[static_cast<std::size_t>(i)];
    // Rotating instead of swapping keeps the remaining items ascending, which gives the
    // lexicographic order; the reverse rotation below restores work_ for the next i.
    for (int q = i; q > p; --q) work_[static_cast<std::size_t>(q)] = work_[static_cast<std::size_t>(q - 1)];
    work_[static_cast<std::size_t>(p)] = a;
    Generate(p + 1);
    for (int q = p; q < i; ++q) work_[static_cast<std::size_t>(q)] = work_[static_cast<std::size_t>(q + 1)];
    work_[static_cast<std::size_t>(i)] = a;
  }
}

const int* CPermutations::Get(int i) {
  if (i < 0 || i >= count()) throw std::out_of_range("CPermutations::Get: index out of range");
  const std::vector<int>& s = selections_[static_cast<std::size_t>(i)];
  for (std::size_t q = 0; q < s.size(); ++q) work_[q] = s[q];
  return work_.data() + 1;
}

CCombination::CCombination(int n) {
  c_[1] = 1;
  c_[2] = 2;
  c_[3] = 3;
  // Sentinels: c_[4] bounds the third item, and c_[5] ends the carry loop in Next.
  c_[4] = n + 1;
  c_[5] = 0;
  // The stepping rule needs more items than the triple holds: n = 3 has only its one triple.
  finished_ = n < t_;
}

bool CCombination::Next(int out[3]) {
  if (finished_) return false;
  auto deliver = [&] {
    out[0] = c_[1];
    out[1] = c_[2];
    out[2] = c_[3];
    return true;
  };
  if (first_) {
    first_ = false;
    if (c_[4] == t_ + 1) finished_ = true;
    return deliver();
  }
  if (j_ > 0) {
    c_[j_] = j_ + 1;
    --j_;
    return deliver();
  }
  if (c_[1] + 1 < c_[2]) {
    ++c_[1];
    return deliver();
  }
  // Carry: for n = 5, after 2 3 4 the lower items return to 1 2 and the third rises to 5,
  // delivering 1 2 5.
  j_ = 2;
  int x;
  for (;;) {
    c_[j_ - 1] = j_ - 1;
    x = c_[j_] + 1;
    if (x != c_[j_ + 1]) break;
    ++j_;
  }
  if (j_ > t_) {
    finished_ = true;
    return false;
  }
  c_[j_] = x;
  --j_;
  return deliver();
}
