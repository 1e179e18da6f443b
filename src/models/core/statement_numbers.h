// The numbers readers of the statement text take (model files, templates, wand and
// degree-of-freedom files), read by one rule before the reader changes anything: a plain decimal
// number in the C locale that the value's precision holds, in its range. Blanks and double quotes
// around a number, an exponent and an absent item are taken; "70,5", "12abc", "0x10", "nan", "inf",
// "1e999" or an empty value are refused, naming the statement, the item and the text.
#pragma once

#include <string>
#include <vector>

#include "pipeline/number_rule.h"

class CPipeline;
class ModelTextStream;

namespace kw::models {

// A number a reader takes from a statement: its keyword, the item (found as GetFloat finds it, an
// abbreviation of three letters or more included) and the rule its text meets.
struct StatementNumber {
  std::string keyword;
  std::string item;
  kw::pipeline::NumberRule rule;
};

// The rules the statement readers give their numbers (an empty value refused): any real number, a
// size (0 or more) and a whole number.
kw::pipeline::NumberRule StatementReal();
kw::pipeline::NumberRule StatementSize();
kw::pipeline::NumberRule StatementWhole();

// Why the item's text is no number of the rule, as the words of a refusal: "its KEYWORD statement
// gives ITEM=TEXT, which is not a number"; "" when it is one.
std::string StatementNumberRefusal(const std::string& keyword, const std::string& item, const std::string& text,
                                   const kw::pipeline::NumberRule& rule, const std::string& defaultValue = "");

// The first number of the table the statement gives that its rule refuses, as above; "" when the
// statement gives none such (the table's other keywords and absent items are left alone). Both the
// item the abbreviation rules find and the item of the exact name are held to the rule.
std::string StatementNumbersRefusal(const ModelTextStream& statement, const std::vector<StatementNumber>& numbers);

// The same for a script of statements (a template, wand or degree-of-freedom file): the first
// number parameter of its commands, in order, that the parameter's rule refuses, read as the
// command's run would read it, before any command runs; "" when every one is taken. A value a
// pipeline parameter fills in ("::NAME") is left to the command's run.
std::string ScriptNumbersRefusal(const CPipeline& pipeline);

}  // namespace kw::models
