/*
 * Turns an expression text into a tree of nodes and computes the tree's value. Parse wraps the
 * text in parentheses and BuildTree descends through levels that bind ever tighter: sums,
 * products, powers and indexes, comparisons, '!', then primaries. EvaluateTree walks the nodes
 * through EvaluateNode, which picks an operation by operator name and looks other names up in
 * namedValues, then among the data references. Parsing has to come first, since without a tree the
 * result is the missing value. The last error and the evaluation nesting are process-wide, because
 * a named value can itself evaluate another expression.
 */
#include "expression/expression.h"

#include <cctype>
#include <cstdlib>
#include <functional>
#include <map>
#include <numbers>

#include "core/number_text.h"
#include "core/strings.h"
#include "expression/data_references.h"
#include "expression/value_operations.h"

namespace {

// Holds the most recent error, not the first: a later failure overwrites an earlier one, and an
// evaluation started inside another resets it to kExpressionOk.
int g_lastError = 0;
// Counts the EvaluateTree calls under way over all CExpression objects; a count in each object
// would miss expressions that reach one another through named values.
int g_evaluationNesting = 0;

bool IsWhitespace(char c) {
  return c == ' ' || c == '\t' || c == '\n';
}

// Spaces belong to names, so "LEFT KNEE + 1" reads "LEFT KNEE " with its trailing space, which is
// trimmed before a lookup. Bytes from 0x80 up are accepted to keep non-ASCII names whole, and the
// cast is needed because isalnum is undefined for negative values other than EOF.
bool IsNameCharacter(char c) {
  unsigned char u = static_cast<unsigned char>(c);
  return std::isalnum(u) || u >= 0x80 || c == '_' || c == '$' || c == ':' || c == '"' || c == ' ' ||
         c == '\\' || c == '.' || c == '@';
}

bool IsComparisonCharacter(char c) {
  return c == '<' || c == '>' || c == '=' || c == '|' || c == '&';
}

std::string UpperTrimmed(std::string s) {
  MakeUpperLocale(s);
  TrimLeftWhitespace(s);
  TrimRightWhitespace(s);
  return s;
}

std::string Trimmed(std::string s) {
  TrimLeftWhitespace(s);
  TrimRightWhitespace(s);
  return s;
}

// Reserved words and aliases, by their upper-case spelling, to the node's operator name.
const std::map<std::string, std::string>& ReservedWords() {
  // Reserved words win over named values of the same spelling; such a value is still reached by
  // quoting its name, through SecondChance. Operator names here need more than one character,
  // because EvaluateNode takes single characters as operator codes, and each needs an entry in
  // Functions or a branch of its own in EvaluateNode.
  static const std::map<std::string, std::string> words = [] {
    std::map<std::string, std::string> w;
    for (const char* name : {"PI",       "NAN",         "DATA_NOT_FOUND",
                             "ISNAN",    "INT",         "ROUND",
                             "SIN",      "COS",         "EXP",
                             "SQRT",     "LOG",         "LOG10",
                             "TAN",      "CTAN",        "ASIN",
                             "ACOS",     "ATAN",        "ATAN2",
                             "DISTANCE", "ADD",         "RESOLVE_DISCONTINUITY",
                             "ABS",      "NOT",         "INTEGRATE",
                             "MEAN",     "MEDIAN",      "STDDEV",
                             "VECTOR",   "UNIT_VECTOR", "LIST",
                             "FMOD"})
      w[name] = name;
    for (const char* a : {"DOT", "DOT_PRODUCT"}) w[a] = "DOT";
    for (const char* a : {"LENGTH", "LEN", "MAG", "MAGNITUDE"}) w[a] = "LENGTH";
    for (const char* a : {"CROSS", "CROSS_PRODUCT"}) w[a] = "CROSS";
    for (const char* a : {"FORCE", "GRF_DATA"}) w[a] = "FORCE";
    for (const char* a : {"COFP", "COFP_DATA"}) w[a] = "COFP";
    for (const char* a : {"FREEMOMENT", "FREEMOMENT_DATA"}) w[a] = "FREEMOMENT";
    return w;
  }();
  return words;
}

using UnaryOperation = CValueData (*)(const CValueData&);

// A function receives a single value however many arguments were written: the commas between them
// have already joined them through ValueAppend. With clearsFlag set, the caller's flag becomes
// false before the arguments are evaluated.
struct Function {
  UnaryOperation operation;
  bool clearsFlag;
};

const std::map<std::string, Function>& Functions() {
  static const std::map<std::string, Function> functions = {
      {"ADD", {ValueAddArguments, true}},
      {"SIN", {ValueSin, false}},
      {"COS", {ValueCos, false}},
      {"TAN", {ValueTan, false}},
      {"CTAN", {ValueCtan, false}},
      {"ASIN", {ValueAsin, false}},
      {"ACOS", {ValueAcos, false}},
      {"ATAN", {ValueAtan, false}},
      {"EXP", {ValueExp, false}},
      {"SQRT", {ValueSqrt, false}},
      {"LOG", {ValueLog, false}},
      {"LOG10", {ValueLog10, false}},
      {"ABS", {ValueAbs, false}},
      {"INT", {ValueInt, false}},
      {"ROUND", {ValueRound, false}},
      {"ISNAN", {ValueIsNan, false}},
      {"NOT", {ValueNot, false}},
      {"ATAN2", {ValueAtan2, true}},
      {"FMOD", {ValueFmod, true}},
      {"DISTANCE", {ValueDistance, true}},
      {"RESOLVE_DISCONTINUITY", {ValueResolveDiscontinuity, true}},
      {"INTEGRATE", {ValueIntegrate, true}},
      {"MEAN", {ValueMean, true}},
      {"MEDIAN", {ValueMedian, true}},
      {"STDDEV", {ValueStdDev, true}},
      {"VECTOR", {ValueVector, false}},
      {"UNIT_VECTOR", {ValueUnitVector, false}},
      {"LIST", {ValueConcatenate, false}},
      {"DOT", {ValueDot, false}},
      {"LENGTH", {ValueLength, false}},
      {"CROSS", {ValueCross, false}},
  };
  return functions;
}

using BinaryOperation = CValueData (*)(const CValueData&, const CValueData&);

// The comma is an ordinary binary operator here. In DISTANCE(RKNE, RANK) it appends RANK to RKNE,
// and ValueDistance gets the joined value.
const std::map<char, BinaryOperation>& BinaryOperations() {
  static const std::map<char, BinaryOperation> operations = {
      {'+', ValueAdd},   {'-', ValueSubtract}, {'*', ValueMultiply}, {'/', ValueDivide},
      {'^', ValuePower}, {',', ValueAppend},   {'<', ValueLess},     {'>', ValueGreater},
      {'=', ValueEqual}, {'&', ValueAnd},      {'|', ValueOr},
  };
  return operations;
}

// Bounds the recursion of the parser.
class NestingGuard {
 public:
  // Counting in the constructor and destructor keeps the count right on every early return of the
  // parser. ParseNot and ParsePrimary each hold a guard, so one level of parentheses uses two of
  // the kMaxExpressionDepth steps.
  explicit NestingGuard(int& nesting) : nesting_(nesting) { ++nesting_; }
  ~NestingGuard() { --nesting_; }
  bool TooDeep() const { return nesting_ > kMaxExpressionDepth; }

