/*
 * Turns names into words free of blanks, keeping different names apart within one call. BlankWords
 * first reserves the names that need no change, then gives each changed name a free word,
 * remembers it for repeats and words the warning.
 */
#include "core/blank_words.h"

#include <algorithm>
#include <map>
#include <set>

namespace kw::core {

namespace {

bool IsWordBreak(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; }

std::string ShownWithEscapes(std::string_view name) {
  std::string shown;
  for (const char c : name) {
    if (c == '\t') shown += "\\t";
    else if (c == '\n') shown += "\\n";
    else if (c == '\r') shown += "\\r";
    else shown += c;
  }
  return shown;
}

}  // namespace

std::string BlankWordOf(std::string_view name) {
  if (name.empty()) return "_";
  std::string word(name);
  std::replace_if(word.begin(), word.end(), IsWordBreak, '_');
  return word;
}

std::vector<std::string> BlankWords(const std::vector<std::string>& names, std::string_view file,
                                    std::string_view what, std::vector<std::string>* warnings) {
  // Names written as they are hold their words first.
  std::set<std::string> taken;
  // This pass must finish before any word is handed out; otherwise a changed name could take the
  // word of an unchanged one further down the list.
  for (const std::string& name : names)
    if (BlankWordOf(name) == name) taken.insert(name);
  std::map<std::string, std::string> changed;
  std::vector<std::string> words;
  words.reserve(names.size());
  for (const std::string& name : names) {
    std::string word = BlankWordOf(name);
    if (word == name) {
      words.push_back(std::move(word));
      continue;
    }
    // A repeated name reuses its first word, without a new suffix or a second warning.
    const auto known = changed.find(name);
    if (known != changed.end()) {
      words.push_back(known->second);
      continue;
    }
    const std::string base = word;
    // For "a b", "a_b" and "a\tb", the second keeps "a_b", the first becomes "a_b_2" and the third
    // "a_b_3". Each result joins the taken words, so later names avoid it as well.
    for (int n = 2; taken.count(word) != 0; ++n) word = base + "_" + std::to_string(n);
    taken.insert(word);
    changed.emplace(name, word);
    if (warnings != nullptr) {
      std::string warning = "Warning! " + std::string(file) + ": the " + std::string(what) + " \"" + ShownWithEscapes(name) +
                            (name.empty() ? "\" is empty" : "\" holds a blank, a tab or a line end") +
                            ", which a word of the file cannot hold; it is written \"" +
                            word + "\"";
      if (word != base) warning += ", as \"" + base + "\" is another name's";
      warnings->push_back(std::move(warning));
    }
    words.push_back(std::move(word));
  }
  return words;
}

}  // namespace kw::core
