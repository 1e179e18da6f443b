#include "pipeline/command_base.h"

#include <algorithm>
#include <cctype>
#include <locale>
#include <memory>
#include <string_view>

#include "core/number_text.h"
#include "core/out_of_memory.h"
#include "core/program_messages.h"
#include "core/safe_write.h"
#include "core/settings.h"
#include "core/strings.h"
#include "data/data_table.h"
#include "data/signal_types.h"
#include "data/signal_selection.h"
#include "pipeline/interaction.h"
#include "pipeline/output_paths.h"
#include "pipeline/parameter_numbers.h"
#include "pipeline/parameter_evaluation.h"
#include "pipeline/pipeline.h"
#include "pipeline/result_signals.h"
#include "pipeline/trial_changes.h"

using kw::pipeline::EqualsNoCase;
using kw::pipeline::Trimmed;

namespace {

// What the lines logged at or after mark say of why a step stopped, without the line's tabs and
// leading word ("Warning!", "Info!"): of a check (all it logs is of its parameters) its last line;
// of a step its last warning, or its last line when that is an information line. Empty when none.
std::string ReasonSince(const CProcessingLog& log, size_t mark, bool check) {
  static constexpr std::string_view kWarnings[] = {"Warning!", "WARNING!!", "WARNING!"};
  bool last = true;
  for (size_t i = log.entries.size(); i-- > mark;) {
    std::string_view text = log.entries[i].text;
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front()))) text.remove_prefix(1);
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back()))) text.remove_suffix(1);
    if (text.empty()) continue;
    std::string_view word;
    for (std::string_view w : kWarnings)
      if (text.starts_with(w)) word = w;
    if (word.empty() && text.starts_with("Info!")) word = "Info!";
    const bool reason = check || word.starts_with("W") || (last && !word.empty());
    last = false;
    if (!reason) continue;
    text.remove_prefix(word.size());
    while (!text.empty() && (text.front() == ' ' || text.front() == '-' || text.front() == '\t')) text.remove_prefix(1);
    if (!text.empty()) return std::string(text);
  }
  return {};
}

// "<head>: <reason>", or "<head>." without one.
std::string WithReason(const std::string& head, const std::string& reason) {
  return reason.empty() ? head + "." : head + ": " + reason;
}

}  // namespace

bool CCommandBase::Run(CProcessingLog& log, bool haltOnError, CPipeline* pipeline) {
  Pipeline = pipeline;
  const size_t mark = log.entries.size();
  // No output replaces an existing file without a line saying so.
  const kw::core::ScopedReplacedFileWatcher replaced(
      [&log](const std::string& path) { log.AddMessageArg(kw::messages::kFileReplaced, path); });
  // No output replaces a file the workspace has open or the run is reading, nor one this command
  // has written already.
  std::vector<std::string> written;
  const kw::core::ScopedWrittenFileWatcher wrote([&written](const std::string& path) { written.push_back(path); });
  const kw::core::ScopedWriteGuard keep([&log, &written](const std::string& path) {
    std::string refusal = kw::pipeline::RefuseReplacingOpenFile(path, log);
    return refusal.empty() ? kw::pipeline::RefuseReplacingWrittenFile(path, written, log) : refusal;
  });
  // A parameter name the command does not have is said: its value is not used.
  const std::string asWritten = std::move(WrittenScriptText);
  WrittenScriptText.clear();
  const std::string& text = asWritten.empty() ? CachedScriptText : asWritten;
  for (const std::string& line : UnusedParameterLines(text)) log.AddString("\t" + line, LOG_WARNING);
  // A failure's reason is what the command said, not the lines above of its parameters.
  const size_t reasons = log.entries.size();
  // Every number parameter is read by its rule, and every name of a result must be given, before
  // anything is done.
  const bool numbers = kw::pipeline::NumberParametersAccepted(*this, log, !ChecksOwnNumbers);
  const bool fits = NamesGiven(*this, log) && numbers;
  // A name of its lists a file lacks is said; with none found the command did nothing.
  const kw::pipeline::NamedSignalLookups lookups;
  // A trial the command changed but could not write whole is put back as it was, and the command fails.
  kw::pipeline::TrialChanges changes(ScriptName());
  const bool executed = fits && ExecuteWithinMemory(log, haltOnError);
  const bool ok = changes.Report(log, ScriptName()) && executed;
  lookups.Report(log, ScriptName());
  // A command may have changed samples in place: what is drawn from the signals takes them again.
  if (fits && g_pDataTable != nullptr) g_pDataTable->MarkSignalsChanged();
  if (!ok) EnsureErrorLogged(log, mark, WithReason(ScriptName() + " failed", ReasonSince(log, reasons, false)));
  if (ok && !LoggedErrorSince(log, mark)) kw::pipeline::KeepForRecalc(pipeline, *this);
  return ok;
}

