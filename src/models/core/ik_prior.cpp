// The Bayesian inverse-kinematics prior file: its text read whole into the matrices of each percent
// of a range, and mapped onto an IK link's parameters and marker coordinates.
#include <cmath>
#include <string_view>

#include "core/blank_words.h"
#include "core/number_text.h"
#include "core/strings.h"
#include "data/motionfile/motion_file.h"
#include "models/core/inverse_kinematics.h"
#include "models/core/link_model_base.h"
#include "models/core/name_compare.h"

namespace kw::models {

namespace {

// One block for each percent from 0 to 100, both ends included, so the result of BayesianPercent
// is directly a block's index.
constexpr int32_t kPriorBlocks = 101;

// A forward cursor over blank-separated words. It keeps a reference to the text and hands out
// views into it, so the string must outlive both the reader and its words. A word that fails to
// parse is already consumed, so callers give up at the first failure.
class PriorTokens {
 public:
  explicit PriorTokens(const std::string& text) : text_(text) {}
  bool Next(std::string_view& token) {
    while (at_ < text_.size() && IsBlank(text_[at_])) ++at_;
    if (at_ >= text_.size()) return false;
    const size_t start = at_;
    while (at_ < text_.size() && !IsBlank(text_[at_])) ++at_;
    // The view is cut from a view. Calling substr on the string itself would make a temporary
    // copy, and the token would dangle.
    token = std::string_view(text_).substr(start, at_ - start);
    return true;
  }
  bool Skip(int count) {
    std::string_view token;
    for (int i = 0; i < count; ++i)
      if (!Next(token)) return false;
    return true;
  }
  bool Integer(int64_t& value) {
    std::string_view token;
    return Next(token) && ParseInteger(token, value);
  }
  // A number read as single precision, as the file's numbers are: the whole token, by the number rule.
  bool Number(double& value) {
    std::string_view token;
    double parsed = 0.0;
    if (!Next(token) ||
        kw::core::ReadNumberIn(std::string(token), kw::core::NumberPrecision::kSingle, parsed) !=
            kw::core::NumberReading::kFits)
      return false;
    // Rounding through float keeps single precision in the double: 0.1 becomes about 0.100000001.
    value = static_cast<float>(parsed);
    return true;
  }
  // A whole number, the whole token read by the number rule ("1e1" is 10; "10abc", "1.5" are none).
  static bool ParseInteger(std::string_view token, int64_t& value) {
    return kw::core::ReadWholeNumber(std::string(token), value);
  }

 private:
  // The set is fixed, so the split into words does not depend on the locale as std::isspace does.
  static bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; }
  const std::string& text_;
  size_t at_ = 0;
};

// It returns false so that a caller can set its reason and fail in one statement.
bool Refuse(std::string& refusal, const std::string& reason) {
  refusal = reason;
  return false;
}

// Entries are stored row by row, (i, j) at i * size + j. ParseBayesianPrior checks the size
// against the text's length first, which bounds this allocation. A size of 0 reads nothing and
// succeeds.
bool ReadMatrix(PriorTokens& tokens, int64_t size, std::vector<double>& matrix) {
  matrix.resize(static_cast<size_t>(size * size));
  for (double& value : matrix)
    if (!tokens.Number(value)) return false;
  return true;
}

// The coordinate and variable letter of a joint-variable name's last character: 0..2 X, Y, Z,
// 3..5 Rot1, Rot2, Rot3; -1 for any other.
int CoordinateOfName(const std::string& name) {
  // The result indexes ikDegreesOfFreedom directly: a name ending in "Rot2" gives 4. The empty
  // test is needed because back() of an empty string is undefined.
  if (name.empty()) return -1;
  switch (name.back()) {
    case 'X': case 'x': return 0;
    case 'Y': case 'y': return 1;
    case 'Z': case 'z': return 2;
    case '1': return 3;
    case '2': return 4;
    case '3': return 5;
    default: return -1;
  }
}

}  // namespace

// ParseBayesianPrior counts on this wording: two words before the first number and one before the
// second.
std::string BayesianPriorHeader(int32_t variables, int32_t coordinates) {
  return FormatStdString("NoOfIKDofs = %3d   NoOfResidualCoordinates= %3d\n", variables, coordinates);
}

