/*
 * Follows expressions from text to value: the shape of the parsed tree, the stop position of a
 * failed parse, the evaluated result with its error code and flag, and the value operations called
 * directly without a parser. Parse must come before EvaluateTree on the same object; the first
 * reports success as -1, the second as 0. A result that cannot be computed is the ordinary number
 * kMissingValue, often with error 0, so the tests check value and error separately. Tests that
 * need data references install a resolver in a shared slot and put the previous one back at the
 * end.
 */
#include "expression/expression.h"

#include <gtest/gtest.h>

#include <cmath>
#include <iterator>
#include <numbers>
#include <string>

#include "expression/data_references.h"
#include "expression/value_operations.h"

namespace {

// Writes a tree in prefix form: op(left, right); names as their text, numbers as their value.
std::string Shape(const ExpressionNode* n) {
  // An absent left child is drawn as an underscore, an absent right child is left out. So PI(_) is
  // a constant without an argument, and !(_,A) shows that the operand of a leading ! hangs on the
  // right.
  if (!n) return "_";
  if (n->op == std::string(1, kNumberOp)) {
    char buffer[32];
    // The format keeps six significant digits, so two literals that differ only beyond them give
    // the same shape.
    std::snprintf(buffer, sizeof buffer, "%g", n->value.First());
    return buffer;
  }
  if (n->op == std::string(1, kNameOp)) return n->text;
  if (n->op == std::string(1, kTextOp)) return "\"" + n->text + "\"";
  std::string s = n->op + "(" + Shape(n->left.get());
  if (n->right) s += "," + Shape(n->right.get());
  return s + ")";
}

struct Evaluation {
  CValueData value;
  int error;
  bool flag;
};

// Parses and evaluates in one go. The flag starts as true, so a false in the result means that the
// evaluation lowered it. The outcome of Parse is not looked at here; a failed parse shows only
// through the evaluation's error.
Evaluation Evaluate(const std::string& text, CNamedValueMap* map = nullptr) {
  CExpression e;
  e.namedValues = map;
  e.Parse(text);
  Evaluation out{CValueData(), 0, true};
  out.error = e.EvaluateTree(out.value, &out.flag, "", "", 0, 0);
  return out;
}

// The outer index of the values is the component and the inner one the sample; the rate is in
// samples per second.
CValueData Signal(std::vector<std::vector<double>> components, float rate) {
  CValueData v;
  v.values = std::move(components);
  v.rate = rate;
  return v;
}

// Each sample equals its index plus the start, so an expected number tells which sample was read.
std::vector<double> Ramp(size_t n, double start = 0.0) {
  std::vector<double> v(n);
  for (size_t i = 0; i < n; ++i) v[i] = start + static_cast<double>(i);
  return v;
}

}  // namespace

TEST(ExpressionParser, BuildsTheTreesOfTheGrammar) {
  // Operators of one kind group from the left, powers too: 2^3^2 is (2^3)^2, that is 64 and not
  // 512. Comparisons bind tighter than plus, and so does the comma, which is why ATAN2(A+1, B)
  // adds A to the pair (1,B). A leading minus is a factor of -1 that binds before the power, so
  // -A^2 squares the negated A. After PI a minus starts an argument instead of a subtraction.
  // Names keep their inner and trailing blanks.
  struct Case {
    const char* text;
    const char* shape;
  } cases[] = {
      {"2*(3+4)", "*(2,+(3,4))"},
      {"2-3-4", "-(-(2,3),4)"},
      {"2^3^2", "^(^(2,3),2)"},
      {"A+B>D", "+(A,>(B,D))"},
      {"A>B+D", "+(>(A,B),D)"},
      {"ATAN2(A+1, B)", "ATAN2(+(A,,(1,B)))"},
      {"A <> B", "<>(A ,B)"},
      {"-A^2", "^(*(-1,A),2)"},
      {"--A", "*(-1,*(-1,A))"},
      {"!!A", "!(_,!(_,A))"},
      {"2PI", "2PI"},
      {"3D ANGLE", "3D ANGLE"},
      {"PI - 1", "PI(*(-1,1))"},
      {"PI*1", "*(PI(_),1)"},
      {"SIN", "SIN(_)"},
      {"SIN X", "SIN X"},
      {"SIN (X)", "SIN(X)"},
      {"(A[2])^2", "^([(A,2),2)"},
      {"|A[1]|", "|([(A,1))"},
      {"TARGET::ORIGINAL::LEFT HEEL", "TARGET::ORIGINAL::LEFT HEEL"},
      {"MASS * 2", "*(MASS ,2)"},
      {"LEN(X)", "LENGTH(X)"},
      {"\"MASS\"+1", "+(\"MASS\",1)"},
  };
  for (const auto& c : cases) {
    CExpression e;
    // Success is -1 because other results are positions in the text.
    EXPECT_EQ(e.Parse(c.text), -1) << c.text;
    EXPECT_EQ(Shape(e.Root()), c.shape) << c.text;
  }
}

