/*
 * Paints the tool-bar and status-table images from small vector drawings, so no image files are
 * loaded here. The helpers draw parts such as a page, folder or arrow, and the table in Glyphs()
 * combines them into one drawing per command number. Draw() turns a drawing into a pixmap by
 * scaling the painter, so the drawings know nothing of pixel sizes. ToolBarIcon() wraps a command
 * in an icon engine that calls ToolBarPixmap() when an image is first wanted and keeps the result,
 * while StatusTableIcon() draws its whole list on first use. The helpers leave their pen and brush
 * set on the painter, so each drawing step has to choose its own. Pixmaps and fonts need the Qt
 * application object to exist before the first image is asked for.
 */
#include "app/drawn_icons.h"

#include <QApplication>
#include <QFont>
#include <QIconEngine>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>
#include <QStyle>
#include <QStyleOption>
#include <functional>
#include <map>

namespace kw::app {

namespace {

// Every image is drawn on a 16 x 16 canvas and scaled to the size asked for.
using Glyph = std::function<void(QPainter&)>;

// Shared palette, so that the same thing keeps its colour across images; shades used by a single
// drawing are written in place.
const QColor kInk(40, 40, 48);
const QColor kPaper(255, 255, 255);
const QColor kFolder(240, 196, 64);
const QColor kBlue(40, 96, 200);
const QColor kGreen(32, 150, 64);
const QColor kRed(200, 40, 40);
const QColor kGrey(150, 150, 156);
const QColor kOrange(232, 128, 24);

// The width is in canvas units and grows with the painter's scale: 1.0 becomes 2 pixels in a 32 x
// 32 image. The brush is left as it was, so a closed shape drawn next is filled with whatever
// brush came before unless the caller sets one.
void Pen(QPainter& p, const QColor& colour, qreal width = 1.0) {
  QPen pen(colour, width);
  pen.setCapStyle(Qt::RoundCap);
  pen.setJoinStyle(Qt::RoundJoin);
  p.setPen(pen);
}

// A sheet whose top right corner is cut by 3 units. The defaults give the corners (3,1), (10,1),
// (13,4), (13,15) and (3,15); the fold is then an open line through (10,1), (10,4) and (13,4).
// Both w and h must exceed 3 for the cut to fit.
void Page(QPainter& p, qreal x = 3, qreal y = 1, qreal w = 10, qreal h = 14) {
  QPolygonF page;
  page << QPointF(x, y) << QPointF(x + w - 3, y) << QPointF(x + w, y + 3) << QPointF(x + w, y + h)
       << QPointF(x, y + h);
  Pen(p, kInk);
  p.setBrush(kPaper);
  p.drawPolygon(page);
  p.drawPolyline(QPolygonF() << QPointF(x + w - 3, y) << QPointF(x + w - 3, y + 3) << QPointF(x + w, y + 3));
}

// Lines stand 2 units apart, downwards from y: a call with y 12 and two lines draws at 12 and 14.
void TextLines(QPainter& p, qreal x, qreal y, int lines, qreal w = 6) {
  Pen(p, kGrey, 0.8);
  for (int i = 0; i < lines; ++i) p.drawLine(QPointF(x, y + 2 * i), QPointF(x + w, y + 2 * i));
}

// y is the top of the tab and the folder ends at y + 11, so values up to 4 keep it within the
// canvas. The darker back goes first because the front flap is painted over its lower part.
void Folder(QPainter& p, qreal y = 3) {
  Pen(p, kInk);
  p.setBrush(kFolder.darker(115));
  p.drawPolygon(QPolygonF() << QPointF(1, y) << QPointF(6, y) << QPointF(7.5, y + 2) << QPointF(14, y + 2)
                            << QPointF(14, y + 11) << QPointF(1, y + 11));
  p.setBrush(kFolder);
  p.drawPolygon(QPolygonF() << QPointF(1, y + 11) << QPointF(3.5, y + 5) << QPointF(15.5, y + 5)
                            << QPointF(14, y + 11));
}

// The inner parts are fractions of the side s, so the disk keeps its look at any size. The lower
// label starts at 0.62 s and is 0.38 s high, which ends it exactly on the disk's bottom edge.
void Disk(QPainter& p, qreal x = 2, qreal y = 2, qreal s = 12) {
  Pen(p, kInk);
  p.setBrush(kBlue);
  p.drawRect(QRectF(x, y, s, s));
  p.setBrush(kPaper);
  p.drawRect(QRectF(x + s * 0.2, y, s * 0.6, s * 0.4));
  p.setBrush(QColor(210, 210, 216));
  p.drawRect(QRectF(x + s * 0.25, y + s * 0.62, s * 0.5, s * 0.38));
}

// r is half the length of a stroke, and the stroke's thickness follows it: r = 2 gives bars 4 long
// and 1.4 thick. Without plus only the horizontal bar is drawn, a minus.
void Sign(QPainter& p, qreal cx, qreal cy, qreal r, bool plus, const QColor& colour) {
  Pen(p, colour, r * 0.7);
  p.drawLine(QPointF(cx - r, cy), QPointF(cx + r, cy));
  if (plus) p.drawLine(QPointF(cx, cy - r), QPointF(cx, cy + r));
}

void Arrow(QPainter& p, QPointF from, QPointF to, const QColor& colour, qreal width = 1.4) {
  Pen(p, colour, width);
  p.drawLine(from, to);
  // The line runs backwards, from the tip to the start, so turning it by 30 degrees to each side
  // gives the two edges of the head. setAngle() keeps the length set before it, so the head has
  // the same size on any shaft: edges of 3.2 reach about 2.8 back and 1.6 to each side. The two
  // ends must differ, since a line without length has no direction and the head would shrink to a
  // point.
  const QLineF line(to, from);
  QLineF side1 = line;
  side1.setLength(3.2);
  side1.setAngle(line.angle() + 30);
  QLineF side2 = line;
  side2.setLength(3.2);
  side2.setAngle(line.angle() - 30);
  p.setBrush(colour);
  p.drawPolygon(QPolygonF() << to << side1.p2() << side2.p2());
}

// The handle comes first so that the filled lens covers its inner end: it starts at (10,10), just
// inside the rim, which crosses the diagonal at about 10.04.
void Magnifier(QPainter& p, bool plus) {
  Pen(p, kInk, 2.2);
  p.drawLine(QPointF(10, 10), QPointF(14.5, 14.5));
  Pen(p, kInk, 1.2);
  p.setBrush(QColor(220, 236, 255));
  p.drawEllipse(QPointF(6.5, 6.5), 5, 5);
  Sign(p, 6.5, 6.5, 2.6, plus, kInk);
}

// A plate lying on the floor, seen at a slant; y is its far edge and the near one lies 4.5 lower,
// so y may be at most 11.5 on the canvas.
void Plate(QPainter& p, qreal y = 10) {
  Pen(p, kInk);
  p.setBrush(kGrey);
  p.drawPolygon(QPolygonF() << QPointF(3.5, y) << QPointF(15, y) << QPointF(12.5, y + 4.5)
                            << QPointF(1, y + 4.5));
}

// The ticks stand at x = 3, 7 and 11 on a base line at y 13, the height where Flag() plants its
// pole.
void Timeline(QPainter& p) {
  Pen(p, kInk);
  p.drawLine(QPointF(1, 13), QPointF(15, 13));
  for (qreal x : {3.0, 7.0, 11.0}) p.drawLine(QPointF(x, 12), QPointF(x, 14));
}

void Flag(QPainter& p, qreal x, const QColor& colour) {
  Pen(p, kInk);
  p.drawLine(QPointF(x, 13), QPointF(x, 2));
  p.setBrush(colour);
  p.drawPolygon(QPolygonF() << QPointF(x, 2) << QPointF(x + 6, 4) << QPointF(x, 6.5));
}

// The dark tip shares the edge (7,11) to (9,13) with the orange shaft. The position is fixed, so
// callers draw it last, over what is already there.
void Pencil(QPainter& p) {
  Pen(p, kInk, 0.8);
  p.setBrush(kOrange);
  p.drawPolygon(QPolygonF() << QPointF(13, 5) << QPointF(15, 7) << QPointF(9, 13) << QPointF(7, 11));
  p.setBrush(kInk);
  p.drawPolygon(QPolygonF() << QPointF(7, 11) << QPointF(9, 13) << QPointF(6, 14));
}

// The three bars have different tops but one common foot at y + 6, and together they are 6 wide.
// The painter is left without a pen, so whatever follows has to set one before it draws lines.
void Chart(QPainter& p, qreal x, qreal y) {
  p.setPen(Qt::NoPen);
  p.setBrush(kBlue);
  p.drawRect(QRectF(x, y + 3, 1.6, 3));
  p.setBrush(kGreen);
  p.drawRect(QRectF(x + 2.2, y, 1.6, 6));
  p.setBrush(kRed);
  p.drawRect(QRectF(x + 4.4, y + 1.5, 1.6, 4.5));
}

void Camera(QPainter& p) {
  Pen(p, kInk);
  p.setBrush(QColor(90, 90, 100));
  p.drawRoundedRect(QRectF(1, 5, 12, 8), 1.5, 1.5);
  p.drawRect(QRectF(4, 3.5, 4, 1.5));
  p.setBrush(QColor(160, 200, 255));
  p.drawEllipse(QPointF(7, 9), 2.6, 2.6);
}

void Circular(QPainter& p, QPointF centre, qreal r, const QColor& colour) {
  Pen(p, colour, 1.4);
  p.setBrush(Qt::NoBrush);
  const QRectF box(centre.x() - r, centre.y() - r, 2 * r, 2 * r);
  // Qt counts arc angles in sixteenths of a degree, anticlockwise from three o'clock. The arc
  // starts at 100 degrees, just left of the top, and runs 250 degrees through the left and the
  // bottom to 350, leaving the upper right open; the arrow head at the top points into that gap.
  p.drawArc(box, 100 * 16, 250 * 16);
  const qreal tipX = centre.x() + r * 0.17, tipY = centre.y() - r;
  p.setBrush(colour);
  p.drawPolygon(QPolygonF() << QPointF(tipX + 2.5, tipY) << QPointF(tipX - 0.8, tipY - 2.2)
                            << QPointF(tipX - 0.8, tipY + 2.2));
}

// A stick figure facing the viewer (front) or seen from its side.
void Figure(QPainter& p, bool side) {
  Pen(p, kInk, 1.3);
  p.setBrush(QColor(250, 214, 176));
  p.drawEllipse(QPointF(8, 2.8), 1.9, 1.9);
  p.drawLine(QPointF(8, 5), QPointF(8, 10));
  if (side) {
    p.drawLine(QPointF(8, 6.5), QPointF(10.5, 9));
    p.drawLine(QPointF(8, 10), QPointF(10, 15));
    p.drawLine(QPointF(8, 10), QPointF(6.5, 15));
    p.drawLine(QPointF(9.8, 3), QPointF(10.6, 3.4));  // the nose shows the direction
  } else {
    p.drawLine(QPointF(4, 6.5), QPointF(12, 6.5));
    p.drawLine(QPointF(8, 10), QPointF(5, 15));
    p.drawLine(QPointF(8, 10), QPointF(11, 15));
  }
}

// x and y are the corner of the front face; the depth d is drawn up and to the right. The whole
// takes 1.4 s in each direction and rises 0.4 s above y: with y 5 and s 9 it spans 1.4 to 14 in
// height, so y has to be at least 0.4 s.
void Cube(QPainter& p, qreal x = 2, qreal y = 4, qreal s = 9) {
  Pen(p, kInk);
  const qreal d = s * 0.4;
  p.setBrush(QColor(120, 170, 230));
  p.drawPolygon(QPolygonF() << QPointF(x, y) << QPointF(x + d, y - d) << QPointF(x + s + d, y - d)
                            << QPointF(x + s, y));
  p.setBrush(QColor(70, 120, 200));
  p.drawPolygon(QPolygonF() << QPointF(x + s, y) << QPointF(x + s + d, y - d) << QPointF(x + s + d, y + s - d)
                            << QPointF(x + s, y + s));
  p.setBrush(QColor(160, 200, 245));
  p.drawRect(QRectF(x, y, s, s));
}

void Marker(QPainter& p, QPointF at, qreal r = 1.5, const QColor& colour = kRed) {
  Pen(p, kInk, 0.6);
  p.setBrush(colour);
  p.drawEllipse(at, r, r);
}

// The joints of a leg-like chain used by the segment images.
const QPointF kJoints[] = {{4, 2}, {7, 7}, {5, 11}, {11, 14}};

void Segments(QPainter& p) {
  Pen(p, kBlue, 2.4);
  // Four joints give three bones. The 4 is the length of kJoints written out, here and in the
  // drawing of command 32966, so both loops must change when a joint is added.
  for (int i = 0; i + 1 < 4; ++i) p.drawLine(kJoints[i], kJoints[i + 1]);
  // Joints go on top of the bones so that their discs cover the line ends.
  for (const QPointF& joint : kJoints) Marker(p, joint, 1.2, kPaper);
}

void Digit(QPainter& p, const QString& text, QRectF box, const QColor& colour) {
  QFont font;
  // The font size is in canvas units like everything else and is scaled by the painter: 9 becomes
  // 18 pixels in the large image.
  font.setPixelSize(9);
  font.setBold(true);
  p.setFont(font);
  p.setPen(colour);
  p.drawText(box, Qt::AlignCenter, text);
}

void ReportPage(QPainter& p, const QString& number) {
  Page(p, 2, 1, 11, 14);
  // The text box starts at y 4, below the folded corner, so the number does not run into the fold.
  Digit(p, number, QRectF(2, 4, 11, 10), kBlue);
}

// Two arrows from the middle make one line with a head at each end, from x 2 to x 14.
void Dimension(QPainter& p, qreal y) {
  Arrow(p, QPointF(8, y), QPointF(2, y), kGreen, 1.0);
  Arrow(p, QPointF(8, y), QPointF(14, y), kGreen, 1.0);
}

// The arrow's foot stays at y 12.5, inside the plate, and the length alone moves the tip: 11 puts
// it at 1.5 and 5 at 7.5. The plus or minus sign tells the pair of commands apart.
void ForceVector(QPainter& p, qreal length, bool longer) {
  Plate(p, 10.5);
  Arrow(p, QPointF(7.5, 12.5), QPointF(7.5, 12.5 - length), kRed, 1.6);
  Sign(p, 13, 3.5, 2, longer, kGreen);
}

void Gear(QPainter& p, QPointF centre, qreal r) {
  Pen(p, kInk, 0.8);
  p.setBrush(QColor(200, 200, 206));
  QPainterPath path;
  for (int i = 0; i < 8; ++i) {
    // Eight round teeth, 45 degrees apart, sit on spokes of length r + 1.2. With a radius of 1
    // their inner edge is 0.2 outside the body, a gap that the 0.8 outline closes. r therefore
    // measures the body only; the teeth reach to r + 2.2.
    QLineF spoke(centre, centre + QPointF(r + 1.2, 0));
    spoke.setAngle(i * 45.0);
    path.addEllipse(spoke.p2(), 1.0, 1.0);
  }
  path.addEllipse(centre, r, r);
  p.drawPath(path.simplified());
  p.setBrush(kPaper);
  p.drawEllipse(centre, r * 0.4, r * 0.4);
}

void Structure(QPainter& p) {
  Pen(p, kInk, 1.2);
  // The frame has to stay see-through. A hot image arrives here with the highlight's brush still
  // set, which would otherwise fill the rectangle.
  p.setBrush(Qt::NoBrush);
  p.drawRect(QRectF(2, 3, 12, 8));
  p.drawLine(QPointF(2, 3), QPointF(14, 11));
  p.drawLine(QPointF(14, 3), QPointF(2, 11));
  Plate(p, 11);
}

void ResetCamera(QPainter& p) {
  Camera(p);
  // Drawn after the camera because the arrow overlaps its upper right corner.
  Circular(p, QPointF(12, 4), 3, kGreen);
}

void TargetLabel(QPainter& p) {
  Marker(p, QPointF(4, 11), 2.2);
  Pen(p, kInk, 0.8);
  p.drawLine(QPointF(5.5, 9.5), QPointF(7.5, 8));
  p.setBrush(QColor(255, 255, 200));
  p.drawRect(QRectF(6, 2, 9, 6));
  // The letter gets the same rectangle as the label box, which centres it there.
  Digit(p, "A", QRectF(6, 2, 9, 6), kInk);
}

// The one place that decides which commands have an image: DrawnToolBarCommands(), ToolBarPixmap()
// and ToolBarIcon() all read it, so a new entry here is enough for them. The map is built on the
// first call and lives until the program ends, so references into it stay valid. Of two entries
// with the same number the map silently keeps the first.
const std::map<int, Glyph>& Glyphs() {
  static const std::map<int, Glyph> glyphs = {
      // File and processing.
      {57600,
       [](QPainter& p) {
         Page(p, 2, 1, 10, 14);
         Pen(p, kOrange.darker(130), 0.6);
         p.setBrush(QColor(255, 220, 60));
         // A four-pointed star around (12.5,11): long tips alternate with inner corners one unit
         // from the centre in each direction.
         p.drawPolygon(QPolygonF() << QPointF(12.5, 7) << QPointF(13.5, 10) << QPointF(16, 11)
                                   << QPointF(13.5, 12) << QPointF(12.5, 15) << QPointF(11.5, 12)
                                   << QPointF(9, 11) << QPointF(11.5, 10));
       }},
      {57601,
       [](QPainter& p) {
         Folder(p);
         Sign(p, 12.5, 3, 2.2, true, kGreen);
       }},
      {57603, [](QPainter& p) { Disk(p); }},
      {57607,
       [](QPainter& p) {
         // Painted from back to front: the upper sheet ends at y 7, behind the body that begins at
         // 6, and the lower sheet is laid over the body from y 10.
         Pen(p, kInk);
         p.setBrush(kPaper);
         p.drawRect(QRectF(4, 1, 8, 6));
         p.setBrush(QColor(190, 190, 196));
         p.drawRoundedRect(QRectF(1, 6, 14, 6), 1, 1);
         p.setBrush(kPaper);
         p.drawRect(QRectF(4, 10, 8, 5));
         TextLines(p, 5, 12, 2, 6);
       }},
      {32839, [](QPainter& p) { Circular(p, QPointF(8, 8), 5.5, kGreen); }},
      {32941,
       [](QPainter& p) {
         Pen(p, kInk);
         p.setBrush(QColor(200, 224, 255));
         p.drawRect(QRectF(1, 2, 5, 4));
         p.drawRect(QRectF(10, 6, 5, 4));
         p.drawRect(QRectF(1, 10, 5, 4));
         Arrow(p, QPointF(6, 4), QPointF(11, 6), kBlue, 1.0);
         Arrow(p, QPointF(10, 9), QPointF(6, 11.5), kBlue, 1.0);
       }},
      // Events and the 3D display.
      {32917,
       [](QPainter& p) {
         Timeline(p);
         Flag(p, 3, kGreen);
         Pencil(p);
       }},
      {33060,
       [](QPainter& p) {
         Timeline(p);
         Flag(p, 4, kRed);
         Sign(p, 12.5, 4.5, 2.4, true, kGreen);
       }},
      {32832, ResetCamera},
      {1643, ResetCamera},
      {1640, [](QPainter& p) { ForceVector(p, 11, true); }},
      {1641, [](QPainter& p) { ForceVector(p, 5, false); }},
      // The small set carries 1643 and 1642 where the large one has 32832 and 32870.
      {32870, TargetLabel},
      {1642, TargetLabel},
      {32821,
       [](QPainter& p) {
         for (const QPointF& at :
              {QPointF(4, 3), QPointF(11, 4), QPointF(7, 8), QPointF(3, 13), QPointF(12, 12)})
           Marker(p, at, 1.8);
       }},
      {32822, [](QPainter& p) { Segments(p); }},
      {32897,
       [](QPainter& p) {
         Pen(p, kInk);
         p.setBrush(QColor(120, 170, 230));
         // The rounded body and the ellipse across its top share the same left, top and width,
         // which makes the shape read as a solid cylinder.
         p.drawRoundedRect(QRectF(5, 1, 6, 14), 3, 3);
         p.setBrush(QColor(160, 200, 245));
         p.drawEllipse(QRectF(5, 1, 6, 3));
       }},
      {32966,
       [](QPainter& p) {
         Pen(p, kInk, 1.0);
         for (int i = 0; i + 1 < 4; ++i) p.drawLine(kJoints[i], kJoints[i + 1]);
         for (const QPointF& joint : kJoints) Marker(p, joint, 1.4, kGreen);
       }},
      // Report.
      {32776, [](QPainter& p) { Magnifier(p, true); }},
      {32777, [](QPainter& p) { Magnifier(p, false); }},
      {32855,
       [](QPainter& p) {
         Page(p, 1, 1, 11, 14);
         Chart(p, 3, 4);
         Pencil(p);
       }},
      {32818,
       [](QPainter& p) {
         // The folder is set one unit lower than usual to leave more room for the small report
         // page above it.
         Folder(p, 4);
         Page(p, 8, 0, 7, 8);
         Chart(p, 9, 1.5);
       }},
      {32819,
       [](QPainter& p) {
         Disk(p, 1, 4, 10);
         Page(p, 9, 0, 6, 8);
         Chart(p, 9.5, 1.5);
       }},
      // Model builder views and templates.
      {32919, [](QPainter& p) { Figure(p, false); }},
      {32921, [](QPainter& p) { Figure(p, true); }},
      {32920, [](QPainter& p) { Cube(p, 2, 5, 9); }},
      {32922,
       [](QPainter& p) {
         Pen(p, kInk);
         p.setBrush(QColor(70, 70, 80));
         p.drawRect(QRectF(1, 3, 14, 10));
         p.setBrush(kGreen);
         p.drawPolygon(QPolygonF() << QPointF(6, 5) << QPointF(11.5, 8) << QPointF(6, 11));
       }},
      {32814,
       [](QPainter& p) {
         Page(p, 1, 1, 8, 11);
         Segments(p);
       }},
      {32994,
       [](QPainter& p) {
         Page(p, 1, 1, 8, 11);
         Segments(p);
         // The plus sign is all that sets this image apart from that of 32814.
         Sign(p, 12.5, 3.5, 2.4, true, kGreen);
       }},
      {32844,
       [](QPainter& p) {
         Disk(p, 1, 1, 10);
         Pen(p, kBlue, 2);
         p.drawLine(QPointF(11, 8), QPointF(14, 14));
       }},
      // The "Model" wizard: a new model.
      {33045,
       [](QPainter& p) {
         Segments(p);
         Sign(p, 12.5, 3.5, 2.6, true, kGreen);
       }},
      // Real time.
      {33024,
       [](QPainter& p) {
         Plate(p);
         Arrow(p, QPointF(8, 12), QPointF(8, 2), kRed, 1.6);
       }},
      {33056, [](QPainter& p) { Structure(p); }},
      {33053,
       [](QPainter& p) {
         Pen(p, kInk);
         p.setBrush(QColor(200, 224, 255));
         p.drawRect(QRectF(4, 4, 8, 8));
         Arrow(p, QPointF(5, 5), QPointF(1.5, 1.5), kBlue, 1.0);
         Arrow(p, QPointF(11, 5), QPointF(14.5, 1.5), kBlue, 1.0);
         Arrow(p, QPointF(5, 11), QPointF(1.5, 14.5), kBlue, 1.0);
         Arrow(p, QPointF(11, 11), QPointF(14.5, 14.5), kBlue, 1.0);
       }},
      // Calibration tester.
      {33009, [](QPainter& p) { ReportPage(p, "1"); }},
      {33013, [](QPainter& p) { ReportPage(p, "2"); }},
      {33012, [](QPainter& p) { ReportPage(p, "3"); }},
      {33034,
       [](QPainter& p) {
         Pen(p, kInk);
         p.setBrush(QColor(200, 170, 120));
         p.drawRect(QRectF(2, 7, 12, 3));
         // The dimension lines keep clear of the bar, which fills y 7 to 10: their heads are 1.6
         // to each side, so they reach up to 11.4 from below and down to 5.1 from above.
         Dimension(p, 13);
         Dimension(p, 3.5);
       }},
      {33035,
       [](QPainter& p) {
         Plate(p);
         Gear(p, QPointF(8, 5), 2.8);
       }},
      {33033,
       [](QPainter& p) {
         Plate(p, 9);
         Pen(p, kRed, 1.1);
         // Plate() leaves a grey brush behind; without clearing it the sight's circle would be a
         // filled disc.
         p.setBrush(Qt::NoBrush);
         p.drawEllipse(QPointF(8, 6), 4, 4);
         p.drawLine(QPointF(8, 0.5), QPointF(8, 11.5));
         p.drawLine(QPointF(2.5, 6), QPointF(13.5, 6));
       }},
      {33055,
       [](QPainter& p) {
         Structure(p);
         Gear(p, QPointF(12.5, 3.5), 2);
       }},
  };
  return glyphs;
}

// Runs one drawing at the wanted size. The two axes are scaled apart: 16 x 15 shrinks the height
// slightly, by 0.9375, so that y 16 still falls on the bottom edge, and 32 x 32 doubles both.
QPixmap Draw(QSize size, const std::function<void(QPainter&)>& glyph, bool hot) {
  QPixmap pixmap(size);
  // A new pixmap has undefined contents, so it is cleared before painting; what the drawing leaves
  // free stays transparent.
  pixmap.fill(Qt::transparent);
  QPainter p(&pixmap);
  p.setRenderHint(QPainter::Antialiasing);
  p.setRenderHint(QPainter::TextAntialiasing);
  p.scale(size.width() / 16.0, size.height() / 16.0);
  // The highlight lies under the drawing and is itself translucent, so the button's background
  // shows through it.
  if (hot) {
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 236, 160, 150));
    p.drawRoundedRect(QRectF(0.2, 0.2, 15.6, 15.6), 2.5, 2.5);
  }
  glyph(p);
  return pixmap;
}

}  // namespace

