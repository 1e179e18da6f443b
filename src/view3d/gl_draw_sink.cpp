/*
 * Turns the calls of IDrawSink into fixed-function OpenGL and GLU calls on the context that is
 * current. BeginFrame opens a frame by setting viewport, depth state and lights, and sets up the
 * context first if there is no quadric. BeginSelection builds a GL_SELECT pass on top of
 * BeginFrame and raises selecting_, which changes what SetProjection, LoadName, Sphere and the
 * display-list methods do until EndSelection lowers it. The quadric and the two list caches belong
 * to one context, so ContextLost has to run before the sink draws in another.
 */
#include "view3d/gl_draw_sink.h"

#include <GL/gl.h>
#include <GL/glu.h>

#include <algorithm>

#include "geometry/stroke_font.h"

namespace kw::view3d {

namespace {
// A hit record takes three words plus one for each name on the stack. With the single name used
// here that is 4 words, so 512 words hold 128 hits before the buffer overflows.
constexpr size_t kSelectBufferWords = 512;
// Nothing is evicted at this limit: sizes that come later are drawn without a list.
constexpr size_t kMaxCachedSpheres = 64;

GLenum Primitive(DrawPrimitive p) {
  switch (p) {
    case DrawPrimitive::Lines:
      return GL_LINES;
    case DrawPrimitive::LineStrip:
      return GL_LINE_STRIP;
    case DrawPrimitive::LineLoop:
      return GL_LINE_LOOP;
    case DrawPrimitive::Quads:
      return GL_QUADS;
    case DrawPrimitive::Triangles:
      return GL_TRIANGLES;
    case DrawPrimitive::Polygon:
      return GL_POLYGON;
  }
  return GL_LINES;
}

// glGetString gives null when no context is current, and building a std::string from null is
// undefined, so null becomes an empty text.
std::string GlString(GLenum name) {
  const GLubyte* text = glGetString(name);
  return text != nullptr ? reinterpret_cast<const char*>(text) : std::string();
}
}  // namespace

GlDrawSink::GlDrawSink() : selectBuffer_(kSelectBufferWords, 0) {}

GlDrawSink::~GlDrawSink() {
  if (quadric_ != nullptr) gluDeleteQuadric(quadric_);
}

void GlDrawSink::ReadContextStrings() {
  vendor_ = GlString(GL_VENDOR);
  renderer_ = GlString(GL_RENDERER);
  version_ = GlString(GL_VERSION);
  const GLubyte* glu = gluGetString(GLU_VERSION);
  gluVersion_ = glu != nullptr ? reinterpret_cast<const char*>(glu) : std::string();
}

void GlDrawSink::InitializeContext() {
  if (quadric_ == nullptr) quadric_ = gluNewQuadric();
  gluQuadricDrawStyle(quadric_, GLU_FILL);
  gluQuadricNormals(quadric_, GLU_SMOOTH);
  ReadContextStrings();
  const GLfloat ambient[4] = {0.2f, 0.2f, 0.2f, 1.0f}, diffuse[4] = {0.4f, 0.4f, 0.4f, 1.0f},
                specular[4] = {0.2f, 0.2f, 0.2f, 1.0f};
  // A fourth component of 0 makes each position a direction: one light shines from the viewer, the
  // others from the upper left and upper right.
  const GLfloat positions[3][4] = {{0, 0, 1, 0}, {-1, 1, 1, 0}, {1, 1, 1, 0}};
  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();
  for (int i = 0; i < 3; ++i) {
    const GLenum light = static_cast<GLenum>(GL_LIGHT0 + i);
    glLightfv(light, GL_AMBIENT, ambient);
    glLightfv(light, GL_DIFFUSE, diffuse);
    glLightfv(light, GL_SPECULAR, specular);
    glLightfv(light, GL_POSITION, positions[i]);
    glEnable(light);
  }
  glClearDepth(1.0);
  glEnable(GL_DEPTH_TEST);
  // With GL_LEQUAL a later shape at equal depth draws over an earlier one, so drawing order
  // decides between coplanar shapes.
  glDepthFunc(GL_LEQUAL);
  glEnable(GL_LIGHTING);
}

void GlDrawSink::ContextLost() {
  // The ids are dropped without glDeleteLists, because a new context may hand out the same numbers
  // for other lists. The null quadric then makes the next BeginFrame set up the context again.
  compiledLists_.clear();
  sphereLists_.clear();
  if (quadric_ != nullptr) gluDeleteQuadric(quadric_);
  quadric_ = nullptr;
}

void GlDrawSink::BeginFrame(int32_t width, int32_t height) {
  width_ = std::max(width, 1);
  height_ = std::max(height, 1);
  glViewport(0, 0, width_, height_);
  if (quadric_ == nullptr) InitializeContext();
  // The lights are directional in eye space: set again each frame under an identity modelview.
  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();
  const GLfloat positions[3][4] = {{0, 0, 1, 0}, {-1, 1, 1, 0}, {1, 1, 1, 0}};
  for (int i = 0; i < 3; ++i) glLightfv(static_cast<GLenum>(GL_LIGHT0 + i), GL_POSITION, positions[i]);
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LEQUAL);
  // The depth mask also governs glClear, so a mask left off by the last frame would keep Clear
  // from resetting the depth buffer.
  glDepthMask(GL_TRUE);
}