TEST(ExpressionParser, ReportsTheStopPositionOfFailures) {
  struct Case {
    const char* text;
    int position;
  } cases[] = {
      {"", 2},   {"|A|", 4}, {"A != B", 3}, {"A[2]^2", 5}, {"2E", 4},
      {"(1", 4}, {"1)", 3},  {"\"abc", 1},  {"A +", 4},
  };
  for (const auto& c : cases) {
    CExpression e;
    // The position can lie beyond the text: the empty text reports 2, and "2E" with its two
    // characters reports 4. It must be checked against the length before it is used as an index.
    EXPECT_EQ(e.Parse(c.text), c.position) << c.text;
    EXPECT_EQ(e.Root(), nullptr) << c.text;
  }
}

TEST(ExpressionParser, NumbersAndReparsing) {
  EXPECT_DOUBLE_EQ(Evaluate("1.5E+3").value.First(), 1500.0);
  EXPECT_DOUBLE_EQ(Evaluate("1E5").value.First(), 100000.0);
  EXPECT_DOUBLE_EQ(Evaluate(".5").value.First(), 0.5);
  // One object parses three texts in turn. Each parse replaces the former tree, so neither
  // repeating a text nor changing it leaves old nodes behind.
  CExpression e;
  e.Parse("1+2");
  std::string first = Shape(e.Root());
  e.Parse("1+2");
  EXPECT_EQ(Shape(e.Root()), first);
  e.Parse("3*4");
  EXPECT_EQ(Shape(e.Root()), "*(3,4)");
  CExpValue empty;
  EXPECT_EQ(empty.Reparse(), 0);
}

TEST(ExpressionParser, DeepNestingFailsInsteadOfOverflowing) {
  // Brackets and minus signs nest one level per character, so a parser that recursed without a
  // limit would exhaust the stack here. The parse has to fail in the normal way instead.
  std::string deep(100000, '(');
  deep += "1" + std::string(100000, ')');
  CExpression e;
  EXPECT_NE(e.Parse(deep), -1);
  std::string minus(100000, '-');
  EXPECT_NE(e.Parse(minus + "1"), -1);
  // A long sum nests as well, although it has no brackets: grouping from the left puts each
  // earlier sum below the next plus. 20000 additions are refused and 100 are accepted, so the
  // limit for sums lies between them.
  std::string sum = "1";
  for (int i = 0; i < 20000; ++i) sum += "+1";
  EXPECT_NE(e.Parse(sum), -1);
  std::string fine = "1";
  for (int i = 0; i < 100; ++i) fine += "+1";
  EXPECT_EQ(e.Parse(fine), -1);
  EXPECT_DOUBLE_EQ(Evaluate(fine).value.First(), 101.0);
}

