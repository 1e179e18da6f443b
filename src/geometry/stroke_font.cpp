/*
 * Parses glyph records into strokes of scaled points, then draws text by sending each stroke to
 * the sink as a line strip and moving the sink's matrix on by the glyph's advance. Drawing and
 * measuring run the deferred read first, so a font built for first use fills its glyphs once, even
 * with several threads. Codes outside the glyph table are passed over alike in both, so the
 * measured width agrees with the drawn advances.
 */
#include "geometry/stroke_font.h"

#include "data/motionfile/draw_sink.h"
#include "geometry/model_folder.h"

CRomanFont* g_pStrokeFont = nullptr;

namespace {
// Hershey coordinates: offsets from 'R'; the simplex Roman capitals span y = -12 (top) to 9
// (baseline), 21 units that become 100.
constexpr double kUnit = 100.0 / 21.0;
constexpr int kBaseline = 9;
}  // namespace

void CRomanCharacter::AddPoint(double x, double y, size_t stroke) {
  if (stroke == strokes.size()) strokes.emplace_back();
  // An index beyond the stroke count adds nothing, so strokes grow by one at a time.
  if (stroke < strokes.size()) strokes[stroke].emplace_back(x, y);
}

CRomanFont::CRomanFont() : glyphs(kGlyphs) { ReadInstalled(); }

CRomanFont::CRomanFont(ReadOnFirstUse) : deferred_(true) {}

void CRomanFont::ReadInstalled() {
  std::string text;
  if (kw::geometry::ReadWholeFile(kInstalledGlyphs, text)) Build(text);
  if (!loaded_)
    kw::geometry::ReportGeometry(std::string("Warning! The stroke font ") + kInstalledGlyphs +
                                 " was not found; 3D labels are not drawn.");
}

void CRomanFont::ReadIfDeferred() const {
  if (!deferred_) return;
  std::call_once(read_, [this] {
    // Only the font's own reading fills it: from outside it reads as the const font it is.
    CRomanFont& font = const_cast<CRomanFont&>(*this);
    // The deferred constructor left the table empty, and Build indexes it up to kGlyphs without
    // checking its size.
    font.glyphs.resize(kGlyphs);
    font.ReadInstalled();
  });
}

CRomanFont::CRomanFont(const std::string& glyphText) : glyphs(kGlyphs) { Build(glyphText); }

// A record is five characters that are not read, a three-character pair count, then that many
// character pairs, each character an offset from 'R'. A record that does not parse ends the read;
// glyphs already built stay.
void CRomanFont::Build(const std::string& text) {
  size_t at = 0;
  // The next character of a record, line ends skipped (long records continue on the next line).
  auto next = [&](char& c) {
    while (at < text.size() && (text[at] == '\n' || text[at] == '\r')) ++at;
    if (at >= text.size()) return false;
    c = text[at++];
    return true;
  };
  for (int code = 32; code < kGlyphs; ++code) {
    while (at < text.size() && (text[at] == '\n' || text[at] == '\r')) ++at;
    if (at + 8 > text.size()) break;
    int pairs = 0;
    bool number = false;
    for (size_t i = at + 5; i < at + 8; ++i) {
      if (text[i] >= '0' && text[i] <= '9') {
        pairs = pairs * 10 + (text[i] - '0');
        number = true;
      } else if (text[i] != ' ') {
        number = false;
        break;
      }
    }
    if (!number || pairs < 1) break;
    at += 8;
    char l = 0, r = 0;
    if (!next(l) || !next(r)) break;
    // With 'J' and 'Z' as the first pair, left is -8 and right is 8, so the advance is 16 * 100 /
    // 21, about 76.2.
    const int left = l - 'R', right = r - 'R';
    CRomanCharacter& glyph = glyphs[static_cast<size_t>(code)];
    glyph.advanceWidth = code == 32 ? kSpaceAdvance : static_cast<float>((right - left) * kUnit);
    size_t stroke = 0;
    bool penUp = true;
    // The bounds pair is part of the count, so the points start at 1.
    for (int k = 1; k < pairs; ++k) {
      char cx = 0, cy = 0;
      if (!next(cx) || !next(cy)) return;
      if (cx == ' ' && cy == 'R') {
        if (!penUp) ++stroke;
        penUp = true;
        continue;
      }
      if (penUp) stroke = glyph.strokes.size();
      penUp = false;
      // File y runs downward, so it is flipped about the baseline: 'F' is -12 and gives (9 + 12) *
      // 100 / 21 = 100, while '[' is 9 and gives 0.
      glyph.AddPoint((cx - 'R' - left) * kUnit, (kBaseline - (cy - 'R')) * kUnit, stroke);
    }
    while (at < text.size() && text[at] != '\n') ++at;
    loaded_ = true;
  }
}

void CRomanFont::DrawChar(IDrawSink& sink, int code, const float colour[3]) const {
  ReadIfDeferred();
  const signed char signedCode = static_cast<signed char>(code);
  if (signedCode < 0 || static_cast<size_t>(signedCode) >= glyphs.size()) return;
  const CRomanCharacter& glyph = glyphs[static_cast<size_t>(signedCode)];
  for (const auto& stroke : glyph.strokes) {
    sink.Begin(DrawPrimitive::LineStrip);
    sink.SetColor(colour[0], colour[1], colour[2]);
    for (const auto& [x, y] : stroke) sink.Vertex(static_cast<float>(x), static_cast<float>(y), 0.0f);
    sink.End();
  }
  // The move stays in the sink's matrix for the next character; DrawString's push and pop undo the
  // sum.
  sink.Translate(glyph.advanceWidth + 5.0f, 0.0f, 0.0f);
}

void CRomanFont::DrawString(IDrawSink& sink, const std::string& text, float scale, bool faceViewer, bool depthTest,
                            const float colour[3]) const {
  sink.SetLighting(false);
  sink.SetDepthTest(depthTest);
  sink.SetLineWidth(1.0f);
  sink.PushMatrix();
  if (faceViewer) {
    float m[16];
    sink.GetModelview(m);
    float t[16];
    // The transpose of a pure rotation is its inverse, so multiplying by it cancels the view's
    // turn and keeps the text's position.
    for (int row = 0; row < 4; ++row)
      for (int col = 0; col < 4; ++col) t[col * 4 + row] = m[row * 4 + col];
    t[3] = t[7] = t[11] = 0.0f;  // the translation's entries
    sink.MultMatrix(t);
  }
  sink.Scale(scale, scale, scale);
  for (char c : text) DrawChar(sink, static_cast<unsigned char>(c), colour);
  sink.PopMatrix();
  sink.SetDepthTest(true);
}

double CRomanFont::TextWidth(const std::string& text) const {
  ReadIfDeferred();
  double width = 0.0;
  for (char c : text) {
    const signed char code = static_cast<signed char>(c);
    if (code < 0 || static_cast<size_t>(code) >= glyphs.size()) continue;
    width += glyphs[static_cast<size_t>(code)].advanceWidth + 5.0;
  }
  return width;
}

CRomanFont& StrokeFont() {
  // Never destroyed; its glyphs are read when text is first drawn (a batch run draws none).
  static CRomanFont& font = *new CRomanFont(CRomanFont::ReadOnFirstUse{});
  if (g_pStrokeFont == nullptr) g_pStrokeFont = &font;
  return font;
}
