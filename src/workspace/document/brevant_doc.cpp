#include "workspace/document/brevant_doc.h"
#include "workspace/document/tree_graphs.h"
#include "workspace/document/view_state.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <new>
#include <optional>
#include <string_view>
#include <system_error>

#include "core/exec_image_version.h"
#include "core/ini_file.h"
#include "core/message_boxes.h"
#include "core/paths.h"
#include "core/record_io.h"
#include "core/safe_write.h"
#include "core/settings.h"
#include "core/strings.h"
#include "core/text_catalogue.h"
#include "core/scoped_value.h"
#include "data/c3d/c3d_file.h"
#include "force/laboratory_axes.h"
#include "data/data_table.h"
#include "data/motionfile/motion_file.h"
#include "pipeline/command_catalogue.h"
#include "pipeline/output_paths.h"
#include "pipeline/pipeline.h"
#include "platform/archive.h"
#include "platform/files_read.h"
#include "platform/scripted_user_interface.h"
#include "platform/user_interface.h"
#include "workspace/document/display_settings.h"
#include "workspace/document/document_globals.h"
#include "workspace/document/recalc_pipeline_adapter.h"
#include "workspace/document/recalc_script.h"
#include "workspace/document/report_section.h"
#include "workspace/document/workspace_library.h"
#include "workspace/file_list.h"
#include "workspace/model_signals.h"
#include "workspace/object_records.h"
#include "workspace/open_close.h"
#include "workspace/workspace_history.h"

CObjList* g_pObjList = nullptr;
CPipeline* g_pMainPipeline = nullptr;
CPipeline* g_pRecalcPipeline = nullptr;
CKWOLibrary* g_pWorkspaceLibrary = nullptr;
CKestrovaDoc* g_pDocument = nullptr;
bool g_bClearBeforeLoad = true;
bool g_bQuietLoad = false;
bool g_bWriteRebuiltIndexes = true;
bool g_bAppendingReportTemplate = false;
bool g_bEmbedSegmentGraphics = true;
bool g_bAutoKinarmSegments = false;
bool g_bReadOnlyWorkspace = false;

using namespace kw::document;
using kw::platform::IUserInterface;
using kw::platform::MessageBoxRequest;

namespace {
// Objects that live as long as the process once a document made them; a later document's
// constructor replaces the ones it always makes anew.
struct ProcessObjects {
  std::unique_ptr<CExecImageVersion> execImageVersion;
  std::unique_ptr<CTextCatalogue> textCatalogue;
  std::unique_ptr<CKWOLibrary> library;
  std::unique_ptr<CCommandCatalogue> commandCatalogue;
  std::unique_ptr<CPipeline> recalcPipeline;
  std::unique_ptr<CReport> report;
};
// Whether this build checks for leaks at exit (AddressSanitizer's leak check).
#if defined(__SANITIZE_ADDRESS__)
constexpr bool kLeaksCheckedAtExit = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kLeaksCheckedAtExit = true;
#else
constexpr bool kLeaksCheckedAtExit = false;
#endif
#else
constexpr bool kLeaksCheckedAtExit = false;
#endif

ProcessObjects& Process() {
  if constexpr (kLeaksCheckedAtExit) {
    // Destroyed at exit, so that the leak check finds whatever their destructors fail to free.
    static ProcessObjects objects;
    return objects;
  } else {
    // Never destroyed: at exit the system takes their memory back at once, where their destructors
    // would free every command prototype and message one by one.
    static ProcessObjects& objects = *new ProcessObjects;
    return objects;
  }
}

IDocumentDialogs& NoDialogs() {
  static IDocumentDialogs dialogs;
  return dialogs;
}

bool EndsWithNoCase(const std::string& text, const std::string& suffix) {
  if (text.size() < suffix.size()) return false;
  for (size_t i = 0; i < suffix.size(); ++i) {
    const auto a = static_cast<unsigned char>(text[text.size() - suffix.size() + i]);
    const auto b = static_cast<unsigned char>(suffix[i]);
    if (std::tolower(a) != std::tolower(b)) return false;
  }
  return true;
}

SaveLoadFailure ArchiveFailure(const CArchiveException& e) {
  SaveLoadFailure failure;
  failure.kind = SaveLoadFailure::archive;
  failure.cause = e.m_cause;
  failure.fileName = e.m_strFileName;
  failure.reason = e.m_reason;
  return failure;
}

SaveLoadFailure FileFailure(int32_t cause, const std::string& path, const std::string& systemMessage = {}) {
  SaveLoadFailure failure;
  failure.kind = SaveLoadFailure::file;
  failure.cause = cause;
  failure.fileName = path;
  failure.systemMessage = systemMessage;
  return failure;
}

// An archive file on disk that names another path: a save writes a temporary file, while the
// records that store the file's path must name the target.
class NamedDiskFile : public CFile {
 public:
  NamedDiskFile(std::string shownPath) : shownPath_(std::move(shownPath)) {}
  bool Open(const std::string& path, CDiskFile::OpenMode mode) { return file_.Open(path, mode); }
  void Close() { file_.Close(); }
  std::size_t Read(void* buffer, std::size_t count) override { return file_.Read(buffer, count); }
  bool Write(const void* data, std::size_t count) override { return file_.Write(data, count); }
  std::uint64_t GetPosition() const override { return file_.GetPosition(); }
  std::uint64_t GetLength() const override { return file_.GetLength(); }
  bool Seek(std::uint64_t position) override { return file_.Seek(position); }
  bool Flush() override { return file_.Flush(); }
  std::string GetFilePath() const override { return shownPath_; }
  int LastError() const { return file_.LastError(); }

 private:
  CDiskFile file_;
  std::string shownPath_;
};

using kw::platform::CapturingUserInterface;

// A workspace of its own, published in place of the document's for a checking read.
class ScratchWorkspace {
 public:
  ScratchWorkspace()
      : savedTable_(g_pDataTable),
        savedObjects_(g_pObjList),
        savedFiles_(g_pWorkspaceFileList),
        savedModels_(g_pWorkspaceModelList),
        savedRecalc_(g_pRecalcPipeline),
        savedReport_(g_pReport),
        savedHistory_(WorkspaceHistory()),
        savedQuiet_(g_bQuietLoad) {
    g_pDataTable = new CDataTable;
    g_pDataTable->CheckOnly = true;  // the samples are checked, not kept
    g_pObjList = objects_.get();
    g_pWorkspaceFileList = files_.get();
    g_pWorkspaceModelList = models_.get();
    g_pRecalcPipeline = &recalc_;
    g_pReport = &report_;
    g_bQuietLoad = true;
    savedServices_ = kw::data::SetWorkspace(files_.get());
    savedViews_ = kw::workspace::SetViews(&views_);
  }
  ~ScratchWorkspace() {
    files_.reset();
    models_.reset();
    objects_.reset();  // deletes the scratch table with itself
    g_pDataTable = savedTable_;
    g_pObjList = savedObjects_;
    g_pWorkspaceFileList = savedFiles_;
    g_pWorkspaceModelList = savedModels_;
    g_pRecalcPipeline = savedRecalc_;
    g_pReport = savedReport_;
    WorkspaceHistory() = savedHistory_;
    g_bQuietLoad = savedQuiet_;
    kw::data::SetWorkspace(savedServices_);
    kw::workspace::SetViews(savedViews_);
  }
  ScratchWorkspace(const ScratchWorkspace&) = delete;
  ScratchWorkspace& operator=(const ScratchWorkspace&) = delete;

