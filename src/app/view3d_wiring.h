// The 3D view's place in the main frame: the animation control bar as its frame driver, the
// active file's playback frames, the view calls of the document's modes (timer, scene mode,
// frame counters, the bar's reset), the synchronised-files window over the view's list and the
// video window that follows the animation. Without a 3D view (the placeholder) the view calls do
// nothing.
#pragma once

#include <QPointer>

#include <cstdint>
#include <memory>

#include "app/workspace_choice_dialogs.h"

class CAnimationControlDlgBar;
class CMainFrame;

#include "app/video_window.h"
#include "view3d/dialogs/synchronized_files_dialog.h"
#include "view3d/view3d.h"

namespace kw::app {

class AnimationPlayback;

class View3dWiring {
 public:
  explicit View3dWiring(CMainFrame& frame);
  ~View3dWiring();
  View3dWiring(const View3dWiring&) = delete;
  View3dWiring& operator=(const View3dWiring&) = delete;

  kw::view3d::CView3d* View() const { return view_; }
  AnimationPlayback* Playback() const { return playback_.get(); }
  // The synchronised-files window over the view's list (null without a view); the video window.
  CAddModifySynchronizedMotionFilesDlg* SynchronizedFilesWindow() const { return syncFiles_; }
  CVideoPlayDlg* VideoWindow() const { return video_; }

  void RestartViewTimer(int32_t milliseconds);
  void SetSceneMode(int32_t mode);
  void RequestSceneMode(int32_t mode);
  void SetViewFrames(int32_t first, int32_t last, int32_t current, int32_t stepped);
  void ResetAnimationControls();

 private:
  // The view is the main frame's: gone with it.
  QPointer<kw::view3d::CView3d> view_;
  QPointer<CAnimationControlDlgBar> bar_;
  QPointer<CAddModifySynchronizedMotionFilesDlg> syncFiles_;
  QPointer<CVideoPlayDlg> video_;
  std::unique_ptr<AnimationPlayback> playback_;
};

// The OpenGL texts of the 3D view's context (read now when the view has not drawn yet); the
// placeholder texts without a view.
OpenGLStrings View3dOpenGLStrings(QWidget* view);

}  // namespace kw::app
