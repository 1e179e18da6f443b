/*
 * Presents the segment bar and the target tree as one window set that the rest of the program
 * reaches through an installed pointer. Construction also puts the object at the front of the pick
 * followers and remembers the previous one, so segment picks reach the bar while it is visible and
 * the previous follower otherwise. Window requests are answered here for the target tree and
 * passed to Previous() for other windows.
 */
#include "models/classic/builder/classic_builder_windows.h"

#include "models/core/static_model.h"
#include "workspace/document/model_windows.h"

namespace kw::models::classic::builder {
namespace {

ClassicBuilderWindows*& Installed() {
  static ClassicBuilderWindows* windows = nullptr;
  return windows;
}

}  // namespace

// Null when no ClassicBuilderWindows is alive after the call. The pointer is read after
// MakeModelWindows, so an object constructed during that call is already seen.
ClassicBuilderWindows* ClassicWindows() {
  kw::document::MakeModelWindows();
  return Installed();
}

// The earlier followers are kept as a raw pointer and used by later calls, so they must outlive
// this object.
ClassicBuilderWindows::ClassicBuilderWindows(CSegmentDialogBar& bar, CTargetTreeDialogBar& tree) : bar_(bar), tree_(tree) {
  followers_ = &kw::view3d::PickFollowers();
  kw::view3d::SetPickFollowers(this);
  Installed() = this;
}

// Both registrations are undone only if they still point here; a newer object that has taken over
// keeps its place.
ClassicBuilderWindows::~ClassicBuilderWindows() {
  if (Installed() == this) Installed() = nullptr;
  if (&kw::view3d::PickFollowers() == this) kw::view3d::SetPickFollowers(followers_);
}

// Showing is refused with false when there is no active classic model; hiding works without one.
// The lists are filled before the segment is cleared to 0, and the pending flag is dropped because
// the tree has just been rebuilt.
bool ClassicBuilderWindows::ShowBuilderDialogs(bool show) {
  if (show && ActiveClassicModel() == nullptr) return false;
  if (show) {
    bar_.RefreshLists();
    bar_.SelectSegment(0);
    tree_.RebuildTree();
    tree_.rebuildPending = false;
  }
  bar_.setVisible(show);
  tree_.setVisible(show);
  return true;
}

void ClassicBuilderWindows::RebuildTargetTree() {
  tree_.RebuildTree();
  tree_.rebuildPending = false;
}

void ClassicBuilderWindows::RefreshLists() {
  bar_.RefreshLists();
  bar_.ShowSegment();
  RebuildTargetTree();
}

bool ClassicBuilderWindows::Exists(ModelWindow window) const {
  return window == ModelWindow::TargetTreeBar || Previous().Exists(window);
}

bool ClassicBuilderWindows::IsVisible(ModelWindow window) const {
  return window == ModelWindow::TargetTreeBar ? tree_.isVisible() : Previous().IsVisible(window);
}

void ClassicBuilderWindows::Show(ModelWindow window, bool show) {
  if (window == ModelWindow::TargetTreeBar) {
    tree_.setVisible(show);
  } else {
    Previous().Show(window, show);
  }
}

bool ClassicBuilderWindows::TargetTreeRebuildPending() const { return tree_.rebuildPending; }
void ClassicBuilderWindows::SetTargetTreeRebuildPending(bool pending) { tree_.rebuildPending = pending; }
void ClassicBuilderWindows::SyncTargetTree() { tree_.SyncWithModel(); }

bool ClassicBuilderWindows::SegmentBarVisible() const { return bar_.isVisible() || followers_->SegmentBarVisible(); }

// The tree is synced after the bar, once the new segment is current.
void ClassicBuilderWindows::SelectSegmentInBar(int32_t segment) {
  if (!bar_.isVisible()) {
    followers_->SelectSegmentInBar(segment);
    return;
  }
  bar_.SelectSegment(segment);
  tree_.SyncWithModel();
}

}  // namespace kw::models::classic::builder
