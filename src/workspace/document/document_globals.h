// The process-wide pointers and flags of the workspace document. Each pointer names the object
// the document's constructor created (null while none exists).
#pragma once

#include <string>

class CObjList;
class CPipeline;
class CKWOLibrary;
class CKestrovaDoc;

extern CObjList* g_pObjList;
extern CPipeline* g_pMainPipeline;
extern CPipeline* g_pRecalcPipeline;
extern CKWOLibrary* g_pWorkspaceLibrary;
// Sets the workspace library's folder (nothing while there is no library).
void SetWorkspaceLibraryFolder(const std::string& folder);
extern CKestrovaDoc* g_pDocument;

// Reading a workspace first clears the current one.
extern bool g_bClearBeforeLoad;
// Workspace reads show no dialogs (library walks).
extern bool g_bQuietLoad;
// A library index rebuilt because it could not be trusted replaces the one on disk (a batch run
// and the library-loading command write none: the rebuilt index serves that run only).
extern bool g_bWriteRebuiltIndexes;
// A report template is being appended to the current report.
extern bool g_bAppendingReportTemplate;
// Segments write their geometry with their own record.
extern bool g_bEmbedSegmentGraphics;
// Segments of the robotic exoskeleton model are made from C3D parameters.
extern bool g_bAutoKinarmSegments;
// Set by Open Read Only; disables opening and saving until the workspace is cleared.
extern bool g_bReadOnlyWorkspace;
