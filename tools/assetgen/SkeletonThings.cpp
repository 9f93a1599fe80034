// Skeleton recipes, section [things]: shapes, toys and vehicles.
#include "tools/assetgen/SkeletonKit.h"

#include <cmath>

namespace assetgen::rig {

// Leaves the outline as the current path without painting it; shapeRig's body region then fills it
// through fillOutline. The 4 units taken off the radius leave room for the stroke inside the box:
// a 100 x 100 box gives r = 46, and the square's side is 1.7 * 46 = 78.2, from 10.9 to 89.1. The
// box must be wider and taller than 8, or r is no longer positive.
void shapePath(cairo_t* cr, const std::string& s, double w, double h) {
  double cx = w / 2, cy = h / 2, r = std::min(w, h) / 2 - 4;
  if (s == "ellipse")
    ellipsePath(cr, cx, cy, w / 2 - 4, h * 0.36);
  else if (s == "square")
    roundRect(cr, cx - r * 0.85, cy - r * 0.85, r * 1.7, r * 1.7, r * 0.12);
  else if (s == "rectangle")
    roundRect(cr, 4, cy - h * 0.3, w - 8, h * 0.6, r * 0.1);
  else if (s == "triangle")
    polygonPath(cr, cx, cy + r * 0.15, r * 1.05, 3, -M_PI / 2);
  else if (s == "diamond")
    polygonPath(cr, cx, cy, r, 4, -M_PI / 2);
  else if (s == "pentagon")
    polygonPath(cr, cx, cy + r * 0.05, r, 5, -M_PI / 2);
  else if (s == "hexagon")
    polygonPath(cr, cx, cy, r, 6, 0);
  else if (s == "star")
    starPath(cr, cx, cy + r * 0.08, r, r * 0.5, 5);
  else if (s == "heart")
    heartPath(cr, cx, cy, r * 2.1);
  else // "circle", and any name not listed above
    ellipsePath(cr, cx, cy, r, r);
}

namespace {

void blowoutBody(cairo_t* cr, double w, double h, Rgba c, Rgba c2, double line) {
  // a party horn: a mouthpiece, a long striped paper tube blown out straight, and its tip
  // still curled at the end, with a paper fringe where the tube leaves the mouthpiece
  double y = h * 0.62, tube = h * 0.11, end = w * 0.8;
  cairo_move_to(cr, w * 0.04, y - tube * 0.5);
  cairo_line_to(cr, w * 0.2, y - tube * 0.9);
  cairo_line_to(cr, w * 0.2, y + tube * 0.9);
  cairo_line_to(cr, w * 0.04, y + tube * 0.5);
  cairo_close_path(cr);
  fillOutline(cr, c2, line);
  for (int i = 0; i < 5; ++i) { // the fringe
    // Five strands fan out from -0.9 to 0.9 radians. They are stroked before the tube, which then
    // hides their roots and the whole middle strand, so paper shows above and below it.
    double a = -0.9 + i * 0.45;
    cairo_move_to(cr, w * 0.21, y);
    cairo_line_to(cr, w * 0.21 + std::cos(a) * w * 0.09, y + std::sin(a) * h * 0.16);
  }
  setColour(cr, parseColour("#ff922b"));
  cairo_set_line_width(cr, line * 0.9);
  cairo_stroke(cr);
  cairo_rectangle(cr, w * 0.2, y - tube / 2, end - w * 0.2, tube);
  fillOutline(cr, c, line);
  // Stripes start at 0.26, 0.36 and so on up to 0.76 of the width; the last one ends exactly at
  // the tube's end, 0.80. They are inset by half a line at top and bottom to keep off the tube's
  // outline.
  for (double x = w * 0.26; x < end - w * 0.02; x += w * 0.1) { // the stripes
    cairo_rectangle(cr, x, y - tube / 2 + line / 2, w * 0.04, tube - line);
  }
  setColour(cr, kWhite);
  cairo_fill(cr);
  // the curled tip: a spiral rolled up at the end of the tube
  cairo_move_to(cr, end, y);
  for (int i = 1; i <= 40; ++i) {
    // The angle sweeps 2.6 pi, or 1.3 turns, while the radius shrinks from nearly 0.15 h to 0.0525
    // h, which makes the paper roll inwards. Forty short segments stand in for the curve.
    double t = i / 40.0, a = -M_PI / 2 + t * 2.6 * M_PI, r = h * 0.15 * (1 - 0.65 * t);
    cairo_line_to(cr, end + r * std::cos(a) * 0.9, y - h * 0.15 + r * std::sin(a) + h * 0.0);
  }
  setColour(cr, darker(c, 0.3));
  cairo_set_line_width(cr, tube * 0.8);
  // The path is kept so the same spiral can be stroked twice: the wide dark stroke shows as a rim
  // of 0.125 tube widths on each side of the narrower coloured one.
  cairo_stroke_preserve(cr);
  setColour(cr, c);
  cairo_set_line_width(cr, tube * 0.55);
  cairo_stroke(cr);
}

// The ball's centre at 0.3 of the height has to match toyRig, which puts the head bone 0.2 of the
// height above the body's centre (0.5 - 0.2 = 0.3). Move one without the other and the eyes slide
// off the ball. The ball is painted after the handle and covers its upper end.
void rattleBody(cairo_t* cr, double w, double h, Rgba c, Rgba c2, double line) {
  // a baby's rattle: a round bead-filled head with a band, a short handle and a ring to hold
  double r = std::min(w * 0.4, h * 0.27);
  cairo_rectangle(cr, w * 0.44, h * 0.5, w * 0.12, h * 0.3);
  fillOutline(cr, c2, line);
  ellipsePath(cr, w / 2, h * 0.86, w * 0.2, h * 0.11);
  ellipsePath(cr, w / 2, h * 0.86, w * 0.11, h * 0.055);
  // Both ellipses are in one path, and the even-odd rule turns the inner one into a hole. The rule
  // stays in the cairo state, so it is set back to winding before the ball is drawn.
  cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
  fillOutline(cr, c2, line);
  cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
  ellipsePath(cr, w / 2, h * 0.3, r, r);
  fillOutline(cr, c, line);
  // The band is a plain rectangle as wide as the box; the clip trims it to the ball. The save and
  // restore pair is what lifts the clip again for the later drawing.
  cairo_save(cr);
  ellipsePath(cr, w / 2, h * 0.3, r, r);
  cairo_clip(cr);
  cairo_rectangle(cr, 0, h * 0.3 + r * 0.35, w, r * 0.25); // a band round its middle
  setColour(cr, c2);
  cairo_fill(cr);
  cairo_restore(cr);
  // The band was painted over the ball's edge, so the outline is stroked once more on top.
  ellipsePath(cr, w / 2, h * 0.3, r, r);
  setColour(cr, darker(c, 0.35));
  cairo_set_line_width(cr, line);
  cairo_stroke(cr);
  ellipsePath(cr, w / 2 - r * 0.35, h * 0.3 - r * 0.5, r * 0.22, r * 0.12);
  setColour(cr, withAlpha(kWhite, 0.6));
  cairo_fill(cr);
}

} // namespace

// Draws the part of a toy that stays still; for the windmill, whirligig and yo-yo the turning part
// is a region of its own from drawToyHead. Positions here are tied to the head bone heights in
// toyRig, so change the two together. A name not listed leaves the region empty.
void drawToyBody(cairo_t* cr, double w, double h, const std::string& toy, Rgba c, Rgba c2) {
  // The line width follows the smaller side, with a floor of 2 so that small toys keep a visible
  // outline.
  double line = std::max(2.0, std::min(w, h) * 0.035);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  if (toy == "ball") {
    // Taking a full line width off the radius keeps the outline from being cut at the region's
    // edge.
    double r = std::min(w, h) / 2 - line;
    ellipsePath(cr, w / 2, h / 2, r, r);
    fillOutline(cr, c, line);
    cairo_save(cr);
    ellipsePath(cr, w / 2, h / 2, r, r);
    cairo_clip(cr);
    cairo_rectangle(cr, 0, h / 2 - r * 0.22, w, r * 0.44);
    setColour(cr, c2);
    cairo_fill(cr);
    cairo_restore(cr);
    ellipsePath(cr, w * 0.35, h * 0.3, r * 0.18, r * 0.1);
    setColour(cr, withAlpha(kWhite, 0.6));
    cairo_fill(cr);
  } else if (toy == "blowout") {
    blowoutBody(cr, w, h, c, c2, line);
  } else if (toy == "rattle") {
    rattleBody(cr, w, h, c, c2, line);
  } else if (toy == "pyramid") {
    const char* rings[] = {"#ff6b6b", "#ffa94d", "#ffe066", "#8ce99a", "#74c0fc"};
    roundRect(cr, w * 0.1, h * 0.9, w * 0.8, h * 0.08, 4);
    fillOutline(cr, parseColour("#8d5524"), line);
    cairo_rectangle(cr, w * 0.46, h * 0.05, w * 0.08, h * 0.85);
    fillOutline(cr, parseColour("#8d5524"), line);
    // Rings go from the bottom up: width 0.8 at height 0.8 for the first, 0.32 at 0.2 for the
    // last. They are 0.15 apart and 0.15 tall, so neighbours just touch. The first is where toyRig
    // puts the eyes, 0.3 below the body's centre.
    for (int i = 0; i < 5; ++i) {
      double rw = w * (0.8 - 0.12 * i), y = h * (0.8 - 0.15 * i);
      ellipsePath(cr, w / 2, y, rw / 2, h * 0.075);
      fillOutline(cr, parseColour(rings[i]), line);
    }
    ellipsePath(cr, w / 2, h * 0.08, w * 0.08, w * 0.08);
    fillOutline(cr, c, line);
  } else if (toy == "whirligig" || toy == "yoyo") {
    // a stick (the pinwheel) or a string with a finger loop (the yo-yo)
    if (toy == "whirligig") {
      cairo_rectangle(cr, w * 0.46, h * 0.02, w * 0.08, h * 0.96);
      fillOutline(cr, parseColour("#8d5524"), line);
    } else {
      // toyRig puts the disc's centre on the bottom edge of this region and draws it after the
      // body, so the disc hides the string's lower end. At 200 x 300 the string region is 246
      // tall, the disc's centre is 52 above the floor and its radius is 50.
      cairo_move_to(cr, w / 2, h * 0.95);
      cairo_line_to(cr, w / 2, h * 0.05);
      setColour(cr, parseColour("#495057"));
      cairo_set_line_width(cr, 3);
      cairo_stroke(cr);
      ellipsePath(cr, w / 2, h * 0.06, w * 0.1, w * 0.06);
      setColour(cr, parseColour("#495057"));
      cairo_set_line_width(cr, 3);
      cairo_stroke(cr);
    }
  } else if (toy == "windmill") {
    // The tower narrows from half the width at the foot to 0.24 at the top. toyRig hangs the sails
    // at a quarter of the height from the top, just above the round window.
    cairo_move_to(cr, w * 0.25, h - line);
    cairo_line_to(cr, w * 0.38, line);
    cairo_line_to(cr, w * 0.62, line);
    cairo_line_to(cr, w * 0.75, h - line);
    cairo_close_path(cr);
    fillOutline(cr, c2, line);
    roundRect(cr, w * 0.43, h * 0.65, w * 0.14, h * 0.33, w * 0.07);
    fillOutline(cr, c, line);
    ellipsePath(cr, w / 2, h * 0.35, w * 0.06, w * 0.06);
    fillOutline(cr, parseColour("#a5d8ff"), line);
  }
}

// The region is centred on the head bone and turns about it, so everything is built around (cx,
// cy); an off-centre hub would wobble. toyRig asks for this part for spinning toys alone, and any
// name but windmill and whirligig gets the yo-yo's disc.
void drawToyHead(cairo_t* cr, double w, double h, const std::string& toy, Rgba c, Rgba c2) {
  double line = std::max(2.0, w * 0.025);
  double cx = w / 2, cy = h / 2, r = std::min(w, h) / 2 - line;
  if (toy == "windmill" || toy == "whirligig") {
    const char* cols[] = {"#ff6b6b", "#ffe066", "#74c0fc", "#8ce99a"};
    for (int i = 0; i < 4; ++i) {
      // Each blade is drawn pointing up and turned by a quarter turn per step. Restoring after
      // each one stops the turns and translations from adding up.
      cairo_save(cr);
      cairo_translate(cr, cx, cy);
      cairo_rotate(cr, i * M_PI / 2);
      if (toy == "windmill") {
        roundRect(cr, -r * 0.12, -r, r * 0.24, r * 0.95, r * 0.05);
        fillOutline(cr, i % 2 ? c : lighter(c, 0.4), line);
      } else {
        // One straight edge and one bulging edge, both ending at the hub, give each petal the same
        // lean, so the pinwheel seems to turn one way.
        cairo_move_to(cr, 0, 0);
        cairo_line_to(cr, 0, -r);
        cairo_curve_to(cr, r * 0.6, -r * 0.8, r * 0.6, -r * 0.3, 0, 0);
        fillOutline(cr, parseColour(cols[i]), line);
      }
      cairo_restore(cr);
    }
    // Painted last, the hub covers the point where the blades meet.
    ellipsePath(cr, cx, cy, r * 0.12, r * 0.12);
    fillOutline(cr, c2, line);
  } else { // yo-yo disc
    ellipsePath(cr, cx, cy, r, r);
    fillOutline(cr, c, line);
    ellipsePath(cr, cx, cy, r * 0.6, r * 0.6);
    fillOutline(cr, c2, line);
    ellipsePath(cr, cx, cy, r * 0.15, r * 0.15);
    setColour(cr, kDark);
    cairo_fill(cr);
  }
}

namespace {

// Draws one vehicle's body: the ones of their own shape have a member each, the rest are a
// road vehicle (a long body, then a locomotive's cab or a car's cabin).
struct VehiclePainter {
  cairo_t* cr;
  double w, h;
  // Held by reference, so a painter must not outlive the caller's string. drawVehicleBody uses it
  // as a temporary within one statement.
  const std::string& v;
  Rgba c, c2;
  double line;
  Rgba glass;

