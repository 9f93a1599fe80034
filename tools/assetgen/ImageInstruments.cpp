// Image recipes, section [inst]: the instrument pieces (drums, cymbal, guitar, trumpet, piano,
// xylophone), also drawn small as icons.
#include "tools/assetgen/ImageKit.h"
#include "tools/assetgen/Images.h"

#include <cmath>
#include <map>

namespace assetgen {

using namespace img;

namespace {

// A drum shell (a rounded box) with an elliptic head on top.
void drumShell(cairo_t* cr, double line, double x, double y, double dw, double dh, double headH,
               Rgba shell) {
  // The shell's side starts at the middle of the head and ends at the middle of the bottom
  // ellipse, so the whole drum is exactly dh high.
  cairo_rectangle(cr, x, y + headH / 2, dw, dh - headH);
  ellipsePath(cr, x + dw / 2, y + dh - headH / 2, dw / 2, headH / 2);
  fillOutline(cr, shell, line);
  // Repaints the inside, since the outline also drew the ellipse's upper arc across the shell; the
  // inset of `line` keeps the side outlines.
  cairo_rectangle(cr, x + line, y + headH / 2, dw - 2 * line, dh - headH);
  setColour(cr, shell);
  cairo_fill(cr);
  for (int i = 0; i < 5; ++i) {
    double lx = x + dw * (0.1 + 0.2 * i);
    cairo_move_to(cr, lx, y + headH / 2);
    cairo_line_to(cr, lx, y + dh - headH / 2);
  }
  setColour(cr, parseColour("#dee2e6"));
  cairo_set_line_width(cr, line);
  cairo_stroke(cr);
  // Painted last so the head covers the tops of the rods and the shell's upper edge.
  ellipsePath(cr, x + dw / 2, y + headH / 2, dw / 2, headH / 2);
  fillOutline(cr, parseColour("#f8f9fa"), line);
}

// Serves several names of pieces(): floor_tom gets a flatter head and two legs, drum gets sticks,
// and the rest are the bare shell. The legs take 12 % of the height from the shell, 24 of 200.
void drumPiece(cairo_t* cr, const std::string& what, double w, double h, Rgba c,
               const std::string& label, double line) {
  double headH = what == "floor_tom" ? h * 0.3 : h * 0.38;
  double legs = what == "floor_tom" ? h * 0.12 : 0;
  if (legs > 0) {
    cairo_move_to(cr, w * 0.15, h - legs - 4);
    cairo_line_to(cr, w * 0.05, h - 2);
    cairo_move_to(cr, w * 0.85, h - legs - 4);
    cairo_line_to(cr, w * 0.95, h - 2);
    setColour(cr, parseColour("#868e96"));
    cairo_set_line_width(cr, line * 1.5);
    cairo_stroke(cr);
  }
  drumShell(cr, line, line, line, w - 2 * line, h - 2 * line - legs, headH, c);
  if (what == "drum") {
    cairo_move_to(cr, w * 0.2, h * 0.05);
    cairo_line_to(cr, w * 0.45, h * 0.25);
    cairo_move_to(cr, w * 0.8, h * 0.05);
    cairo_line_to(cr, w * 0.55, h * 0.25);
    setColour(cr, parseColour("#8d5524"));
    cairo_set_line_width(cr, line * 1.6);
    cairo_stroke(cr);
  }
}

void bass_drumPiece(cairo_t* cr, const std::string& what, double w, double h, Rgba c,
                    const std::string& label, double line) {
  ellipsePath(cr, w / 2, h / 2, w / 2 - line, h / 2 - line);
  fillOutline(cr, c, line * 1.5);
  ellipsePath(cr, w / 2, h / 2, w * 0.38, h * 0.38);
  fillOutline(cr, parseColour("#f8f9fa"), line);
  // Outline 0 leaves the white unused. drawText clears the current path, so the lugs below are
  // gathered only after it.
  drawText(cr, label, w / 2, h / 2, h * 0.2, w * 0.6, c, kWhite, 0);
  for (int i = 0; i < 8; ++i) {
    // Eight lugs, 45 degrees apart, on an ellipse at 0.44 of the box, between the head's edge at
    // 0.38 and the rim near 0.5.
    double a = i * M_PI / 4;
    ellipsePath(cr, w / 2 + w * 0.44 * std::cos(a), h / 2 + h * 0.44 * std::sin(a), line * 1.6,
                line * 1.6);
  }
  setColour(cr, parseColour("#dee2e6"));
  cairo_fill(cr);
}

void cymbalPiece(cairo_t* cr, const std::string& what, double w, double h, Rgba c,
                 const std::string& label, double line) {
  // the cymbal near the top (anchor 0.6, 0.9) on a thin stand
  double sx = w * 0.6;
  // The stand goes first so the cymbal hides its top. The foot and the pole have fixed sizes that
  // do not shrink with the box.
  cairo_move_to(cr, sx, h * 0.12);
  cairo_line_to(cr, sx, h - 12);
  cairo_move_to(cr, sx, h - 10);
  cairo_line_to(cr, sx - 40, h - 2);
  cairo_move_to(cr, sx, h - 10);
  cairo_line_to(cr, sx + 40, h - 2);
  setColour(cr, parseColour("#868e96"));
  cairo_set_line_width(cr, 6);
  cairo_stroke(cr);
  ellipsePath(cr, sx, h * 0.12, w * 0.38, h * 0.07);
  fillOutline(cr, c, line);
  ellipsePath(cr, sx, h * 0.11, w * 0.08, h * 0.03);
  setColour(cr, darker(c, 0.25));
  cairo_fill(cr);
}

void guitarPiece(cairo_t* cr, const std::string& what, double w, double h, Rgba c,
                 const std::string& label, double line) {
  // Drawn in the 980 x 420 frame of gitar.png and scaled to the box: the screen puts its eight
  // buttons along the neck line (from (412, 182) to (837, 106) in this frame) and its eight strum
  // strings across the body (left ends near x = 50, right ends near x = 300, y = 124 .. 316).
  cairo_save(cr);
  cairo_scale(cr, w / 980, h / 420);
  // `line` comes in output units; dividing by the scale w / 980 turns it into frame units before
  // the 0.6 thins it. At full size 10.5 becomes 6.3, while at 98 x 42 the minimum of 2 becomes 12,
  // so a small icon keeps a visible line.
  line = std::max(2.0, line * 980 / w * 0.6);
  const double slope = (106.0 - 182.0) / (837.0 - 412.0); // the neck rises to the right
  auto neckY = [&](double x) { return 182 + (x - 412) * slope; };
  double angle = std::atan(slope);
  Rgba wood = parseColour("#8d5524"), darkWood = parseColour("#5c3317");
  // neck from the body to the headstock, with frets between the buttons
  cairo_save(cr);
  cairo_translate(cr, 340, neckY(340));
  cairo_rotate(cr, angle);
  // After the rotation x runs along the neck, so the horizontal 540 must be divided by the cosine:
  // about 549.
  double neckLen = (880 - 340) / std::cos(angle);
  roundRect(cr, 0, -36, neckLen, 72, 10);
  fillOutline(cr, wood, line);
  for (int i = 0; i < 9; ++i) {
    // The buttons are (837 - 412) / 7, about 60.7, apart; the first fret at x = 443 falls about
    // halfway between the first two. The ninth lies past the end of the neck, under the headstock
    // painted later.
    double fx = (412 - 340 + 31 + i * 61.3) / std::cos(angle);
    cairo_move_to(cr, fx, -34);
    cairo_line_to(cr, fx, 34);
  }
  setColour(cr, parseColour("#dee2e6"));
  cairo_set_line_width(cr, 3);
  cairo_stroke(cr);
  // the headstock with its tuning pegs
  roundRect(cr, neckLen - 8, -46, 84, 92, 14);
  fillOutline(cr, darkWood, line);
  for (int i = 0; i < 4; ++i)
    for (int side = -1; side <= 1; side += 2) {
      ellipsePath(cr, neckLen + 10 + i * 17, side * 53, 8, 8);
      fillOutline(cr, parseColour("#ced4da"), 2);
    }
  // Back to the level 980 x 420 frame; the scale stays. The body comes after the neck and covers
  // its start at x = 340.
  cairo_restore(cr);
  // the body: a big lower bout under the strum strings, a smaller upper bout joining the neck
  ellipsePath(cr, 170, 222, 168, 190);
  ellipsePath(cr, 292, 208, 84, 138);
  fillOutline(cr, c, line * 1.5);
  ellipsePath(cr, 170, 222, 144, 166);
  ellipsePath(cr, 292, 208, 64, 116);
  setColour(cr, lighter(c, 0.22));
  cairo_fill(cr);
  ellipsePath(cr, 236, 214, 62, 66);
  fillOutline(cr, parseColour("#3b2314"), line);
  // the bridge, where every string ends
  roundRect(cr, 30, 104, 30, 232, 8);
  fillOutline(cr, darkWood, line);
  // eight strings from the bridge over the body (the screen lays its strum strings here), then
  // gathering onto the neck and running along it to the headstock
  const double strumY[8] = {124.3, 152.8, 179.3, 207.7, 233.2, 261.1, 287.6, 315.5};
  for (int i = 0; i < 8; ++i) {
    // Runs from -26.25 to 26.25, within the neck's half width of 36. It is measured square to the
    // neck, and dividing by the cosine turns it into a vertical shift.
    double across = (i - 3.5) * 7.5; // offset across the neck
    double nx = 360, ny = neckY(nx) + across / std::cos(angle);
    double hx = 880, hy = neckY(hx) + across / std::cos(angle);
    cairo_move_to(cr, 45, strumY[i]);
    cairo_line_to(cr, 300, strumY[i]);
    // The control points keep the string level as it leaves the body and as it reaches the neck,
    // so there is no kink at x = 300.
    cairo_curve_to(cr, 335, strumY[i], 330, ny, nx, ny);
    cairo_line_to(cr, hx, hy);
    setColour(cr, parseColour(i < 4 ? "#f8f9fa" : "#ffd8a8"));
    cairo_set_line_width(cr, i < 4 ? 2.5 : 3.5);
    cairo_stroke(cr);
  }
  cairo_restore(cr);
}

void knobPiece(cairo_t* cr, const std::string& what, double w, double h, Rgba c,
               const std::string& label, double line) {
  ellipsePath(cr, w / 2, h / 2, w / 2 - 3, h / 2 - 3);
  fillOutline(cr, c, 3);
  drawText(cr, label, w / 2, h / 2, h * 0.45, w * 0.7, kWhite, darker(c, 0.5), 2);
}

void stringPiece(cairo_t* cr, const std::string& what, double w, double h, Rgba c,
                 const std::string& label, double line) {
  ellipsePath(cr, 8, h / 2, 6, 6);
  fillOutline(cr, parseColour("#ced4da"), 2);
  cairo_move_to(cr, 14, h / 2);
  cairo_line_to(cr, w - 4, h / 2);
  setColour(cr, darker(c, 0.35));
  cairo_set_line_width(cr, 6);
  cairo_stroke(cr);
  // One up and half as wide: the dark line shows 2.5 below and only 0.5 above, like a shadow.
  cairo_move_to(cr, 14, h / 2 - 1);
  cairo_line_to(cr, w - 4, h / 2 - 1);
  setColour(cr, c);
  cairo_set_line_width(cr, 3);
  cairo_stroke(cr);
}

void trumpetPiece(cairo_t* cr, const std::string& what, double w, double h, Rgba c,
                  const std::string& label, double line) {
  bool body = what == "trumpet_body";
  // The body form moves the tube up and thins it to make room for the loop, whose centre line dips
  // to 0.85 h.
  double tubeY = body ? h * 0.37 : h * 0.5, tubeH = body ? h * 0.18 : h * 0.24;
  // mouthpiece left, bell right, a loop under the tube
  if (body) {
    // Drawn before the tube and the bell, which then cover the loop's upper ends.
    cairo_move_to(cr, w * 0.2, tubeY + tubeH);
    cairo_curve_to(cr, w * 0.2, h * 0.95, w * 0.85, h * 0.95, w * 0.85, tubeY + tubeH);
    setColour(cr, darker(c, 0.1));
    cairo_set_line_width(cr, tubeH * 0.7);
    cairo_stroke(cr);
  }
  roundRect(cr, w * 0.06, tubeY, w * 0.76, tubeH, tubeH / 2);
  fillOutline(cr, c, line);
  cairo_move_to(cr, w * 0.78, tubeY + tubeH * 0.2);
  cairo_line_to(cr, w - 3, tubeY - tubeH * 1.1);
  cairo_line_to(cr, w - 3, tubeY + tubeH * 2.1);
  cairo_line_to(cr, w * 0.78, tubeY + tubeH * 0.8);
  cairo_close_path(cr);
  fillOutline(cr, c, line);
  roundRect(cr, 2, tubeY + tubeH * 0.2, w * 0.07, tubeH * 0.6, tubeH * 0.3);
  fillOutline(cr, darker(c, 0.2), line);
  // Only the plain trumpet has its valves drawn in; valvePiece draws one on its own.
  if (!body) {
    for (int i = 0; i < 3; ++i) {
      cairo_rectangle(cr, w * (0.35 + i * 0.12), tubeY - tubeH * 0.9, w * 0.06, tubeH * 0.9);
      fillOutline(cr, darker(c, 0.1), line);
    }
  }
}

void valvePiece(cairo_t* cr, const std::string& what, double w, double h, Rgba c,
                const std::string& label, double line) {
  roundRect(cr, w * 0.25, h * 0.2, w * 0.5, h * 0.78, 6);
  fillOutline(cr, parseColour("#e9ecef"), 3);
  ellipsePath(cr, w / 2, h * 0.2, w / 2 - 3, h * 0.16);
  fillOutline(cr, c, 3);
  drawText(cr, label, w / 2, h * 0.2, h * 0.2, w * 0.6, kWhite, darker(c, 0.5), 2);
}

void piano_topPiece(cairo_t* cr, const std::string& what, double w, double h, Rgba c,
                    const std::string& label, double line) {
  if (what == "mini_piano") {
    roundRect(cr, 2, 2, w - 4, h - 4, 6);
    fillOutline(cr, c, 2);
    for (int i = 0; i < 6; ++i) {
      cairo_rectangle(cr, w * 0.1 + i * w * 0.135, h * 0.35, w * 0.12, h * 0.55);
      fillOutline(cr, kWhite, 1);
    }
    for (int i = 0; i < 5; ++i) {
      // Black keys are centred close to the gaps between white ones; leaving out the third gives
      // groups of two and two.
      if (i == 2) continue;
      cairo_rectangle(cr, w * 0.19 + i * w * 0.135, h * 0.35, w * 0.07, h * 0.32);
      setColour(cr, kInk);
      cairo_fill(cr);
    }
  } else {
    // piano_top and piano_body share this panel; only the top carries the name.
    roundRect(cr, 3, 3, w - 6, h - 6, 24);
    fillOutline(cr, c, 5);
    roundRect(cr, 20, 16, w - 40, h - 32, 16);
    setColour(cr, lighter(c, 0.2));
    cairo_fill(cr);
    if (what == "piano_top")
      drawText(cr, "Pipit", w * 0.18, h * 0.4, 48, w * 0.25, kWhite, darker(c, 0.4), 3);
  }
}

void xylophonePiece(cairo_t* cr, const std::string& what, double w, double h, Rgba c,
                    const std::string& label, double line) {
  bool frame = what == "xylophone_frame";
  for (int k = 0; k < 2; ++k) {
    // The icon's rails sit closer together, so that even its shortest bar, 0.5 h high and running
    // from 0.25 h to 0.75 h, lies across both.
    double y = frame ? (k ? h * 0.8 : h * 0.2) : (k ? h * 0.75 : h * 0.3);
    roundRect(cr, 4, y - h * 0.05, w - 8, h * 0.1, h * 0.05);
    fillOutline(cr, c, line);
  }
  if (!frame) {
    const char* bars[] = {"#ff6b6b", "#ffa94d", "#ffe066", "#8ce99a", "#74c0fc"};
    for (int i = 0; i < 5; ++i) {
      double bh = h * (0.9 - i * 0.1);
      roundRect(cr, w * (0.08 + i * 0.18), (h - bh) / 2, w * 0.14, bh, 4);
      fillOutline(cr, parseColour(bars[i]), line);
    }
  } else {
    for (int i = 0; i < 2; ++i) {
      cairo_move_to(cr, i ? w - 30 : 30, h * 0.2);
      cairo_line_to(cr, i ? w - 10 : 10, h - 4);
    }
    setColour(cr, darker(c, 0.3));
    cairo_set_line_width(cr, 10);
    cairo_stroke(cr);
  }
}

void barPiece(cairo_t* cr, const std::string& what, double w, double h, Rgba c,
              const std::string& label, double line) {
  roundRect(cr, 4, 4, w - 8, h - 8, 14);
  fillOutline(cr, c, 4);
  roundRect(cr, w * 0.2, 14, w * 0.15, h - 28, 6);
  setColour(cr, withAlpha(kWhite, 0.35));
  cairo_fill(cr);
  for (int k = 0; k < 2; ++k) {
    ellipsePath(cr, w / 2, k ? h * 0.85 : h * 0.15, 6, 6);
    setColour(cr, parseColour("#adb5bd"));
    cairo_fill(cr);
  }
  // Comes last because a wide label, up to 0.7 w, reaches over the gloss stripe at 0.2 w to 0.35
  // w.
  drawText(cr, label, w / 2, h / 2, 40, w * 0.7, kWhite, darker(c, 0.45), 3);
}

// Every piece by its draw= name; an unknown name draws nothing.
using PieceFn = void (*)(cairo_t* cr, const std::string& what, double w, double h, Rgba c,
                         const std::string& label, double line);

const std::map<std::string, PieceFn>& pieces() {
  // Built once, by the first caller, while other threads wait; after that it is only read. Where
  // names share a function but look different, that function tells them apart by `what`.
  static const std::map<std::string, PieceFn> table = {
      {"drum", drumPiece},
      {"floor_tom", drumPiece},
      {"tom", drumPiece},
      {"bongo", drumPiece},
      {"snare", drumPiece},
      {"bass_drum", bass_drumPiece},
      {"cymbal", cymbalPiece},
      {"guitar", guitarPiece},
      {"knob", knobPiece},
      {"string", stringPiece},
      {"trumpet", trumpetPiece},
      {"trumpet_body", trumpetPiece},
      {"valve", valvePiece},
      {"piano_top", piano_topPiece},
      {"piano_body", piano_topPiece},
      {"mini_piano", piano_topPiece},
      {"xylophone", xylophonePiece},
      {"xylophone_frame", xylophonePiece},
      {"bar", barPiece},
  };
  return table;
}

} // namespace

void drawInstrument(cairo_t* cr, const std::string& what, double w, double h, Rgba c,
                    const std::string& label) {
  // Saves the state so that caps, widths and colours set by a piece do not reach the caller's next
  // drawing.
  cairo_save(cr);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  // 2.5 % of the shorter side, but at least 2: 200 x 120 gives 3, 60 x 60 gives 2 instead of 1.5.
  double line = std::max(2.0, std::min(w, h) * 0.025);
  auto piece = pieces().find(what);
  if (piece != pieces().end()) piece->second(cr, what, w, h, c, label, line);
  cairo_restore(cr);
}

} // namespace assetgen
