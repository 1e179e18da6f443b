// A line strip through a run of frames that breaks where a frame is missing.
#pragma once

#include "data/motionfile/draw_sink.h"

namespace kw::motionfile {

class BrokenLineStrip {
 public:
  // relightAtGaps: lighting goes back on at every missing frame (and at Finish).
  BrokenLineStrip(IDrawSink& sink, bool relightAtGaps) : sink_(sink), relight_(relightAtGaps) {}
  // Before a vertex: opens the strip, lighting off, when it is not open; true when it opened now.
  bool Continue() {
    if (open_) return false;
    sink_.SetLighting(false);
    sink_.Begin(DrawPrimitive::LineStrip);
    open_ = true;
    return true;
  }
  // At a missing frame.
  void Gap() {
    Close();
    if (relight_) sink_.SetLighting(true);
  }
  // After the last frame: closes the strip; line width 1 and lighting on.
  void Finish() {
    Close();
    sink_.SetLineWidth(1);
    sink_.SetLighting(true);
  }

 private:
  void Close() {
    if (open_) sink_.End();
    open_ = false;
  }
  IDrawSink& sink_;
  bool relight_;
  bool open_ = false;
};

}  // namespace kw::motionfile