  VehiclePainter(cairo_t* cr, double w, double h, const std::string& v, Rgba c, Rgba c2)
      : cr(cr), w(w), h(h), v(v), c(c), c2(c2), line(std::max(2.0, h * 0.035)),
        glass(parseColour("#a5d8ff")) {}

  void draw() const;
  void plane() const;
  void helicopter() const;
  void boat() const;
  void motorcycle() const;
  void roadVehicle() const;
  void locomotive() const;
  void cabin(double bodyTop, bool truck) const;
  void fireLadder() const;
};

using VehicleShape = void (VehiclePainter::*)() const;

// The table is built on the first call and shared afterwards. A new vehicle with a shape of its
// own needs a member and a row here; whether it gets wheels, a top part or moved eyes is decided
// separately in vehicleRig.
const std::map<std::string, VehicleShape>& ownShapes() {
  static const std::map<std::string, VehicleShape> table = {
      {"plane", &VehiclePainter::plane},
      {"helicopter", &VehiclePainter::helicopter},
      {"boat", &VehiclePainter::boat},
      {"motorcycle", &VehiclePainter::motorcycle},
  };
  return table;
}

// Names without a row, such as car, police, firetruck and train, fall through to the road vehicle,
// and so does an unknown name.
void VehiclePainter::draw() const {
  auto it = ownShapes().find(v);
  if (it != ownShapes().end())
    (this->*it->second)();
  else
    roadVehicle();
}

void VehiclePainter::plane() const {
  roundRect(cr, w * 0.05, h * 0.4, w * 0.85, h * 0.28, h * 0.14);
  fillOutline(cr, c, line);
  cairo_move_to(cr, w * 0.05, h * 0.45);
  cairo_line_to(cr, w * 0.02, h * 0.1);
  cairo_line_to(cr, w * 0.2, h * 0.42);
  cairo_close_path(cr);
  // A pale second colour gives way to red so the fin stands out. The channels run from 0 to 1:
  // vehicleRig's default #f8f9fa adds up to about 2.93, above 2.5, so a plane without its own
  // colour2 gets a red fin.
  fillOutline(cr, c2.r + c2.g + c2.b > 2.5 ? parseColour("#ff6b6b") : c2, line);
  cairo_move_to(cr, w * 0.35, h * 0.55);
  cairo_line_to(cr, w * 0.55, h * 0.95);
  cairo_line_to(cr, w * 0.62, h * 0.55);
  cairo_close_path(cr);
  fillOutline(cr, darker(c, 0.15), line);
  for (int i = 0; i < 4; ++i)
    ellipsePath(cr, w * (0.3 + 0.1 * i), h * 0.5, h * 0.04, h * 0.04);
  fillOutline(cr, glass, line * 0.6);
  ellipsePath(cr, w * 0.85, h * 0.52, h * 0.08, h * 0.07);
  fillOutline(cr, glass, line * 0.6);
}

void VehiclePainter::helicopter() const {
  cairo_rectangle(cr, w * 0.05, h * 0.42, w * 0.4, h * 0.08);
  fillOutline(cr, darker(c, 0.1), line);
  cairo_move_to(cr, w * 0.02, h * 0.25);
  cairo_line_to(cr, w * 0.1, h * 0.46);
  setColour(cr, darker(c, 0.2));
  cairo_set_line_width(cr, h * 0.06);
  cairo_stroke(cr);
  ellipsePath(cr, w * 0.62, h * 0.48, w * 0.3, h * 0.3);
  fillOutline(cr, c, line);
  ellipsePath(cr, w * 0.75, h * 0.42, w * 0.13, h * 0.16);
  fillOutline(cr, glass, line * 0.6);
  // The mast reaches up to 0.06 of the height; vehicleRig centres the separate rotor region at
  // 0.08, so the blades lie across its top.
  cairo_rectangle(cr, w * 0.6, h * 0.06, w * 0.04, h * 0.14);
  fillOutline(cr, kDark, 0);
  // Skid and struts are separate segments of one path, painted by a single stroke. They take the
  // place of wheels, which vehicleRig leaves out for this vehicle.
  cairo_move_to(cr, w * 0.4, h * 0.9);
  cairo_line_to(cr, w * 0.9, h * 0.9);
  cairo_move_to(cr, w * 0.5, h * 0.75);
  cairo_line_to(cr, w * 0.48, h * 0.9);
  cairo_move_to(cr, w * 0.75, h * 0.75);
  cairo_line_to(cr, w * 0.78, h * 0.9);
  setColour(cr, parseColour("#495057"));
  cairo_set_line_width(cr, h * 0.04);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  cairo_stroke(cr);
}

void VehiclePainter::boat() const {
  cairo_move_to(cr, w * 0.02, h * 0.55);
  cairo_line_to(cr, w * 0.98, h * 0.55);
  cairo_line_to(cr, w * 0.82, h * 0.92);
  cairo_line_to(cr, w * 0.15, h * 0.92);
  cairo_close_path(cr);
  fillOutline(cr, c2, line);
  // The cabin's foot reaches 0.56 of the height, just past the deck at 0.55, so no gap shows. The
  // roof at 0.28 carries the chimney region: with H = 100 the body is 95 tall, the roof lies at
  // 26.6 and the chimney ends at 28.1.
  roundRect(cr, w * 0.25, h * 0.28, w * 0.5, h * 0.28, h * 0.04);
  fillOutline(cr, c, line);
  for (int i = 0; i < 3; ++i)
    ellipsePath(cr, w * (0.35 + 0.15 * i), h * 0.42, h * 0.05, h * 0.05);
  fillOutline(cr, glass, line * 0.6);
  for (int i = 0; i < 5; ++i) {
    // Each arc ends where the next begins (the first spans 0 to 0.2 of the width, the second 0.2
    // to 0.4), so they join into one wavy line. With y pointing down, the sweep from pi to 2 pi
    // bulges upwards.
    cairo_arc(cr, w * (0.1 + 0.2 * i), h * 0.97, w * 0.1, M_PI, 2 * M_PI);
  }
  setColour(cr, parseColour("#4dabf7"));
  cairo_set_line_width(cr, h * 0.04);
  cairo_stroke(cr);
}

// The frame's feet end at 0.7 of the height, where the wheels drawn over the body cover them. The
// helmet is centred across the width because vehicleRig moves the head bone to x = 0 for this
// vehicle, and its eyes then land at 0.14 of the height, on the helmet.
void VehiclePainter::motorcycle() const {
  cairo_move_to(cr, w * 0.22, h * 0.7);
  cairo_line_to(cr, w * 0.45, h * 0.45);
  cairo_line_to(cr, w * 0.75, h * 0.45);
  cairo_line_to(cr, w * 0.8, h * 0.7);
  setColour(cr, parseColour("#495057"));
  cairo_set_line_width(cr, h * 0.06);
  cairo_stroke(cr);
  roundRect(cr, w * 0.35, h * 0.38, w * 0.35, h * 0.16, h * 0.08);
  fillOutline(cr, c, line);
  cairo_move_to(cr, w * 0.78, h * 0.5);
  cairo_line_to(cr, w * 0.8, h * 0.22);
  cairo_line_to(cr, w * 0.88, h * 0.2);
  setColour(cr, kDark);
  cairo_set_line_width(cr, h * 0.04);
  cairo_stroke(cr);
  // rider: a smiling helmet
  ellipsePath(cr, w * 0.5, h * 0.18, h * 0.14, h * 0.14);
  fillOutline(cr, parseColour("#ffd43b"), line);
  cairo_rectangle(cr, w * 0.44, h * 0.28, w * 0.12, h * 0.14);
  // A nearly black second colour is swapped for blue so the rider's body stays readable: #202020
  // adds up to about 0.38 and is replaced, #333333 to 0.6 and is kept.
  fillOutline(cr, c2.r + c2.g + c2.b < 0.5 ? parseColour("#4dabf7") : c2, line);
}

// The hull stops at 0.78 of the height to leave room for the wheels. With H = 100 the region is 82
// tall and the hull ends near 64, while wheels 30 across, centred at 77.5, reach up to 62.5 and
// overlap it slightly.
void VehiclePainter::roadVehicle() const {
  bool train = v == "train", truck = v == "firetruck";
  double bodyTop = train ? h * 0.35 : h * 0.42;
  roundRect(cr, w * 0.03, bodyTop, w * 0.94, h * 0.78 - bodyTop, h * 0.1);
  fillOutline(cr, c, line);
  if (train)
    locomotive();
  else
    cabin(bodyTop, truck);
}

void VehiclePainter::locomotive() const {
  // The cab stands on the right and reaches down to 0.40, past the hull's top at 0.35; the left
  // end is left free for the chimney, whose bone is at -0.28 of the width.
  roundRect(cr, w * 0.55, h * 0.08, w * 0.38, h * 0.32, h * 0.05);
  fillOutline(cr, c2, line);
  roundRect(cr, w * 0.62, h * 0.14, w * 0.24, h * 0.16, h * 0.03);
  fillOutline(cr, glass, line * 0.6);
  cairo_rectangle(cr, w * 0.03, h * 0.52, w * 0.5, h * 0.06);
  setColour(cr, parseColour("#ffd43b"));
  cairo_fill(cr);
  cairo_move_to(cr, w * 0.0, h * 0.78);
  cairo_line_to(cr, w * 0.08, h * 0.6);
  setColour(cr, kDark);
  cairo_set_line_width(cr, h * 0.04);
  cairo_stroke(cr);
  ellipsePath(cr, w * 0.5, h * 0.82, h * 0.1, h * 0.1);
  fillOutline(cr, parseColour("#343a40"), line);
}

// The roof height of 0.12 is tied to the siren that vehicleRig sets on police cars and fire
// engines: with H = 100 the siren region ends 11 below the top of the 82-tall body, and the roof
// is at 9.8.
void VehiclePainter::cabin(double bodyTop, bool truck) const {
  // cabin with two windows
  cairo_move_to(cr, w * 0.22, bodyTop);
  cairo_line_to(cr, w * 0.32, h * 0.12);
  cairo_line_to(cr, w * 0.68, h * 0.12);
  cairo_line_to(cr, w * 0.8, bodyTop);
  cairo_close_path(cr);
  fillOutline(cr, truck ? darker(c, 0.1) : c, line);
  // Both windows go into one path and share a fill. Their outer sides slant with the cabin's, and
  // the fixed 4 units keep them clear of the hull's top edge.
  cairo_move_to(cr, w * 0.29, bodyTop - 4);
  cairo_line_to(cr, w * 0.36, h * 0.18);
  cairo_line_to(cr, w * 0.49, h * 0.18);
  cairo_line_to(cr, w * 0.49, bodyTop - 4);
  cairo_close_path(cr);
  cairo_move_to(cr, w * 0.53, bodyTop - 4);
  cairo_line_to(cr, w * 0.53, h * 0.18);
  cairo_line_to(cr, w * 0.65, h * 0.18);
  cairo_line_to(cr, w * 0.73, bodyTop - 4);
  cairo_close_path(cr);
  fillOutline(cr, glass, line * 0.6);
  if (truck) fireLadder();
  if (v == "police") {
    cairo_rectangle(cr, w * 0.03, h * 0.55, w * 0.94, h * 0.08);
    setColour(cr, c2);
    cairo_fill(cr);
  }
  // The headlight comes after the police stripe, which starts at 0.55 and would otherwise cover
  // its lower edge at 0.57.
  ellipsePath(cr, w * 0.93, h * 0.52, h * 0.05, h * 0.05);
  fillOutline(cr, parseColour("#ffe066"), line * 0.5);
}

// Six rungs from 0.05 to 0.30 of the width between two rails that stick out a little at both ends.
// It lies on the hull, below the cabin's foot at 0.42 of the height.
void VehiclePainter::fireLadder() const {
  for (int i = 0; i < 6; ++i) {
    cairo_move_to(cr, w * (0.05 + 0.05 * i), h * 0.48);
    cairo_line_to(cr, w * (0.05 + 0.05 * i), h * 0.6);
  }
  cairo_move_to(cr, w * 0.04, h * 0.48);
  cairo_line_to(cr, w * 0.32, h * 0.48);
  cairo_move_to(cr, w * 0.04, h * 0.6);
  cairo_line_to(cr, w * 0.32, h * 0.6);
  setColour(cr, c2);
  cairo_set_line_width(cr, h * 0.025);
  cairo_stroke(cr);
}

} // namespace

void drawVehicleBody(cairo_t* cr, double w, double h, const std::string& v, Rgba c, Rgba c2) {
  VehiclePainter(cr, w, h, v, c, c2).draw();
}

// One region serves both wheels, and each turns about its bone at the region's centre, so the
// drawing has to stay centred. The 1.5 margin holds half the outline as long as r is at most 30,
// where the outline is 3 wide.
void drawWheel(cairo_t* cr, double w, double h) {
  double r = std::min(w, h) / 2 - 1.5;
  ellipsePath(cr, w / 2, h / 2, r, r);
  fillOutline(cr, parseColour("#343a40"), std::max(1.5, r * 0.1));
  ellipsePath(cr, w / 2, h / 2, r * 0.5, r * 0.5);
  setColour(cr, parseColour("#ced4da"));
  cairo_fill(cr);
  // a spoke so the turning shows
  cairo_rectangle(cr, w / 2 - r * 0.1, h / 2 - r * 0.5, r * 0.2, r);
  setColour(cr, parseColour("#868e96"));
  cairo_fill(cr);
}

// The colour passed in is the vehicle's second one, and the boat's chimney alone uses it; the rest
// have fixed colours. The box is wide and flat for the rotor, narrow and upright for the others.
void drawVehicleTop(cairo_t* cr, double w, double h, const std::string& v, Rgba c) {
  double line = std::max(2.0, h * 0.06);
  if (v == "helicopter") {
    roundRect(cr, 2, h * 0.35, w - 4, h * 0.3, h * 0.15);
    fillOutline(cr, parseColour("#495057"), line);
  } else if (v == "police" || v == "firetruck") {
    roundRect(cr, w * 0.2, h * 0.2, w * 0.6, h * 0.7, h * 0.2);
    fillOutline(cr, v == "police" ? parseColour("#4dabf7") : parseColour("#ffd43b"), line);
    // Red is laid over the left half of the finished lamp, which leaves the right half in the
    // vehicle's own lamp colour.
    roundRect(cr, w * 0.2, h * 0.2, w * 0.3, h * 0.7, h * 0.2);
    setColour(cr, parseColour("#fa5252"));
    cairo_fill(cr);
  } else { // chimney with a puff of smoke
    // The funnel runs down to the region's very bottom so that it can meet what it stands on; the
    // upper part of the box is kept for the smoke.
    cairo_move_to(cr, w * 0.3, h);
    cairo_line_to(cr, w * 0.25, h * 0.45);
    cairo_line_to(cr, w * 0.75, h * 0.45);
    cairo_line_to(cr, w * 0.7, h);
    cairo_close_path(cr);
    fillOutline(cr, v == "boat" ? c : parseColour("#343a40"), line);
    ellipsePath(cr, w * 0.5, h * 0.2, w * 0.3, h * 0.18);
    setColour(cr, withAlpha(parseColour("#dee2e6"), 0.9));
    cairo_fill(cr);
  }
}

} // namespace assetgen::rig
