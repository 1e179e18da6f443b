// Per-file lookups of resolved signals, the in-place result rule (results go to PROCESSED under
// the source's name), event and metric companion rows, fixed-flag file-name expansions and
// frame texts.
#pragma once

#include <string>
#include <vector>

#include "core/processing_log.h"
#include "pipeline/command_signals.h"

class CRow;

namespace kw::pipeline {

// The signals a command's lists name that its files lack. While one lives on a thread (a command's
// run), each lookup of resolved signal k in a file below is noted: a name the lists give that a
// file lacks, and whether any lookup found a signal. Lookups of a real-time pass are not noted.
class NamedSignalLookups {
 public:
  NamedSignalLookups();
  ~NamedSignalLookups();
  NamedSignalLookups(const NamedSignalLookups&) = delete;
  NamedSignalLookups& operator=(const NamedSignalLookups&) = delete;

  // Says once per file, in the order the files were searched, the named signals it lacks (a
  // Warning), and when no lookup found any signal that the command did nothing (an Error).
  void Report(CProcessingLog& log, const std::string& command) const;

  // The lookup of signal k of the lists in a file, noted by the innermost one of the thread.
  static void Note(const std::string& file, size_t k, const ResolvedSignals& signals, bool found);
  // The same for a signal of that identity; named: a name the lists give (not one an empty name
  // stood for).
  static void NoteSignal(const std::string& file, SignalType type, bool processed, const std::string& folder,
                         const std::string& name, bool named, bool found);

 private:
  struct Missing {
    std::string file;
    std::string type, folder, name;  // the path texts of the entry
  };
  NamedSignalLookups* previous_ = nullptr;
  std::vector<Missing> missing_;
  bool anyFound_ = false;
};

}  // namespace kw::pipeline

// The signal k of the resolved lists in selected file a ("GLOBAL::" names the GLOBAL entry).
CRow* FindSelectedFileSignal(int32_t fileIndex, size_t k, const ResolvedSignals& signals);
// The same in the file of that name (a caller walking the selection has it at hand).
CRow* FindFileSignal(const std::string& fileName, size_t k, const ResolvedSignals& signals);
// The lookups of one file's signals, its entry in the table found once rather than by name for each
// (found again when entries were added or moved; none may be removed while the lookup is used). The
// file's name must outlive the lookup.
class FileSignalLookup {
 public:
  explicit FileSignalLookup(const std::string& fileName) : file_(fileName) {}
  // As FindFileSignal.
  CRow* Find(size_t k, const ResolvedSignals& signals);
  // The row of that identity in the file, added to the table when missing (nullptr when the table
  // refuses it); created tells which.
  CRow* FindOrAdd(const std::string& name, SignalType type, bool processed, const std::string& folder,
                  bool* created = nullptr);

 private:
  int32_t Entry();
  const std::string& file_;
  int32_t index_ = -1;
  const void* entry_ = nullptr;
};
// The same in entry j of library workspace i.
CRow* FindSelectionEntrySignal(int32_t workspace, int32_t entry, size_t k, const ResolvedSignals& signals);
// name loses its "GLOBAL::" prefix when it has one.
CRow* FindSelectionEntrySignalByName(int32_t workspace, int32_t entry, std::string& name, SignalType type,
                                     bool processed, const std::string& folder);
// source and its PROCESSED twin (the source itself when it is PROCESSED; created when missing).
void FindOrCreateResultSignal(int32_t fileIndex, size_t k, const ResolvedSignals& signals, CRow*& source,
                              CRow*& result);
void FindSignalAndEventLabel(int32_t fileIndex, size_t k, const std::string& eventName, const ResolvedSignals& signals,
                             CRow*& source, CRow*& event);
void FindSignalAndMetric(int32_t fileIndex, size_t k, const std::string& metricName, const ResolvedSignals& signals,
                         CRow*& source, CRow*& metric);

void ExpandFileNamesMotion(const std::string& value, std::vector<std::string>& names);
// The names of the models the value names: the models of the standing trials its path, pattern or
// ALL_FILES names, else the model whose own name it is (letter case ignored), as a model made
// without a standing trial is named.
void ExpandFileNamesModels(const std::string& value, std::vector<std::string>& names);
void ExpandFileNameListMotion(const std::vector<std::string>& values, std::vector<std::string>& names);
// ExpandFileNamesModels of each value, each name once.
void ExpandFileNameListModels(const std::vector<std::string>& values, std::vector<std::string>& names);
void ExpandFileNameListBoth(const std::vector<std::string>& values, std::vector<std::string>& names);
void ListMatchingFileList(const std::vector<std::string>& patterns, std::vector<std::string>& paths);

// A frame, "EOF" or "EOF-N" gives that frame of the file (core/number_text.h's ReadFrameText); another
// text is evaluated in the file and truncated. No
// usable number gives 0 (with message 25089 for "no data" and 0).
int FrameFromValueText(const std::string& text, const std::string& fileName, CProcessingLog& log);
