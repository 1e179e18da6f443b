// Parsing and evaluation of expression texts such as DISTANCE(RKNE, RANK)/2 or
// TARGET::ORIGINAL::RHEE[10].
#pragma once

#include <memory>
#include <string>

#include "expression/value_data.h"

// One node of a parsed expression.
struct ExpressionNode {
  std::unique_ptr<ExpressionNode> left;
  std::unique_ptr<ExpressionNode> right;
  std::string op;
  CValueData value;
  std::string text;
  int depth = 1;  // height of the subtree, bounded by the parser

  std::unique_ptr<ExpressionNode> Clone() const;
};

// Operator codes of nodes that are not named by their text.
constexpr char kNumberOp = '@';
constexpr char kTextOp = '`';
constexpr char kNameOp = static_cast<char>(255);

// Last error codes of an evaluation.
enum ExpressionError : int {
  kExpressionOk = 0,
  kExpressionUnresolvedName = 3,
  kExpressionMissingNode = 10,
  kExpressionTooDeep = 11,  // nested evaluations beyond kMaxEvaluationNesting
};

// Parse trees deeper than this are refused; evaluations that nest through references deeper than
// kMaxEvaluationNesting end with kExpressionTooDeep.
constexpr int kMaxExpressionDepth = 512;
constexpr int kMaxEvaluationNesting = 64;

class CExpression {
 public:
  CExpression() = default;
  virtual ~CExpression() = default;
  CExpression(const CExpression&) = delete;
  CExpression& operator=(const CExpression&) = delete;

  // Parses "(" + text + ")"; -1 when a tree was built, else the stop position in the padded text.
  int Parse(const std::string& text);
  int BuildTree();
  void CopyFrom(const CExpression& other);

  // Evaluates the tree into result. Returns the last error, or -1 when there is no tree (result is
  // then the missing-value result and the flag is left alone). fileName and modelName give the
  // context in which data references are resolved.
  int EvaluateTree(CValueData& result, bool* flag, const std::string& fileName, const std::string& modelName,
                   int c, int d);
  CValueData EvaluateNode(const ExpressionNode* node, bool* flag, const std::string& fileName,
                          const std::string& modelName, int c, int d);

  const ExpressionNode* Root() const { return root_.get(); }
  const std::string& Text() const { return text_; }

  CNamedValueMap* namedValues = nullptr;

 private:
  char At(size_t pos) const { return pos < text_.size() ? text_[pos] : '\0'; }
  char Current() const { return At(position_); }
  void SkipWhitespace();
  std::unique_ptr<ExpressionNode> ParseSum();
  std::unique_ptr<ExpressionNode> ParseProduct();
  std::unique_ptr<ExpressionNode> ParsePower();
  std::unique_ptr<ExpressionNode> ParseComparison();
  std::unique_ptr<ExpressionNode> ParseNot();
  std::unique_ptr<ExpressionNode> ParsePrimary();
  std::unique_ptr<ExpressionNode> ParseNumberOrName();
  std::unique_ptr<ExpressionNode> MakeBinary(std::string op, std::unique_ptr<ExpressionNode> left,
                                             std::unique_ptr<ExpressionNode> right);

  CValueData EvaluateName(const std::string& key, bool* flag, const std::string& fileName,
                          const std::string& modelName);
  CValueData SecondChance(CValueData result, bool* flag, const std::string& fileName,
                          const std::string& modelName);

  std::unique_ptr<ExpressionNode> root_;
  std::string text_;
  size_t position_ = 0;
  int nesting_ = 0;  // primaries being parsed, for the depth bound
};

// The named value of an expression: evaluates its own copy of an expression.
class CExpValue : public CValue {
 public:
  void SetExpression(const CExpression& expression);
  int Reparse() override;
  CValueData Evaluate(bool* flag, const std::string& fileName, const std::string& modelName, int c, int d);

 private:
  std::unique_ptr<CExpression> expression_;
};

// The last error of the latest evaluation (process-wide).
int LastExpressionError();

// A text that the number rule reads whole as one finite number ("12", "0.5", ".5", "5.", " 7 ",
// "1e1", "-2", "+52"; core/number_text.h's ReadNumberIn) evaluated without a parse: that number,
// with the last error an evaluation of it gives (the parse alone refuses the leading "+" the rule
// takes). False for any other text, and where an evaluation would stop for nesting.
bool EvaluatePlainNumber(const std::string& text, double& value);

// The text parsed and its tree evaluated over the named values, outside any trial or model (no
// shortcut for plain numbers): the result; flag as the evaluation leaves it.
CValueData ParseAndEvaluate(const std::string& text, CNamedValueMap* values, bool* flag);