std::vector<std::string> CCommandBase::UnusedParameterLines(const std::string& text) const {
  std::vector<std::string> lines;
  if (KeepsTextVerbatim() || text.empty()) return lines;
  for (const std::string& name : kw::pipeline::UnknownParameterNames(*this, text))
    lines.push_back("Warning! " + ScriptName() + " has no parameter " + name + "; its value is not used.");
  // A parameter given twice takes its first value: the others are said not to be used.
  for (const auto& [name, first] : kw::pipeline::RepeatedParameters(*this, text))
    lines.push_back("Warning! " + ScriptName() + " is given " + name + " more than once; its first value \"" + first +
                    "\" is used and the others are not.");
  return lines;
}

bool CCommandBase::ExecuteWithinMemory(CProcessingLog& log, bool haltOnError) {
  bool ok = false;
  ParametersRefused = false;
  const std::exception_ptr error = kw::core::RunCatchingAll([&] { ok = Execute(log, haltOnError); });
  if (!error) return ok && !ParametersRefused;
  (void)kw::core::RunCatchingAll([&] { log.AddString("\t" + kw::core::ActionStoppedText(ScriptName(), error), LOG_ERROR); });
  return false;
}

std::vector<std::string> ResultNameParameters(const CCommandBase& command) {
  std::vector<std::string> names;
  // The names a model definition gives are those of model parts, refused by the model's own rules.
  if (command.GetCategory() == "Model Building") return names;
  const bool creation = command.GetCategory() == "Event Creation";
  for (const CCommandParameter& p : command.Parameters) {
    if (p.IsOptional || p.TypeCode != PARAM_TEXT || p.Names.empty()) continue;
    bool result = creation && EqualsNoCase(p.CanonicalName(), "EVENT_NAME");
    for (const char* word : kResultNameWords) result = result || EqualsNoCase(p.CanonicalName(), word);
    if (result) names.push_back(p.CanonicalName());
  }
  return names;
}

bool ResultNamesGiven(CCommandBase& command, CProcessingLog& log) {
  const CCommandParameter* suffix = command.Find("APPLY_AS_SUFFIX_TO_SIGNAL_NAME");
  if (suffix != nullptr && kw::pipeline::IsTrueText(Trimmed(suffix->Value))) return true;
  std::vector<std::string> blank;
  for (const std::string& name : ResultNameParameters(command))
    if (Trimmed(command.GetValue(name)).empty()) blank.push_back(name);
  if (blank.empty()) return true;
  // The command's own check says first what it finds wrong with the parameters.
  (void)command.CheckParameters(command, log);
  for (const std::string& name : blank)
    log.AddString("\tError! " + command.ScriptName() + ": " + name +
                      " is blank; it names what the command makes, so nothing was made.",
                  LOG_ERROR);
  return false;
}

std::vector<std::string> NameListParameters(const CCommandBase& command) {
  std::vector<std::string> names;
  if (command.GetCategory() == "Model Building") return names;
  for (const CCommandParameter& p : command.Parameters) {
    if (p.TypeCode != PARAM_TEXT || p.Number.IsNumber() || p.Names.empty()) continue;
    bool listed = false;
    for (const std::string& alias : p.Names)
      for (const char* word : kNameListWords) listed = listed || EqualsNoCase(alias, word);
    if (listed && !command.TakesBlankListItem(p.CanonicalName())) names.push_back(p.CanonicalName());
  }
  return names;
}

bool NameListItemsGiven(const CCommandBase& command, CProcessingLog& log) {
  bool given = true;
  for (const std::string& name : NameListParameters(command)) {
    const std::string value = command.GetValue(name);
    bool grouped = false;
    for (const char* word : kEventGroupListWords) grouped = grouped || EqualsNoCase(name, word);
    grouped = grouped && command.ReadsEventListGroups();
    bool openEnd = false;
    for (const char* word : kOpenEndListWords) openEnd = openEnd || EqualsNoCase(name, word);
    // The items as the command reads them: an event list's groups as the signal selection cuts
    // them, any other list as GetListValue does.
    const std::vector<std::vector<std::string>> groups =
        grouped ? EventListGroups(value) : std::vector<std::vector<std::string>>{command.ListValue(name)};
    for (size_t g = 0; g < groups.size(); ++g) {
      const std::vector<std::string>& items = groups[g];
      if (items.size() < 2) continue;  // one item: the whole value (or group) is given or blank
      for (size_t i = 0; i < items.size(); ++i) {
        if (!Trimmed(items[i]).empty() || (openEnd && i + 1 == items.size())) continue;
        std::string where = "item " + std::to_string(i + 1) + " of " + std::to_string(items.size());
        if (groups.size() > 1) where += " of group " + std::to_string(g + 1);
        log.AddString("\tError! " + command.ScriptName() + ": " + name + " holds a blank item (" + where + ") in \"" +
                          value + "\"; each item names something, so nothing was done.",
                      LOG_ERROR);
        given = false;
        break;
      }
    }
  }
  return given;
}