 private:
  CDataTable* savedTable_;
  CObjList* savedObjects_;
  CWorkspaceFileList* savedFiles_;
  CWorkspaceModelList* savedModels_;
  CPipeline* savedRecalc_;
  CReport* savedReport_;
  CWorkspaceHistory savedHistory_;
  bool savedQuiet_;
  IWorkspaceServices* savedServices_ = nullptr;
  IWorkspaceViews* savedViews_ = nullptr;

  std::unique_ptr<CObjList> objects_ = std::make_unique<CObjList>();
  std::unique_ptr<CWorkspaceModelList> models_ = std::make_unique<CWorkspaceModelList>(*objects_);
  std::unique_ptr<CWorkspaceFileList> files_ = std::make_unique<CWorkspaceFileList>(*objects_, *models_);
  CPipeline recalc_;
  CReport report_;
  IWorkspaceViews views_;
};

void RemoveTemplateHistoryEntries(CWorkspaceHistory& history) {
  for (size_t i = history.paths.size(); i-- > 0;) {
    if (!EndsWithNoCase(history.paths[i], ".rgt")) continue;
    auto erase = [i](auto& list) {
      if (i < list.size()) list.erase(list.begin() + static_cast<std::ptrdiff_t>(i));
    };
    erase(history.paths);
    erase(history.kinds);
    erase(history.dates);
    erase(history.times);
    erase(history.versions);
  }
}

}  // namespace

namespace kw::document {

int ShowDocumentMessage(const std::string& text, unsigned style) { return ShowMessageBox(text, nullptr, 0, style); }

int AskSaveChanges(const std::string& title) {
  MessageBoxRequest request;
  request.text = "Save changes to " + (title.empty() ? std::string("Untitled") : title) + "?";
  request.caption = "Kestrova";
  request.style = kw::platform::MB_YESNOCANCEL | kw::platform::MB_ICONEXCLAMATION;
  request.yesCaption = "Save";
  request.noCaption = "Don't Save";
  return kw::platform::UserInterface().ShowMessageBox(request);
}

std::string TemporarySavePath(const std::string& path) {
  const size_t slash = path.find_last_of("\\/");
  const size_t nameStart = slash == std::string::npos ? 0 : slash + 1;
  if (path.size() <= nameStart) return path + "~";
  const std::string marks = "~#_%@=+";
  for (char mark : marks) {
    std::string candidate = path;
    candidate[nameStart] = mark;  // the first letter of the name, so the extension stays readable
    std::error_code error;
    if (candidate != path && !std::filesystem::exists(candidate, error)) return candidate;
  }
  return path + ".saving~";
}

}  // namespace kw::document

// ============================== Construction ==============================

CBrevantDoc::CBrevantDoc() {
  ProcessObjects& process = Process();
  if (g_pExecImageVersion == nullptr) {
    process.execImageVersion = std::make_unique<CExecImageVersion>();
    g_pExecImageVersion = process.execImageVersion.get();
  }
  // A fresh catalogue, in place: a log or a caller that kept the last document's still points to it.
  if (process.textCatalogue)
    *process.textCatalogue = CTextCatalogue();
  else
    process.textCatalogue = std::make_unique<CTextCatalogue>();
  g_pTextCatalogue = process.textCatalogue.get();
  g_pObjList = &m_ObjList;

  m_pDataTable = new (std::nothrow) CDataTable;
  g_pDataTable = m_pDataTable;
  m_bSceneReady = false;

  m_pModelList = std::make_unique<CWorkspaceModelList>(m_ObjList);
  m_pFileList = std::make_unique<CWorkspaceFileList>(m_ObjList, *m_pModelList);
  g_pWorkspaceFileList = m_pFileList.get();
  g_pWorkspaceModelList = m_pModelList.get();
  m_previousServices = kw::data::SetWorkspace(m_pFileList.get());

  // The process keeps its library and laboratory axes from one document to the next: a new
  // document takes them from the settings, as a new process would.
  if (g_pWorkspaceLibrary == nullptr) {
    process.library = std::make_unique<CKWOLibrary>();
    g_pWorkspaceLibrary = process.library.get();
  } else if (g_pWorkspaceLibrary == process.library.get()) {
    *process.library = CKWOLibrary();  // in place: what points to it stays good
  }
  kw::force::ForgetLaboratoryAxes();

  process.commandCatalogue = std::make_unique<CCommandCatalogue>();
  m_pCommandCatalogue = process.commandCatalogue.get();

  m_pMainPipeline = std::make_unique<CPipeline>();
  g_pMainPipeline = m_pMainPipeline.get();
  process.recalcPipeline = std::make_unique<CPipeline>();
  m_pRecalcPipeline = process.recalcPipeline.get();
  m_pRecalcPipeline->IsRecalcPipeline = true;
  g_pRecalcPipeline = m_pRecalcPipeline;
  kw::pipeline::SetRecalcPipeline(m_pRecalcPipeline);
  m_recalcInstallation = std::make_unique<kw::document::RecalcPipelineInstallation>();

  if (g_pReport == nullptr) {
    process.report = std::make_unique<CReport>();
    g_pReport = process.report.get();
  }

  m_bReportTemplate = false;
  g_bEmbedSegmentGraphics = true;
  m_pActiveSimulation = nullptr;
  m_pWalkerSimulation = nullptr;
  g_bClearBeforeLoad = true;
  g_bAutoKinarmSegments = false;

  ReadDisplaySettings();
  OpenConfigurationIniFiles(GetDisplaySettings().configurationFolder);

  // The registry's links back to the document and its library.
  WorkspaceDocumentLinks& links = m_pFileList->document;
  links.setModified = [this](bool modified) { SetModifiedFlag(modified); };
  links.loadIndexedMotionFile = [](ZIdCapDataFile& file) { LoadIndexedMotionFile(file); };
  links.loadIndexedModel = [](IWorkspaceLinkModel& model) { LoadIndexedModel(&model); };
  links.mayReadLibraryWorkspace = [](const std::string& path) {
    return g_pWorkspaceLibrary == nullptr || g_pWorkspaceLibrary->MayReadWorkspace(path);
  };
  links.libraryWorkspaces = &g_pWorkspaceLibrary->workspaces;
  WorkspaceReaders& readers = kw::workspace::Readers();
  readers.setClearBeforeReading = [](bool clear) { g_bClearBeforeLoad = clear; };
  readers.unloadLibraryFiles = [] {
    if (g_pWorkspaceLibrary != nullptr) g_pWorkspaceLibrary->UnloadLibraryFiles();
  };
}