 private:
  int& nesting_;
};

int Height(const std::unique_ptr<ExpressionNode>& n) {
  return n ? n->depth : 0;
}

}  // namespace

int LastExpressionError() {
  return g_lastError;
}

bool EvaluatePlainNumber(const std::string& text, double& value) {
  // The number rule's own reading, so that a value a command took as a plain number ("+52",
  // "5.2e1") is the number it took; a number a double cannot hold goes to the parse.
  double number = 0.0;
  // At the nesting limit even a plain number is refused, so that the caller goes on to
  // EvaluateTree, which reports kExpressionTooDeep. On refusal neither value nor the last error is
  // touched.
  if (kw::core::ReadNumberIn(text, kw::core::NumberPrecision::kDouble, number) != kw::core::NumberReading::kFits ||
      g_evaluationNesting >= kMaxEvaluationNesting)
    return false;
  value = number;
  g_lastError = kExpressionOk;
  return true;
}

CValueData ParseAndEvaluate(const std::string& text, CNamedValueMap* values, bool* flag) {
  CExpression expression;
  expression.namedValues = values;
  // The parse result can be ignored: a text that fails leaves no tree, and EvaluateTree then
  // yields the missing value without writing the flag.
  expression.Parse(text);
  CValueData result;
  expression.EvaluateTree(result, flag, "", "", 0, 0);
  return result;
}