bool SelectionNamesGiven(const CCommandBase& command, CProcessingLog& log) {
  const CCommandParameter* names = command.Find("SIGNAL_NAMES");
  const CCommandParameter* types = command.Find("SIGNAL_TYPES");
  if (names == nullptr || types == nullptr || names->TypeCode != PARAM_TEXT) return true;
  const std::vector<std::string> nameList = command.ListValue(names->CanonicalName());
  if (nameList.size() < 2) return true;  // one item: the whole list is given or blank
  const std::vector<std::string> typeList = command.ListValue(types->CanonicalName());
  const CCommandParameter* folders = command.Find("SIGNAL_FOLDER");
  const std::vector<std::string> folderList =
      folders != nullptr ? command.ListValue(folders->CanonicalName()) : std::vector<std::string>{};
  // The pairing of the selection: a one-item list stands for every index; past its end, a type is
  // none and a folder ORIGINAL.
  const auto paired = [](const std::vector<std::string>& list, size_t i, const char* missing) -> std::string {
    if (list.size() == 1) return list[0];
    return i < list.size() ? list[i] : std::string(missing);
  };
  const auto typeAt = [&](size_t i) { return SignalTypeFromName(paired(typeList, i, "")); };
  const auto folderAt = [&](size_t i) {
    const std::string folder = paired(folderList, i, "ORIGINAL");
    return std::make_pair(IsProcessedFolderName(folder), NormalizeFolderName(folder));
  };
  // What else a selected signal takes by its place: its component and, where the selection is read
  // as records, its event groups and component groups. A blank item asking for other ones is a
  // choice of its own.
  const auto listOf = [&](const char* name) {
    const CCommandParameter* p = command.Find(name);
    return p != nullptr ? command.ListValue(p->CanonicalName()) : std::vector<std::string>{};
  };
  const std::vector<std::string> components = listOf("SIGNAL_COMPONENTS");
  std::vector<std::vector<std::vector<std::string>>> groups;
  if (command.ReadsEventListGroups()) {
    for (const char* name : kEventGroupListWords)
      if (const CCommandParameter* p = command.Find(name)) groups.push_back(EventListGroups(command.GetValue(p->CanonicalName())));
    if (const CCommandParameter* p = command.Find("COMPONENT_SEQUENCE")) {
      groups.emplace_back();
      command.GetNestedListValue(p->CanonicalName(), groups.back());
    }
  }
  const auto restAt = [&](size_t i) {
    std::string rest = Trimmed(paired(components, i, ""));
    for (const auto& list : groups) {
      const std::vector<std::string> none;
      const std::vector<std::string>& group = list.size() == 1 ? list[0] : i < list.size() ? list[i] : none;
      rest += '\n';
      for (const std::string& item : group) rest += Trimmed(item) + '+';
    }
    MakeUpper(rest);
    return rest;
  };
  for (size_t i = 0; i < nameList.size(); ++i) {
    if (!Trimmed(nameList[i]).empty() || typeAt(i) < 0) continue;
    for (size_t j = 0; j < nameList.size(); ++j) {
      if (Trimmed(nameList[j]).empty() || typeAt(j) != typeAt(i) || folderAt(j) != folderAt(i) ||
          restAt(j) != restAt(i))
        continue;
      log.AddString("\tError! " + command.ScriptName() + ": " + names->CanonicalName() + " holds a blank item (item " +
                        std::to_string(i + 1) + " of " + std::to_string(nameList.size()) + ") in \"" +
                        command.GetValue(names->CanonicalName()) + "\"; beside " + Trimmed(nameList[j]) +
                        " it would select every signal of its type and folder, so nothing was done.",
                    LOG_ERROR);
      return false;
    }
  }
  return true;
}

bool NamesGiven(CCommandBase& command, CProcessingLog& log) {
  const bool results = ResultNamesGiven(command, log);
  const bool selection = SelectionNamesGiven(command, log);
  return NameListItemsGiven(command, log) && results && selection;
}

