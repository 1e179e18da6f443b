#include "core/text_catalogue.h"

#include "core/default_messages.h"
#include "core/program_messages.h"
#include "core/strings.h"

#include <cstring>
#include <memory>
#include <vector>

CTextCatalogue* g_pTextCatalogue = nullptr;

namespace {

const std::map<int32_t, std::string>* g_overrides = nullptr;

void ApplyOverrides(CTextCatalogue& catalogue) {
  if (g_overrides == nullptr) return;
  for (const auto& [id, text] : *g_overrides) {
    auto at = catalogue.texts.find(id);
    if (at != catalogue.texts.end()) at->second = text;
  }
}

// Replaces the placeholders "%1", "%2", ... of text in order by the given arguments.
// %1 is filled while the text is copied, in one pass; each later placeholder in the text that
// results, so that a "%2" inside the first argument is filled too. An argument ends at its first NUL.
std::string FillPlaceholders(const std::string& text, std::initializer_list<const std::string*> args) {
  auto arg = args.begin();
  if (arg == args.end()) return text;
  const char* first = (*arg)->c_str();
  const size_t firstLength = std::strlen(first);
  std::string line;
  line.reserve(text.size() + firstLength);
  size_t from = 0;
  for (size_t at = text.find("%1"); at != std::string::npos; at = text.find("%1", from)) {
    line.append(text, from, at - from).append(first, firstLength);
    from = at + 2;
  }
  line.append(text, from, std::string::npos);
  char placeholder[] = "%2";
  for (++arg; arg != args.end(); ++arg) {
    ReplaceAll(line, placeholder, (*arg)->c_str());
    ++placeholder[1];
  }
  return line;
}

// Printf-style fill of a text whose placeholders became "%s": the arguments go to the "%s" in
// text order. Any other percent sign is printed as it stands, so it can never read an argument.
std::string FormatRewritten(const std::string& rewritten, const std::string& t1, const std::string* t2) {
  std::string format;
  format.reserve(rewritten.size() + 8);
  int conversions = 0;
  for (size_t i = 0; i < rewritten.size(); ++i) {
    if (rewritten[i] == '%' && i + 1 < rewritten.size() && rewritten[i + 1] == 's') {
      format += "%s";
      ++conversions;
      ++i;
    } else if (rewritten[i] == '%') {
      format += "%%";
    } else {
      format += rewritten[i];
    }
  }
  const int expected = t2 ? 2 : 1;
  if (conversions != expected) return rewritten;
#if defined(__GNUC__) || defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
#pragma GCC diagnostic ignored "-Wformat-security"
#endif
  return t2 ? FormatStdString(format.c_str(), t1.c_str(), t2->c_str())
            : FormatStdString(format.c_str(), t1.c_str());
#if defined(__GNUC__) || defined(__clang__)
#pragma GCC diagnostic pop
#endif
}

// Every row of the two tables, the default English one first.
template <class Visit>
void ForEachMessage(Visit visit) {
  for (size_t i = 0; i < kDefaultMessageCount; ++i) visit(kDefaultMessages[i]);
  for (size_t i = 0; i < kProgramMessageCount; ++i) visit(kProgramMessages[i]);
}

}  // namespace

CTextCatalogue::CTextCatalogue() {
  texts.reserve(kDefaultMessageCount + kProgramMessageCount);
  severities.reserve(kDefaultMessageCount + kProgramMessageCount);
  ForEachMessage([this](const DefaultMessage& m) {
    texts[m.id] = m.text;
    severities[m.id] = m.severity;
  });
  ApplyOverrides(*this);
}

void SetMessageTextOverrides(const std::map<int32_t, std::string>* texts) {
  // The current catalogue gets the default texts back for the ids the previous map replaced.
  if (g_overrides != nullptr && g_pTextCatalogue != nullptr) {
    ForEachMessage([](const DefaultMessage& m) {
      if (g_overrides->count(m.id) != 0) g_pTextCatalogue->texts[m.id] = m.text;
    });
  }
  g_overrides = texts;
  if (g_pTextCatalogue != nullptr) ApplyOverrides(*g_pTextCatalogue);
}

std::string CTextCatalogue::GetText(int32_t id) {
  return texts[id];
}

std::string CTextCatalogue::LoadText(int32_t id) {
  return GetText(id);
}

int32_t CTextCatalogue::GetSeverity(int32_t id) {
  return severities[id];
}

std::string CTextCatalogue::FormatText1(int32_t id, const std::string& t1) {
  return FillPlaceholders(texts[id], {&t1});
}

std::string CTextCatalogue::FormatText2(int32_t id, const std::string& t1, const std::string& t2) {
  return FillPlaceholders(texts[id], {&t1, &t2});
}

std::string CTextCatalogue::FormatSegmentOrientationText(const std::string& t1, const std::string& t2,
                                                         const std::string& t3) {
  return FillPlaceholders(GetText(24159), {&t1, &t2, &t3});
}

std::string CTextCatalogue::FormatRemoveAssignmentText(const std::string& t1, const std::string& t2,
                                                       const std::string& t3, const std::string& t4) {
  return FillPlaceholders(GetText(25114), {&t1, &t2, &t3, &t4});
}

std::string CTextCatalogue::FormatPrintf(int32_t id, const std::string& t1) {
  std::string text = GetMessageText(id);
  if (ReplaceAllRescan("%1", "%s", text) != 1) return text;
  return FormatRewritten(text, t1, nullptr);
}

std::string CTextCatalogue::FormatPrintf2(const std::string& t1, const std::string& t2, int32_t id) {
  std::string text = GetMessageText(id);
  const int ones = ReplaceAllRescan("%1", "%s", text);
  const int twos = ReplaceAllRescan("%2", "%s", text);
  if (ones != 1 || twos != 1) return text;
  return FormatRewritten(text, t1, &t2);
}

CTextCatalogue& CreateTextCatalogue() {
  // Every catalogue made here stays alive for the life of the process, even after a document
  // publishes its own in its place: logs made earlier still point at it.
  static std::vector<std::unique_ptr<CTextCatalogue>> made;
  if (!g_pTextCatalogue) {
    made.push_back(std::make_unique<CTextCatalogue>());
    g_pTextCatalogue = made.back().get();
  }
  return *g_pTextCatalogue;
}

std::string GetMessageText(int32_t id) {
  return g_pTextCatalogue ? g_pTextCatalogue->GetText(id) : std::string();
}

std::string FormatMessageText1(int32_t id, const std::string& t1) {
  return g_pTextCatalogue ? g_pTextCatalogue->FormatText1(id, t1) : std::string();
}

std::string FormatMessageText2(int32_t id, const std::string& t1, const std::string& t2) {
  return g_pTextCatalogue ? g_pTextCatalogue->FormatText2(id, t1, t2) : std::string();
}

std::string FormatTrackingErrorText(const std::string& t1, const std::string& t2, const std::string& t3) {
  if (!g_pTextCatalogue) return std::string();
  return FillPlaceholders(g_pTextCatalogue->GetText(24087), {&t1, &t2, &t3});
}
