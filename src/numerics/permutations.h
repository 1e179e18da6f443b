#pragma once

#include <vector>

// Every ordered selection of k distinct items out of 1..n, generated at once in lexicographic order.
class CPermutations {
 public:
  CPermutations(int n, int k);
  virtual ~CPermutations() = default;

  int count() const { return static_cast<int>(selections_.size()); }
  // Pointer to the k items of selection i, valid until the next call; throws std::out_of_range.
  const int* Get(int i);

 private:
  void Generate(int p);

  std::vector<int> work_;
  int n_;
  int k_;
  std::vector<std::vector<int>> selections_;
};

// Steps through every unordered triple of items 1..n in colexicographic order.
class CCombination {
 public:
  explicit CCombination(int n);
  virtual ~CCombination() = default;

  // Writes the next triple (out[0] < out[1] < out[2]); false once every triple was delivered.
  bool Next(int out[3]);

 private:
  int t_ = 3;
  int c_[9] = {};
  int j_ = 3;
  bool first_ = true;
  bool finished_ = false;
};