CBrevantDoc::~CBrevantDoc() {
  WorkspaceReaders& readers = kw::workspace::Readers();
  readers.setClearBeforeReading = nullptr;
  readers.unloadLibraryFiles = nullptr;
  kw::data::SetWorkspace(m_previousServices);
  m_pDataTable = nullptr;  // the object list deletes the table with itself
  m_pFileList.reset();
  g_pWorkspaceFileList = nullptr;
  m_pModelList.reset();
  g_pWorkspaceModelList = nullptr;
  m_pMainPipeline.reset();
  g_pMainPipeline = nullptr;
  m_recalcInstallation.reset();
  // Only this document's own recalc pipeline is taken back.
  if (CPipeline* installed = kw::pipeline::SetRecalcPipeline(nullptr); installed != m_pRecalcPipeline)
    kw::pipeline::SetRecalcPipeline(installed);
  m_pRecalcPipeline = nullptr;
  // The configuration files the document opened.
  delete g_pSegmentNamesIni;
  g_pSegmentNamesIni = nullptr;
  delete g_pCustomTextIni;
  g_pCustomTextIni = nullptr;
  m_ObjList.DeleteAll();
  if (g_pObjList == &m_ObjList) g_pObjList = nullptr;
}

IDocumentDialogs& CBrevantDoc::Dialogs() { return m_pDialogs != nullptr ? *m_pDialogs : NoDialogs(); }

void CBrevantDoc::SetPathName(const std::string& path, bool /*addToRecentList*/) {
  m_strPathName = path;
  m_strTitle = NameWithoutFolder(path);
  TitleChanged();
}

void CBrevantDoc::DeleteContents() {
  m_strPathName.clear();
  m_LastSavedPath.clear();
  m_DiskStates.clear();
  m_bModified = false;
  TitleChanged();
}

// ============================== Workspace ==============================

void CBrevantDoc::ClearWorkspace() {
  const kw::document::SceneRebuildGuard rebuilding;
  ClearWorkspaceObjects();
  m_pActiveSimulation = nullptr;
  m_pWalkerSimulation = nullptr;
  if (g_pReport != nullptr) {
    g_pReport->ClearItemReferences();
    for (std::string& text : g_pReport->reportTexts) text.clear();
  }
  DeleteContents();
  kw::document::TakeDefaultLaboratoryAxes();
  if (m_pRecalcPipeline != nullptr) m_pRecalcPipeline->DeleteCommands();
  m_InsertedNormalData.clear();
  kw::document::TreeGraphs().entries.clear();
  SetModifiedFlag(false);
}

bool CBrevantDoc::IsWorkspaceEmpty() const {
  if (!m_ObjList.IsEmpty()) return false;
  if (g_pDataTable == nullptr) return true;
  for (const auto& entry : g_pDataTable->FileEntries) {
    for (SignalType type = SignalTypes::FIRST_SLOT; type <= SignalTypes::LAST_SLOT; ++type) {
      if (type == SignalTypes::FRAME_NUMBERS) continue;
      const DataTableFileEntry::RowList* slot = entry->Slot(type);
      if (slot != nullptr && !slot->empty()) return false;
    }
  }
  return true;
}

KWObject* CBrevantDoc::FindSimulationByName(const std::string& name) const {
  for (int32_t i = 0; i < m_ObjList.GetSize(); ++i) {
    KWObject* item = m_ObjList.GetAt(i);
    auto* simulation = dynamic_cast<IWorkspaceSimulation*>(item);
    if (simulation == nullptr) continue;
    const std::string own = simulation->GetSimulationName();
    if (own.size() != name.size()) continue;
    bool equal = true;
    for (size_t k = 0; k < own.size() && equal; ++k) {
      equal = std::tolower(static_cast<unsigned char>(own[k])) == std::tolower(static_cast<unsigned char>(name[k]));
    }
    if (equal) return item;
  }
  return nullptr;
}

// ============================== The record walk ==============================

void CBrevantDoc::Serialize(CArchive& ar) {
  ArchiveRecordIo io(ar);
  SerializeWalk(io, &ar, nullptr);
}

bool CBrevantDoc::SerializeRaw(CRawStream& stream) {
  RawRecordIo io(stream);
  SerializeWalk(io, nullptr, &stream);
  return !stream.Failed();
}

bool CBrevantDoc::ReadHeader(RecordIo& io, CArchive* ar, CRawStream* stream) {
  if (ar != nullptr) {
    if (!SerializeVersion(m_FileVersion, *ar)) throw CArchiveException(CArchiveException::badIndex, io.Path());
  } else if (!SerializeVersionRaw(m_FileVersion, *stream)) {
    return false;
  }
  if (!io.IsStoring() && m_FileVersion > kw::kCurrentFileVersion && !g_bQuietLoad) {
    ShowDocumentMessage(kTextNewerVersion, kw::platform::MB_ICONEXCLAMATION);
  }
  return true;
}

void CBrevantDoc::SerializeWalk(RecordIo& io, CArchive* ar, CRawStream* stream) {
  const bool storing = io.IsStoring();
  if (!ReadHeader(io, ar, stream)) return;

  CWorkspaceHistory scratchHistory;
  CWorkspaceHistory& history = m_bReportTemplate ? scratchHistory : WorkspaceHistory();
  history.SerializeRecords(io);
  scratchHistory.Clear();
  if (io.Failed()) return;

  const int32_t expected = m_bReportTemplate ? 1 : 0;
  if (storing) {
    io.WriteInt(kKindTag, expected);
  } else {
    int32_t kind = expected;
    io.ReadInt(m_FileVersion, kKindTag, kind);
    if (io.Failed()) return;
    if (kind != expected) {
      if (kind == 1) ShowDocumentMessage(kTextUseTemplateOpen, kw::platform::MB_ICONEXCLAMATION);
      if (kind == 0) ShowDocumentMessage(kTextUseWorkspaceOpen, kw::platform::MB_ICONEXCLAMATION);
      if (ar != nullptr) throw CArchiveException(CArchiveException::badIndex, io.Path());
      if (stream != nullptr) stream->Fail(kTextBadFormat);
      return;
    }
  }

  if (m_bReportTemplate) {
    SerializeTemplateBranch(io, ar, stream);
  } else {
    SerializeWorkspaceBranch(io, ar, stream);
  }
}