// The text holds the header, the coordinate names, the variable names and then the numbered
// blocks. In the names the coordinates come first, but in each block the variables' matrix does.
// After a refusal the prior may be partly filled and must not be used.
bool ParseBayesianPrior(const std::string& text, BayesianPriorText& prior, std::string& refusal) {
  prior = BayesianPriorText();
  PriorTokens tokens(text);
  std::string_view word;
  int64_t n = 0, m = 0;
  if (!tokens.Skip(2) || !tokens.Integer(n) || !tokens.Next(word)) return Refuse(refusal, "the header is incomplete");
  // "NoOfResidualCoordinates=100": a count written right after "=" joins its word.
  const size_t equals = word.rfind('=');
  // A word that ends in "=" has nothing after it, and the count is then the next word.
  if (equals != std::string_view::npos && equals + 1 < word.size()) {
    if (!PriorTokens::ParseInteger(word.substr(equals + 1), m)) return Refuse(refusal, "the header's count is not a number");
  } else if (!tokens.Integer(m)) {
    return Refuse(refusal, "the header is incomplete");
  }
  // Every matrix entry takes at least two characters of the text.
  const long double needed = 2.0L * kPriorBlocks * (static_cast<long double>(n) * n + static_cast<long double>(m) * m);
  // The test precedes all allocation, and long double keeps a huge count from overflowing when
  // squared. Example: 6 variables and 30 coordinates need 2 * 101 * (36 + 900) = 189072
  // characters. Negative counts need their own test since their squares are positive.
  if (n < 0 || m < 0 || needed > static_cast<long double>(text.size()))
    return Refuse(refusal, FormatStdString("the counts %lld and %lld do not fit the file", static_cast<long long>(n),
                                           static_cast<long long>(m)));
  prior.variableCount = static_cast<int32_t>(n);
  prior.coordinateCount = static_cast<int32_t>(m);
  // With m = 2 and n = 1, words 0 and 1 are coordinate names and word 2 is the variable name.
  for (int64_t i = 0; i < m + n; ++i) {
    if (!tokens.Next(word)) return Refuse(refusal, "the names end early");
    (i < m ? prior.coordinateNames : prior.variableNames).emplace_back(word);
  }
  prior.variableMatrices.resize(kPriorBlocks);
  prior.coordinateMatrices.resize(kPriorBlocks);
  for (int32_t p = 0; p < kPriorBlocks; ++p) {
    int64_t number = -1;
    if (!tokens.Integer(number)) return Refuse(refusal, FormatStdString("block %d is missing", p));
    // The numbers must run from 0 in order. A wrong count in the header shifts the words, and this
    // check stops the read where a block number no longer fits.
    if (number != p) return Refuse(refusal, FormatStdString("block %d is numbered %lld", p, static_cast<long long>(number)));
    // Four words stand before each of the two matrices; they are passed over unread.
    if (!tokens.Skip(4) || !ReadMatrix(tokens, n, prior.variableMatrices[static_cast<size_t>(p)]) || !tokens.Skip(4) ||
        !ReadMatrix(tokens, m, prior.coordinateMatrices[static_cast<size_t>(p)]))
      return Refuse(refusal, FormatStdString("block %d is incomplete", p));
  }
  return true;
}

// The position in kImuJointSegments is also the index into the file's IMU series, so the two
// orders must agree.
int ImuSeriesOfSegment(const std::string& segmentName) {
  for (size_t i = 0; i < kImuJointSegments.size(); ++i)
    if (EqualNoCase(segmentName, kImuJointSegments[i])) return static_cast<int>(i);
  return -1;
}

