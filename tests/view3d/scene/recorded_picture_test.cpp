// Pictures recorded and replayed later: the scene's calls come out as drawing them at once gives
// them, display lists and textures keep their meaning across pictures under the replaying sink's
// own ids, and nothing of the scene (meshes, pixels) is read after the recording.
#include "view3d/scene/recorded_picture.h"

#include "view3d/scene/scene_fixture.h"

namespace scene_test {
namespace {

using kw::view3d::PictureRecorder;
using kw::view3d::RecordedPicture;
using kw::view3d::ReplayIds;

class RecordedPictureTest : public SceneTest {
 protected:
  RecordedPictureTest() {
    workspace.model = &model;
    PoseTheShank();
    options->Set(VIEW_OPTION_SEGMENT_GEOMETRY, true);
    options->Set(VIEW_OPTION_SEGMENT_LINES, true);
    options->Set(VIEW_OPTION_SCS_AXES, true);
  }
};

TEST_F(RecordedPictureTest, TheScenesPicturesReplayAsDrawnAtOnce) {
  // Two pictures of each kind in turn, into sinks that keep their lists between pictures; a
  // second scene records (a scene keeps the list ids of the one sink it draws into).
  kw::view3d::Scene recorded(state, workspace);
  RecordingDrawSink direct, replayed;
  PictureRecorder recorder;
  ReplayIds ids;
  for (const RenderMode mode : {RenderMode::Normal, RenderMode::Normal, RenderMode::Selection, RenderMode::Normal}) {
    SCOPED_TRACE(mode == RenderMode::Selection ? "selection" : "normal");
    const bool selection = mode == RenderMode::Selection;
    direct.Reset();
    replayed.Reset();
    direct.selection = replayed.selection = selection;
    scene->currentFrame = recorded.currentFrame = scene->currentFrame % 3 + 1;
    scene->Render(direct, mode, 400, 300);
    recorder.Start(selection);
    recorded.Render(recorder, mode, 400, 300);
    const RecordedPicture picture = recorder.Take();
    picture.Replay(replayed, ids);
    ASSERT_FALSE(direct.calls.empty());
    const auto differ = std::mismatch(direct.calls.begin(), direct.calls.end(), replayed.calls.begin(), replayed.calls.end());
    EXPECT_TRUE(differ.first == direct.calls.end() && differ.second == replayed.calls.end())
        << "call " << (differ.first - direct.calls.begin()) << ": drawn "
        << (differ.first != direct.calls.end() ? *differ.first : "(end)") << ", replayed "
        << (differ.second != replayed.calls.end() ? *differ.second : "(end)");
    EXPECT_EQ(replayed.vertices, direct.vertices);
    EXPECT_EQ(replayed.names, direct.names);
    EXPECT_EQ(replayed.meshFaces, direct.meshFaces);
  }
}

TEST_F(RecordedPictureTest, ListsTexturesAndMeshesKeepTheirMeaningInTheReplay) {
  RecordingDrawSink replayed;
  replayed.nextList = 40;  // the sink's ids differ from the recorder's
  PictureRecorder recorder;
  ReplayIds ids;

  // Picture 1 compiles a list and makes a texture from pixels and a mesh from arrays that are
  // gone before the replay; the modelview is answered while recording.
  recorder.Start(false);
  const uint32_t list = recorder.NewListIds(2);
  ASSERT_NE(list, 0u);
  EXPECT_FALSE(recorder.CallList(list));  // not compiled yet: the scene compiles it
  EXPECT_TRUE(recorder.BeginList(list));
  recorder.Sphere(0.5f, 8, 4);
  recorder.EndList();
  uint32_t texture = 0;
  {
    std::vector<uint8_t> pixels(2 * 2 * 4, 255);
    texture = recorder.CreateTexture(2, 2, pixels.data());
    const std::vector<float> vertices = {0, 0, 0, 1, 0, 0, 0, 1, 0}, normals = {0, 0, 1};
    const std::vector<int32_t> faces = {3, 0, 1, 2, 0}, faceNormals = {0, 0, 0};
    recorder.DrawMesh({vertices.data(), normals.data(), faces.data(), faceNormals.data(), 1});
  }
  recorder.SetTexture(texture);
  recorder.Translate(1, 2, 3);
  float m[16];
  recorder.GetModelview(m);
  EXPECT_FLOAT_EQ(m[12], 1.0f);
  EXPECT_FLOAT_EQ(m[14], 3.0f);
  RecordedPicture first = recorder.Take();

  // Picture 2 calls the list; picture 3 deletes it, after which the scene must compile it again.
  recorder.Start(false);
  EXPECT_TRUE(recorder.CallList(list));
  RecordedPicture second = recorder.Take();
  recorder.Start(false);
  recorder.DeleteLists(list, 2);
  EXPECT_FALSE(recorder.CallList(list));
  RecordedPicture third = recorder.Take();

  // No list in a selection pass, as the OpenGL sink has it.
  recorder.Start(true);
  EXPECT_TRUE(recorder.IsSelectionMode());
  EXPECT_FALSE(recorder.CallList(list));
  EXPECT_FALSE(recorder.BeginList(list));
  recorder.Take();

  first.Replay(replayed, ids);
  EXPECT_TRUE(replayed.Has("beginlist 40"));
  EXPECT_TRUE(replayed.Has("texture 2 2"));
  EXPECT_TRUE(replayed.Has("bind 7"));  // the sink's texture id
  EXPECT_TRUE(replayed.Has("mesh 1"));
  EXPECT_TRUE(replayed.Has("translate 1 2 3"));
  replayed.Reset();
  second.Replay(replayed, ids);
  EXPECT_EQ(replayed.calls, std::vector<std::string>{"calllist 40"});
  replayed.Reset();
  third.Replay(replayed, ids);
  EXPECT_TRUE(ids.lists.empty());
}


// A fingerprinted picture's fingerprint is that of its calls: the scene drawn again gives the same,
// a frame moved, a mesh vertex moved or a text changed gives another; a picture that makes or
// removes lists or textures says it changes the sink.
TEST_F(RecordedPictureTest, AFingerprintFollowsEveryCallAndItsArguments) {
  PictureRecorder recorder;
  const auto record = [&](int32_t frame) {
    scene->currentFrame = frame;
    recorder.Start(false, true);
    scene->Render(recorder, RenderMode::Normal, 400, 300);
    return recorder.Take();
  };
  // The first picture compiles the scene's lists.
  EXPECT_TRUE(record(1).ChangesSink());
  const RecordedPicture first = record(1), again = record(1), moved = record(2);
  EXPECT_FALSE(first.ChangesSink());
  EXPECT_EQ(again.Fingerprint(), first.Fingerprint());
  EXPECT_NE(moved.Fingerprint(), first.Fingerprint());

  const std::vector<float> normals = {0, 0, 1};
  const std::vector<int32_t> faces = {3, 0, 1, 2, 0}, faceNormals = {0, 0, 0};
  const auto mesh = [&](float x, const std::string& text) {
    const std::vector<float> vertices = {0, 0, 0, x, 0, 0, 0, 1, 0};
    recorder.Start(false, true);
    recorder.DrawMesh({vertices.data(), normals.data(), faces.data(), faceNormals.data(), 1});
    recorder.DrawString(text, 1.0f, true, false);
    return recorder.Take();
  };
  const RecordedPicture plain = mesh(1, "A");
  EXPECT_FALSE(plain.ChangesSink());
  EXPECT_EQ(mesh(1, "A").Fingerprint(), plain.Fingerprint());
  EXPECT_NE(mesh(1.5f, "A").Fingerprint(), plain.Fingerprint());
  EXPECT_NE(mesh(1, "B").Fingerprint(), plain.Fingerprint());

  recorder.Start(false, true);
  const uint32_t list = recorder.NewListIds(1);
  EXPECT_TRUE(recorder.Take().ChangesSink());
  recorder.Start(false, true);
  recorder.CallList(list);
  EXPECT_FALSE(recorder.Take().ChangesSink());
  const std::vector<uint8_t> pixels(4, 255);
  recorder.Start(false, true);
  recorder.CreateTexture(1, 1, pixels.data());
  EXPECT_TRUE(recorder.Take().ChangesSink());
  recorder.Start(false, true);
  recorder.DeleteLists(list, 1);
  EXPECT_TRUE(recorder.Take().ChangesSink());
}

}  // namespace
}  // namespace scene_test
