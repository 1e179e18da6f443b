// CRomanFont: the stroke font of text in the 3D scene. Its glyphs are the Roman simplex glyphs of
// the Hershey fonts as Debian installs them (hershey-fonts-data), read when the font is built and
// scaled so that the baseline is y = 0 and capitals reach y = 100; each glyph advances by its width
// plus 5. Text is drawn as line strips through a draw sink.
#pragma once

#include <mutex>
#include <string>
#include <utility>
#include <vector>

class IDrawSink;

class CRomanCharacter {
 public:
  virtual ~CRomanCharacter() = default;
  // Appends the point to stroke `stroke`; an index equal to the stroke count starts a new one.
  void AddPoint(double x, double y, size_t stroke);

  std::vector<std::vector<std::pair<double, double>>> strokes;
  float advanceWidth = 0.0f;
};

class CRomanFont {
 public:
  static constexpr int kGlyphs = 128;
  static constexpr const char* kInstalledGlyphs = "/usr/share/hershey-fonts/rowmans.jhf";
  static constexpr float kSpaceAdvance = 104.762f;

  // The font of the installed glyph file; without it every glyph is empty (text advances only).
  CRomanFont();
  // The same, read when a glyph is first drawn or measured (HasGlyphs included) rather than now.
  struct ReadOnFirstUse {};
  explicit CRomanFont(ReadOnFirstUse);
  // The font of a glyph file's text (Hershey ".jhf" records, code 32 first).
  explicit CRomanFont(const std::string& glyphText);
  virtual ~CRomanFont() = default;

  // Lighting off, depth test as asked, line width 1; the text at the current position, scaled,
  // turned to the viewer when asked, in the colour; depth test on afterwards.
  void DrawString(IDrawSink& sink, const std::string& text, float scale, bool faceViewer, bool depthTest,
                  const float colour[3]) const;
  // One glyph (signed codes outside 0 to 127 draw nothing and do not advance).
  void DrawChar(IDrawSink& sink, int code, const float colour[3]) const;
  // Width of the text in font units (advances plus 5 per glyph drawn).
  double TextWidth(const std::string& text) const;
  bool HasGlyphs() const {
    ReadIfDeferred();
    return loaded_;
  }

  // Empty until read for a font read on first use.
  std::vector<CRomanCharacter> glyphs;

 private:
  void ReadInstalled();
  void ReadIfDeferred() const;
  void Build(const std::string& glyphText);
  bool loaded_ = false;
  bool deferred_ = false;
  mutable std::once_flag read_;
};

// The process-wide font of the 3D view (made on first use, its glyphs read when first drawn).
CRomanFont& StrokeFont();
extern CRomanFont* g_pStrokeFont;