TEST(ExpressionEvaluator, ComputesConstantsOperatorsAndFunctions) {
  // Arithmetic without a result, such as 4 / 0 or SQRT(-1), gives this value with error 0. In this
  // table only a function without its argument (10) and unresolved names (3) set an error.
  const double m = kMissingValue;
  // Equality has a tolerance: a difference of 1e-8 counts as equal, one of 1e-4 does not. ROUND
  // takes halves away from zero and INT cuts towards zero, so -2.5 gives -3 and -2.7 gives -2.
  // Both give the missing value outside the range of a 32-bit integer, as for 1E10 and -3E9. ATAN2
  // works in single precision, so its expected value is computed from floats; the double result
  // would miss the tolerance below.
  struct Case {
    const char* text;
    double value;
    int error;
  } cases[] = {
      {"7-2", 5, 0},
      {"8/2", 4, 0},
      {"2^3", 8, 0},
      {"2 < 3", 1, 0},
      {"3 < 3", 0, 0},
      {"3 <= 3", 1, 0},
      {"3 >= 4", 0, 0},
      {"3 == 3", 1, 0},
      {"3 <> 3", 0, 0},
      {"3 >< 4", 1, 0},
      {"0.10000001 = 0.1", 1, 0},
      {"0.1001 = 0.1", 0, 0},
      {"4 / 0", m, 0},
      {"0 / 4", 0, 0},
      {"1 & 0", 0, 0},
      {"1 | 0", 1, 0},
      {"PI", std::numbers::pi, 0},
      {"PI*2", 2 * std::numbers::pi, 0},
      {"PI - 1", std::numbers::pi, 0},
      {"-PI", -std::numbers::pi, 0},
      {"NAN", m, 0},
      {"DATA_NOT_FOUND", m, 0},
      {"SQRT(-1)", m, 0},
      {"SQRT(0)", 0, 0},
      {"LOG(0)", m, 0},
      {"LOG10(100)", 2, 0},
      {"ASIN(1)", std::numbers::pi / 2, 0},
      {"ASIN(1.0001)", m, 0},
      {"ACOS(1)", 0, 0},
      {"ROUND(2.5)", 3, 0},
      {"ROUND(-2.5)", -3, 0},
      {"INT(-2.7)", -2, 0},
      {"INT(1E10)", m, 0},
      {"ROUND(-3E9)", m, 0},
      {"INT(1/0)", m, 0},
      {"ABS(-3)", 3, 0},
      {"ISNAN(NAN)", 1, 0},
      {"ISNAN(2)", 0, 0},
      {"NOT(0)", 1, 0},
      {"NOT(NAN)", m, 0},
      {"!0", 1, 0},
      {"ADD(2, 3)", 5, 0},
      {"ATAN2(1, 1)", static_cast<double>(std::atan2(1.0f, 1.0f)), 0},
      {"FMOD(7, 3)", 1, 0},
      {"ADD(2)", m, 0},
      {"DISTANCE(VECTOR(0,0,0), VECTOR(3,4,0))", 5, 0},
      {"SIN", m, 10},
      {"EXP(0)", 1, 0},
      {"COS(0)", 1, 0},
      {"CTAN(1)", 1 / std::tan(1.0), 0},
      {"(1,2)[1]", 1, 0},
      {"MEAN(VECTOR(1,2,3)[1, 2])", 2, 0},
      {"A && B", m, 3},
      {"2 + NAN", m, 0},
  };
  for (const auto& c : cases) {
    Evaluation r = Evaluate(c.text);
    // An unresolved name can evaluate to a text, so the kind is settled before the number is read.
    ASSERT_FALSE(r.value.IsText()) << c.text;
    EXPECT_NEAR(r.value.First(), c.value, 1e-12) << c.text;
    EXPECT_EQ(r.error, c.error) << c.text;
  }
  // The statistics of a series near the top of the float range, and of whole numbers a float
  // cannot hold, keep their value.
  for (const char* name : {"MEAN", "MEDIAN"}) {
    // The sum of the two values, 6.2e38, is above the largest float, about 3.4e38, so the mean has
    // to be formed in double precision.
    const std::string high = std::string(name) + "(LIST(3e38, 3.2e38))";
    EXPECT_NEAR(Evaluate(high).value.First() / 3.1e38, 1.0, 1e-7) << high;
    // From 16777216 (2 to the 24th) upwards a float holds only even whole numbers. Going through
    // float would turn these odd values into their even neighbours, and the exact comparison would
    // fail.
    const std::string whole = std::string(name) + "(LIST(16777217, 16777219, 16777221))";
    EXPECT_EQ(Evaluate(whole).value.First(), 16777219.0) << whole;
  }
}

TEST(ExpressionEvaluator, RatesOfConstantsAndLiterals) {
  // PI and NAN carry a rate of 1 and a literal carries -1. A function result does not take the
  // rate over: the sum of two constants is back at -1.
  EXPECT_EQ(Evaluate("PI").value.rate, 1.0f);
  EXPECT_EQ(Evaluate("NAN").value.rate, 1.0f);
  EXPECT_EQ(Evaluate("2").value.rate, -1.0f);
  EXPECT_EQ(Evaluate("ADD(PI, PI)").value.rate, -1.0f);
}

