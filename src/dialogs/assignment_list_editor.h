// What the "View / Modify Force Platform Segment Assignments" dialog (231) does, without widgets:
// the active motion file's segment-to-force assignments as 17 columns, adding through
// Assign_Segments_To_Force_And_COP, editing entries in the one-assignment dialogs, unassigning or
// deleting them, recomputing, merging overlaps, and committing or undoing at the end. The edits
// change the file's list at once; the copy taken at opening is the undo point.
#pragma once

#include <array>
#include <functional>
#include <string>
#include <vector>

#include "dialogs/segment_assignment_editors.h"
#include "force/segment_force_assignment.h"

class CProcessingLog;
class IWorkspaceLinkModel;
class ZIdCapDataFile;

namespace kw::dialogs {

class AssignmentListEditor {
 public:
  static constexpr size_t kColumnCount = 17;
  static const std::array<const char*, kColumnCount> kColumnTitles;
  using Row = std::array<std::string, kColumnCount>;

  // The dialogs the list opens and the results window; unset, a dialog counts as cancelled and
  // the results are not shown.
  std::function<bool(OneAssignmentValues&)> editForceItem;
  std::function<bool(SegmentForceDialogValues&)> editCustom;
  std::function<void(const CProcessingLog&)> showResults;

  bool columnsShown = false;
  // Update Segment Assignment (5184) and Remove Overlaps (5185); hidden once a model was found.
  bool updateShown = true;
  bool removeOverlapsShown = true;
  std::vector<Row> rows;

  // The active file and its model, the list sorted by start frame, the undo copy, the rows.
  void Open();
  void Add();
  // The rows (ascending) edited one by one; Cancel in a dialog leaves that entry.
  void Modify(std::vector<int> selected);
  void Delete(std::vector<int> selected);
  void Update();
  void RemoveOverlaps();
  // OK: true when the dialog closes. A changed list asks whether to commit: Yes recomputes the
  // file and closes; No puts the undo copy back and keeps the dialog open.
  bool Accept();
  // Escape or the close box: as OK, except that No also closes (the undo copy is put back first),
  // so that the list never stays changed without being recomputed.
  void Escape();

  ZIdCapDataFile* File() const { return file_; }

 private:
  void Fill();
  bool Changed() const;
  void Commit();
  void ShowIfWarned(const CProcessingLog& log) const;
  bool SegmentKinematicOnly(const CSegmentForceAssignment& e) const;

  ZIdCapDataFile* file_ = nullptr;
  IWorkspaceLinkModel* model_ = nullptr;
  std::vector<CSegmentForceAssignment> snapshot_;
};

}  // namespace kw::dialogs