void CBrevantDoc::SerializeWorkspaceBranch(RecordIo& io, CArchive* ar, CRawStream* stream) {
  const bool storing = io.IsStoring();
  if (!storing && g_bClearBeforeLoad && !m_bValidating) {
    const CWorkspaceHistory kept = WorkspaceHistory();
    ClearWorkspace();
    WorkspaceHistory() = kept;
  }
  if (!storing) RemoveTemplateHistoryEntries(WorkspaceHistory());

  CDataTable* table = g_pDataTable;
  if (table == nullptr) {
    io.Fail();
    return;
  }
  if (storing) {
    io.WriteInt(kProcessedTargetsTag, table->UseProcessedTargets);
    io.WriteInt(kProcessedAnalogsTag, table->UseProcessedAnalogs);
    io.WriteInt(kProcessedForcesTag, table->UseProcessedForces);
  } else {
    io.ReadInt(m_FileVersion, kProcessedTargetsTag, table->UseProcessedTargets);
    io.ReadInt(m_FileVersion, kProcessedAnalogsTag, table->UseProcessedAnalogs);
    io.ReadInt(m_FileVersion, kProcessedForcesTag, table->UseProcessedForces);
  }
  if (io.Failed()) return;

  CObjList& objects = g_pObjList != nullptr ? *g_pObjList : m_ObjList;
  objects.clash = WorkspaceClashState{};
  if (ar != nullptr) {
    table->SerializeTable(*ar);
  } else {
    table->SerializeTableRaw(*stream);
  }
  if (io.Failed()) return;

  if (g_pReport == nullptr) {
    Process().report = std::make_unique<CReport>();
    g_pReport = Process().report.get();
  }
  g_pReport->SerializeRecords(io);
  if (io.Failed()) return;

  bool modelRenamed = false;
  if (ar != nullptr) {
    objects.SerializeObjects(*ar, modelRenamed);
  } else {
    objects.SerializeObjectsRaw(*stream, modelRenamed);
  }
  if (io.Failed()) return;
  // A C3D trial holds the frames of its rows, read with the table, where its section cannot state them.
  if (!storing)
    for (ZIdCapDataFile* file : objects.MotionFiles())
      if (auto* trial = dynamic_cast<C3DFile*>(file)) trial->TakeFramesOfRows();

  if (g_pRecalcPipeline != nullptr) {
    // Every model-based signal the recalc pipeline recreates gets its command before it is written;
    // files from before the recalc section get theirs from the signals they hold.
    if (storing || m_FileVersion < kRecalcScriptTag) RebuildRecalcPipelineFromSignals(&objects);
    SerializeRecalcScriptRecords(io, *g_pRecalcPipeline, m_FileVersion, ar != nullptr);
  }
  // The data tree's graphs, after everything another program reads.
  if (!io.Failed()) kw::document::SerializeTreeGraphs(io, m_FileVersion, g_bClearBeforeLoad, m_bValidating);
  if (io.Failed()) return;
  if (!storing && modelRenamed && !g_bQuietLoad && !m_bValidating && !io.Failed()) Dialogs().ShowModelAssignment();
}

void CBrevantDoc::SerializeTemplateBranch(RecordIo& io, CArchive* ar, CRawStream* stream) {
  const bool storing = io.IsStoring();
  CObjList& objects = g_pObjList != nullptr ? *g_pObjList : m_ObjList;
  if (!storing && !g_bAppendingReportTemplate && !m_bValidating) {
    if (g_pRecalcPipeline != nullptr) g_pRecalcPipeline->DeleteCommands();
    for (int32_t i = objects.GetSize() - 1; i >= 0; --i) {
      if (kw::workspace::ClassCodeOf(objects.GetAt(i)) == kw::workspace::kReportGraph2D) objects.RemoveAt(i);
    }
  }
  if (g_pReport == nullptr) {
    Process().report = std::make_unique<CReport>();
    g_pReport = Process().report.get();
  }
  g_pReport->SerializeRecords(io);
  if (io.Failed()) return;

  if (storing) {
    io.WriteInt(kNormalDataTag, static_cast<int32_t>(m_InsertedNormalData.size()));
    for (const std::string& name : m_InsertedNormalData) io.WriteString(kNormalDataTag, name);
  } else {
    int32_t count = 0;
    io.ReadInt(m_FileVersion, kNormalDataTag, count);
    if (!io.HoldsCount("inserted normal data files", count, 7)) return;
    InsertNormalData(io, count);
  }
  if (io.Failed()) return;

  if (ar != nullptr) {
    objects.SerializeTemplateItems(*ar);
  } else {
    objects.SerializeTemplateItemsRaw(*stream);
  }
  if (!storing && !io.Failed()) {
    for (int32_t i = 0; i < objects.GetSize(); ++i) {
      if (auto* item = dynamic_cast<IWorkspaceReportItem*>(objects.GetAt(i))) {
        item->AfterTemplateRead();
        item->RefreshData();
      }
    }
  }
}

void CBrevantDoc::InsertNormalData(RecordIo& io, int32_t count) {
  if (count == 0) return;
  std::vector<std::string> names;
  for (int32_t i = 0; i < count && !io.Failed(); ++i) {
    std::string name;
    io.ReadString(m_FileVersion, kNormalDataTag, name);
    names.push_back(name);
  }
  if (io.Failed() || m_bValidating || g_bQuietLoad) return;

  // Each is read as a workspace added to what is open; the template's reading goes on after.
  const kw::core::ScopedValue version(m_FileVersion);
  const kw::core::ScopedValue adding(g_bClearBeforeLoad, false);
  const kw::core::ScopedValue asWorkspace(m_bReportTemplate, false);
  for (const std::string& name : names) {
    if (OnOpenDocument(name)) {
      m_InsertedNormalData.push_back(name);
      continue;
    }
    const std::string question = "Inserted normal data:\n\n" + name +
                                 "\n\nis not found.\n\nWould you like to browse and select the normal data KWO "
                                 "file to insert?";
    if (ShowDocumentMessage(question, kw::platform::MB_YESNO | kw::platform::MB_ICONEXCLAMATION) !=
        kw::platform::IDYES) {
      continue;
    }
    const std::optional<std::string> chosen = Dialogs().ChooseNormalDataFile();
    if (chosen && OnOpenDocument(*chosen)) m_InsertedNormalData.push_back(*chosen);
  }
}

