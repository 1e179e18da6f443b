// Functional joints from the live stream: working copies of the model's joints with their marker
// lists resolved from the named segments, each live frame turned into the moving markers in the
// tracking segment's coordinates, the choice of frames that add enough new rotation, and the
// collection that runs the centre search once every selected joint has its frames. The engine is
// reached only through IRealTimeSignals (the live poses of the model's segments).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "data/motionfile/frame_records.h"
#include "digitizing/joint_centre_search.h"
#include "models/hybrid/functional_joint.h"

class CProcessingLog;
class CSegment_Base;
class IRealTimeSignals;
class LinkModel_Hybrid;

namespace kw::digitizing {

// The copies of the model's joints with the tracking and other marker names taken from the named
// segments ("LAB": none). A joint whose named segment is missing is skipped with a warning; the
// copies of the others are made. The number of joints skipped.
int32_t CopyModelFunctionalJoints(const LinkModel_Hybrid& model, std::vector<CFunctionalJoint>& copies,
                                  CProcessingLog& log);

// x, y, z of each other marker of the joint in the frame, as R (p - o) with the rotation's rows
// the segment's axes in the laboratory; -999999 three times for a marker absent or invalid.
void TransformLiveTargetsToSegment(const CFunctionalJoint& joint, MarkerFrame& out, TargetFrameV2& frame,
                                   const float rotation[9], const float origin[3]);

// The rotation vector (degrees) of the relative rotation of two row-major rotations (transpose of
// the second times the first); components above 180 lose 360.
void RotationVectorDegrees(float out[3], const float first[9], const float second[9]);

// Whether the new frame adds enough rotation to the n kept frames (and to the reference frame);
// an accepted frame is copied into kept frame n (the list grows as needed). Each fit uses only the
// markers present in both frames, at least three, else the frame is rejected.
bool AcceptLiveFrame(int32_t n, const MarkerFrame& frame, std::vector<MarkerFrame>& kept, const MarkerFrame& reference);

// The collection's state, owned by the page.
struct LiveFunctionalJointState {
  struct Side {
    CSegment_Base* segment = nullptr;
    LinkModel_Hybrid* model = nullptr;
    bool laboratory = false;
    bool temporary = false;
    std::string name;
  };
  std::vector<Side> proximal;
  std::vector<Side> distal;
  std::vector<std::vector<MarkerFrame>> frameBuffers;
  std::vector<MarkerFrame> lastFrames;
  // Per working joint: -1 not selected, else the frames accepted so far.
  std::vector<int32_t> counts;
};

// Prepares the segments and buffers of every selected joint (count 0). False without a model or
// when a selected joint gets no proximal or distal segment; the joints not prepared then count -1,
// so that frame steps leave them alone.
bool StartLiveFunctionalJoints(LinkModel_Hybrid* model, LiveFunctionalJointState& state,
                               std::vector<CFunctionalJoint>& joints, int32_t framesToCollect, CProcessingLog& log);

// Takes one frame for every joint still collecting (the model's definitions and every window
// left alone, so that it may run where the frame was applied); true when none has fewer than
// framesToCollect frames. engine: the live poses of named segments (null: fitted from the frame).
bool TakeLiveFunctionalJointFrame(TargetFrameV2& frame, LiveFunctionalJointState& state,
                                  std::vector<CFunctionalJoint>& joints, int32_t framesToCollect,
                                  IRealTimeSignals* engine = nullptr);

// Runs the search of each joint with frames, writes its landmarks and rebuilds the model (whose
// build reports to the model's results window: on the user-interface thread only). A joint whose
// search fails keeps any landmark it had and is warned about.
void ComputeLiveFunctionalJoints(LinkModel_Hybrid& model, const LiveFunctionalJointState& state,
                                 const std::vector<CFunctionalJoint>& joints, CProcessingLog& log);

// TakeLiveFunctionalJointFrame, then, when every joint has its frames and computeWhenDone is set,
// ComputeLiveFunctionalJoints; true when it computed.
bool AddLiveFunctionalJointFrame(LinkModel_Hybrid& model, TargetFrameV2& frame, LiveFunctionalJointState& state,
                                 std::vector<CFunctionalJoint>& joints, int32_t framesToCollect, bool computeWhenDone,
                                 CProcessingLog& log, IRealTimeSignals* engine = nullptr);

// Removes the temporary segments from their models (when still in the workspace) and forgets the
// segments.
void RemoveLiveFunctionalJointSegments(LiveFunctionalJointState& state);

// The per-frame rules of the real-time functional-joints page.
class LiveFunctionalJointsPage {
 public:
  // Working copies, every count -1.
  void Activate(LinkModel_Hybrid* activeModel, CProcessingLog& log);
  // Fresh copies, the counts from the selection, then the start; collection runs when it succeeded.
  bool StartCollecting(const std::vector<size_t>& selected, CProcessingLog& log);
  // Feeds the frame while collecting (only with a model) and refreshes the list; once every joint
  // has its frames (and computeWhenDone is set) the collection stops with the computation due. It
  // changes neither the model's definitions nor any window: it may run where the frame was
  // applied (the frame socket's thread, under the live data lock).
  void TakeFrame(TargetFrameV2& frame);
  // TakeFrame with a copy of the engine's newest frame, the engine giving the live poses of the
  // named segments.
  void TakeFrameFromEngine(IRealTimeSignals& engine);
  // The computation made due by the frames, on the thread that owns the model and its windows (the
  // user-interface thread); true when it ran (computed is then set).
  bool CompleteComputation();
  // TakeFrame / TakeFrameFromEngine, then CompleteComputation: for one thread that does both.
  void UpdateFromFrame(TargetFrameV2& frame);
  void UpdateFromEngine(IRealTimeSignals& engine);
  void Leave();
  // "%d\t%s\n" per joint: its count and name.
  std::string ListText() const;

  LinkModel_Hybrid* model = nullptr;
  IRealTimeSignals* engine = nullptr;
  CProcessingLog* log = nullptr;
  int32_t framesToCollect = 100;
  bool computeWhenDone = true;
  bool collecting = false;
  bool computationDue = false;
  bool computed = false;
  std::vector<CFunctionalJoint> joints;
  LiveFunctionalJointState state;
  std::string listText;
};

}  // namespace kw::digitizing