bool ResultNamesFitSelection(const CCommandBase& command, CProcessingLog& log, const std::string& parameter,
                             const std::vector<std::string>& names, size_t selected, ResultNameCount count,
                             const std::vector<std::string>& folders, const std::vector<int>& types) {
  const auto refuse = [&](const std::string& reason) {
    log.AddString("\tError! " + command.ScriptName() + ": " + parameter + " " + reason + ", so nothing was made.",
                  LOG_ERROR);
    return false;
  };
  const std::string counts = "gives " + std::to_string(names.size()) + (names.size() == 1 ? " name" : " names") +
                             " for " + std::to_string(selected) + " selected signal" + (selected == 1 ? "" : "s");
  if (names.size() > selected && !(count == ResultNameCount::kOnePerSignal && names.size() == 1))
    return refuse(counts + "; a name past the last signal would be lost");
  if (count == ResultNameCount::kOnePerSignal && names.size() > 1 && names.size() < selected)
    return refuse(counts + "; a signal past the last name would make no result");
  if (names.empty()) return true;
  const auto nameAt = [&](size_t k) -> std::string {
    if (count == ResultNameCount::kOnePerSignal && names.size() == 1) return Trimmed(names[0]);
    return k < names.size() ? Trimmed(names[k]) : std::string();
  };
  const auto folderAt = [&](size_t k) -> std::string {
    const std::string folder = folders.size() == 1 ? folders[0] : k < folders.size() ? folders[k] : std::string();
    return NormalizeFolderName(folder);
  };
  for (size_t k = 0; k < selected; ++k) {
    if (nameAt(k).empty()) continue;
    for (size_t j = k + 1; j < selected; ++j)
      if (EqualsNoCase(nameAt(j), nameAt(k)) && EqualsNoCase(folderAt(j), folderAt(k)) &&
          (j >= types.size() || types[j] == types[k]))
        return refuse("gives the name " + nameAt(j) + " to the results of signals " + std::to_string(k + 1) + " and " +
                      std::to_string(j + 1) + ", the second replacing the first");
  }
  return true;
}

bool LoggedErrorSince(const CProcessingLog& log, size_t mark) {
  // A line the log stored has an error text only with the error severity: only the texts of lines
  // put in by other code are read. Those may be out of cache after the command's work: a text a
  // few lines ahead is fetched while this one is read.
  constexpr size_t kAhead = 8;
  for (size_t i = mark; i < log.entries.size(); ++i) {
    if (i + kAhead < log.entries.size() && !log.entries[i + kAhead].severityDecided)
      __builtin_prefetch(log.entries[i + kAhead].text.data());
    const CProcessingLogEntry& entry = log.entries[i];
    if (entry.severity == LOG_ERROR || (!entry.severityDecided && CProcessingLog::IsErrorText(entry.text)))
      return true;
  }
  return false;
}

void EnsureErrorLogged(CProcessingLog& log, size_t mark, const std::string& reason) {
  if (log.IsOff() || LoggedErrorSince(log, mark)) return;
  log.AddString("\tError! " + reason, LOG_ERROR);
}

bool ParametersAccepted(CCommandBase& command, CCommandProperties& properties, CProcessingLog& log) {
  const size_t mark = log.entries.size();
  if (command.CheckParameters(properties, log)) return true;
  if (&properties == &command) command.ParametersRefused = true;
  EnsureErrorLogged(log, mark, WithReason(command.ScriptName() + ": the parameters were refused", ReasonSince(log, mark, true)));
  return false;
}

bool CommandFailed(CProcessingLog& log, const CCommandBase& command, const std::string& reason) {
  log.AddString("\tError! " + command.ScriptName() + ": " + reason, LOG_ERROR);
  return false;
}

bool ParametersAccepted(CCommandBase& command, CProcessingLog& log) {
  return ParametersAccepted(command, command, log);
}

bool NumberListsGiven(CProcessingLog& log, const CCommandProperties& properties, std::initializer_list<const char*> names) {
  bool given = true;
  for (const char* name : names) {
    std::vector<float> items;
    std::string refused;
    if (kw::pipeline::ReadFloatList(properties, name, items, refused)) continue;
    log.AddString(UnfitNumberLine(name, refused) + "; nothing was changed.", LOG_ERROR);
    given = false;
  }
  return given;
}

bool WholeNumberListGiven(CProcessingLog& log, const CCommandProperties& properties, const char* name, int low,
                          int high) {
  std::vector<int> items;
  std::string refused;
  if (kw::pipeline::ReadIntList(properties, name, low, high, items, refused)) return true;
  log.AddString(std::string("\tError! ") + name + " holds \"" + refused + "\", which is not a whole number from " +
                    std::to_string(low) + " to " + std::to_string(high) + "; nothing was changed.",
                LOG_ERROR);
  return false;
}

kw::pipeline::PipelineOrigin CCommandBase::EffectiveOrigin() const {
  if (Origin != kw::pipeline::PipelineOrigin::User || Pipeline == nullptr) return Origin;
  return Pipeline->Origin;
}