// Copies the subtree recursively, so the copy shares no node with the original; the parser's depth
// bound also limits this recursion.
std::unique_ptr<ExpressionNode> ExpressionNode::Clone() const {
  auto copy = std::make_unique<ExpressionNode>();
  copy->op = op;
  copy->value.values.clear();
  copy->value.Assign(value);
  copy->text = text;
  copy->depth = depth;
  if (left) copy->left = left->Clone();
  if (right) copy->right = right->Clone();
  return copy;
}

int CExpression::Parse(const std::string& text) {
  // The added parenthesis shifts positions by one against the caller's text, which matters when
  // reading the stop position that a failed parse returns. The closing zero bytes make Current()
  // report the end of the text.
  text_ = "(" + text + ")";
  text_.push_back('\0');
  text_.push_back('\0');
  return BuildTree();
}

int CExpression::BuildTree() {
  // Only an object that was never given a text gets here with an empty one, since Parse adds at
  // least the parentheses.
  if (text_.empty()) return 0;
  root_.reset();
  position_ = 0;
  nesting_ = 0;
  root_ = ParseSum();
  SkipWhitespace();
  // A tree counts only if the whole text was used. For "2)" the padded text is "(2))": the tree
  // for 2 is complete at position 3, but a ")" remains, so the tree is dropped and 3 is returned.
  if (Current() != '\0') root_.reset();
  return root_ ? -1 : static_cast<int>(position_);
}

// The tree is cloned while the namedValues pointer is shared, so the map has to outlive the copy
// as well.
void CExpression::CopyFrom(const CExpression& other) {
  text_ = other.text_;
  namedValues = other.namedValues;
  position_ = 0;
  root_ = other.root_ ? other.root_->Clone() : nullptr;
}

void CExpression::SkipWhitespace() {
  while (IsWhitespace(Current())) ++position_;
}

std::unique_ptr<ExpressionNode> CExpression::MakeBinary(std::string op, std::unique_ptr<ExpressionNode> left,
                                                        std::unique_ptr<ExpressionNode> right) {
  // An operand that failed to parse arrives as null, and returning null passes the failure up
  // through all levels without a separate error path.
  if (!left || !right) return nullptr;
  int depth = 1 + std::max(left->depth, right->depth);
  // The nesting guard does not see long chains, which are parsed in a loop: "1+1+1+1" has no
  // nesting but a tree of depth 4. Refusing deep trees here bounds the recursion of EvaluateNode
  // and Clone.
  if (depth > kMaxExpressionDepth) return nullptr;
  auto node = std::make_unique<ExpressionNode>();
  node->op = std::move(op);
  node->left = std::move(left);
  node->right = std::move(right);
  node->depth = depth;
  return node;
}

// Operators of one rank group from the left: "10-4-3" becomes (10-4)-3, because each new node
// takes the tree so far as its left operand.
std::unique_ptr<ExpressionNode> CExpression::ParseSum() {
  auto left = ParseProduct();
  if (!left) return nullptr;
  SkipWhitespace();
  while (Current() == '+' || Current() == '-') {
    std::string op(1, Current());
    ++position_;
    left = MakeBinary(op, std::move(left), ParseProduct());
    if (!left) return nullptr;
  }
  return left;
}

// The comma ranks with '*' and '/', above '+' and '-'. "A+1,B" is therefore A+(1,B), and an
// argument that is a sum needs its own parentheses, as in "(A+1),B".
std::unique_ptr<ExpressionNode> CExpression::ParseProduct() {
  auto left = ParsePower();
  if (!left) return nullptr;
  SkipWhitespace();
  while (Current() == '*' || Current() == '/' || Current() == ',') {
    std::string op(1, Current());
    ++position_;
    left = MakeBinary(op, std::move(left), ParsePower());
    if (!left) return nullptr;
  }
  return left;
}

// Powers group from the left too, so "2^3^2" is (2^3)^2. An index may be any sum, and its node
// keeps the indexed value on the left and the index on the right.
std::unique_ptr<ExpressionNode> CExpression::ParsePower() {
  auto left = ParseComparison();
  if (!left) return nullptr;
  SkipWhitespace();
  if (Current() == '[') {
    ++position_;
    auto index = ParseSum();
    if (!index || Current() != ']') return nullptr;
    ++position_;
    return MakeBinary("[", std::move(left), std::move(index));
  }
  while (Current() == '^') {
    ++position_;
    left = MakeBinary("^", std::move(left), ParseComparison());
    if (!left) return nullptr;
  }
  return left;
}

