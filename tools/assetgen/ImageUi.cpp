// Image recipes, section [ui]: icons, buttons, panels, cards, piano keys and words.
#include "tools/assetgen/ImageKit.h"
#include "tools/assetgen/Images.h"
#include "tools/assetgen/SkeletonKit.h"

#include <cmath>
#include <map>

namespace assetgen {

using namespace img;

namespace {

// Coordinates in these icon functions are fractions of s measured from the centre (cx, cy), so an
// icon scales with s alone. The body is one closed outline: a small box on the left that widens
// into the cone on the right.
void speakerIcon(cairo_t* cr, double cx, double cy, double s, Rgba ink, bool off) {
  cairo_move_to(cr, cx - 0.35 * s, cy - 0.12 * s);
  cairo_line_to(cr, cx - 0.15 * s, cy - 0.12 * s);
  cairo_line_to(cr, cx + 0.08 * s, cy - 0.32 * s);
  cairo_line_to(cr, cx + 0.08 * s, cy + 0.32 * s);
  cairo_line_to(cr, cx - 0.15 * s, cy + 0.12 * s);
  cairo_line_to(cr, cx - 0.35 * s, cy + 0.12 * s);
  cairo_close_path(cr);
  setColour(cr, ink);
  cairo_fill(cr);
  cairo_set_line_width(cr, 0.06 * s);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  // The muted form puts two crossing strokes where the sound waves would be. Both branches only
  // build a path, and the shared stroke at the end paints it with the width and cap set above.
  if (off) {
    cairo_move_to(cr, cx + 0.18 * s, cy - 0.15 * s);
    cairo_line_to(cr, cx + 0.4 * s, cy + 0.15 * s);
    cairo_move_to(cr, cx + 0.4 * s, cy - 0.15 * s);
    cairo_line_to(cr, cx + 0.18 * s, cy + 0.15 * s);
  } else {
    // Angle 0 points right in cairo, so -0.8 to 0.8 radians opens each wave about 46 degrees up
    // and down from the cone's front edge, which is also the arcs' centre.
    cairo_arc(cr, cx + 0.08 * s, cy, 0.2 * s, -0.8, 0.8);
    // Without a new sub-path, cairo_arc would join the end of the small wave to the start of the
    // large one with a straight line.
    cairo_new_sub_path(cr);
    cairo_arc(cr, cx + 0.08 * s, cy, 0.33 * s, -0.8, 0.8);
  }
  cairo_stroke(cr);
}

// The head reaches x = 0.02 s (-0.12 + 0.14) and the stem covers -0.01 s to 0.04 s, so the two
// overlap and read as one shape.
void noteIcon(cairo_t* cr, double cx, double cy, double s, Rgba ink) {
  setColour(cr, ink);
  ellipsePath(cr, cx - 0.12 * s, cy + 0.22 * s, 0.14 * s, 0.1 * s);
  cairo_fill(cr);
  cairo_rectangle(cr, cx - 0.01 * s, cy - 0.32 * s, 0.05 * s, 0.55 * s);
  cairo_fill(cr);
  // The flag starts at the stem's top right corner: -0.01 s plus the stem width 0.05 s gives 0.04
  // s.
  cairo_move_to(cr, cx + 0.04 * s, cy - 0.32 * s);
  cairo_curve_to(cr, cx + 0.2 * s, cy - 0.25 * s, cx + 0.28 * s, cy - 0.15 * s, cx + 0.2 * s, cy);
  cairo_set_line_width(cr, 0.06 * s);
  cairo_stroke(cr);
}

// The name parameter keeps the signature equal to IconFn so that the function fits the icon table.
// The triangle runs from -0.22 s to 0.32 s because its visual weight lies towards the flat side;
// centring its bounding box would make it look shifted to the left.
void playIcon(cairo_t* cr, const std::string& name, double cx, double cy, double s, Rgba ink) {
  cairo_move_to(cr, cx - 0.22 * s, cy - 0.3 * s);
  cairo_line_to(cr, cx + 0.32 * s, cy);
  cairo_line_to(cr, cx - 0.22 * s, cy + 0.3 * s);
  cairo_close_path(cr);
  setColour(cr, ink);
  cairo_fill(cr);
}

// The record button's red dot; "rec_on" glows: a soft red halo round a brighter dot.
void recordIcon(cairo_t* cr, const std::string& name, double cx, double cy, double s, Rgba ink) {
  // Names other than "rec_on" give the plain dot. Both states use fixed reds rather than ink, so
  // the caller's colour does not change the button.
  bool on = name == "rec_on";
  if (on) {
    // The fade runs from radius 0.2 s to 0.5 s and the dot on top has radius 0.26 s. At the dot's
    // edge the halo is a fifth of the way out, so its alpha there is still 0.9 * 0.8 = 0.72.
    cairo_pattern_t* halo = cairo_pattern_create_radial(cx, cy, 0.2 * s, cx, cy, 0.5 * s);
    cairo_pattern_add_color_stop_rgba(halo, 0, 1, 0.35, 0.35, 0.9);
    cairo_pattern_add_color_stop_rgba(halo, 1, 1, 0.35, 0.35, 0);
    cairo_set_source(cr, halo);
    ellipsePath(cr, cx, cy, 0.5 * s, 0.5 * s);
    cairo_fill(cr);
    // The context holds its own reference to the pattern while it is the source, so this releases
    // just the one taken at creation.
    cairo_pattern_destroy(halo);
  }
  ellipsePath(cr, cx, cy, 0.26 * s, 0.26 * s);
  fillOutline(cr, parseColour(on ? "#ff2d2d" : "#e03131"), 0.03 * s);
  ellipsePath(cr, cx - 0.08 * s, cy - 0.09 * s, 0.07 * s, 0.05 * s);
  setColour(cr, withAlpha(kWhite, 0.6));
  cairo_fill(cr);
}

// Adapts speakerIcon to the table signature and turns the name into the off flag. A name other
// than "speaker_off" shows the sound waves.
void soundIcon(cairo_t* cr, const std::string& name, double cx, double cy, double s, Rgba ink) {
  speakerIcon(cr, cx, cy, s, ink, name == "speaker_off");
}

void musicIcon(cairo_t* cr, const std::string& name, double cx, double cy, double s, Rgba ink) {
  noteIcon(cr, cx, cy, s, ink);
  // The slash is drawn after the note so that it lies across it, and it stays red whatever ink is.
  // noteIcon ends with a stroke, which empties the path, so none of the note is stroked again
  // here.
  if (name == "note_off") {
    cairo_move_to(cr, cx - 0.35 * s, cy - 0.35 * s);
    cairo_line_to(cr, cx + 0.35 * s, cy + 0.35 * s);
    setColour(cr, parseColour("#e03131"));
    cairo_set_line_width(cr, 0.08 * s);
    cairo_stroke(cr);
  }
}

// Roof and walls share the edge at cy and are filled together as one path. The roof is 0.7 s wide
// and the walls 0.48 s, which leaves eaves of 0.11 s on each side.
void homeIcon(cairo_t* cr, const std::string& name, double cx, double cy, double s, Rgba ink) {
  cairo_move_to(cr, cx - 0.35 * s, cy);
  cairo_line_to(cr, cx, cy - 0.32 * s);
  cairo_line_to(cr, cx + 0.35 * s, cy);
  cairo_close_path(cr);
  cairo_rectangle(cr, cx - 0.24 * s, cy, 0.48 * s, 0.3 * s);
  setColour(cr, ink);
  cairo_fill(cr);
}

void gearIcon(cairo_t* cr, const std::string& name, double cx, double cy, double s, Rgba ink) {
  starPath(cr, cx, cy, 0.38 * s, 0.28 * s, 8);
  setColour(cr, ink);
  cairo_fill(cr);
  // The hub is a grey disc painted over the gear, not a hole, so the button colour does not show
  // through it.
  ellipsePath(cr, cx, cy, 0.12 * s, 0.12 * s);
  setColour(cr, parseColour("#868e96"));
  cairo_fill(cr);
}

void gridIcon(cairo_t* cr, const std::string& name, double cx, double cy, double s, Rgba ink) {
  setColour(cr, ink);
  // Cells are 0.27 s wide at a pitch of 0.33 s, which leaves a gap of 0.06 s and spans 0.33 + 0.27
  // = 0.6 s, centred on cx and cy. The four cells gather in one path for a single fill, so
  // roundRect has to add to the current path.
  for (int i = 0; i < 2; ++i)
    for (int j = 0; j < 2; ++j)
      roundRect(cr, cx - 0.3 * s + i * 0.33 * s, cy - 0.3 * s + j * 0.33 * s, 0.27 * s, 0.27 * s,
                0.05 * s);
  cairo_fill(cr);
}

// Both diagonals go into one path and one stroke, so a translucent ink would not come out darker
// where they cross.
void crossIcon(cairo_t* cr, const std::string& name, double cx, double cy, double s, Rgba ink) {
  cairo_move_to(cr, cx - 0.22 * s, cy - 0.22 * s);
  cairo_line_to(cr, cx + 0.22 * s, cy + 0.22 * s);
  cairo_move_to(cr, cx + 0.22 * s, cy - 0.22 * s);
  cairo_line_to(cr, cx - 0.22 * s, cy + 0.22 * s);
  setColour(cr, ink);
  cairo_set_line_width(cr, 0.12 * s);
  cairo_stroke(cr);
}

void listIcon(cairo_t* cr, const std::string& name, double cx, double cy, double s, Rgba ink) {
  setColour(cr, ink);
  for (int i = 0; i < 3; ++i) {
    ellipsePath(cr, cx - 0.25 * s, cy - 0.2 * s + i * 0.2 * s, 0.05 * s, 0.05 * s);
    cairo_fill(cr);
    cairo_move_to(cr, cx - 0.12 * s, cy - 0.2 * s + i * 0.2 * s);
    cairo_line_to(cr, cx + 0.3 * s, cy - 0.2 * s + i * 0.2 * s);
  }
  cairo_set_line_width(cr, 0.07 * s);
  cairo_stroke(cr);
}

void abcIcon(cairo_t* cr, const std::string& name, double cx, double cy, double s, Rgba ink) {
  drawText(cr, "ABC", cx, cy, s * 0.5, s * 0.9, ink, kWhite, 0);
}

void faceIcon(cairo_t* cr, const std::string& name, double cx, double cy, double s, Rgba ink) {
  ellipsePath(cr, cx, cy, 0.34 * s, 0.34 * s);
  fillOutline(cr, parseColour("#ffd43b"), 0.03 * s);
  setColour(cr, kInk);
  ellipsePath(cr, cx - 0.12 * s, cy - 0.08 * s, 0.04 * s, 0.06 * s);
  ellipsePath(cr, cx + 0.12 * s, cy - 0.08 * s, 0.04 * s, 0.06 * s);
  cairo_fill(cr);
  // In cairo y grows downwards and angles turn the same way, so 36 to 144 degrees is the lower
  // part of the circle: a smile. Swapping in negative angles would turn it into a frown.
  cairo_arc(cr, cx, cy + 0.02 * s, 0.18 * s, 0.2 * M_PI, 0.8 * M_PI);
  cairo_set_line_width(cr, 0.04 * s);
  cairo_stroke(cr);
}

void instrumentIcon(cairo_t* cr, const std::string& name, double cx, double cy, double s,
                    Rgba ink) {
  double w = s * 0.9, h = s * 0.75;
  // drawInstrument gets a width and height but no position, so the origin moves to the top left
  // corner of a box centred on (cx, cy). The shift is not undone here; it relies on drawIcon's
  // save and restore.
  cairo_translate(cr, cx - w / 2, cy - h / 2);
  // The last colour is the fallback; among the names in the table it serves "xylophone".
  const char* colour = name == "drum"      ? "#e03131"
                       : name == "piano"   ? "#c2255c"
                       : name == "guitar"  ? "#e8590c"
                       : name == "trumpet" ? "#fab005"
                                           : "#8d6e63";
  drawInstrument(cr, name == "piano" ? "mini_piano" : name, w, h, parseColour(colour), "");
}

// --- the category pictures: drawn in their own colours, read without the word under them ---

Rgba hex(const char* text) { return parseColour(text); }

// Three toy blocks side by side, each with a character on it (letters or numbers).
void blocksIcon(cairo_t* cr, const std::string& name, double cx, double cy, double s, Rgba) {
  // The first index is the block, the second picks the letter (0) or the number (1). Names other
  // than "numbers" show letters.
  const char* faces[3][2] = {{"A", "1"}, {"b", "2"}, {"c", "3"}};
  const char* colours[3] = {"#fa5252", "#339af0", "#40c057"};
  double b = s * 0.34, line = s * 0.03;
  for (int i = 0; i < 3; ++i) {
    // The middle block is raised by 0.18 b and the outer two lowered by 0.12 b, a stagger of 0.3
    // b. For s = 100, b is 34 and the blocks start at cx - 51, cx - 17 and cx + 17, so the row is
    // slightly wider than s.
    double x = cx - 1.5 * b + i * b, y = cy - b / 2 + (i == 1 ? -b * 0.18 : b * 0.12);
    // Each block is inset by one line width on both sides, which keeps neighbouring outlines from
    // running into each other.
    roundRect(cr, x + line, y, b - 2 * line, b, b * 0.16);
    fillOutline(cr, hex(colours[i]), line);
    drawText(cr, faces[i][name == "numbers" ? 1 : 0], x + b / 2, y + b / 2, b * 0.78, b * 0.8,
             kWhite, darker(hex(colours[i]), 0.45), line);
  }
}

void balloonsIcon(cairo_t* cr, const std::string&, double cx, double cy, double s, Rgba) {
  const char* colours[3] = {"#fa5252", "#fcc419", "#339af0"};
  const double dx[3] = {-0.22, 0.0, 0.22}, dy[3] = {-0.04, -0.14, -0.02};
  // The middle balloon comes last so that it lies over the outer two. Centres are 0.22 s apart and
  // the radius is 0.17 s, so neighbours do overlap.
  for (int i : {0, 2, 1}) {
    double x = cx + dx[i] * s, y = cy + dy[i] * s, r = s * 0.17;
    // The string goes first and starts at the balloon's lowest point, where the outline then
    // covers its end. The three strings meet at (cx, cy + 0.45 s).
    cairo_move_to(cr, x, y + r * 1.2);
    cairo_curve_to(cr, x - r * 0.3, y + r * 1.8, x + r * 0.3, y + r * 2.1, cx, cy + s * 0.45);
    setColour(cr, hex("#495057"));
    cairo_set_line_width(cr, s * 0.02);
    cairo_stroke(cr);
    ellipsePath(cr, x, y, r, r * 1.2);
    fillOutline(cr, hex(colours[i]), s * 0.025);
    ellipsePath(cr, x - r * 0.35, y - r * 0.45, r * 0.25, r * 0.3);
    setColour(cr, withAlpha(kWhite, 0.6));
    cairo_fill(cr);
  }
}

void flagIcon(cairo_t* cr, const std::string&, double cx, double cy, double s, Rgba) {
  double pole = cx - s * 0.34, top = cy - s * 0.4;
  cairo_rectangle(cr, pole - s * 0.03, top, s * 0.06, s * 0.82);
  fillOutline(cr, hex("#868e96"), s * 0.02);
  // a waving cloth in three stripes
  const char* colours[3] = {"#fa5252", "#f8f9fa", "#339af0"};
  double w = s * 0.66, h = s * 0.46;
  // The stripes are painted from the bottom up, so each upper stripe covers the top edge of the
  // one below it.
  for (int i = 2; i >= 0; --i) {
    // The extra 0.5 makes a stripe overlap the next one down, hiding the thin seam that
    // antialiasing would leave between touching edges. For s = 100, h is 46 and each stripe is
    // about 15.3 high but drawn about 15.8. The 0.5 is a fixed amount and does not scale with s.
    double y0 = top + s * 0.03 + h * i / 3, y1 = y0 + h / 3 + 0.5;
    cairo_move_to(cr, pole + s * 0.03, y0);
    cairo_curve_to(cr, pole + w * 0.4, y0 - s * 0.08, pole + w * 0.6, y0 + s * 0.08, pole + w, y0);
    cairo_line_to(cr, pole + w, y1);
    // The lower edge runs back from right to left with the same control points in reverse order,
    // so the stripe keeps the same height along the wave.
    cairo_curve_to(cr, pole + w * 0.6, y1 + s * 0.08, pole + w * 0.4, y1 - s * 0.08,
                   pole + s * 0.03, y1);
    cairo_close_path(cr);
    setColour(cr, hex(colours[i]));
    cairo_fill(cr);
  }
  // One outline round the whole cloth, drawn after the stripes so that no lines appear between
  // them. It repeats the stripes' wave with the offsets added up: 0.03 - 0.08 = -0.05 and 0.03 +
  // 0.08 = 0.11. A change to the wave has to be made in both places.
  cairo_move_to(cr, pole + s * 0.03, top + s * 0.03);
  cairo_curve_to(cr, pole + w * 0.4, top - s * 0.05, pole + w * 0.6, top + s * 0.11, pole + w,
                 top + s * 0.03);
  cairo_line_to(cr, pole + w, top + s * 0.03 + h);
  cairo_curve_to(cr, pole + w * 0.6, top + h + s * 0.11, pole + w * 0.4, top + h - s * 0.05,
                 pole + s * 0.03, top + s * 0.03 + h);
  cairo_close_path(cr);
  setColour(cr, kInk);
  cairo_set_line_width(cr, s * 0.025);
  cairo_stroke(cr);
}

void shapesIcon(cairo_t* cr, const std::string&, double cx, double cy, double s, Rgba) {
  double line = s * 0.025;
  ellipsePath(cr, cx - s * 0.2, cy - s * 0.17, s * 0.17, s * 0.17);
  fillOutline(cr, hex("#fa5252"), line);
  cairo_rectangle(cr, cx + s * 0.04, cy - s * 0.02, s * 0.33, s * 0.33);
  fillOutline(cr, hex("#339af0"), line);
  // The triangle's base lies at -0.08 s and the square's top at -0.02 s, so a gap of 0.06 s keeps
  // them apart.
  cairo_move_to(cr, cx + s * 0.2, cy - s * 0.42);
  cairo_line_to(cr, cx + s * 0.4, cy - s * 0.08);
  cairo_line_to(cr, cx + s * 0.0, cy - s * 0.08);
  cairo_close_path(cr);
  fillOutline(cr, hex("#40c057"), line);
  starPath(cr, cx - s * 0.2, cy + s * 0.2, s * 0.2, s * 0.09, 5);
  fillOutline(cr, hex("#fcc419"), line);
}

// A stacking pyramid: rainbow rings on a peg.
void toyIcon(cairo_t* cr, const std::string&, double cx, double cy, double s, Rgba) {
  double line = s * 0.025;
  cairo_rectangle(cr, cx - s * 0.035, cy - s * 0.42, s * 0.07, s * 0.8);
  fillOutline(cr, hex("#e8c39e"), line);
  const char* colours[5] = {"#fa5252", "#fd7e14", "#fcc419", "#40c057", "#339af0"};
  for (int i = 0; i < 5; ++i) {
    // Rings go from the bottom up and shrink from 0.86 s to 0.34 s. They are 0.15 s high but only
    // 0.14 s apart, so each one slightly covers the ring below and no peg shows between them.
    double w = s * (0.86 - i * 0.13), h = s * 0.15, y = cy + s * 0.3 - i * s * 0.14;
    roundRect(cr, cx - w / 2, y - h / 2, w, h, h / 2);
    fillOutline(cr, hex(colours[i]), line);
  }
  ellipsePath(cr, cx, cy - s * 0.4, s * 0.08, s * 0.08);
  fillOutline(cr, hex("#cc5de8"), line);
}

// A little car from the side.
void vehicleIcon(cairo_t* cr, const std::string&, double cx, double cy, double s, Rgba) {
  double line = s * 0.025;
  cairo_move_to(cr, cx - s * 0.46, cy + s * 0.16);
  cairo_line_to(cr, cx - s * 0.46, cy - s * 0.02);
  cairo_line_to(cr, cx - s * 0.26, cy - s * 0.06);
  cairo_line_to(cr, cx - s * 0.14, cy - s * 0.26);
  cairo_line_to(cr, cx + s * 0.2, cy - s * 0.26);
  cairo_line_to(cr, cx + s * 0.32, cy - s * 0.06);
  cairo_line_to(cr, cx + s * 0.46, cy - s * 0.02);
  cairo_line_to(cr, cx + s * 0.46, cy + s * 0.16);
  cairo_close_path(cr);
  fillOutline(cr, hex("#fa5252"), line);
  // The two windows are separate closed shapes in one path, painted by a single fillOutline call.
  // The gap from 0.02 s to 0.07 s leaves a door pillar in the body colour.
  cairo_move_to(cr, cx - s * 0.2, cy - s * 0.07);
  cairo_line_to(cr, cx - s * 0.11, cy - s * 0.21);
  cairo_line_to(cr, cx + s * 0.02, cy - s * 0.21);
  cairo_line_to(cr, cx + s * 0.02, cy - s * 0.07);
  cairo_close_path(cr);
  cairo_move_to(cr, cx + s * 0.07, cy - s * 0.07);
  cairo_line_to(cr, cx + s * 0.07, cy - s * 0.21);
  cairo_line_to(cr, cx + s * 0.17, cy - s * 0.21);
  cairo_line_to(cr, cx + s * 0.25, cy - s * 0.07);
  cairo_close_path(cr);
  fillOutline(cr, hex("#a5d8ff"), line * 0.8);
  // Wheels are centred at 0.17 s, just below the car's bottom edge at 0.16 s. They are painted
  // after the body so that their upper halves cover it.
  for (double x : {-0.26, 0.26}) {
    ellipsePath(cr, cx + x * s, cy + s * 0.17, s * 0.12, s * 0.12);
    fillOutline(cr, hex("#343a40"), line);
    ellipsePath(cr, cx + x * s, cy + s * 0.17, s * 0.05, s * 0.05);
    setColour(cr, hex("#ced4da"));
    cairo_fill(cr);
  }
}

// A lion's face: a mane of petals round a round face.
void animalIcon(cairo_t* cr, const std::string&, double cx, double cy, double s, Rgba) {
  double line = s * 0.025;
  starPath(cr, cx, cy, s * 0.46, s * 0.36, 12);
  fillOutline(cr, hex("#e8590c"), line);
  ellipsePath(cr, cx, cy + s * 0.02, s * 0.3, s * 0.28);
  fillOutline(cr, hex("#fcc419"), line);
  // The ears come after the face so that their outlines stay whole; the eyes and muzzle follow on
  // top.
  for (double x : {-0.22, 0.22}) {
    ellipsePath(cr, cx + x * s, cy - s * 0.2, s * 0.07, s * 0.07);
    fillOutline(cr, hex("#fcc419"), line);
  }
  setColour(cr, kInk);
  for (double x : {-0.11, 0.11}) {
    ellipsePath(cr, cx + x * s, cy - s * 0.04, s * 0.04, s * 0.05);
    cairo_fill(cr);
  }
  ellipsePath(cr, cx, cy + s * 0.1, s * 0.12, s * 0.08);
  fillOutline(cr, hex("#fff3bf"), line * 0.8);
  cairo_move_to(cr, cx - s * 0.05, cy + s * 0.06);
  cairo_line_to(cr, cx + s * 0.05, cy + s * 0.06);
  cairo_line_to(cr, cx, cy + s * 0.11);
  cairo_close_path(cr);
  setColour(cr, hex("#c2255c"));
  cairo_fill(cr);
}

// A round little bird from the side, beak to the right.
void birdIcon(cairo_t* cr, const std::string&, double cx, double cy, double s, Rgba) {
  double line = s * 0.025;
  // tail
  cairo_move_to(cr, cx - s * 0.22, cy + s * 0.02);
  cairo_line_to(cr, cx - s * 0.46, cy - s * 0.14);
  cairo_line_to(cr, cx - s * 0.42, cy + s * 0.12);
  cairo_close_path(cr);
  fillOutline(cr, hex("#1c7ed6"), line);
  // The body is painted over the tail's inner point, which lies inside it. The order of the parts
  // matters from here on: head, breast and wing each cover some of what came before.
  ellipsePath(cr, cx - s * 0.04, cy + s * 0.06, s * 0.28, s * 0.23);
  fillOutline(cr, hex("#339af0"), line);
  ellipsePath(cr, cx + s * 0.2, cy - s * 0.16, s * 0.16, s * 0.16);
  fillOutline(cr, hex("#339af0"), line);
  ellipsePath(cr, cx + s * 0.06, cy + s * 0.14, s * 0.17, s * 0.1); // a red breast
  fillOutline(cr, hex("#fa5252"), line);
  ellipsePath(cr, cx - s * 0.1, cy + s * 0.02, s * 0.15, s * 0.09); // the wing
  fillOutline(cr, hex("#1c7ed6"), line);
  cairo_move_to(cr, cx + s * 0.33, cy - s * 0.2);
  cairo_line_to(cr, cx + s * 0.48, cy - s * 0.13);
  cairo_line_to(cr, cx + s * 0.33, cy - s * 0.08);
  cairo_close_path(cr);
  fillOutline(cr, hex("#fd7e14"), line * 0.8);
  ellipsePath(cr, cx + s * 0.23, cy - s * 0.19, s * 0.035, s * 0.035);
  setColour(cr, kInk);
  cairo_fill(cr);
  // The legs start at 0.28 s, right at the body's lower edge, so they appear attached. They are
  // collected as one path and stroked after the loop.
  for (double x : {-0.1, 0.04}) {
    cairo_move_to(cr, cx + x * s, cy + s * 0.28);
    cairo_line_to(cr, cx + x * s, cy + s * 0.4);
  }
  setColour(cr, hex("#fd7e14"));
  cairo_set_line_width(cr, s * 0.035);
  cairo_stroke(cr);
}

// Every icon by name; an unknown name draws nothing.
using IconFn = void (*)(cairo_t* cr, const std::string& name, double cx, double cy, double s,
                        Rgba ink);

// The table is built on the first call and shared afterwards. Several names may map to one
// function, which then tells them apart by the name it is given, so a new variant needs an entry
// here and a case in that function.
const std::map<std::string, IconFn>& icons() {
  static const std::map<std::string, IconFn> table = {
      {"play", playIcon},
      {"rec", recordIcon},
      {"rec_on", recordIcon},
      {"speaker", soundIcon},
      {"speaker_off", soundIcon},
      {"note", musicIcon},
      {"note_off", musicIcon},
      {"home", homeIcon},
      {"gear", gearIcon},
      {"grid", gridIcon},
      {"cross", crossIcon},
      {"list", listIcon},
      {"abc", abcIcon},
      {"face", faceIcon},
      {"drum", instrumentIcon},
      {"piano", instrumentIcon},
      {"guitar", instrumentIcon},
      {"trumpet", instrumentIcon},
      {"xylophone", instrumentIcon},
      {"letters", blocksIcon},
      {"numbers", blocksIcon},
      {"balloons", balloonsIcon},
      {"flag", flagIcon},
      {"shapes", shapesIcon},
      {"toy", toyIcon},
      {"vehicle", vehicleIcon},
      {"animal", animalIcon},
      {"bird", birdIcon},
  };
  return table;
}

} // namespace

// Save and restore keep an icon's colour, line width and transform from leaking into the caller's
// drawing; instrumentIcon depends on this. The current path is not part of the saved state, so
// there must be none pending on entry, and an icon should not leave one behind. Round caps and
// joins are the default for the icons' strokes.
void drawIcon(cairo_t* cr, const std::string& name, double cx, double cy, double s, Rgba ink) {
  cairo_save(cr);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  auto found = icons().find(name);
  if (found != icons().end()) found->second(cr, name, cx, cy, s, ink);
  cairo_restore(cr);
}

namespace img {

// Paints from back to front: body, highlight, optional ring, then the content. A face wins over an
// icon, and an icon with a label is laid out differently from either one alone.
void drawButton(cairo_t* cr, const Item& item, double w, double h) {
  Rgba c = parseColour(item.str("colour", "#4dabf7"));
  // Values other than "circle" and "pill" give a rounded rectangle with corners of 0.22 times the
  // shorter side, for example 22 on a 200 by 100 button.
  const std::string& shape = item.str("shape", "round");
  double m = 4;
  if (shape == "circle")
    ellipsePath(cr, w / 2, h / 2, w / 2 - m, h / 2 - m);
  else
    roundRect(cr, m, m, w - 2 * m, h - 2 * m, shape == "pill" ? h / 2 : std::min(w, h) * 0.22);
  fillOutline(cr, c, 4);
  // a soft highlight on the upper half
  if (shape == "circle")
    ellipsePath(cr, w / 2, h * 0.32, w * 0.32, h * 0.14);
  else
    roundRect(cr, w * 0.15, h * 0.1, w * 0.7, h * 0.18, h * 0.09);
  setColour(cr, withAlpha(kWhite, 0.35));
  cairo_fill(cr);
  if (item.number("ring", 0) > 0) {
    if (shape == "circle")
      ellipsePath(cr, w / 2, h / 2, w / 2 - 3, h / 2 - 3);
    else
      roundRect(cr, 2, 2, w - 4, h - 4, std::min(w, h) * 0.22);
    setColour(cr, parseColour("#f76707"));
    // A stroke spreads half its width to each side of the path. On a circle the ring therefore
    // stops 1 unit from the image edge, and on the other shapes it just reaches the edge; a wider
    // line would be cut off there.
    cairo_set_line_width(cr, 4);
    cairo_stroke(cr);
  }
  const std::string& icon = item.str("icon");
  const std::string& label = item.str("label");
  // A very dark tone of the button's own colour, used as the edge of the white text so that it
  // stays readable on pale buttons.
  Rgba ink = lighter(darker(c, 0.7), 0.05);
  if (item.has("face")) {
    // the character itself: its head in the upper part, its name under it
    double box = std::min(w * 0.72, h * 0.66);
    cairo_save(cr);
    cairo_translate(cr, (w - box) / 2, h * 0.06);
    // The portrait is given only a box size, so the origin is moved to the box's corner first. On
    // a 200 by 200 button the box is min(144, 132) = 132, placed at x = 34, y = 12, and ends at
    // 144, above the label at 164. The restore must come before the label, which uses button
    // coordinates.
    rig::drawPortrait(cr, box, box, item.str("face"),
                      parseColour(item.str("face_colour", "#ffa94d")),
                      parseColour(item.str("face_colour2", "#fff4e6")));
    cairo_restore(cr);
    drawText(cr, label, w / 2, h * 0.82, h * 0.2, w * 0.86, kWhite, ink, 2.5);
  } else if (!icon.empty() && !label.empty()) {
    // With a label below, the icon shrinks to 0.62 of the shorter side and moves up to 0.42 h;
    // alone it gets 0.8 and the exact centre.
    drawIcon(cr, icon, w / 2, h * 0.42, std::min(w, h) * 0.62, icon == "face" ? ink : kWhite);
    drawText(cr, label, w / 2, h * 0.8, h * 0.2, w * 0.86, kWhite, ink, 2.5,
             item.number("label_min", 0));
  } else if (!icon.empty()) {
    drawIcon(cr, icon, w / 2, h / 2, std::min(w, h) * 0.8, kWhite);
  } else {
    // Label-only buttons get text at twice the relative height, 0.4 h instead of 0.2 h. A button
    // with neither icon nor label also ends up here, with an empty text.
    drawText(cr, label, w / 2, h / 2, h * 0.4, w * 0.82, kWhite, ink, 3);
  }
}

void drawPanel(cairo_t* cr, const Item& item, double w, double h) {
  Rgba c = parseColour(item.str("colour", "#ffe066"));
  // A flat panel is a plain board with grain lines; otherwise the panel gets a lighter inner field
  // and corner studs.
  bool flat = item.number("flat", 0) > 0;
  roundRect(cr, 4, 4, w - 8, h - 8, std::min(w, h) * (flat ? 0.12 : 0.1));
  fillOutline(cr, c, 6);
  if (!flat) {
    roundRect(cr, 18, 18, w - 36, h - 36, std::min(w, h) * 0.08);
    setColour(cr, lighter(c, 0.35));
    cairo_fill(cr);
    // little studs in the corners
    for (int i = 0; i < 4; ++i) {
      // i % 2 picks left or right and i / 2 picks top or bottom, so i = 2 is the lower left
      // corner.
      ellipsePath(cr, i % 2 ? w - 14 : 14, i / 2 ? h - 14 : 14, 5, 5);
      setColour(cr, darker(c, 0.3));
      cairo_fill(cr);
    }
  } else {
    // planks or grain lines so a long board does not look empty
    for (double y = h * 0.2; y < h; y += h * 0.2) {
      // For h = 100 the lines fall at 20, 40, 60 and 80. They are gathered in one path and stroked
      // once after the loop.
      cairo_move_to(cr, 12, y);
      cairo_line_to(cr, w - 12, y);
    }
    setColour(cr, withAlpha(darker(c, 0.2), 0.5));
    cairo_set_line_width(cr, 3);
    cairo_stroke(cr);
  }
  // title_y is a distance from the top in image units, 60 by default, and does not scale with the
  // panel's height.
  if (item.has("title"))
    drawText(cr, item.str("title"), w / 2, item.number("title_y", 60), 44, w * 0.8, kWhite,
             darker(c, 0.5), 4);
  // rows="Text@y;Text@y": labels at a distance from the top (for the settings toggles)
  for (const auto& row : splitList(item.str("rows"), ';')) {
    // The label ends at the first '@', so it cannot contain one itself. A piece without '@' is
    // skipped, which also covers an empty one. atof returns 0 for text that is not a number, which
    // would put the label at the top edge.
    size_t at = row.find('@');
    if (at == std::string::npos) continue;
    double y = std::atof(row.substr(at + 1).c_str());
    drawText(cr, row.substr(0, at), w * 0.36, y, 40, w * 0.45, darker(c, 0.6), kWhite, 0);
  }
}

void drawCard(cairo_t* cr, const Item& item, double w, double h) {
  Rgba c = parseColour(item.str("colour", "#ff922b"));
  roundRect(cr, 5, 5, w - 10, h - 10, 28);
  fillOutline(cr, c, 7);
  roundRect(cr, 22, 22, w - 44, h * 0.62, 20);
  setColour(cr, lighter(c, 0.6));
  cairo_fill(cr);
  // The icon sits in the middle of the pale window: its top is at 22 and half of 0.62 h is 0.31 h.
  // For h = 300 the window runs from 22 to 208 and the centre is 115. The card colour is passed as
  // ink, which the category pictures ignore in favour of their own.
  drawIcon(cr, item.str("icon"), w / 2, 22 + h * 0.31, w * 0.62, c);
  drawText(cr, item.str("label"), w / 2, h * 0.84, 48, w * 0.8, kWhite, darker(c, 0.45), 4);
}

void drawKey(cairo_t* cr, const Item& item, double w, double h) {
  Rgba c = parseColour(item.str("colour", "#ffffff"));
  bool lit = item.number("lit", 0) > 0;
  // A key narrower than 80 counts as black whatever its colour. Black keys get a sheen strip and
  // no label, so a white key drawn too narrow would lose its label.
  bool black = c.r + c.g + c.b < 0.9 || w < 80;
  // keys are flat topped (they sit under a body) and rounded at the bottom
  cairo_new_path(cr);
  // The corner radius grows with the width up to 16, reached at w = 80; a key 60 wide gets 12.
  double r = std::min(w * 0.2, 16.0);
  cairo_move_to(cr, 1, 0);
  cairo_line_to(cr, w - 1, 0);
  cairo_line_to(cr, w - 1, h - r);
  // The first arc turns the lower right corner and the second the lower left. cairo_arc joins them
  // with a straight line, which forms the bottom edge, and closing the path adds the left side.
  cairo_arc(cr, w - 1 - r, h - r, r, 0, M_PI / 2);
  cairo_arc(cr, 1 + r, h - r, r, M_PI / 2, M_PI);
  cairo_close_path(cr);
  fillOutline(cr, c, 2);
  if (lit) {
    roundRect(cr, w * 0.15, h * 0.55, w * 0.7, h * 0.35, 8);
    setColour(cr, withAlpha(kWhite, 0.55));
    cairo_fill(cr);
  }
  // The label comes after the lit patch because 0.85 h lies inside it (0.55 h to 0.9 h); in the
  // other order the patch would wash the text out.
  if (!black && item.has("label"))
    drawText(cr, item.str("label"), w / 2, h * 0.85, 30, w * 0.7, parseColour("#868e96"), kWhite,
             0);
  if (black) {
    roundRect(cr, w * 0.2, h * 0.05, w * 0.15, h * 0.75, 4);
    setColour(cr, withAlpha(kWhite, 0.25));
    cairo_fill(cr);
  }
}

void drawWord(cairo_t* cr, const Item& item, double w, double h) {
  Rgba c = parseColour(item.str("colour", "#ff5d8f"));
  // Text height and edge width both follow h, so a word keeps its look at different sizes: for h =
  // 100 they are 90 and 7.
  drawText(cr, item.str("text"), w / 2, h / 2, h * 0.9, w * 0.96, c, kWhite, h * 0.07);
}

} // namespace img

} // namespace assetgen