TEST(ExpressionEvaluator, NamedValuesFlagsAndUnresolvedNames) {
  CDataValue mass(CValueData::Number(70.0));
  // The map holds pointers, so the values must live as long as expressions are evaluated with it.
  CNamedValueMap map{{"MASS", &mass}};
  Evaluation r = Evaluate("MASS*2", &map);
  EXPECT_DOUBLE_EQ(r.value.First(), 140.0);
  EXPECT_EQ(r.error, 0);
  EXPECT_TRUE(r.flag);
  // A name is trimmed before it is looked up.
  Evaluation spaced = Evaluate("MASS * 2", &map);
  EXPECT_DOUBLE_EQ(spaced.value.First(), 140.0);
  EXPECT_EQ(spaced.error, 0);
  // A quoted text naming a named value evaluates to that value.
  EXPECT_DOUBLE_EQ(Evaluate("\"MASS\"", &map).value.First(), 70.0);
  // With a map, an unknown name becomes a text holding the name itself; without one, as for MASS
  // below, it becomes the missing number. Error 3 is set in both cases.
  Evaluation unknown = Evaluate("HEIGHT", &map);
  ASSERT_TRUE(unknown.value.IsText());
  EXPECT_EQ(unknown.value.text, "HEIGHT");
  EXPECT_EQ(unknown.error, 3);
  EXPECT_FALSE(unknown.flag);
  Evaluation noMap = Evaluate("MASS");
  EXPECT_EQ(noMap.value.First(), kMissingValue);
  EXPECT_EQ(noMap.error, 3);
  // A false flag does not mean failure: the sum is right, yet the flag is lowered, while MASS*2
  // above leaves it true.
  Evaluation add = Evaluate("ADD(MASS, MASS)", &map);
  EXPECT_DOUBLE_EQ(add.value.First(), 140.0);
  EXPECT_FALSE(add.flag);
  Evaluation andAnd = Evaluate("MASS && MASS", &map);
  EXPECT_EQ(andAnd.value.First(), kMissingValue);
  EXPECT_EQ(andAnd.error, 3);
  EXPECT_FALSE(andAnd.flag);
  // Without a parsed tree the evaluation returns -1 and still fills the result with the missing
  // value.
  CExpression empty;
  CValueData result;
  bool flag = false;
  EXPECT_EQ(empty.EvaluateTree(result, &flag, "", "", 0, 0), -1);
  EXPECT_FALSE(flag);
  EXPECT_EQ(result.First(), kMissingValue);
}

TEST(ExpressionEvaluator, TextValues) {
  // X and Z differ only in case. Equality ignores case but the order does not: "ab" equals "AB",
  // and "AB" is also less than "ab" because capitals have the lower character codes. Code that
  // sorts or searches texts cannot treat the two tests as exclusive.
  CDataValue ab(CValueData::Text("ab")), cd(CValueData::Text("CD")), upper(CValueData::Text("AB"));
  CNamedValueMap map{{"X", &ab}, {"Y", &cd}, {"Z", &upper}};
  Evaluation sum = Evaluate("X+Y", &map);
  ASSERT_TRUE(sum.value.IsText());
  EXPECT_EQ(sum.value.text, "abCD");
  EXPECT_DOUBLE_EQ(Evaluate("X=Z", &map).value.First(), 1.0);
  EXPECT_DOUBLE_EQ(Evaluate("X<Z", &map).value.First(), 0.0);
  EXPECT_DOUBLE_EQ(Evaluate("Z<X", &map).value.First(), 1.0);
  // Plus joins texts, while minus gives an empty text rather than a missing number. Mixing a text
  // with a number gives the missing value.
  Evaluation diff = Evaluate("X-Y", &map);
  ASSERT_TRUE(diff.value.IsText());
  EXPECT_EQ(diff.value.text, "");
  EXPECT_EQ(Evaluate("X+1", &map).value.First(), kMissingValue);
}

// Answers a single reference and writes down each request as text, mode and file name, so the
// tests can check what was asked and in which order. SegmentForce returns the file name it was
// given, which shows that the name passed to EvaluateTree gets through.
class FakeResolver : public IDataReferenceResolver {
 public:
  bool ResolveDataReference(CValueData& result, const std::string&, const std::string& fileName,
                            const std::string& text, int mode) override {
    calls.push_back(text + "/" + std::to_string(mode) + "/" + fileName);
    if (text != "TARGET::ORIGINAL::RHEE") return false;
    result = Signal({Ramp(100), Ramp(100, 1), Ramp(100, 2)}, 100.0f);
    return true;
  }
  CValueData SegmentForce(const CValueData&, const std::string& fileName) override {
    return CValueData::Text(fileName);
  }
  CValueData SegmentCop(const CValueData&, const std::string&) override { return CValueData(); }
  CValueData SegmentFreeMoment(const CValueData&, const std::string&) override { return CValueData(); }
  std::vector<std::string> calls;
};