std::string CCommandBase::GeneratedScriptText() const {
  std::string text = ScriptName() + "\n";
  for (const CCommandParameter& p : Parameters) {
    if (p.IsOptional && p.Value == p.DefaultValue) {
      text += "! /" + p.CanonicalName() + "=" + p.DefaultValue + "\n";
    } else {
      text += "/" + p.CanonicalName() + "=" + p.Value + "\n";
    }
  }
  if (!Parameters.empty()) text.pop_back();
  text += "\n;";
  return text;
}

std::string CCommandBase::GetScriptText() const {
  if (!CachedScriptText.empty()) return CachedScriptText;
  return GeneratedScriptText();
}

namespace {
void KeepGeneratedText(CCommandProperties& properties);
}  // namespace

void CCommandBase::RefreshScriptText() {
  if (KeepsTextVerbatim()) return;
  std::string text = GetScriptText();
  kw::pipeline::EraseAllChars(text, ';');
  std::string prefix;
  size_t start = 0;
  while (true) {
    const size_t end = text.find('\n', start);
    if (end == std::string::npos) break;
    std::string line = text.substr(start, end - start);
    TrimRightWhitespace(line);
    if (!line.empty() && line.find('!') == std::string::npos) break;
    prefix += line + "\n";
    start = end + 1;
  }
  CachedScriptText.clear();
  CachedScriptText = prefix + GeneratedScriptText();
  // A parse of the text gives the values it was made from: a value holding a ";" or a "!" (an
  // escape substituted) would otherwise be cut where the text is read again.
  KeepGeneratedText(*this);
}

void CopyCommandProperties(const CCommandBase& source, CCommandBase& target) {
  target.Names = source.Names;
  target.Description = source.Description;
  target.IsPluginCommand = source.IsPluginCommand;
  target.Parameters.clear();
  for (const CCommandParameter& p : source.Parameters) target.MergeParameter(p);
  target.CachedScriptText = source.CachedScriptText;
}

void RemoveComments(std::string& text) {
  size_t bang = text.find('!');
  while (bang != std::string::npos) {
    const size_t end = text.find('\n', bang);
    text.erase(bang, end == std::string::npos ? std::string::npos : end - bang);
    bang = text.find('!', bang);
  }
}