// Cuts the file's coordinate matrices down to the link's own markers in model order, the order in
// which IKPriorObjective asks for residuals, and ties each variable to its place in the vector
// being solved.
bool MapBayesianPrior(const BayesianPriorText& text, const LinkModelBase& model, int32_t link, CBayesianIKPrior& prior,
                      std::string& refusal) {
  prior = CBayesianIKPrior();
  if (link < 0 || static_cast<size_t>(link) >= model.ikLinks.size()) return Refuse(refusal, "the link does not exist");
  const CIKLink& ik = *model.ikLinks[static_cast<size_t>(link)];
  // The model order of the marker coordinates.
  std::vector<std::string> order;
  std::vector<const CSegment_Base*> members;
  // The nesting of segment, marker and axis sets the row numbers of the weights, so it must match
  // the order of the plan's members and markers.
  for (const std::string& name : ik.segmentNames) {
    const CSegment_Base* segment = model.FindSegment(name);
    if (segment == nullptr) continue;
    members.push_back(segment);
    for (int t = 0; t < segment->GetTrackingTargetCount(); ++t) {
      for (const char* axis : {"_X", "_Y", "_Z"})
        order.push_back(segment->GetName() + "_" + segment->GetTrackingTargetName(t) + axis);
    }
  }
  const int32_t k = static_cast<int32_t>(order.size());
  // This compares counts alone. The file may hold further coordinates, and a link coordinate whose
  // name it lacks keeps a zero row and column, so that marker coordinate has no weight.
  if (text.coordinateCount < k)
    return Refuse(refusal, FormatStdString("the file holds %d marker coordinates, the link's markers give %d",
                                           text.coordinateCount, k));
  prior.variableCount = text.variableCount;
  prior.residualCoordinateCount = k;
  prior.residualCoordinateNames = text.coordinateNames;
  prior.ikVariableNames = text.variableNames;
  prior.ikInverseCovariance = text.variableMatrices;
  // Each model coordinate's places in the file (the first for a row; every one for a column), by its
  // name as the file's words hold it.
  std::vector<std::vector<size_t>> places(order.size());
  for (size_t r = 0; r < order.size(); ++r) {
    const std::string word = kw::core::BlankWordOf(order[r]);
    for (size_t j = 0; j < text.coordinateNames.size(); ++j)
      if (EqualNoCase(word, text.coordinateNames[j])) places[r].push_back(j);
  }
  const size_t m = static_cast<size_t>(text.coordinateCount);
  prior.targetInverseCovariance.assign(text.coordinateMatrices.size(), std::vector<double>(static_cast<size_t>(k) * k, 0.0));
  prior.targetWeights.assign(text.coordinateMatrices.size(), {});
  for (size_t p = 0; p < text.coordinateMatrices.size(); ++p) {
    const std::vector<double>& t = text.coordinateMatrices[p];
    std::vector<double>& out = prior.targetInverseCovariance[p];
    for (size_t r = 0; r < order.size(); ++r) {
      if (places[r].empty()) continue;
      // A row takes the first place of its name, while for a column the last place written stays.
      // A name at places 2 and 7 is read as row 2 but as column 7.
      const size_t i = places[r].front();
      for (size_t c = 0; c < order.size(); ++c)
        for (const size_t j : places[c]) out[r * order.size() + c] = t[i * m + j];
    }
    for (size_t r = 0; r < order.size(); ++r)
      for (size_t c = 0; c < order.size(); ++c)
        if (out[r * order.size() + c] != 0.0)
          prior.targetWeights[p].push_back({static_cast<int32_t>(r), static_cast<int32_t>(c), out[r * order.size() + c]});
  }
  // Each variable adds exactly one index and one scale, found or not, so both lists stay parallel
  // to the variable names.
  for (const std::string& name : text.variableNames) {
    int32_t index = -1;
    float scale = 0.0f;
    const int coordinate = CoordinateOfName(name);
    for (const CSegment_Base* segment : members) {
      // The first three characters of the variable are compared with the whole segment name, so
      // segments with names of another length do not match.
      if (coordinate < 0 || name.size() < 3 || !EqualNoCase(segment->GetName(), name.substr(0, 3))) continue;
      const int32_t number = segment->ikDegreesOfFreedom[static_cast<size_t>(coordinate)];
      // The index counts from degree 4, since the first three are held: degree 4 gives 0, while
      // degree 2 gives -2 and leaves the variable unmapped.
      if (number - 4 < 0) continue;
      index = number - 4;
      // IKPriorObjective tells translations from rotations by this scale, so the two factors must
      // stay on either side of its threshold of 99.
      scale = coordinate >= 3 ? 57.3f : 1000.0f;
      break;
    }
    prior.ikVariableParameterIndex.push_back(index);
    prior.ikVariableScale.push_back(scale);
  }
  return true;
}

}  // namespace kw::models