TEST(ExpressionEvaluator, ResolvesDataReferencesThroughTheInstalledResolver) {
  FakeResolver resolver;
  // The resolver is a local object, so the slot must be given back its previous content before the
  // function ends.
  IDataReferenceResolver* previous = SetDataReferenceResolver(&resolver);
  CNamedValueMap map;
  CExpression e;
  e.namedValues = &map;
  e.Parse("TARGET::ORIGINAL::RHEE[10]");
  CValueData result;
  bool flag = true;
  EXPECT_EQ(e.EvaluateTree(result, &flag, "walk.c3d", "", 0, 0), 0);
  ASSERT_EQ(result.values.size(), 3u);
  // The index counts from 1 and picks one sample from each component. The third component starts
  // at 2, so its tenth sample is 2 + 9 = 11.
  EXPECT_DOUBLE_EQ(result.values[2][0], 11.0);
  EXPECT_EQ(resolver.calls.front(), "TARGET::ORIGINAL::RHEE/1/walk.c3d");
  e.Parse("FORCE(1)");
  e.EvaluateTree(result, &flag, "walk.c3d", "", 0, 0);
  EXPECT_EQ(result.text, "walk.c3d");
  EXPECT_FALSE(flag);
  resolver.calls.clear();
  e.Parse("UNKNOWN");
  e.EvaluateTree(result, &flag, "walk.c3d", "", 0, 0);
  // A name is first asked for with mode 1 and, when that is refused, again with mode 0.
  EXPECT_EQ(resolver.calls, (std::vector<std::string>{"UNKNOWN/1/walk.c3d", "UNKNOWN/0/walk.c3d"}));
  SetDataReferenceResolver(previous);
}

// Answers a name by evaluating the same name again, which comes back to this resolver. Nothing
// here ends the recursion, so the evaluator has to.
class SelfReferencingResolver : public IDataReferenceResolver {
 public:
  bool ResolveDataReference(CValueData& result, const std::string&, const std::string&,
                            const std::string& text, int) override {
    CExpression inner;
    inner.Parse(text);  // evaluates the same name again
    bool flag = true;
    inner.EvaluateTree(result, &flag, "", "", 0, 0);
    // The result of the inner evaluation is judged by the last recorded error, so a failure deep
    // inside is passed up through each level.
    return LastExpressionError() == 0;
  }
  CValueData SegmentForce(const CValueData&, const std::string&) override { return CValueData(); }
  CValueData SegmentCop(const CValueData&, const std::string&) override { return CValueData(); }
  CValueData SegmentFreeMoment(const CValueData&, const std::string&) override { return CValueData(); }
};

TEST(ExpressionEvaluator, SelfReferenceEndsWithAnError) {
  SelfReferencingResolver resolver;
  IDataReferenceResolver* previous = SetDataReferenceResolver(&resolver);
  CNamedValueMap map;
  CExpression e;
  e.namedValues = &map;
  e.Parse("LOOP");
  CValueData result;
  bool flag = true;
  // The test needs the call to return at all and to report a failure; it does not fix which error
  // code that is.
  EXPECT_NE(e.EvaluateTree(result, &flag, "", "", 0, 0), 0);
  SetDataReferenceResolver(previous);
}

TEST(ExpressionValues, CopiesAssignsAndNamedValues) {
  // A value starts as one component with one missing sample, so reading its first number is
  // possible before anything is set.
  CValueData def;
  EXPECT_EQ(def.kind, 1);
  EXPECT_EQ(def.values, (std::vector<std::vector<double>>{{kMissingValue}}));
  EXPECT_EQ(def.rate, -1.0f);
  CValueData text = CValueData::Text("LEFT");
  CValueData textCopy(text);
  EXPECT_TRUE(textCopy.IsText());
  EXPECT_TRUE(textCopy.values.empty());
  CValueData number = CValueData::Number(2.0, 50.0f);
  // Copying goes by kind: a number's copy loses a text that was set beside it, and a text's copy
  // has no samples.
  number.text = "ignored";
  CValueData numberCopy(number);
  EXPECT_EQ(numberCopy.text, "");
  EXPECT_EQ(numberCopy.rate, 50.0f);
  CValueData target;
  target.items.push_back(CValueData::Number(1.0));
  CValueData source = CValueData::Number(5.0);
  source.items.push_back(CValueData::Number(2.0));
  // Assign appends the source's items to those already in the target instead of replacing them, so
  // one item and one item make two.
  target.Assign(source);
  ASSERT_EQ(target.items.size(), 2u);
  EXPECT_EQ(target.items[0].First(), 1.0);
  EXPECT_EQ(target.items[1].First(), 2.0);
  CDataValue stored(CValueData::Number(3.0));
  // NewValue hands out a copy of its own: writing 9 into it leaves the stored 3 as it was.
  CValueData a = stored.NewValue(nullptr, "", "", 0);
  a.values[0][0] = 9.0;
  EXPECT_EQ(stored.NewValue(nullptr, "", "", 0).First(), 3.0);
}