namespace {

// The first of the positions slashes (those of every "/" in upper, ascending) followed in upper
// by name and then end, as upper.find("/" + name + end) finds it; npos when none.
size_t FindAfterSlash(const std::string& upper, const std::vector<size_t>& slashes, std::string_view name, char end) {
  for (const size_t slash : slashes) {
    const size_t at = slash + 1;
    if (at + name.size() < upper.size() && upper[at + name.size()] == end && upper.compare(at, name.size(), name) == 0)
      return slash;
  }
  return std::string::npos;
}

// Position of the "/" of the first name of p found in upper (as "/NAME " or "/NAME="), and the
// name that matched (the last name when none is found); npos when none. key is scratch storage.
size_t FindParameterStart(const std::string& upper, const std::vector<size_t>& slashes, const CCommandParameter& p,
                          const std::ctype<char>& ctype, const std::string*& matched, std::string& key) {
  for (const std::string& name : p.Names) {
    key = name;
    ctype.toupper(key.data(), key.data() + key.size());
    matched = &name;
    size_t at = FindAfterSlash(upper, slashes, key, ' ');
    if (at == std::string::npos) at = FindAfterSlash(upper, slashes, key, '=');
    if (at != std::string::npos) return at;
  }
  return std::string::npos;
}

// End of the value that starts at the "/" at a; npos when it has none.
size_t ValueEnd(const std::string& text, size_t a) {
  const size_t slash = text.find('/', a + 1);
  const size_t lineEnd = text.find('\n', a + 1);
  if (slash != std::string::npos) {
    return (lineEnd != std::string::npos && slash < lineEnd) ? lineEnd : slash;
  }
  return text.find(';', a);
}

using ParsedText = CCommandProperties::ParsedText;

// True when the records have the names and defaults of the shape, in its order.
bool HasShape(const std::vector<CCommandParameter>& records, const ParsedText::Shape& shape) {
  if (shape.names.size() != records.size()) return false;
  for (size_t i = 0; i < records.size(); ++i) {
    const CCommandParameter& p = records[i];
    if (p.DefaultValue != shape.defaults[i] || p.Names != shape.names[i]) return false;
  }
  return true;
}

// A shape, and whether no two of its records share a name (ignoring case): a value set by a name
// of one record then goes to that record alone.
struct KeptShape : ParsedText::Shape {
  bool distinct = true;
};

// The shape of the records: one already made on this thread for records declared alike (commands
// of one kind), or a new one.
std::shared_ptr<const KeptShape> ShapeOf(const std::vector<CCommandParameter>& records) {
  constexpr size_t kKept = 8;
  thread_local std::shared_ptr<const KeptShape> kept[kKept];
  for (size_t k = 0; k < kKept && kept[k]; ++k) {
    if (!HasShape(records, *kept[k])) continue;
    std::rotate(kept, kept + k, kept + k + 1);  // the most recent first
    return kept[0];
  }
  auto shape = std::make_shared<KeptShape>();
  shape->names.reserve(records.size());
  shape->defaults.reserve(records.size());
  for (size_t i = 0; i < records.size(); ++i) {
    const CCommandParameter& p = records[i];
    shape->names.push_back(p.Names);
    shape->defaults.push_back(p.DefaultValue);
    for (size_t j = 0; j < i && shape->distinct; ++j) {
      for (const std::string& name : p.Names) shape->distinct = shape->distinct && !records[j].HasName(name);
    }
  }
  std::rotate(kept, kept + kKept - 1, kept + kKept);
  kept[0] = std::move(shape);
  return kept[0];
}

// True when the last parse into properties read this text into records of the same names and
// defaults; then text loses its comments and the records take the values that parse gave them.
bool RepeatParse(std::string& text, CCommandProperties& properties) {
  const ParsedText& last = properties.LastParse;
  const size_t count = properties.Parameters.size();
  if (last.Count() != count || !last.shape || last.text != text || !HasShape(properties.Parameters, *last.shape))
    return false;
  if (!last.commentFree) text = last.withoutComments;
  for (size_t i = 0; i < count; ++i) {
    CCommandParameter& p = properties.Parameters[i];
    const std::string_view value = last.Value(i);
    if (p.Value != value) p.Value.assign(value);
  }
  return true;
}

// Keeps what a parse of text (as given) read into properties, for RepeatParse, with the shape of
// its records (none when a record has no names: such a record is never set by a parse, so its
// value would not follow from the text, and nothing is kept then).
void KeepParse(std::string text, const std::string& withoutComments, CCommandProperties& properties,
               std::shared_ptr<const KeptShape> shape) {
  ParsedText& last = properties.LastParse;
  last.ends.clear();
  last.values.clear();
  last.shape.reset();
  if (!shape) return;
  last.commentFree = text == withoutComments;
  last.text = std::move(text);
  if (last.commentFree) last.withoutComments.clear();
  else last.withoutComments = withoutComments;
  last.shape = std::move(shape);
  size_t size = 0;
  for (const CCommandParameter& p : properties.Parameters) size += p.Value.size();
  last.values.reserve(size);
  last.ends.reserve(properties.Parameters.size());
  for (const CCommandParameter& p : properties.Parameters) {
    last.values += p.Value;
    last.ends.push_back(last.values.size());
  }
}

// shape: that of the records, or null.
void ParseAfresh(std::string& text, CCommandProperties& properties, const KeptShape* shape) {
  RemoveComments(text);
  const std::locale locale;
  const auto& ctype = std::use_facet<std::ctype<char>>(locale);
  std::string upper = text;
  ctype.toupper(upper.data(), upper.data() + upper.size());
  std::vector<size_t> slashes;
  for (size_t at = upper.find('/'); at != std::string::npos; at = upper.find('/', at + 1)) slashes.push_back(at);
  std::string key;
  std::string value;
  static const std::string kNoName;
  // Index loop: SetValue below writes into the same list (values only, so p and matched stay).
  for (size_t i = 0; i < properties.Parameters.size(); ++i) {
    const CCommandParameter& p = properties.Parameters[i];
    const std::string* matched = &kNoName;
    const size_t a = FindParameterStart(upper, slashes, p, ctype, matched, key);
    const size_t end = a == std::string::npos ? std::string::npos : ValueEnd(text, a);
    std::string_view found;
    bool given = false;
    if (end != std::string::npos) {
      const std::string_view item = std::string_view(text).substr(a, end - a);
      const size_t equals = item.find('=');
      if (equals != std::string_view::npos) {
        given = true;
        found = TrimmedWhitespaceView(item.substr(equals + 1));
        if (!found.empty() && found.front() == '"' && found.back() == '"' && !EqualsNoCase(*matched, "EXPRESSION")) {
          const size_t first = found.find_first_not_of('"');
          found = first == std::string_view::npos
                      ? std::string_view()
                      : TrimmedWhitespaceView(found.substr(first, found.find_last_not_of('"') - first + 1));
        }
      }
    }
    if (given) value.assign(found);
    else value.assign(p.DefaultValue);
    if (shape != nullptr && shape->distinct) {
      // The name matched is this record's, and no other record has it.
      CCommandParameter& record = properties.Parameters[i];
      if (record.Value != value) record.Value = value;
    } else {
      properties.SetValue(*matched, value);
    }
  }
}

// Keeps the command's text, as made from its values, as a parse of them (see RepeatParse).
void KeepGeneratedText(CCommandProperties& properties) {
  const bool named = std::none_of(properties.Parameters.begin(), properties.Parameters.end(),
                                  [](const CCommandParameter& p) { return p.Names.empty(); });
  std::string bare = properties.CachedScriptText;
  RemoveComments(bare);
  KeepParse(properties.CachedScriptText, bare, properties, named ? ShapeOf(properties.Parameters) : nullptr);
}

}  // namespace

