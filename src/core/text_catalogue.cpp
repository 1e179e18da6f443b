#include "core/text_catalogue.h"

#include "core/default_messages.h"
#include "core/program_messages.h"
#include "core/strings.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

CTextCatalogue* g_pTextCatalogue = nullptr;

namespace {

const std::map<int32_t, std::string>* g_overrides = nullptr;

// Every row of the two tables by id (of two rows with one id, the later), built once for the
// process: a catalogue reads its texts from here rather than holding copies.
class DefaultTable {
 public:
  DefaultTable() {
    std::vector<const DefaultMessage*> rows;
    rows.reserve(kDefaultMessageCount + kProgramMessageCount);
    for (size_t i = 0; i < kDefaultMessageCount; ++i) rows.push_back(&kDefaultMessages[i]);
    for (size_t i = 0; i < kProgramMessageCount; ++i) rows.push_back(&kProgramMessages[i]);
    const auto byId = [](const DefaultMessage* a, const DefaultMessage* b) { return a->id < b->id; };
    if (!std::is_sorted(rows.begin(), rows.end(), byId)) std::stable_sort(rows.begin(), rows.end(), byId);
    for (const DefaultMessage* row : rows) {
      if (!ids_.empty() && ids_.back() == row->id) {
        texts_.back() = row->text;
        severities_.back() = row->severity;
        continue;
      }
      ids_.push_back(row->id);
      texts_.emplace_back(row->text);
      severities_.push_back(row->severity);
    }
  }
  size_t Size() const { return ids_.size(); }
  // The row's place, or -1 when no row has the id.
  ptrdiff_t Find(int32_t id) const {
    const auto at = std::lower_bound(ids_.begin(), ids_.end(), id);
    return at != ids_.end() && *at == id ? at - ids_.begin() : -1;
  }
  std::string_view Text(ptrdiff_t row) const { return texts_[static_cast<size_t>(row)]; }
  int32_t Severity(ptrdiff_t row) const { return severities_[static_cast<size_t>(row)]; }

 private:
  std::vector<int32_t> ids_;  // ascending
  std::vector<std::string_view> texts_;
  std::vector<int32_t> severities_;
};

const DefaultTable& Defaults() {
  static const DefaultTable& table = *new DefaultTable;
  return table;
}

// Replaces the placeholders "%1", "%2", ... of text in order by the given arguments.
// %1 is filled while the text is copied, in one pass; each later placeholder in the text that
// results, so that a "%2" inside the first argument is filled too. An argument ends at its first NUL.
std::string FillPlaceholders(std::string_view text, std::initializer_list<const std::string*> args) {
  auto arg = args.begin();
  if (arg == args.end()) return std::string(text);
  const char* first = (*arg)->c_str();
  const size_t firstLength = std::strlen(first);
  std::string line;
  line.reserve(text.size() + firstLength);
  size_t from = 0;
  for (size_t at = text.find("%1"); at != std::string_view::npos; at = text.find("%1", from)) {
    line.append(text.substr(from, at - from)).append(first, firstLength);
    from = at + 2;
  }
  line.append(text.substr(from));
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

}  // namespace

CTextCatalogue::CTextCatalogue() { ApplyOverrides(); }

size_t CTextCatalogue::Size() const { return Defaults().Size() + added_; }

bool CTextCatalogue::Holds(int32_t id) const { return changed_.count(id) != 0 || Defaults().Find(id) >= 0; }

CTextCatalogue::Message& CTextCatalogue::Changed(int32_t id) {
  const auto [at, added] = changed_.try_emplace(id);
  if (added) {
    const ptrdiff_t row = Defaults().Find(id);
    if (row >= 0) {
      at->second.text = Defaults().Text(row);
      at->second.severity = Defaults().Severity(row);
    } else {
      ++added_;
    }
  }
  return at->second;
}

void CTextCatalogue::SetText(int32_t id, std::string text) { Changed(id).text = std::move(text); }

void CTextCatalogue::SetMessage(int32_t id, std::string text, int32_t severity) {
  Message& message = Changed(id);
  message.text = std::move(text);
  message.severity = severity;
}

std::string_view CTextCatalogue::Text(int32_t id) {
  const auto changed = changed_.find(id);
  if (changed != changed_.end()) return changed->second.text;
  const ptrdiff_t row = Defaults().Find(id);
  if (row >= 0) return Defaults().Text(row);
  return Changed(id).text;
}

void CTextCatalogue::ApplyOverrides() {
  if (g_overrides == nullptr) return;
  for (const auto& [id, text] : *g_overrides) {
    if (Holds(id)) SetText(id, text);
  }
}

void SetMessageTextOverrides(const std::map<int32_t, std::string>* texts) {
  // The current catalogue gets the default texts back for the ids the previous map replaced.
  if (g_overrides != nullptr && g_pTextCatalogue != nullptr) {
    for (const auto& [id, text] : *g_overrides) {
      const ptrdiff_t row = Defaults().Find(id);
      const auto changed = g_pTextCatalogue->changed_.find(id);
      if (row >= 0 && changed != g_pTextCatalogue->changed_.end()) changed->second.text = Defaults().Text(row);
    }
  }
  g_overrides = texts;
  if (g_pTextCatalogue != nullptr) g_pTextCatalogue->ApplyOverrides();
}

std::string CTextCatalogue::GetText(int32_t id) { return std::string(Text(id)); }

std::string CTextCatalogue::LoadText(int32_t id) {
  return GetText(id);
}

int32_t CTextCatalogue::GetSeverity(int32_t id) {
  const auto changed = changed_.find(id);
  if (changed != changed_.end()) return changed->second.severity;
  const ptrdiff_t row = Defaults().Find(id);
  return row >= 0 ? Defaults().Severity(row) : Changed(id).severity;
}

std::string CTextCatalogue::FormatText1(int32_t id, const std::string& t1) {
  return FillPlaceholders(Text(id), {&t1});
}

std::string CTextCatalogue::FormatText2(int32_t id, const std::string& t1, const std::string& t2) {
  return FillPlaceholders(Text(id), {&t1, &t2});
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
  // publishes its own in its place: logs made earlier still point at it. None is destroyed at
  // exit: the system takes the memory back at once.
  static auto& made = *new std::vector<std::unique_ptr<CTextCatalogue>>;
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