// A named value given one value after another holds what a fresh one given the last holds: its
// kind, components, rate, text and items, whatever the value before it was.
TEST(ExpressionValues, ANamedValueSetAgainHoldsWhatAFreshOneWould) {
  CValueData listed = CValueData::Number(1.5, 100.0f);
  listed.values.push_back({-0.0, 2.0, 3.0});
  listed.items.push_back(CValueData::Number(4.0));
  listed.items.push_back(CValueData::Text("ITEM"));
  CValueData textWithValues = CValueData::Text("LEFT");
  textWithValues.values = {{7.0}};
  textWithValues.items.push_back(CValueData::Number(8.0));
  CValueData numberWithText = CValueData::Number(0.0);
  numberWithText.text = "kept by Assign";
  // Rich values stand before poor ones, so anything left over shows: items and extra components
  // before a text, a negative zero before a plain one, and at the end the full list before an
  // empty text.
  const CValueData sequence[] = {listed, textWithValues, CValueData::Number(-0.0), numberWithText, CValueData(),
                                 listed, CValueData::Text("")};
  const auto expectSame = [](const CValueData& a, const CValueData& b) {
    EXPECT_EQ(a.kind, b.kind);
    EXPECT_EQ(a.values, b.values);
    EXPECT_EQ(a.rate, b.rate);
    EXPECT_EQ(a.text, b.text);
    // The loop below reads both lists by the same index, so unequal sizes must stop here. A
    // failing ASSERT leaves only this lambda, and the sequence goes on.
    ASSERT_EQ(a.items.size(), b.items.size());
    for (size_t i = 0; i < a.items.size(); ++i) {
      EXPECT_EQ(a.items[i].kind, b.items[i].kind);
      EXPECT_EQ(a.items[i].values, b.items[i].values);
      EXPECT_EQ(a.items[i].text, b.items[i].text);
    }
  };
  CDataValue reused;
  for (size_t k = 0; k < std::size(sequence); ++k) {
    SCOPED_TRACE(k);
    reused.SetValue(sequence[k]);
    CDataValue fresh(sequence[k]);
    const CValueData got = reused.NewValue(nullptr, "", "", 0);
    expectSame(got, fresh.NewValue(nullptr, "", "", 0));
    // The comparison of values takes -0.0 and 0.0 as equal, so the sign of the first sample is
    // compared on its own.
    if (!got.values.empty() && !got.values[0].empty())
      EXPECT_EQ(std::signbit(got.values[0][0]), std::signbit(fresh.NewValue(nullptr, "", "", 0).values[0][0]));
  }
}

TEST(ExpressionOperations, CombinesShapesAndRates) {
  CValueData s100 = Signal({Ramp(100)}, 100.0f);
  CValueData s1000 = Signal({Ramp(1000)}, 1000.0f);
  CValueData five = CValueData::Number(5.0);
  // A single number is applied to each sample, so sample 7 gives 7 + 5 = 12, and the signal's rate
  // is kept whichever side the number is on.
  CValueData r = ValueAdd(s100, five);
  EXPECT_EQ(r.values[0].size(), 100u);
  EXPECT_EQ(r.rate, 100.0f);
  EXPECT_EQ(r.values[0][7], 12.0);
  CValueData r2 = ValueAdd(five, s100);
  EXPECT_EQ(r2.values, r.values);
  EXPECT_EQ(r2.rate, 100.0f);
  // The result follows the lower rate. There are ten samples at 1000 for one at 100, so sample 3
  // is paired with sample 30.
  CValueData d = ValueSubtract(s100, s1000);
  ASSERT_EQ(d.values[0].size(), 100u);
  EXPECT_EQ(d.rate, 100.0f);
  EXPECT_EQ(d.values[0][3], 3.0 - 30.0);
  // 150 samples are no whole multiple of 100, so the signals cannot be paired and the result
  // shrinks to one sample.
  EXPECT_EQ(ValueAdd(s100, Signal({Ramp(150)}, 150.0f)).values[0].size(), 1u);
  // Here the rates, 1 and 100, run against the lengths, 10000 and 100. The step of 100 agrees with
  // the lengths: sample 2 meets sample 200, whose value is 201.
  CValueData frames = Signal({Ramp(10000, 1)}, 1.0f);
  CValueData f = ValueAdd(s100, frames);
  ASSERT_EQ(f.values[0].size(), 100u);
  EXPECT_EQ(f.values[0][2], 2.0 + 201.0);
  CValueData scale = Signal({{2.0, 3.0}}, 10.0f);
  CValueData xyz = Signal({{1.0, 1.0}, {2.0, 2.0}, {3.0, 3.0}}, 10.0f);
  // The single component of the first operand is used for each of the three components of the
  // second.
  CValueData p = ValueMultiply(scale, xyz);
  EXPECT_EQ(p.values, (std::vector<std::vector<double>>{{2, 3}, {4, 6}, {6, 9}}));
  CValueData withMissing = Signal({{1.0, kMissingValue}}, 10.0f);
  EXPECT_EQ(ValueSin(withMissing).values[0][1], kMissingValue);
  EXPECT_EQ(ValueIsNan(withMissing).values[0], (std::vector<double>{0.0, 1.0}));
  // Bars around a signal: logical or with the absent operand.
  CValueData bars = ValueOr(s100, CValueData());
  EXPECT_EQ(bars.values[0].size(), 100u);
  EXPECT_EQ(bars.values[0][50], kMissingValue);
}