// Ascending, as the map is sorted by its keys. The list is built once and the reference stays
// valid.
const std::vector<int>& DrawnToolBarCommands() {
  static const std::vector<int> commands = [] {
    std::vector<int> ids;
    for (const auto& entry : Glyphs()) ids.push_back(entry.first);
    return ids;
  }();
  return commands;
}

// Draws afresh on each call and keeps nothing; the keeping is done by DrawnIconEngine.
QPixmap ToolBarPixmap(int command, bool large, bool hot) {
  auto it = Glyphs().find(command);
  if (it == Glyphs().end()) return {};
  return Draw(large ? kLargeToolButtonSize : kSmallToolButtonSize, it->second, hot);
}

namespace {

// A button's images, each drawn when first shown (most bars stay hidden) and kept: the small set
// for sizes up to its own, else the large one, scaled down to the size asked for; hot in the
// active mode at the large size only. Disabled and selected images are the style's from the
// normal one.
class DrawnIconEngine : public QIconEngine {
 public:
  explicit DrawnIconEngine(int command) : command_(command) {}
  // The copy takes along the images already drawn, so a clone does not have to draw them again.
  QIconEngine* clone() const override { return new DrawnIconEngine(*this); }
  QSize actualSize(const QSize& size, QIcon::Mode, QIcon::State) override {
    // The set's own proportions are fitted into the size asked for and never enlarged: 24 x 24
    // gives 24 x 24 from the large set, while 48 x 48 gives just 32 x 32.
    return SetFor(size).scaled(size, Qt::KeepAspectRatio).boundedTo(SetFor(size));
  }
  QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State) override {
    const bool large = SetFor(size) == kLargeToolButtonSize;
    const bool hot = large && mode == QIcon::Active;
    // The slot is 0 for small, 2 for large and 3 for large hot. The reference writes a new drawing
    // straight into the member, so the next request finds it.
    QPixmap& drawn = drawn_[(large ? 2 : 0) + (hot ? 1 : 0)];
    if (drawn.isNull()) drawn = ToolBarPixmap(command_, large, hot);
    QPixmap shown = drawn;
    const QSize fit = actualSize(size, mode, QIcon::Off);
    // Only the copy is scaled; the slot keeps the full-size drawing for requests of other sizes.
    if (fit != shown.size()) shown = shown.scaled(fit, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    if (mode == QIcon::Disabled || mode == QIcon::Selected) {
      // The style is given the application's current palette at each request, and its result is
      // not stored, so disabled and selected images follow a change of palette or style.
      QStyleOption option;
      option.palette = QApplication::palette();
      shown = QApplication::style()->generatedIconPixmap(mode, shown, &option);
    }
    return shown;
  }
  void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override {
    painter->drawPixmap(rect, pixmap(rect.size(), mode, state));
  }
  QList<QSize> availableSizes(QIcon::Mode, QIcon::State) override {
    return {kSmallToolButtonSize, kLargeToolButtonSize};
  }

 private:
  // Both sides must fit for the small set. A request for 16 x 16 is already one too high for 16 x
  // 15 and is served from the large set, scaled down.
  static QSize SetFor(const QSize& size) {
    return size.width() <= kSmallToolButtonSize.width() && size.height() <= kSmallToolButtonSize.height()
               ? kSmallToolButtonSize
               : kLargeToolButtonSize;
  }
  int command_;
  QPixmap drawn_[4];  // small, small hot (unused), large, large hot
};

}  // namespace