void ParseCommandText(std::string& text, CCommandProperties& properties) {
  if (RepeatParse(text, properties)) return;
  std::string given = text;
  // A parse sets values only: the shape of the records stays what it was before it.
  const bool named = std::none_of(properties.Parameters.begin(), properties.Parameters.end(),
                                  [](const CCommandParameter& p) { return p.Names.empty(); });
  std::shared_ptr<const KeptShape> shape = named ? ShapeOf(properties.Parameters) : nullptr;
  ParseAfresh(text, properties, shape.get());
  KeepParse(std::move(given), text, properties, std::move(shape));
}

void CheckRequiredParameters(bool& ok, CProcessingLog& log, const CCommandProperties& properties,
                             const CCommandBase& command) {
  for (size_t i = 0; i < properties.Parameters.size(); ++i) {
    const CCommandParameter& p = properties.Parameters[i];
    if (p.IsOptional || p.Value != p.DefaultValue) continue;
    // A value the text gives is specified, the default's own value too ("/THRESHOLD=0").
    if (kw::pipeline::ParameterGiven(properties, i)) continue;
    ok = false;
    if (log.IsOff()) continue;
    const std::string name = i < command.Parameters.size() ? command.Parameters[i].CanonicalName() : p.CanonicalName();
    log.AddString(FormatStdString("\tError! Parameter %s is not specified, and it is a required parameter!", name.c_str()),
                  LOG_ERROR);
  }
}

bool RequiredParametersGiven(CProcessingLog& log, const CCommandProperties& properties, const CCommandBase& command) {
  bool ok = true;
  CheckRequiredParameters(ok, log, properties, command);
  return ok;
}

bool CCommandBase::EditParameters() { return EditParametersAsText(); }

bool CCommandBase::EditParametersAsText() {
  CProcessingLog log;
  std::string text = GetScriptText();
  const std::string caption = FormatStdString("%s - Command Editor", ScriptName().c_str());
  while (true) {
    std::optional<std::string> edited = kw::pipeline::PipelineInteraction().EditText(caption, text);
    if (!edited) return false;
    text = *edited;
    RefreshScriptText();
    CCommandProperties scratch;
    CCommandProperties::CopyParameters(scratch.Parameters, Parameters);
    std::string copy = text;
    ParseCommandText(copy, scratch);
    if (ParametersAccepted(*this, scratch, log)) {
      CachedScriptText = text;
      std::string own = text;
      ParseCommandText(own, *this);
      return true;
    }
    kw::pipeline::PipelineInteraction().ShowResults("Pipeline Command Validation Results", log);
    log.entries.clear();
  }
}

void GetFileNamesOrPrompt(std::vector<std::string>& paths, const std::string& title,
                          const std::string& filter, bool singleFile, std::string startFolder) {
  paths.clear();
  if (startFolder.empty()) startFolder = RecentFolderOrDefault("FilePath");
  for (std::string path : kw::pipeline::PipelineInteraction().ChooseOpenFiles(title, filter, singleFile, startFolder)) {
    path = Trimmed(path);
    if (!path.empty()) paths.push_back(path);
  }
  std::sort(paths.begin(), paths.end());
}

std::vector<std::string> ChooseFilesForParameter(const CCommandBase& command, const std::string& parameter,
                                                 const FileParameterDialog& dialog, CProcessingLog& log) {
  if (!kw::pipeline::PipelineInteraction().AnswersDialogs()) {
    NoFileForParameter(command, parameter, log);
    return {};
  }
  std::vector<std::string> paths;
  if (dialog.save) {
    const std::string path = Trimmed(
        kw::pipeline::PipelineInteraction().ChooseSaveFile(dialog.title, dialog.filter, dialog.defaultExtension));
    if (!path.empty()) paths.push_back(path);
    return paths;
  }
  GetFileNamesOrPrompt(paths, dialog.title, dialog.filter, dialog.singleFile, dialog.startFolder);
  return paths;
}

const std::vector<int32_t>& UserPromptedMessages() {
  static const std::vector<int32_t> ids = {25032, 25059};
  return ids;
}

bool SayUserPrompted(CProcessingLog& log, int32_t id) {
  if (!kw::pipeline::PipelineInteraction().AnswersDialogs()) return false;
  return log.AddMessage(id);
}