TEST(ExpressionOperations, IndexesSamplesAndComponents) {
  CValueData xyz = Signal({{1, 2}, {3, 4}, {5, 6}}, 100.0f);
  CValueData one = CValueData::Number(1.0);
  // The index is the first argument and the signal the second, the reverse of the order in the
  // tree. One index takes that sample from each component, and the result no longer has a rate.
  CValueData first = ValueIndex(one, xyz);
  EXPECT_EQ(first.values, (std::vector<std::vector<double>>{{1}, {3}, {5}}));
  EXPECT_EQ(first.rate, -1.0f);
  CValueData oneTwo = ValueAppend(one, CValueData::Number(2.0));
  // Of two indices the first is the sample and the second the component, both from 1: sample 1 of
  // component 2 is 3.
  EXPECT_EQ(ValueIndex(oneTwo, xyz).values, (std::vector<std::vector<double>>{{3}}));
  EXPECT_EQ(ValueIndex(CValueData::Number(0.0), xyz).First(), kMissingValue);
  EXPECT_EQ(ValueIndex(ValueAppend(one, CValueData::Number(4.0)), xyz).First(), kMissingValue);
  EXPECT_EQ(ValueIndex(CValueData::Number(3.0), xyz).First(), kMissingValue);
  // An index this large fits no integer type, and converting it would be undefined, so the range
  // has to be tested on the double. Zero and indices past the end give the missing value as well.
  EXPECT_EQ(ValueIndex(CValueData::Number(1e300), xyz).First(), kMissingValue);
}

TEST(ExpressionFunctions, VectorListDotCrossLength) {
  CValueData v = ValueVector(
      ValueAppend(ValueAppend(CValueData::Number(1), CValueData::Number(2)), CValueData::Number(3)));
  EXPECT_EQ(v.values, (std::vector<std::vector<double>>{{1}, {2}, {3}}));
  EXPECT_EQ(v.rate, 1.0f);
  CValueData s = Signal({Ramp(100)}, 100.0f);
  // The number beside the signal is stretched to its 100 samples, so both components have equal
  // length.
  CValueData v2 = ValueVector(ValueAppend(s, CValueData::Number(0)));
  ASSERT_EQ(v2.values.size(), 2u);
  EXPECT_EQ(v2.values[1], std::vector<double>(100, 0.0));
  CValueData a = Signal({Ramp(50), Ramp(50), Ramp(50)}, 50.0f);
  CValueData b = Signal({Ramp(70), Ramp(70), Ramp(70)}, 70.0f);
  // Samples are joined end to end, 50 + 70 = 120, although the rates differ, and index 50 is the
  // first sample of the second signal. The number of components must match: three with one gives
  // the missing value.
  CValueData joined = ValueConcatenate(ValueAppend(a, b));
  ASSERT_EQ(joined.values.size(), 3u);
  EXPECT_EQ(joined.values[0].size(), 120u);
  EXPECT_EQ(joined.values[0][50], 0.0);
  EXPECT_EQ(ValueConcatenate(ValueAppend(a, s)).First(), kMissingValue);
  CValueData x = Signal({{1}, {0}, {0}}, 10.0f), y = Signal({{0}, {1}, {0}}, 20.0f);
  EXPECT_EQ(ValueCross(ValueAppend(x, y)).values, (std::vector<std::vector<double>>{{0}, {0}, {1}}));
  EXPECT_EQ(ValueDot(ValueAppend(x, y)).First(), 0.0);
  EXPECT_EQ(ValueDot(ValueAppend(x, y)).rate, 10.0f);
  EXPECT_EQ(ValueLength(Signal({{3}, {4}, {0}}, 1.0f)).First(), 5.0);
  // The length is taken of one signal's components; a list of two signals has none.
  EXPECT_EQ(ValueLength(ValueAppend(x, y)).First(), kMissingValue);
  CValueData u = ValueUnitVector(
      ValueAppend(ValueAppend(CValueData::Number(3), CValueData::Number(0)), CValueData::Number(4)));
  EXPECT_DOUBLE_EQ(u.values[0][0], 0.6);
  EXPECT_DOUBLE_EQ(u.values[2][0], 0.8);
}