QIcon ToolBarIcon(int command) {
  // The check keeps commands without a drawing from getting an engine, which would make an icon
  // that is not null but has nothing to show. The icon takes ownership of the engine.
  if (!Glyphs().count(command)) return {};
  return QIcon(new DrawnIconEngine(command));
}

namespace {

// Selection adds a light tick over the disc, so it does not depend on the colour alone.
void Bullet(QPainter& p, const QColor& colour, bool selected) {
  Pen(p, kInk, 0.8);
  p.setBrush(colour);
  p.drawEllipse(QPointF(8, 8), 5.5, 5.5);
  if (selected) {
    Pen(p, kPaper, 1.8);
    p.drawPolyline(QPolygonF() << QPointF(5, 8) << QPointF(7.2, 10.5) << QPointF(11, 5.5));
  }
}

void Box(QPainter& p, bool checked) {
  Pen(p, kInk, 1.0);
  p.setBrush(kPaper);
  p.drawRect(QRectF(2.5, 2.5, 11, 11));
  if (checked) {
    Pen(p, kGreen, 2.0);
    p.drawPolyline(QPolygonF() << QPointF(4.5, 8) << QPointF(7, 11) << QPointF(11.5, 4.5));
  }
}

void Tag(QPainter& p, bool carried) {
  Pen(p, kInk, 0.8);
  p.setBrush(carried ? kOrange : QColor(235, 235, 238));
  p.drawPolygon(QPolygonF() << QPointF(1.5, 8) << QPointF(6, 3) << QPointF(14.5, 3) << QPointF(14.5, 13)
                            << QPointF(6, 13));
  p.setBrush(kPaper);
  p.drawEllipse(QPointF(6, 8), 1.2, 1.2);
}

// The position in this array is the index documented for StatusTableIcon(), so the order must not
// change. Too many entries fail to compile, but a missing one leaves an empty function that throws
// when it is drawn. The index is not checked here; the callers stay within 0 to 9.
const Glyph& StatusGlyph(int index) {
  static const Glyph glyphs[kStatusTableIconCount] = {
      [](QPainter& p) { Bullet(p, kGreen, true); },
      [](QPainter& p) { Bullet(p, QColor(150, 90, 200), true); },
      [](QPainter& p) { Bullet(p, QColor(190, 230, 190), false); },
      [](QPainter& p) { Bullet(p, QColor(220, 200, 240), false); },
      [](QPainter& p) { Tag(p, false); },
      [](QPainter& p) { Tag(p, true); },
      [](QPainter& p) { Folder(p, 2); },
      [](QPainter& p) {
        Folder(p, 2);
        Sign(p, 12.5, 3, 2, true, kGreen);
      },
      [](QPainter& p) { Box(p, false); },
      [](QPainter& p) { Box(p, true); },
  };
  return glyphs[index];
}

}  // namespace

QIcon StatusTableIcon(int index) {
  if (index < 0 || index >= kStatusTableIconCount) return {};
  // Drawn once: the table asks for them for every cell of every refill.
  static const std::vector<QIcon> icons = [] {
    // The first valid request draws all ten, at one unit per pixel. Later calls return a copy of
    // the icon, which shares its image data.
    std::vector<QIcon> list;
    for (int i = 0; i < kStatusTableIconCount; ++i)
      list.emplace_back(Draw(QSize(16, 16), StatusGlyph(i), false));
    return list;
  }();
  return icons[static_cast<size_t>(index)];
}

}  // namespace kw::app