// Comparisons bind tighter than arithmetic: "1+2<3" is 1+(2<3). The longest run of comparison
// characters forms one operator, so "<=" is read whole and not as '<' followed by '='.
std::unique_ptr<ExpressionNode> CExpression::ParseComparison() {
  auto left = ParseNot();
  if (!left) return nullptr;
  SkipWhitespace();
  while (IsComparisonCharacter(Current())) {
    std::string op;
    while (IsComparisonCharacter(Current())) op.push_back(text_[position_++]);
    left = MakeBinary(op, std::move(left), ParseNot());
    if (!left) return nullptr;
  }
  return left;
}

// Applies to the next operand only, so "!A==B" is (!A)==B. The operand goes to the right child,
// which is where EvaluateNode looks for it.
std::unique_ptr<ExpressionNode> CExpression::ParseNot() {
  NestingGuard guard(nesting_);
  if (guard.TooDeep()) return nullptr;
  SkipWhitespace();
  if (Current() != '!') return ParsePrimary();
  ++position_;
  auto operand = ParseNot();
  if (!operand) return nullptr;
  auto node = std::make_unique<ExpressionNode>();
  node->op = std::string(1, '!');
  node->depth = 1 + operand->depth;
  node->right = std::move(operand);
  if (node->depth > kMaxExpressionDepth) return nullptr;
  return node;
}

std::unique_ptr<ExpressionNode> CExpression::ParsePrimary() {
  NestingGuard guard(nesting_);
  if (guard.TooDeep()) return nullptr;
  SkipWhitespace();
  char c = Current();
  // A leading minus becomes a multiplication by -1 at the tightest level, so "-2^2" is (-1*2)^2
  // and not -(2^2).
  if (c == '-') {
    ++position_;
    auto operand = ParsePrimary();
    if (!operand) return nullptr;
    auto minusOne = std::make_unique<ExpressionNode>();
    minusOne->op = std::string(1, kNumberOp);
    minusOne->value = CValueData::Number(-1.0);
    return MakeBinary("*", std::move(minusOne), std::move(operand));
  }
  if (c == '(') {
    ++position_;
    SkipWhitespace();
    // Empty parentheses are consumed before failing, so "PI()" parses: the reserved word accepts a
    // null argument and reading goes on after the ")". An empty text, padded to "()", ends without
    // a tree at position 2.
    if (Current() == ')') {
      ++position_;
      return nullptr;  // "()": no tree
    }
    auto inner = ParseSum();
    if (!inner) return nullptr;
    SkipWhitespace();
    if (Current() != ')') return nullptr;
    ++position_;
    return inner;
  }
  if (c == '|') {
    ++position_;
    auto inner = ParseSum();
    if (!inner || Current() != '|') return nullptr;
    ++position_;
    auto node = std::make_unique<ExpressionNode>();
    node->op = std::string(1, '|');
    node->depth = 1 + inner->depth;
    node->left = std::move(inner);
    return node;
  }
  if (c == '"') {
    // Quoted text has no escape character; it ends at the next quote, and a zero byte before that
    // quote fails the parse.
    size_t close = position_ + 1;
    while (close < text_.size() && text_[close] != '"' && text_[close] != '\0') ++close;
    if (At(close) != '"') return nullptr;
    auto node = std::make_unique<ExpressionNode>();
    node->op = std::string(1, kTextOp);
    node->text = text_.substr(position_ + 1, close - position_ - 1);
    position_ = close + 1;
    return node;
  }
  return ParseNumberOrName();
}