TEST(ExpressionFunctions, RangesMeanMedianStdDev) {
  CValueData x = Signal({Ramp(30)}, 10.0f);
  // Appends the extra arguments to the signal in the given order, as the argument list of a call
  // would. After the leading 0 come the start and the end of the range, both included and counted
  // from 0, unlike the index in square brackets: 10 to 20 has the mean 15. Without an end the
  // range runs to the last sample, 29, which gives 19.5.
  auto mean = [&](std::vector<CValueData> extra) {
    CValueData list = x;
    for (auto& e : extra) list = ValueAppend(list, e);
    return ValueMean(list).First();
  };
  EXPECT_DOUBLE_EQ(mean({}), 14.5);
  EXPECT_DOUBLE_EQ(mean({CValueData::Number(0), CValueData::Number(10), CValueData::Number(20)}), 15.0);
  EXPECT_DOUBLE_EQ(mean({CValueData::Number(0), CValueData::Number(10)}), 19.5);
  EXPECT_EQ(mean({CValueData::Number(0), CValueData::Number(10), CValueData::Number(kMissingValue)}),
            kMissingValue);
  CValueData starts = Signal({{0.5, 1.5}}, 100.0f);
  // Times become samples through the rate: 0.5 s at 100 is sample 50. Without ends a range stops
  // just before the next start, at 149, and the last one at the signal's last sample, 299.
  SampleRanges r = RangeFramesFromTimes(Signal({Ramp(300)}, 100.0f), &starts, nullptr);
  EXPECT_EQ(r.starts, (std::vector<long long>{50, 150}));
  EXPECT_EQ(r.ends, (std::vector<long long>{149, 299}));
  EXPECT_DOUBLE_EQ(ValueMedian(Signal({{5, 1, 3}}, 1.0f)).First(), 3.0);
  // The mean is 5 and the squared deviations add up to 32. They are divided by the count less one,
  // 7, which is why a single value below has no deviation.
  EXPECT_NEAR(ValueStdDev(Signal({{2, 4, 4, 4, 5, 5, 7, 9}}, 1.0f)).First(), std::sqrt(32.0 / 7.0), 1e-12);
  EXPECT_EQ(ValueStdDev(Signal({{2}}, 1.0f)).First(), kMissingValue);
  EXPECT_EQ(ValueMean(Signal({{1, kMissingValue}}, 1.0f)).First(), kMissingValue);
  // Ranges outside the signal read nothing outside it.
  EXPECT_DOUBLE_EQ(mean({CValueData::Number(0), CValueData::Number(-5), CValueData::Number(500)}), 14.5);
}

TEST(ExpressionFunctions, IntegrateAndResolveDiscontinuity) {
  CValueData ones = Signal({{1, 1, 1}}, 2.0f);
  // The second argument is the starting value. At a rate of 2 each step adds half a second times
  // 1, so 5 grows to 5.5 and 6.0. The first sample has no step before it and stays missing.
  CValueData i = ValueIntegrate(ValueAppend(ones, CValueData::Number(5)));
  EXPECT_EQ(i.values[0], (std::vector<double>{kMissingValue, 5.5, 6.0}));
  // From 179 to -179 the signal jumps by -358, so 360 is added from there on, which gives 181 and
  // 190.
  CValueData angles = Signal({{170, 179, -179, -170}}, 1.0f);
  EXPECT_EQ(ValueResolveDiscontinuity(ValueAppend(angles, CValueData::Number(360))).values[0],
            (std::vector<double>{170, 179, 181, 190}));
  // The third argument names the sample that keeps its value, counted from 0. Sample 2 stays at
  // -179, so the samples before it are moved down by 360 instead.
  CValueData withReference = ValueAppend(ValueAppend(angles, CValueData::Number(360)), CValueData::Number(2));
  EXPECT_EQ(ValueResolveDiscontinuity(withReference).values[0],
            (std::vector<double>{-190, -181, -179, -170}));
  // One sample has no neighbour to compare or integrate with, and the signal may also come without
  // a list of arguments.
  CValueData single = Signal({{42}}, 1.0f);
  EXPECT_EQ(ValueResolveDiscontinuity(single).values[0], (std::vector<double>{42}));
  EXPECT_EQ(ValueIntegrate(single).values[0], (std::vector<double>{kMissingValue}));
}
