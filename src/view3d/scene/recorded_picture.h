// A picture of the scene drawn once and shown later, perhaps on another thread: the recorder is a
// draw sink that keeps every call with its arguments (meshes, matrices and texture pixels copied,
// so nothing of the scene is read again), and the picture replays the calls into another sink.
// While the scene draws, the recorder answers what it asks: the modelview matrix as OpenGL keeps
// it, and whether the pass is a selection pass. Display lists and textures get ids of the
// recorder's own, which the replay maps onto the ids its sink made; so that the two agree, every
// picture taken from a recorder is replayed, in the order taken, into the same sink.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "data/motionfile/draw_sink.h"
#include "view3d/scene/matrix4.h"

namespace kw::view3d {

// The ids a replaying sink made for a recorder's display lists and textures (kept as long as
// the sink's context holds them).
struct ReplayIds {
  std::map<uint32_t, uint32_t> lists;
  std::map<uint32_t, uint32_t> textures;
};

class RecordedPicture {
 public:
  void Replay(IDrawSink& sink, ReplayIds& ids) const;
  size_t CallCount() const { return calls_.size(); }
  // A hash of every call with its arguments: two pictures with the same one draw the same.
  uint64_t Fingerprint() const { return fingerprint_; }
  // Whether replaying it makes or removes display lists or textures in the sink (such a picture
  // is replayed even where it draws what the one before drew).
  bool ChangesSink() const { return changesSink_; }

 private:
  friend class PictureRecorder;
  std::vector<std::function<void(IDrawSink&, ReplayIds&)>> calls_;
  uint64_t fingerprint_ = 14695981039346656037ull;
  bool changesSink_ = false;
};

class PictureRecorder : public IDrawSink {
 public:
  PictureRecorder();

  // Starts a picture (a selection pass when selection is set) under an identity modelview;
  // fingerprinted: whether its calls are hashed into its fingerprint (else it is 0).
  void Start(bool selection, bool fingerprinted = false);
  // The picture recorded since Start; the recorder is empty again.
  RecordedPicture Take();

  void SetLighting(bool enabled) override;
  void SetDepthTest(bool enabled) override;
  void SetBackFaceCulling(bool enabled) override;
  void SetLineWidth(float width) override;
  void SetColor(float red, float green, float blue) override;
  void SetMaterial(const DrawMaterial& material) override;
  void PushMatrix() override;
  void PopMatrix() override;
  void Translate(float x, float y, float z) override;
  void Rotate(float degrees, float x, float y, float z) override;
  void LoadName(uint32_t name) override;
  void Sphere(float radius, int slices, int stacks) override;
  void Cylinder(float baseRadius, float topRadius, float height, int slices, int stacks) override;
  void Begin(DrawPrimitive primitive) override;
  void Vertex(float x, float y, float z) override;
  void End() override;
  void DrawString(const std::string& text, float scale, bool faceViewer, bool depthTest) override;
  void SetBlending(bool enabled) override;
  void SetDepthWrite(bool enabled) override;
  void SetCulledFace(CulledFace face) override;
  void SetTwoSidedLighting(bool enabled) override;
  void SetNormalize(bool enabled) override;
  void SetSmoothShading(bool enabled) override;
  void Scale(float x, float y, float z) override;
  void MultMatrix(const float m[16]) override;
  void LoadIdentity() override;
  void LoadMatrix(const float m[16]) override;
  void GetModelview(float m[16]) const override;
  void SetProjection(const float m[16]) override;
  void Normal(float x, float y, float z) override;
  void TexCoord(float s, float t) override;
  void DrawMesh(const DrawMeshPart& part) override;
  bool CallList(uint32_t id) override;
  bool BeginList(uint32_t id) override;
  void EndList() override;
  uint32_t NewListIds(int32_t count) override;
  void DeleteLists(uint32_t first, int32_t count) override;
  uint32_t CreateTexture(int32_t width, int32_t height, const uint8_t* rgba) override;
  void SetTexture(uint32_t texture) override;
  bool IsSelectionMode() const override { return selection_; }
  void Clear(float red, float green, float blue) override;

 private:
  void Add(std::function<void(IDrawSink&, ReplayIds&)> call) { picture_.calls_.push_back(std::move(call)); }
  // Adds the bytes to the picture's fingerprint.
  void Mix(const void* bytes, size_t size);
  // Adds the call's kind (each method its own) and its plain arguments.
  template <typename... Values>
  void Note(char kind, const Values&... values) {
    if (!fingerprinted_) return;
    Mix(&kind, 1);
    (Mix(&values, sizeof values), ...);
  }

  RecordedPicture picture_;
  bool selection_ = false;
  bool fingerprinted_ = false;
  std::vector<Mat4> modelview_;
  uint32_t nextList_ = 1;
  uint32_t nextTexture_ = 1;
  // The lists begun in pictures taken or being recorded (their compilation is replayed first).
  std::set<uint32_t> compiled_;
};

}  // namespace kw::view3d