void NoFileForParameter(const CCommandBase& command, const std::string& parameter, CProcessingLog& log,
                        const std::string& why) {
  log.AddString(NoFileLine(command.ScriptName(), parameter, why), LOG_ERROR);
  NoteUnanswerableFileQuestion();
}

namespace {
thread_local uint64_t g_unanswerableFileQuestions = 0;
thread_local std::string g_askedFileParameter;
}  // namespace

void NoteUnanswerableFileQuestion() { ++g_unanswerableFileQuestions; }

FileQuestion::FileQuestion(std::string parameter) : said_(g_unanswerableFileQuestions), previous_(g_askedFileParameter) {
  if (!parameter.empty()) g_askedFileParameter = std::move(parameter);
}

FileQuestion::~FileQuestion() { g_askedFileParameter = previous_; }

const std::string& AskedFileParameter() { return g_askedFileParameter; }

bool FileQuestion::SaidUnanswerable() const { return g_unanswerableFileQuestions != said_; }

std::string NoFileLine(const std::string& command, const std::string& parameter, const std::string& why, bool folder) {
  return "\tError! " + command + ": " + parameter + (folder ? " names no folder" : " names no file") +
         (why.empty() ? std::string() : " (" + why + ")") + ", and no one can choose one in a batch run.";
}

namespace {

// Whether the name is that of a file's (or a folder's) place on disk: its last words
// FILE, FILENAME, FILE_NAME(S), FILES or PATH; with folder, FOLDER or DIRECTORY too, but for the
// folders of the data tree (signal, result and metric folders).
bool NameOfAFilePlace(const std::string& name, bool folder) {
  std::vector<std::string> words;
  std::string word;
  for (const char c : name + "_") {
    if (c != '_') {
      word += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    } else if (!word.empty()) {
      words.push_back(word);
      word.clear();
    }
  }
  if (words.empty()) return false;
  const std::string& last = words.back();
  const std::string before = words.size() > 1 ? words[words.size() - 2] : std::string();
  if (last == "FILE" || last == "FILENAME" || last == "FILES" || last == "PATH") return true;
  if ((last == "NAME" || last == "NAMES") && (before == "FILE" || before == "PATH")) return true;
  if (!folder || (last != "FOLDER" && last != "DIRECTORY" && last != "FOLDERS")) return false;
  for (const std::string& w : words)
    if (w == "SIGNAL" || w == "SIGNALS" || w == "RESULT" || w == "METRIC" || w == "XSIGNAL" || w == "YSIGNAL")
      return false;
  return true;
}

// Whether one of the parameter's names (its aliases too) is such a name.
bool NamesAFilePlace(const CCommandParameter& parameter, bool folder) {
  for (const std::string& name : parameter.Names)
    if (NameOfAFilePlace(name, folder)) return true;
  return false;
}

}  // namespace

std::string EmptyFileParameter(const CCommandBase& command, bool folder) {
  // A folder is asked for by the parameter that names one, before any that names a file.
  const auto first = [&command](const auto& names) -> std::string {
    const CCommandParameter* optional = nullptr;
    for (const CCommandParameter& parameter : command.Parameters) {
      if (!Trimmed(parameter.Value).empty() || !names(parameter)) continue;
      if (!parameter.IsOptional) return parameter.CanonicalName();
      if (optional == nullptr) optional = &parameter;
    }
    return optional != nullptr ? optional->CanonicalName() : std::string();
  };
  if (folder) {
    const std::string named = first([](const CCommandParameter& p) { return NamesAFilePlace(p, true) && !NamesAFilePlace(p, false); });
    if (!named.empty()) return named;
  }
  return first([folder](const CCommandParameter& p) { return NamesAFilePlace(p, folder); });
}

CCommandUnknown::CCommandUnknown() {
  SetNames({"Unknown"});
  Description = "Unrecognized/unsupported command!";
}

std::unique_ptr<CCommandBase> CCommandUnknown::CreateInstance() const {
  return std::make_unique<CCommandUnknown>();
}

bool CCommandUnknown::CheckParameters(CCommandProperties&, CProcessingLog& log) {
  // The end mark "EXIT;" of a script is expected, not an unrecognised command.
  if (EqualsNoCase(Trimmed(UnrecognisedText), "EXIT;")) return true;
  log.AddString("\tError! Unrecognized command will be ignored!", LOG_INFORMATION);
  return true;
}

bool CCommandUnknown::Execute(CProcessingLog& log, bool) { return CheckParameters(*this, log); }

bool CCommandUnknown::EditParameters() {
  std::optional<std::string> edited = kw::pipeline::PipelineInteraction().EditText("", UnrecognisedText);
  if (!edited) return false;
  UnrecognisedText = *edited;
  return true;
}