std::unique_ptr<ExpressionNode> CExpression::ParseNumberOrName() {
  size_t start = position_;
  std::unique_ptr<ExpressionNode> number;
  auto isDigit = [](char ch) { return ch >= '0' && ch <= '9'; };
  // Digits are scanned first, but they make a number only if no name character follows. "2em"
  // starts like a number, yet the 'e' has no digits after it and the whole token is read as a
  // name.
  if (isDigit(Current()) || Current() == '.') {
    while (isDigit(Current())) ++position_;
    if (Current() == '.') ++position_;
    while (isDigit(Current())) ++position_;
    // An exponent: "E" and the two characters after it, or "e" before its digits (and sign), so
    // that "1e1" is 10 as the rule for typed numbers reads it, not a name.
    const char sign = At(position_ + 1);
    if (Current() == 'E') {
      position_ += 2;
      while (isDigit(Current())) ++position_;
    } else if (Current() == 'e' &&
               (isDigit(sign) || ((sign == '+' || sign == '-') && isDigit(At(position_ + 2))))) {
      position_ += isDigit(sign) ? 1 : 2;
      while (isDigit(Current())) ++position_;
    }
    // The step over 'E' is taken without looking ahead, so the end is capped at the length of the
    // text.
    size_t end = std::min(position_, text_.size());
    std::string digits = text_.substr(start, end - start);
    number = std::make_unique<ExpressionNode>();
    number->op = std::string(1, kNumberOp);
    // not the number rule: the expression's own number token, scanned above
    number->value = CValueData::Number(std::strtod(digits.c_str(), nullptr));
    SkipWhitespace();
    // Spaces were skipped just before, so "2 A" also continues as the name "2 A", taken from
    // start; the number node built so far is discarded.
    if (!IsNameCharacter(Current())) return number;
  } else if (!IsNameCharacter(Current())) {
    return nullptr;
  }
  while (IsNameCharacter(Current())) ++position_;
  std::string name = text_.substr(start, position_ - start);
  const auto& reserved = ReservedWords();
  // Matching ignores case and outer spaces, so "sin (X)" finds SIN; the text of an ordinary name
  // is kept as written and trimmed during evaluation.
  auto word = reserved.find(UpperTrimmed(name));
  auto node = std::make_unique<ExpressionNode>();
  if (word != reserved.end()) {
    node->op = word->second;
    // The argument is one primary, usually a parenthesised list. Null is accepted for words such
    // as PI that need none, and Height counts it as 0.
    node->left = ParsePrimary();
    node->depth = 1 + Height(node->left);
    if (node->depth > kMaxExpressionDepth) return nullptr;
  } else {
    node->op = std::string(1, kNameOp);
    node->text = name;
  }
  SkipWhitespace();
  return node;
}

int CExpression::EvaluateTree(CValueData& result, bool* flag, const std::string& fileName,
                              const std::string& modelName, int c, int d) {
  // Reset before the tree is checked, so a missing tree returns -1 while LastExpressionError gives
  // kExpressionOk.
  g_lastError = kExpressionOk;
  if (!root_) {
    result = CValueData();
    return -1;
  }
  // Stops expressions that refer to each other in a circle, which would otherwise recurse until
  // the stack ran out.
  if (g_evaluationNesting >= kMaxEvaluationNesting) {
    result = CValueData();
    g_lastError = kExpressionTooDeep;
    return g_lastError;
  }
  ++g_evaluationNesting;
  if (flag) *flag = true;
  result = EvaluateNode(root_.get(), flag, fileName, modelName, c, d);
  --g_evaluationNesting;
  return g_lastError;
}

// Named values come before data references. Without a map the data resolver is not asked at all,
// whereas an empty map lets each name through to it.
CValueData CExpression::EvaluateName(const std::string& key, bool* flag, const std::string& fileName,
                                     const std::string& modelName) {
  if (!namedValues) {
    g_lastError = kExpressionUnresolvedName;
    return CValueData();
  }
  auto found = namedValues->find(key);
  if (found != namedValues->end() && found->second) return found->second->NewValue(flag, "", "", 0);
  CValueData resolved;
  if (ResolveDataReference(resolved, modelName, fileName, key, 1)) return resolved;
  g_lastError = kExpressionUnresolvedName;
  // The unresolved name is returned as text, so SecondChance tries it once more with mode 0 before
  // the text itself becomes the result.
  return CValueData::Text(key);
}

// Gives a text result another reading as a name, which lets a quoted text or a text built by an
// operator stand for a value: "KNEE" in quotes yields the named value KNEE if there is one.
// Results that are not text pass through unchanged.
CValueData CExpression::SecondChance(CValueData result, bool* flag, const std::string& fileName,
                                     const std::string& modelName) {
  if (!result.IsText()) return result;
  if (namedValues) {
    auto found = namedValues->find(result.text);
    if (found != namedValues->end() && found->second) return found->second->NewValue(flag, "", "", 0);
  }
  if (flag) *flag = false;
  CValueData resolved;
  if (ResolveDataReference(resolved, modelName, fileName, result.text, 0)) return resolved;
  g_lastError = kExpressionUnresolvedName;
  return result;
}