void CBrevantDoc::UpgradeSignalRates() {
  CDataTable* table = g_pDataTable;
  if (table == nullptr) return;
  for (ZIdCapDataFile* file : (g_pObjList != nullptr ? *g_pObjList : m_ObjList).MotionFiles()) {
    if (file == nullptr || file->m_FromWorkspaceLibrary) continue;
    int32_t entryIndex = 0;
    if (!table->FindFileEntry(file->GetFileName(), entryIndex)) continue;
    DataTableFileEntry& entry = *table->FileEntries[static_cast<size_t>(entryIndex)];
    for (SignalType type = SignalTypes::FIRST_SLOT; type <= SignalTypes::LAST_SLOT; ++type) {
      DataTableFileEntry::RowList* slot = entry.Slot(type);
      if (slot == nullptr) continue;
      for (auto& row : *slot) {
        if (!row || row->rate != 0.0f) continue;
        if (row->IsPointRateSignal()) row->rate = file->GetPointRate();
        if (row->IsLengthConsistent()) row->rate = file->GetAnalogRate();
        row->pointRate = file->GetPointRate();
      }
    }
  }
}

// ============================== Opening ==============================

namespace {

// A file's contents in memory, under the file's path (what readers see of a file on disk).
class WorkspaceMemoryFile : public CMemFile {
 public:
  WorkspaceMemoryFile(const std::string& path, const std::string& bytes) : CMemFile(bytes.data(), bytes.size()), path_(path) {}
  std::string GetFilePath() const override { return path_; }

 private:
  std::string path_;
};

}  // namespace

bool CBrevantDoc::ReadFileInto(const std::string& path, bool raw, SaveLoadFailure& failure, const std::string* bytes) {
  if (raw) {
    if (bytes != nullptr) {
      m_RawStream.OpenMemory(*bytes);
      m_RawStream.SetPath(path);
    } else {
      m_RawStream.Open(path, CRawStream::modeRead);
    }
    const bool ok = !m_RawStream.Failed() && SerializeRaw(m_RawStream) && !m_RawStream.Failed();
    m_RawStream.Close();
    if (!ok) failure = FileFailure(SaveLoadFailure::generic, path);
    return ok;
  }
  std::unique_ptr<CFile> opened;
  if (bytes != nullptr) {
    opened = std::make_unique<WorkspaceMemoryFile>(path, *bytes);
  } else {
    auto disk = std::make_unique<CDiskFile>();
    if (!disk->Open(path, CDiskFile::modeRead)) {
      std::error_code error;
      failure = FileFailure(std::filesystem::exists(path, error) ? SaveLoadFailure::accessDenied
                                                                 : SaveLoadFailure::fileNotFound,
                            path);
      return false;
    }
    opened = std::move(disk);
  }
  CFile& file = *opened;
  if (file.GetLength() == 0) return true;
  try {
    CArchive ar(&file, CArchive::load, this);
    Serialize(ar);
  } catch (const CArchiveException& e) {
    failure = ArchiveFailure(e);
    return false;
  } catch (const std::bad_alloc&) {
    failure = ArchiveFailure(CArchiveException(CArchiveException::endOfFile, path));
    return false;
  }
  return true;
}

bool CBrevantDoc::ValidateFile(const std::string& path, bool raw, SaveLoadFailure& failure,
                               std::vector<std::string>& messages, const std::string* bytes,
                               const std::function<void()>& afterRead) {
  CapturingUserInterface capture;
  bool ok = false;
  {
    // The check leaves the document reading as it found it, however the check ends.
    const kw::core::ScopedValue version(m_FileVersion);
    const kw::core::ScopedValue clearBefore(g_bClearBeforeLoad);
    ScratchWorkspace scratch;
    {
      const kw::core::ScopedValue validating(m_bValidating, true);
      ok = ReadFileInto(path, raw, failure, bytes);
    }
    if (ok && afterRead) afterRead();
  }
  for (const MessageBoxRequest& request : capture.requests) messages.push_back(request.text);
  return ok;
}

bool CBrevantDoc::OnOpenDocument(const std::string& path) { return OpenDocumentFrom(path, nullptr); }

bool CBrevantDoc::OnOpenDocumentBytes(const std::string& path, const std::string& bytes) {
  return OpenDocumentFrom(path, &bytes);
}

namespace {
// Why a read was refused: what the reader would have shown, and the archive's or the file's own
// reason where it showed nothing or the file itself failed.
std::vector<std::string> ReadFailureReasons(const std::string& path, const SaveLoadFailure& failure,
                                            std::vector<std::string> shown) {
  if (shown.empty() || (failure.kind == SaveLoadFailure::file && failure.cause != SaveLoadFailure::generic))
    shown.push_back(CBrevantDoc::SaveLoadFailureText(path, failure, false, "Failed to open document."));
  return shown;
}
}  // namespace

bool CBrevantDoc::ReadWorkspaceIndex(const std::string& path, WorkspaceIndex& index,
                                     std::vector<std::string>& why) {
  if (!IsWorkspaceFile(path)) {
    why.push_back(kTextNotWorkspace);
    return false;
  }
  SaveLoadFailure failure;
  std::vector<std::string> messages;
  if (ValidateFile(path, IsCompressedWorkspaceFile(path), failure, messages, nullptr, [&index] {
        // The files read are registered as an open lists them.
        if (g_pWorkspaceFileList != nullptr) g_pWorkspaceFileList->RebuildSelection(false, false);
        index = BuildWorkspaceIndex();
      }))
    return true;
  for (std::string& reason : ReadFailureReasons(path, failure, messages)) why.push_back(std::move(reason));
  return false;
}

