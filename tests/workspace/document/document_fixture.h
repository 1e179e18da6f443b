// A document over a temporary settings file and folder, with scripted answers.
#pragma once

#include <ctime>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/record_io.h"
#include "core/settings.h"
#include "data/data_table.h"
#include "data/motionfile/motion_file.h"
#include "platform/archive.h"
#include "platform/scripted_user_interface.h"
#include "workspace/document/document_globals.h"
#include "workspace/document/kestrova_doc.h"
#include "workspace/document/workspace_library.h"
#include "workspace/file_list.h"
#include "workspace/object_list.h"
#include "workspace/workspace_history.h"
#include "stored_trial.h"

// Saves list themselves in the file's history with the time of day: one fixed time.
struct FixedSaveTime {
  // The current clock is saved before it is replaced, so the destructor can put it back. Two of
  // these alive at once must end in reverse order of creation, or the wrong clock stays installed.
  FixedSaveTime() : previous(CWorkspaceHistory::localTime) {
    CWorkspaceHistory::localTime = [] {
      std::tm time{};
      // tm_year counts from 1900 and tm_mon from 0, so 126 and 11 mean December 2026. With day 17
      // and hour 1 each save is stamped 17 December 2026, 01:00:00, the minutes and seconds being
      // zero from the braces.
      time.tm_year = 126;
      time.tm_mon = 11;
      time.tm_mday = 17;
      time.tm_hour = 1;
      return std::optional<std::tm>(time);
    };
  }
  ~FixedSaveTime() { CWorkspaceHistory::localTime = previous; }
  std::function<std::optional<std::tm>()> previous;
};

class ScriptedDialogs : public IDocumentDialogs {
 public:
  // The proposal is recorded before the answer is given, so a cancelled dialog leaves its trace
  // too. An unset savePath plays the cancel.
  std::optional<std::string> ChooseSavePath(const std::string& proposed) override {
    proposedPaths.push_back(proposed);
    return savePath;
  }
  std::vector<std::string> ChooseMotionFiles(const std::string& caption, int32_t kinds,
                                             const std::string&) override {
    captions.push_back(caption);
    kindFlags.push_back(kinds);
    return motionFiles;
  }
  std::optional<std::string> savePath;
  std::vector<std::string> motionFiles;
  std::vector<std::string> proposedPaths;
  std::vector<std::string> captions;
  std::vector<int32_t> kindFlags;
};

// An index file of the archive flavour holding the records given (its stamp, when it has one).
inline bool WriteArchiveIndex(const std::string& path, WorkspaceIndex& index) {
  CDiskFile disk;
  if (!disk.Open(path, CDiskFile::modeCreate)) return false;
  CKWO_Index_Doc document;
  CArchive ar(&disk, CArchive::store, &document);
  document.SerializeVersion(document.m_FileVersion, ar);
  ArchiveRecordIo io(ar);
  SerializeIndexRecords(io, index);
  ar.Flush();
  return true;
}

// The library's reason for not using an index of the workspace: one of another state of it
// (stamped) or one without a stamp.
inline std::string UntrustedIndexReason(const std::string& workspace, bool stamped) {
  return stamped ? "it did not describe the workspace file " + workspace + " as it is now"
                 : "it carried no stamp of the workspace file " + workspace + " (an older program wrote it)";
}
// The warning of such an index rebuilt from its workspace, ending with what became of it.
inline std::string RebuiltIndexWarning(const std::string& workspace, bool stamped,
                                       const std::string& end = " and written again.") {
  return "Warning! The index " + workspace + ".kwx was not used: " + UntrustedIndexReason(workspace, stamped) +
         "; it was rebuilt from the workspace file" + end;
}

class TempFolder {
 public:
  TempFolder() {
    static int counter = 0;
    // The process id keeps test programs running side by side apart, and the counter keeps the
    // folders of one process apart.
    path_ = std::filesystem::temp_directory_path() /
            ("kestrova_document_" + std::to_string(::getpid()) + "_" + std::to_string(counter++));
    // Process ids are reused, so a folder of the same name may remain from an earlier run; its
    // settings and files must not leak into this one.
    std::filesystem::remove_all(path_);
    std::filesystem::create_directories(path_);
  }
  ~TempFolder() {
    // The overload with an error code does not throw for a file system error, which would end the
    // program if it left a destructor.
    std::error_code error;
    std::filesystem::remove_all(path_, error);
  }
  std::string Path(const std::string& name = "") const { return (path_ / name).string(); }
  // Ends in a slash so that callers can append a name directly, as in Folder() + "lib/".
  std::string Folder() const { return path_.string() + "/"; }

 private:
  std::filesystem::path path_;
};

struct DocumentFixture {
  DocumentFixture() {
    kw::core::SetSettingsApplicationPresent(true);
    // The settings path is set before the first profile write, so that write lands in the
    // temporary file.
    kw::core::SetSettingsFilePath(temp.Path("settings.ini"));
    WriteProfileStdString("Recent Folder", "ConfigurationPath", temp.Folder());
    WorkspaceHistory().Clear();
    document = std::make_unique<CKestrovaDoc>();
    document->SetDialogs(&dialogs);
  }
  ~DocumentFixture() { document.reset(); }

  // A motion file with hand-made rows: a 3-component target signal and a 1-component analog one.
  ZIdCapDataFile* AddTrial(const std::string& name, int32_t frames, std::vector<std::string> tags = {}) {
    auto* file = new StoredTrial;
    file->m_FileName = name;
    file->m_pDataTable = g_pDataTable;
    file->m_FrameCount = frames;
    file->m_PointRate = 100.0f;
    file->m_AnalogRate = 1000.0f;
    // Agrees with the two rates: 1000 analog samples against 100 frames a second make 10 samples a
    // frame.
    file->m_AnalogSamplesPerFrame = 10;
    file->m_Tags = std::move(tags);
    g_pWorkspaceFileList->AddFileToWorkspace(file);
    AddRow(name, "LHEE", SignalTypes::TARGET, 3, frames, 0.5f);
    // Analog rows hold one value per sample, not per frame: 30 frames give 300 values here and 30
    // * 3 = 90 in the target row.
    AddRow(name, "FZ1", SignalTypes::ANALOG, 1, frames * 10, 2.0f);
    return file;
  }
  static CRow* AddRow(const std::string& file, const std::string& name, SignalType type, int32_t components,
                      int32_t frames, float scale, bool processed = false, const std::string& folder = "") {
    auto* row = new CRow(file, name, folder, type, processed ? 1 : 0);
    row->componentsStored = components;
    row->componentsUsed = components;
    row->samples.resize(static_cast<size_t>(components * frames));
    // A sawtooth that tells positions apart: with scale 0.5, sample 10 is 5.0, sample 996 is 498.0
    // and sample 997 starts again at 0.
    for (size_t i = 0; i < row->samples.size(); ++i) row->samples[i] = scale * static_cast<float>(i % 997);
    // A refused row still belongs to this function, which deletes it and returns null. An accepted
    // one is left to the table, so callers must not delete the pointer they get.
    if (!g_pDataTable->AddSignal(row)) {
      delete row;
      return nullptr;
    }
    return row;
  }

  // Declared first and therefore destroyed last, after the members that may still use files in the
  // folder.
  TempFolder temp;
  kw::platform::ScriptedUserInterface ui;
  ScriptedDialogs dialogs;
  std::unique_ptr<CKestrovaDoc> document;
};