CValueData CExpression::EvaluateNode(const ExpressionNode* node, bool* flag, const std::string& fileName,
                                     const std::string& modelName, int c, int d) {
  if (!node || node->op.empty()) {
    g_lastError = kExpressionMissingNode;
    return CValueData();
  }
  auto evaluate = [&](const std::unique_ptr<ExpressionNode>& n) {
    return EvaluateNode(n.get(), flag, fileName, modelName, c, d);
  };
  const std::string& op = node->op;
  // Results of single-character operators go through SecondChance; those of functions and of
  // two-character comparisons are returned as they are.
  if (op.size() == 1) {
    CValueData result;
    char code = op[0];
    const auto& binary = BinaryOperations();
    auto operation = binary.find(code);
    if (operation != binary.end()) {
      // The operands are held in locals to fix the order, left before right, since both can change
      // the flag and the last error.
      CValueData left = evaluate(node->left);
      CValueData right = evaluate(node->right);
      result = operation->second(left, right);
    } else if (code == '!') {
      result = ValueNot(evaluate(node->right));
    } else if (code == '[') {
      CValueData indexed = evaluate(node->left);
      CValueData index = evaluate(node->right);
      result = ValueIndex(index, indexed);
    } else if (code == kNumberOp) {
      result = node->value;
    } else if (code == kTextOp) {
      result = CValueData::Text(node->text);
    } else {
      result = EvaluateName(Trimmed(node->text), flag, fileName, modelName);
    }
    return SecondChance(std::move(result), flag, fileName, modelName);
  }
  if (op == "PI") return CValueData::Number(std::numbers::pi, 1.0f);
  if (op == "NAN" || op == "DATA_NOT_FOUND") return CValueData::Number(kMissingValue, 1.0f);
  const auto& functions = Functions();
  auto function = functions.find(op);
  if (function != functions.end()) {
    if (function->second.clearsFlag && flag) *flag = false;
    return function->second.operation(evaluate(node->left));
  }
  if (op == "FORCE" || op == "COFP" || op == "FREEMOMENT") {
    if (flag) *flag = false;
    CValueData argument = evaluate(node->left);
    if (op == "FORCE") return ValueSegmentForce(argument, fileName);
    if (op == "COFP") return ValueSegmentCop(argument, fileName);
    return ValueSegmentFreeMoment(argument, fileName);
  }
  if (op == "==") return ValueEqual(evaluate(node->left), evaluate(node->right));
  // The inclusive and unequal comparisons are negations of the basic ones: 2<=2 is evaluated as
  // not (2>2). Both spellings of each, such as "<=" and "=<", are accepted.
  if (op == "<>" || op == "><") return ValueNot(ValueEqual(evaluate(node->left), evaluate(node->right)));
  if (op == "<=" || op == "=<") return ValueNot(ValueGreater(evaluate(node->left), evaluate(node->right)));
  if (op == ">=" || op == "=>") return ValueNot(ValueLess(evaluate(node->left), evaluate(node->right)));
  // Any other run of comparison characters is taken as a name.
  if (!namedValues) {
    if (flag) *flag = false;
    g_lastError = kExpressionUnresolvedName;
    return CValueData();
  }
  auto found = namedValues->find(node->text);
  if (found != namedValues->end() && found->second) return found->second->NewValue(flag, "", "", 0);
  if (flag) *flag = false;
  CValueData resolved;
  if (ResolveDataReference(resolved, modelName, fileName, node->text, 1)) return resolved;
  g_lastError = kExpressionUnresolvedName;
  return CValueData();
}

// The caller's expression can be changed or destroyed afterwards, but its map of named values
// remains in use through the copied pointer.
void CExpValue::SetExpression(const CExpression& expression) {
  auto copy = std::make_unique<CExpression>();
  copy->CopyFrom(expression);
  expression_ = std::move(copy);
}

int CExpValue::Reparse() {
  return expression_ ? expression_->BuildTree() : 0;
}

// Without an expression the result is a default CValueData and the flag is not written.
CValueData CExpValue::Evaluate(bool* flag, const std::string& fileName, const std::string& modelName, int c,
                               int d) {
  CValueData result;
  if (expression_) expression_->EvaluateTree(result, flag, fileName, modelName, c, d);
  return result;
}