bool CBrevantDoc::OpenDocumentFrom(const std::string& path, const std::string* bytes) {
  const kw::document::SceneRebuildGuard rebuilding;
  if (!(bytes != nullptr ? IsWorkspaceBytes(path, *bytes) : IsWorkspaceFile(path))) {
    ShowDocumentMessage(kTextNotWorkspace, kw::platform::MB_ICONEXCLAMATION);
    return false;
  }
  const bool raw = bytes != nullptr ? IsCompressedWorkspaceBytes(path, *bytes) : IsCompressedWorkspaceFile(path);
  SaveLoadFailure failure;
  std::vector<std::string> messages;
  // A refused file leaves the workspace as it was and is named in one message with the reader's
  // reasons (what the read would have shown), else the archive's.
  auto refuse = [&](const std::vector<std::string>& shown) {
    if (failure.kind == SaveLoadFailure::userCancelled) return false;
    ShowDocumentMessage(
        kw::document::ReadRefusal("The workspace " + path + " was not opened",
                                  ReadFailureReasons(path, failure, shown), "the workspace is unchanged"),
        kw::platform::MB_ICONEXCLAMATION);
    return false;
  };
  // An open needs no folder lock (the workspace file is replaced whole): a lock kept elsewhere
  // only leaves the clearing for later.
  if (bytes == nullptr) (void)RecoverInterruptedSave(kw::core::SafeWriteTarget(path));
  // The file as it is before the read: a save finds out whether it is still the file read.
  const std::optional<kw::core::FileStamp> read = bytes == nullptr ? kw::core::StampFile(path, false) : std::nullopt;
  if (!m_bValidating && !ValidateFile(path, raw, failure, messages, bytes)) return refuse(messages);
  if (!ReadFileInto(path, raw, failure, bytes)) return refuse({});
  if (!raw) SetModifiedFlag(false);
  if (read && !m_bValidating) RememberDiskState(path, *read, false);
  return true;
}

namespace {
// A workspace file among those a document knows: its absolute path, links followed.
std::string DiskKey(const std::string& path) {
  std::error_code error;
  const std::filesystem::path absolute = std::filesystem::absolute(kw::core::SafeWriteTarget(path), error);
  if (error) return path;
  const std::filesystem::path canonical = std::filesystem::weakly_canonical(absolute, error);
  return (error ? absolute.lexically_normal() : canonical).string();
}

// The same file in the same state: size, inode and modification time.
bool SameFileState(const kw::core::FileStamp& a, const kw::core::FileStamp& b) {
  return a.size == b.size && a.inode == b.inode && a.modifiedNs == b.modifiedNs;
}

// The stamp the index beside a workspace file carries; the record follows the header, so the
// index's first bytes are enough.
std::optional<kw::core::FileStamp> StampInIndex(const std::string& workspaceFile) {
  // not an input: the save's look at the stamp of the index it is about to replace
  std::ifstream in(workspaceFile + ".kwx", std::ios::binary);
  if (!in) return std::nullopt;
  std::string head(4096, '\0');
  in.read(head.data(), static_cast<std::streamsize>(head.size()));
  head.resize(static_cast<size_t>(in.gcount()));
  return ReadIndexStamp(head);
}

// Why the workspace file at target is no longer the one a document read or saved (known): another
// program or run has replaced or rewritten it since. Empty when it is that file, or when it is gone
// (nobody's work is lost then). A stat and the stamp of the index beside it tell; the file's bytes
// are not read.
std::string ChangedOnDiskReason(const std::string& target, const CBrevantDoc::DiskState& known) {
  const std::optional<kw::core::FileStamp> now = kw::core::StampFile(target, false);
  if (!now) return {};
  bool same = SameFileState(*now, known.stamp);
  if (known.hashed) {
    // An index that describes the file as it is now says whose bytes they are.
    if (const std::optional<kw::core::FileStamp> indexed = StampInIndex(target); indexed && SameFileState(*indexed, *now))
      same = indexed->size == known.stamp.size && indexed->hash == known.stamp.hash;
  }
  if (same) return {};
  return "it changed on disk after this workspace was read from it or saved to it (another program or run has saved "
         "it since); it was left as it is";
}
}  // namespace

void CBrevantDoc::RememberDiskState(const std::string& path, const kw::core::FileStamp& stamp, bool hashed) {
  DiskState state{stamp, hashed};
  if (!hashed) {
    // The index of that state knows its hash.
    const std::optional<kw::core::FileStamp> indexed = StampInIndex(kw::core::SafeWriteTarget(path));
    if (indexed && SameFileState(*indexed, stamp)) {
      state.stamp.hash = indexed->hash;
      state.hashed = true;
    }
  }
  m_DiskStates[DiskKey(path)] = state;
}

// ============================== Report templates ==============================

namespace {
constexpr const char* kTemplateFolderKey = "ReportTemplatePath";
// The kind report templates are read as: Save Report Template writes one back.
constexpr const char* kReportTemplateKind = "report template";

// The flavour of a template by its first ten bytes: raw, archive, or not a template at all.
std::optional<bool> TemplateFlavourOf(std::string_view start) {
  start = start.substr(0, 10);
  if (start == kw::kRawMagic) return true;
  if (start == kw::kArchiveMagic) return false;
  return std::nullopt;
}

std::optional<bool> TemplateFlavour(const std::string& path) {
  std::FILE* in = kw::platform::OpenInputStream(path);
  if (in == nullptr) return std::nullopt;
  char magic[10] = {};
  const size_t read = std::fread(magic, 1, sizeof magic, in);
  std::fclose(in);
  return TemplateFlavourOf(std::string_view(magic, read));
}

void RememberTemplateFolder(const std::string& path) {
  const size_t separator = path.find_last_of("\\/");
  if (separator != std::string::npos) WriteProfileStdString("Recent Folder", kTemplateFolderKey, path.substr(0, separator + 1));
}
}  // namespace

bool CBrevantDoc::ReadReportTemplate(const std::string& path, int32_t pageOffset, bool append) {
  const kw::platform::ScopedReadKind reading(kReportTemplateKind);
  return ReadReportTemplateFrom(path, nullptr, pageOffset, append);
}

bool CBrevantDoc::ReadReportTemplateBytes(const std::string& path, const std::string& bytes, int32_t pageOffset,
                                          bool append) {
  return ReadReportTemplateFrom(path, &bytes, pageOffset, append);
}