void GlDrawSink::BeginSelection(int32_t x, int32_t y, int32_t width, int32_t height) {
  BeginFrame(width, height);
  pickX_ = x;
  pickY_ = y;
  // GL wants the buffer before it enters GL_SELECT and rejects a change of buffer while in that
  // mode.
  glSelectBuffer(static_cast<GLsizei>(selectBuffer_.size()), selectBuffer_.data());
  glRenderMode(GL_SELECT);
  glInitNames();
  // glLoadName replaces the top of the name stack and is an error on an empty one, so a
  // placeholder is pushed for LoadName to overwrite.
  glPushName(0xFFFFFFFFu);
  selecting_ = true;
}

int32_t GlDrawSink::EndSelection(uint32_t& firstName) {
  selecting_ = false;
  // Leaving GL_SELECT is what returns the hit count, negative on overflow; firstName then stays 0,
  // as it does with no hits.
  const GLint hits = glRenderMode(GL_RENDER);
  firstName = 0;
  // A record is name count, nearest depth, farthest depth, then the names: {1, near, far, 7} gives
  // 7. Records come in drawing order, so this is the first hit drawn, not the nearest one.
  if (hits > 0 && selectBuffer_[0] > 0) firstName = selectBuffer_[3];
  return hits;
}

void GlDrawSink::Clear(float red, float green, float blue) {
  glClearColor(red, green, blue, 1.0f);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

void GlDrawSink::SetLighting(bool on) { on ? glEnable(GL_LIGHTING) : glDisable(GL_LIGHTING); }
void GlDrawSink::SetDepthTest(bool on) { on ? glEnable(GL_DEPTH_TEST) : glDisable(GL_DEPTH_TEST); }
// Turning culling on also resets the culled face to the back, so SetCulledFace must come after
// this call to have effect.
void GlDrawSink::SetBackFaceCulling(bool on) {
  if (on) {
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
  } else {
    glDisable(GL_CULL_FACE);
  }
}
void GlDrawSink::SetLineWidth(float width) { glLineWidth(width); }
void GlDrawSink::SetColor(float r, float g, float b) {
  // Kept for DrawString, which passes it to the font.
  colour_[0] = r, colour_[1] = g, colour_[2] = b;
  glColor3f(r, g, b);
}
// The face comes from twoSided_, so SetTwoSidedLighting has to be called first; otherwise back
// faces keep their former material.
void GlDrawSink::SetMaterial(const DrawMaterial& m) {
  const GLenum face = twoSided_ ? GL_FRONT_AND_BACK : GL_FRONT;
  glMaterialfv(face, GL_AMBIENT, m.ambient);
  glMaterialfv(face, GL_DIFFUSE, m.diffuse);
  glMaterialfv(face, GL_SPECULAR, m.specular);
  // GL rejects a shininess outside 0 to 128 and would keep the previous one.
  glMaterialf(face, GL_SHININESS, std::clamp(m.shininess, 0.0f, 128.0f));
  glMaterialfv(face, GL_EMISSION, m.emission);
}
void GlDrawSink::PushMatrix() { glPushMatrix(); }
void GlDrawSink::PopMatrix() { glPopMatrix(); }
void GlDrawSink::Translate(float x, float y, float z) { glTranslatef(x, y, z); }
void GlDrawSink::Rotate(float degrees, float x, float y, float z) { glRotatef(degrees, x, y, z); }
void GlDrawSink::Scale(float x, float y, float z) { glScalef(x, y, z); }
void GlDrawSink::MultMatrix(const float m[16]) { glMultMatrixf(m); }
void GlDrawSink::LoadIdentity() { glLoadIdentity(); }
void GlDrawSink::LoadMatrix(const float m[16]) { glLoadMatrixf(m); }
void GlDrawSink::GetModelview(float m[16]) const { glGetFloatv(GL_MODELVIEW_MATRIX, m); }
// During selection the pick matrix is multiplied in before the projection, which enlarges the
// picked pixel to fill the clip volume, so that only shapes touching it count as hits. Call it
// after BeginSelection.
void GlDrawSink::SetProjection(const float m[16]) {
  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  if (selecting_) {
    GLint viewport[4] = {0, 0, width_, height_};
    // GL counts y upwards: in a window 480 high, a pick at y 10 becomes 470.
    gluPickMatrix(pickX_, height_ - pickY_, 1, 1, viewport);
  }
  glMultMatrixf(m);
  // The matrix methods don't choose a mode themselves and rely on the modelview being current.
  glMatrixMode(GL_MODELVIEW);
}
void GlDrawSink::LoadName(uint32_t name) {
  if (selecting_) glLoadName(name);
}
void GlDrawSink::Normal(float x, float y, float z) { glNormal3f(x, y, z); }
void GlDrawSink::TexCoord(float s, float t) { glTexCoord2f(s, t); }

void GlDrawSink::Sphere(float radius, int slices, int stacks) {
  if (quadric_ == nullptr) return;
  if (selecting_) {
    gluSphere(quadric_, radius, slices, stacks);
    return;
  }
  // The radius is compared exactly, so two nearly equal radii take two of the cached lists.
  const auto key = std::make_tuple(radius, slices, stacks);
  auto found = sphereLists_.find(key);
  if (found != sphereLists_.end()) {
    glCallList(found->second);
    return;
  }
  if (sphereLists_.size() >= kMaxCachedSpheres) {
    gluSphere(quadric_, radius, slices, stacks);
    return;
  }
  const GLuint list = glGenLists(1);
  // 0 means GL had no list id to give; the sphere is still drawn, just not cached.
  if (list == 0) {
    gluSphere(quadric_, radius, slices, stacks);
    return;
  }
  // Compile and execute draws the sphere on this first call as well as recording it.
  glNewList(list, GL_COMPILE_AND_EXECUTE);
  gluSphere(quadric_, radius, slices, stacks);
  glEndList();
  sphereLists_.emplace(key, list);
}

void GlDrawSink::Cylinder(float base, float top, float height, int slices, int stacks) {
  if (quadric_ != nullptr) gluCylinder(quadric_, base, top, height, slices, stacks);
}

void GlDrawSink::Begin(DrawPrimitive p) { glBegin(Primitive(p)); }
void GlDrawSink::Vertex(float x, float y, float z) { glVertex3f(x, y, z); }
void GlDrawSink::End() { glEnd(); }

void GlDrawSink::DrawString(const std::string& text, float scale, bool faceViewer, bool depthTest) {
  StrokeFont().DrawString(*this, text, scale, faceViewer, depthTest, colour_);
}

void GlDrawSink::SetBlending(bool on) {
  if (on) {
    glEnable(GL_BLEND);
    // Mixes by source alpha: at alpha 0.25 the result is a quarter new colour and three quarters
    // old, so what lies behind must be drawn first.
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  } else {
    glDisable(GL_BLEND);
  }
}
void GlDrawSink::SetDepthWrite(bool on) { glDepthMask(on ? GL_TRUE : GL_FALSE); }
void GlDrawSink::SetCulledFace(CulledFace face) { glCullFace(face == CulledFace::Front ? GL_FRONT : GL_BACK); }
void GlDrawSink::SetTwoSidedLighting(bool on) {
  twoSided_ = on;
  glLightModeli(GL_LIGHT_MODEL_TWO_SIDE, on ? GL_TRUE : GL_FALSE);
  glPolygonMode(on ? GL_FRONT_AND_BACK : GL_FRONT, GL_FILL);
}
void GlDrawSink::SetNormalize(bool on) { on ? glEnable(GL_NORMALIZE) : glDisable(GL_NORMALIZE); }
void GlDrawSink::SetSmoothShading(bool on) { glShadeModel(on ? GL_SMOOTH : GL_FLAT); }

// Each face is five integers, a corner count and up to four vertex indices, with three normal
// indices beside it. The primitive can't change between glBegin and glEnd, so triangles go in one
// pass and quads in a second; other corner counts are skipped. Indices count from 0 and must lie
// inside the part's arrays.
void GlDrawSink::DrawMesh(const DrawMeshPart& part) {
  for (int32_t corners : {3, 4}) {
    glBegin(corners == 3 ? GL_TRIANGLES : GL_QUADS);
    for (size_t f = 0; f < part.faceCount; ++f) {
      const int32_t* face = part.faces + f * 5;
      if (face[0] != corners) continue;
      const int32_t* normal = part.faceNormals + f * 3;
      for (int32_t c = 0; c < corners; ++c) {
        // A quad has no fourth normal, so its corners use normals 0, 1, 2, 2. The normal must be
        // set before the vertex it applies to.
        glNormal3fv(part.normals + static_cast<size_t>(normal[c < 3 ? c : 2]) * 3);
        glVertex3fv(part.vertices + static_cast<size_t>(face[1 + c]) * 3);
      }
    }
    glEnd();
  }
}

// False tells the caller that nothing was drawn. GL silently ignores an undefined list, so only
// ids registered by BeginList are called.
bool GlDrawSink::CallList(uint32_t id) {
  if (selecting_ || id == 0 || std::find(compiledLists_.begin(), compiledLists_.end(), id) == compiledLists_.end())
    return false;
  glCallList(id);
  return true;
}

// Call EndList only after true. Compiling an existing id again replaces its content, and the id is
// registered just once.
bool GlDrawSink::BeginList(uint32_t id) {
  if (selecting_ || id == 0) return false;
  glNewList(id, GL_COMPILE_AND_EXECUTE);
  if (std::find(compiledLists_.begin(), compiledLists_.end(), id) == compiledLists_.end()) compiledLists_.push_back(id);
  return true;
}

void GlDrawSink::EndList() { glEndList(); }

// Reserves consecutive ids and returns the first, or 0 on failure. CallList refuses them until
// BeginList has compiled them.
uint32_t GlDrawSink::NewListIds(int32_t count) { return count > 0 ? glGenLists(count) : 0; }

void GlDrawSink::DeleteLists(uint32_t first, int32_t count) {
  if (first == 0 || count <= 0) return;
  glDeleteLists(first, count);
  // Forgets the same half-open range: first 5 and count 3 drop 5, 6 and 7.
  compiledLists_.erase(std::remove_if(compiledLists_.begin(), compiledLists_.end(),
                                      [&](uint32_t id) { return id >= first && id < first + static_cast<uint32_t>(count); }),
                       compiledLists_.end());
}

uint32_t GlDrawSink::CreateTexture(int32_t width, int32_t height, const uint8_t* rgba) {
  if (width <= 0 || height <= 0 || rgba == nullptr) return 0;
  GLuint texture = 0;
  glGenTextures(1, &texture);
  if (texture == 0) return 0;
  glBindTexture(GL_TEXTURE_2D, texture);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  // This filter needs a full set of mipmap levels, which gluBuild2DMipmaps supplies below; with
  // levels missing GL would draw as if untextured.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP);
  if (gluBuild2DMipmaps(GL_TEXTURE_2D, GL_RGBA, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rgba) != 0) {
    glDeleteTextures(1, &texture);
    return 0;
  }
  glBindTexture(GL_TEXTURE_2D, 0);
  return texture;
}

void GlDrawSink::SetTexture(uint32_t texture) {
  if (texture == 0) {
    glDisable(GL_TEXTURE_2D);
    glBindTexture(GL_TEXTURE_2D, 0);
    return;
  }
  glEnable(GL_TEXTURE_2D);
  glBindTexture(GL_TEXTURE_2D, texture);
  // The texel replaces the lit or plain colour, so lighting and SetColor don't tint a textured
  // surface.
  glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_REPLACE);
}

}  // namespace kw::view3d