bool CBrevantDoc::ReadReportTemplateFrom(const std::string& path, const std::string* bytes, int32_t pageOffset,
                                         bool append) {
  m_ReportTemplateNote.clear();
  // A template that cannot be read changes nothing and is refused in one "Error!" line.
  auto refuse = [&](const std::vector<std::string>& why) {
    m_ReportTemplateNote =
        "\t" + kw::document::ReadRefusal("The report template " + path + " was not read", why, "the report is unchanged");
    ShowDocumentMessage(m_ReportTemplateNote, kw::platform::MB_ICONEXCLAMATION);
    return false;
  };
  std::error_code error;
  const std::optional<bool> raw = bytes != nullptr ? TemplateFlavourOf(*bytes)
                                  : std::filesystem::is_regular_file(path, error) ? TemplateFlavour(path)
                                                                                  : std::optional<bool>();
  if (!raw) return refuse({kTextNotWorkspace});
  SaveLoadFailure failure;
  std::vector<std::string> messages;
  bool ok = false;
  {
    // The document reads a template only while this read lasts, however it ends.
    const kw::core::ScopedValue version(m_FileVersion);
    const kw::core::ScopedValue asTemplate(m_bReportTemplate, true);
    const kw::core::ScopedValue appending(g_bAppendingReportTemplate, append);
    const kw::core::ScopedValue pageOffsetFrom(g_reportPageOffset, append ? std::max(pageOffset, 0) : 0);
    ok = ValidateFile(path, *raw, failure, messages, bytes);
    if (ok) ok = ReadFileInto(path, *raw, failure, bytes);
  }
  if (!ok && !*raw) messages.push_back(SaveLoadFailureText(path, failure, false, "Failed to open document."));
  if (!ok) return refuse(messages);
  SetModifiedFlag(true);
  // The template's curves are drawn for the trials now open; what none of them has is named.
  std::vector<std::string> missing;
  CObjList& objects = g_pObjList != nullptr ? *g_pObjList : m_ObjList;
  for (int32_t i = 0; i < objects.GetSize(); ++i)
    if (const auto* item = dynamic_cast<const IWorkspaceReportItem*>(objects.GetAt(i))) item->ListSignalsNoFileHas(missing);
  if (!missing.empty()) {
    std::string names;
    for (const std::string& name : missing) names += (names.empty() ? "" : ", ") + name;
    m_ReportTemplateNote = "\tWarning! The report template " + path + " shows signals that no open trial has, " +
                           "so they are not drawn: " + names + ".";
  }
  return true;
}

bool CBrevantDoc::SaveReportTemplate(const std::string& path) {
  const bool modified = m_bModified;
  bool ok = false;
  {
    const kw::core::ScopedValue asTemplate(m_bReportTemplate, true);
    ok = SaveWorkspaceFile(path);
  }
  SetModifiedFlag(modified);
  return ok;
}

bool CBrevantDoc::OnOpenReportTemplate() {
  const std::optional<std::string> path =
      Dialogs().ChooseReportTemplate(false, GetProfileStdString("Recent Folder", kTemplateFolderKey));
  if (!path) return false;
  RememberTemplateFolder(*path);
  const bool read = ReadReportTemplate(*path, 0, false);
  if (read && !m_ReportTemplateNote.empty()) ShowDocumentMessage(m_ReportTemplateNote, kw::platform::MB_ICONEXCLAMATION);
  return read;
}

bool CBrevantDoc::OnAppendReportTemplate(int32_t pageOffset) {
  const std::optional<std::string> path =
      Dialogs().ChooseReportTemplate(false, GetProfileStdString("Recent Folder", kTemplateFolderKey));
  if (!path) return false;
  RememberTemplateFolder(*path);
  const bool read = ReadReportTemplate(*path, pageOffset, true);
  if (read && !m_ReportTemplateNote.empty()) ShowDocumentMessage(m_ReportTemplateNote, kw::platform::MB_ICONEXCLAMATION);
  return read;
}

bool CBrevantDoc::OnSaveReportTemplate() {
  const std::optional<std::string> path =
      Dialogs().ChooseReportTemplate(true, GetProfileStdString("Recent Folder", kTemplateFolderKey));
  if (!path) return false;
  RememberTemplateFolder(*path);
  // No file the workspace has open or the program has read is replaced, but a report template
  // read, written back.
  const kw::pipeline::ScopedOpenFileGuard keepOpenFiles;
  const kw::pipeline::ScopedSameKindWriteBack writeBack(*path, kReportTemplateKind);
  return SaveReportTemplate(*path);
}

// ============================== Saving ==============================

bool CBrevantDoc::WriteFile(const std::string& path, const std::string& tempPath, bool raw, SaveLoadFailure& failure) {
  if (raw) {
    CRawStream stream;
    stream.Open(tempPath, CRawStream::modeWrite);
    stream.SetPath(path);  // the history records the path the file is saved under
    bool ok = SerializeRaw(stream);
    ok = stream.Flush() && ok;
    const int error = stream.WriteError();  // the system's reason of a failed write, for the message
    stream.Close();
    if (!ok) {
      failure = FileFailure(SaveLoadFailure::generic, path);
      errno = error;
      return false;
    }
  } else {
    NamedDiskFile file(path);
    if (!file.Open(tempPath, CDiskFile::modeCreate)) {
      failure = FileFailure(SaveLoadFailure::accessDenied, path);
      errno = file.LastError();
      return false;
    }
    try {
      CArchive ar(&file, CArchive::store, this);
      Serialize(ar);
      ar.Flush();
      if (!file.Flush()) throw CArchiveException(CArchiveException::generic, path);
    } catch (const CArchiveException& e) {
      file.Close();
      failure = ArchiveFailure(e);
      errno = file.LastError();  // the system's reason of a failed write, for the message
      return false;
    }
    file.Close();
  }
  // The write must have reached the disk whole before it replaces the old file.
  std::FILE* check = std::fopen(tempPath.c_str(), "rb");  // not an input: the temporary just written
  if (check == nullptr) {
    failure = FileFailure(SaveLoadFailure::generic, path);
    return false;
  }
  std::fclose(check);
  return true;
}

bool CBrevantDoc::SaveWorkspaceFile(const std::string& path, bool showFailure, ChangedOnDisk changed) {
  const bool raw = EndsWithNoCase(path, ".kwz");
  const bool indexed = !m_bReportTemplate && g_pWorkspaceLibrary != nullptr;
  SaveLoadFailure failure;
  kw::core::SafeWriteResult result;
  std::string failedPath = path;
  m_LastSaveFoundChange = false;
  // The file written: a link is followed, and the index lies beside the file it names.
  const std::string target = kw::core::SafeWriteTarget(path);
  // What a save killed midway left here is finished or cleared first; a folder whose lock another
  // process keeps is refused at once.
  const std::string refusal = indexed ? RecoverInterruptedSave(target) : std::string();
  // The workspace saved over its own file is a write-back.
  const kw::core::ScopedWriteBack own(SavedWorkspacePath());
  // A workspace file this document read or saved must still be in that state when it is replaced.
  const auto known = m_bReportTemplate || changed == ChangedOnDisk::overwrite ? m_DiskStates.end()
                                                                             : m_DiskStates.find(DiskKey(target));
  const auto check = [&]() -> std::string {
    if (known == m_DiskStates.end()) return {};
    std::string reason = ChangedOnDiskReason(target, known->second);
    m_LastSaveFoundChange = !reason.empty();
    return reason;
  };
  std::optional<kw::core::FileStamp> written;
  bool writtenHashed = false;
  // Whether the workspace file was replaced by a save that failed after it (its index's rename).
  bool replacedAlone = false;
  if (!refusal.empty()) {
    result.stage = kw::core::SafeWriteStage::lock;
    result.reason = refusal;
  } else {
    // The index describes the bytes just written: it is written while they go to the disk, and
    // replaces the old one together with them.
    kw::core::PreparedWrite index;
    bool indexPrepared = false;
    const auto prepareIndex = [&](const kw::core::PreparedWrite& written) {
      index = g_pWorkspaceLibrary->PrepareIndex(written.TargetPath(), written.TemporaryPath(), written.Stamp());
      indexPrepared = true;
    };
    kw::core::PreparedWrite workspace = kw::core::PrepareSafeWrite(
        path, [&](const std::string& temporary) { return WriteFile(path, temporary, raw, failure); }, indexed,
        indexed ? std::function<void(const kw::core::PreparedWrite&)>(prepareIndex)
                : std::function<void(const kw::core::PreparedWrite&)>());
    result = workspace.Result();
    // The state the file will have: the temporary's, which the rename keeps.
    written = workspace.Stamp();
    writtenHashed = written.has_value();
    if (result && !written && !workspace.TemporaryPath().empty())
      written = kw::core::StampFile(workspace.TemporaryPath(), false);
    if (result && indexed) {
      // A file written in place (no temporary, no sync) gets its index now.
      if (!indexPrepared) prepareIndex(workspace);
      // An index that cannot be written fails the save, the old pair kept.
      if (!index && index.Result().stage != kw::core::SafeWriteStage::none) {
        workspace.Abandon();
        result = index.Result();
        failedPath = target + ".kwx";  // beside the file a link names
      } else {
        result = g_pWorkspaceLibrary->CommitWithIndex(workspace, index, check);
        replacedAlone = !result && std::find(result.written.begin(), result.written.end(), workspace.RequestedPath()) !=
                                       result.written.end();
      }
    } else if (result && known != m_DiskStates.end()) {
      const kw::core::FolderLock lock(workspace.TargetPath(), true);
      std::string reason = lock.Held() ? check() : std::string();
      if (!lock.Held()) {
        workspace.Abandon();
        result = lock.Failure();
      } else if (!reason.empty()) {
        workspace.Abandon();
        result = kw::core::SafeWriteResult{};
        result.stage = kw::core::SafeWriteStage::refused;
        result.reason = std::move(reason);
      } else {
        result = workspace.Commit();
      }
    } else if (result) {
      result = workspace.Commit();
    }
  }
  m_LastSaveError = result ? std::string() : result.Describe(failedPath);
  if (!result && failedPath != path) m_LastSaveError += "; the workspace file and its index were left as they were";
  if (!result) {
    // The file on disk is this document's own now: the next save replaces it as such.
    if (replacedAlone && written) RememberDiskState(target, *written, writtenHashed);
    // One message with the file and the system's reason (the step's own words where it gave none).
    const bool asked = m_LastSaveFoundChange && changed == ChangedOnDisk::refuseQuietly;
    if (showFailure && !asked && failure.kind != SaveLoadFailure::userCancelled)
      ShowDocumentMessage("Error! " + SaveRefusal(), kw::platform::MB_ICONEXCLAMATION);
    return false;
  }
  if (!m_bReportTemplate && written) RememberDiskState(target, *written, writtenHashed);
  if (!m_bReportTemplate) m_LastSavedPath = path;
  SetModifiedFlag(false);
  // Models of kinds without a type code are kept in memory only: each is named.
  for (const std::string& name : kw::workspace::TakeUnstoredModelNames())
    ShowDocumentMessage("Warning! The model " + name + " was not stored in " + path +
                            ": models of its kind are kept in memory only.",
                        kw::platform::MB_ICONEXCLAMATION);
  return true;
}

// ============================== Failures ==============================

std::string kw::document::ReadRefusal(const std::string& what, const std::vector<std::string>& why,
                                      const std::string& unchanged) {
  std::string reason;
  for (std::string text : why) {
    while (!text.empty() && (text.back() == '\n' || text.back() == ' ' || text.back() == '.')) text.pop_back();
    for (char& c : text)
      if (c == '\n') c = ' ';
    if (!text.empty() && reason.find(text) == std::string::npos) reason += (reason.empty() ? "" : "; ") + text;
  }
  return "Error! " + what + (reason.empty() ? std::string() : " (" + reason + ")") + "; " + unchanged + ".";
}

void CBrevantDoc::ReportSaveLoadException(const std::string& path, const SaveLoadFailure& failure, bool saving,
                                          const std::string& defaultMessage) {
  if (failure.kind == SaveLoadFailure::userCancelled) return;
  ShowDocumentMessage(SaveLoadFailureText(path, failure, saving, defaultMessage), kw::platform::MB_ICONEXCLAMATION);
}

std::string CBrevantDoc::SaveLoadFailureText(const std::string& path, const SaveLoadFailure& failure, bool saving,
                                             const std::string& defaultMessage) {
  std::string message = defaultMessage;
  std::string fileName = failure.fileName.empty() ? path : failure.fileName;
  if (failure.kind == SaveLoadFailure::archive && !failure.reason.empty()) {
    message = failure.reason;
  } else if (failure.kind == SaveLoadFailure::archive) {
    switch (failure.cause) {
      case CArchiveException::endOfFile:
        message = kTextEndOfFile;
        break;
      case CArchiveException::badIndex:
      case CArchiveException::badClass:
      case CArchiveException::badSchema:
        message = kTextBadFormat;
        break;
      default:
        break;
    }
  } else if (!failure.systemMessage.empty()) {
    message = failure.systemMessage.substr(0, 255);
  } else {
    switch (failure.cause) {
      case SaveLoadFailure::fileNotFound:
      case SaveLoadFailure::badPath:
        message = "%1\nCannot find this file.\nVerify that the correct path and file name are given.";
        break;
      case SaveLoadFailure::diskFull:
        message = "Destination disk drive is full.";
        break;
      case SaveLoadFailure::accessDenied:
        message = saving ? "Unable to write to %1, it is read-only or opened by someone else."
                         : "Unable to read from %1, it is opened by someone else.";
        break;
      default:
        break;
    }
  }
  ReplaceAll(message, "%1", NameWithoutFolder(fileName).c_str());
  return message;
}
