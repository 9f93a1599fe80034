// Skeleton recipes, section [critters]: the looks of the animals and characters and the drawing of
// their heads, bodies, arms, legs, eyes and tails.
#include "tools/assetgen/SkeletonKit.h"

#include <cmath>
#include <sstream>

namespace assetgen::rig {

// Every look by name: ears, face extras, arms, legs, tail, body. An unknown name is drawn with
// the defaults of Look.
const std::map<std::string, Look>& looks() {
  // Built once, on the first call, and then only read. Entries are positional, so the strings must
  // keep the field order of Look, with three numbers after them. An entry that stops early, as cat
  // does after its six strings, leaves the remaining fields at the defaults of Look.
  static const std::map<std::string, Look> table = {
      {"rabbit",
       {"long", "rabbitnose whiskers teeth", "arm", "foot", "puff", "belly", 0.78, 0.72, 0.9}},
      {"bee", {"antenna", "", "wing", "none", "", "stripes", 1.0, 0.58, 1.0}},
      {"panda", {"round_dark", "patches snout", "dark", "foot", "puff", "belly", 1.0, 0.58, 1.1}},
      {"lion", {"round", "mane snout whiskers", "arm", "foot", "long", "belly", 1.0, 0.58, 1.04}},
      {"hippo", {"small", "bigsnout", "arm", "foot", "", "belly", 1.0, 0.58, 1.18}},
      {"leopard",
       {"round", "spots snout whiskers", "arm", "foot", "long", "spots", 1.0, 0.58, 0.9}},
      {"fox", {"fox", "foxmask", "arm", "foot", "bushy", "belly", 0.84, 0.56, 0.86}},
      {"tiger",
       {"round", "stripes snout whiskers", "arm", "foot", "long", "stripes", 1.0, 0.58, 0.96}},
      {"monkey", {"side", "monkeyface", "arm", "foot", "curl", "belly", 1.0, 0.58, 0.9}},
      {"cat", {"pointy", "snout whiskers", "arm", "foot", "long", "belly"}},
      {"bear", {"round", "snout", "arm", "foot", "puff", "belly", 1.0, 0.58, 1.12}},
      {"deer", {"pointy", "antlers snout", "arm", "foot", "short", "spots", 1.0, 0.58, 0.84}},
      {"dog", {"floppy", "snout", "arm", "foot", "short", "belly", 1.0, 0.58, 0.96}},
      {"elephant", {"big", "trunk", "arm", "foot", "short", "belly", 1.0, 0.58, 1.16}},
      {"pig", {"pointy", "pignose", "arm", "foot", "curl", "belly", 1.0, 0.58, 1.12}},
      {"sheep", {"floppy", "wool", "arm", "foot", "", "wool", 1.0, 0.58, 1.1}},
      {"cow",
       {"horns", "patches_cow bigsnout", "arm", "foot", "short", "patches", 1.0, 0.58, 1.08}},
      // the eight birds, one of each kind their calls name: a crested songbird, a small round
      // canary, a plump small-headed pigeon, a duck with its bill, a crow with its long beak, a
      // slender long-tailed cuckoo, an owl with ear tufts and a face disc, a hook-beaked parrot
      {"bird", {"crest", "beak", "wing", "bird", "feather", "belly", 1.0, 0.58, 0.95}},
      {"canary", {"none", "beak", "wing", "bird", "feather", "belly", 0.72, 0.64, 0.8}},
      {"pigeon", {"none", "beak", "wing", "bird", "fan", "belly", 0.62, 0.68, 1.3}},
      {"duck", {"none", "bill", "wing", "webbed", "short", "belly", 0.95, 0.52, 1.15}},
      {"crow", {"none", "longbeak", "wing", "bird", "long", "belly", 0.85, 0.45, 0.95}},
      {"cuckoo", {"none", "beak", "wing", "bird", "longtail", "belly", 0.8, 0.58, 0.7}},
      {"owl", {"tufts", "owlface beak", "wing", "bird", "", "belly", 1.1, 0.62, 1.25}},
      {"parrot", {"none", "hookbeak", "wing", "bird", "longtail", "belly", 1.08, 0.56, 0.75}},
      {"monster", {"horns", "monster", "arm", "foot", "", "belly"}},
      {"penguin", {"none", "beak", "flipper", "foot", "", "tux"}},
      {"santa", {"none", "hat beard", "mitten", "foot", "", "suit"}},
      {"snowman", {"none", "tophat carrot", "stick", "none", "", "snow"}},
      {"frog", {"none", "frog", "arm", "foot", "", "belly"}},
      {"robot", {"antenna", "robot", "robot", "foot", "", "robot"}},
  };
  return table;
}

// Looks the name up with find, so an unknown name neither throws nor adds an entry. The result is
// a copy, which the caller may change without touching the table.
Look lookFor(const std::string& name) {
  auto it = looks().find(name);
  return it == looks().end() ? Look{} : it->second;
}

// Splits the list at whitespace and compares whole words, so "snout" does not match "bigsnout",
// "patches" does not match "patches_cow" and "hat" does not match "tophat". A substring search
// would draw the wrong parts. An empty list gives false.
bool has(const std::string& list, const std::string& word) {
  std::istringstream in(list);
  std::string w;
  while (in >> w)
    if (w == word) return true;
  return false;
}

namespace {

// Draws one head: each part of a look is one member, and draw() paints them back to front.
struct HeadPainter {
  cairo_t* cr;
  double w, h;
  // Held by reference, so the look must outlive the painter. drawHead keeps to this by building
  // the painter and drawing with it in one statement.
  const Look& l;
  Rgba c, c2;
  // Centre and radius of the face, and the outline width. The parts are placed as multiples of r
  // around (cx, cy), so a head keeps its proportions at any size; y grows downward, so cy minus
  // something is higher up.
  double cx, cy, r, line;
  bool robot, frog;

  // Members are initialised in the order they are declared, not the order written here, and line
  // is computed from r, so r must stay declared before it. The line width never drops below 2: r =
  // 50 gives 3, while r = 20 would give 1.2 and gets 2.
  HeadPainter(cairo_t* cr, double w, double h, const Look& l, Rgba c, Rgba c2)
      : cr(cr), w(w), h(h), l(l), c(c), c2(c2), cx(w / 2), cy(h * l.faceAt), r(faceRadius(l, w, h)),
        line(std::max(2.0, r * 0.06)), robot(has(l.face, "robot")), frog(has(l.face, "frog")) {}

  void draw() const;
  void ears() const;
  double muzzle() const;
  void mouth(double mouthY) const;

  void mane() const;
  void wool() const;
  void roundEars() const;
  void pointyEars() const;
  void longEars() const;
  void foxEars() const;
  void floppyEars() const { droopingEars(false); }
  void bigEars() const { droopingEars(true); }
  void droopingEars(bool big) const;
  void smallEars() const;
  void sideEars() const;
  void horns() const;
  void antennae() const;
  void crest() const;
  void tufts() const;
  void owlFace() const;
  void bill() const;
  void longBeak() const;
  void hookBeak() const;
  void antlers() const;
  void face() const;
  void patches() const;
  void cowPatch() const;
  void stripes() const;
  void spots() const;
  void foxMask() const;
  void rabbitNose() const;
  void teeth() const;
  void monkeyFace() const;
  void snout(bool big) const;
  void pigNose() const;
  void trunk() const;
  void beak() const;
  void carrot() const;
  void beard() const;
  void monsterMouth() const;
  void robotMouth() const;
  void smile(double mouthY) const;
  void whiskers() const;
  void cheeks() const;
  void hat() const;
  void topHat() const;
};

using HeadPart = void (HeadPainter::*)() const;

// A part drawn when its word is among the look's face extras.
struct FacePart {
  // Matched as a whole word by has(), so it must be spelled exactly as in the face string of a
  // look.
  const char* word;
  HeadPart draw;
};

// Behind the face.
const FacePart kBehindFace[] = {{"mane", &HeadPainter::mane}, {"wool", &HeadPainter::wool}};
// Markings on the face, under the muzzle.
const FacePart kMarkings[] = {
    {"patches", &HeadPainter::patches}, {"patches_cow", &HeadPainter::cowPatch},
    {"stripes", &HeadPainter::stripes}, {"spots", &HeadPainter::spots},
    {"foxmask", &HeadPainter::foxMask}, {"rabbitnose", &HeadPainter::rabbitNose},
    {"teeth", &HeadPainter::teeth},     {"monkeyface", &HeadPainter::monkeyFace},
    {"owlface", &HeadPainter::owlFace},
};
// On top of the head, last.
const FacePart kOnTop[] = {{"hat", &HeadPainter::hat}, {"tophat", &HeadPainter::topHat}};

// The ears by the look's ears name; "none", and any name not here, draws none.
const std::map<std::string, HeadPart>& earParts() {
  // "round" and "round_dark" share one painter, which reads the ears name again to choose between
  // the main and the second colour.
  static const std::map<std::string, HeadPart> table = {
      {"round", &HeadPainter::roundEars},   {"round_dark", &HeadPainter::roundEars},
      {"pointy", &HeadPainter::pointyEars}, {"long", &HeadPainter::longEars},
      {"fox", &HeadPainter::foxEars},       {"floppy", &HeadPainter::floppyEars},
      {"big", &HeadPainter::bigEars},       {"small", &HeadPainter::smallEars},
      {"side", &HeadPainter::sideEars},     {"horns", &HeadPainter::horns},
      {"antenna", &HeadPainter::antennae},  {"crest", &HeadPainter::crest},
      {"tufts", &HeadPainter::tufts},
  };
  return table;
}

// Parts are painted in the order of the table, whatever the order of the words in the look, so
// reordering a table changes what covers what. The array length is deduced, so a new row needs no
// count to be updated.
template <size_t N> void drawParts(const HeadPainter& head, const FacePart (&parts)[N]) {
  for (const FacePart& p : parts)
    if (has(head.l.face, p.word)) (head.*p.draw)();
}

// The order of the calls is the layering. Mane, wool, ears and antlers come before the face, which
// hides their inner ends; markings lie on the face but under the muzzle; hats go last so that they
// cover the top of the head.
void HeadPainter::draw() const {
  drawParts(*this, kBehindFace);
  ears();
  if (has(l.face, "antlers")) antlers();
  face();
  drawParts(*this, kMarkings);
  // The argument is evaluated first, so the muzzle is already painted when the mouth goes on top
  // of it, at the height the muzzle returned.
  mouth(muzzle());
  if (has(l.face, "whiskers")) whiskers();
  // rosy cheeks on everyone
  if (!robot) cheeks();
  drawParts(*this, kOnTop);
}

void HeadPainter::ears() const {
  // The ears field is one key, not a list of words, so it is looked up whole and a head gets at
  // most one kind of ears.
  auto it = earParts().find(l.ears);
  if (it != earParts().end()) (this->*it->second)();
}

// Muzzle and nose; returns the height of the mouth under them.
double HeadPainter::muzzle() const {
  // Starts at the height for a bare face, and a later match overrides an earlier one. With cy =
  // 100 and r = 100 the mouth is at 145, with a snout at 155, a pig's nose 170, a trunk 160 and a
  // beard 150. Beaks, bill and carrot leave it as it is.
  double mouthY = cy + r * 0.45;
  if (has(l.face, "snout") || has(l.face, "bigsnout")) {
    snout(has(l.face, "bigsnout"));
    mouthY = cy + r * 0.55;
  }
  if (has(l.face, "pignose")) {
    pigNose();
    mouthY = cy + r * 0.7;
  }
  if (has(l.face, "trunk")) {
    trunk();
    mouthY = cy + r * 0.6;
  }
  if (has(l.face, "beak")) beak();
  if (has(l.face, "bill")) bill();
  if (has(l.face, "longbeak")) longBeak();
  if (has(l.face, "hookbeak")) hookBeak();
  if (has(l.face, "carrot")) carrot();
  if (has(l.face, "beard")) {
    beard();
    mouthY = cy + r * 0.5;
  }
  return mouthY;
}

// The first match wins, so a look gets one mouth at most. The monster and robot mouths have fixed
// places on the face and ignore mouthY.
void HeadPainter::mouth(double mouthY) const {
  if (has(l.face, "monster"))
    monsterMouth();
  else if (robot)
    robotMouth();
  else if (!has(l.face, "foxmask")) // the fox's mouth is at the tip of its snout
    smile(mouthY);
}

void HeadPainter::mane() const {
  // The first radius is capped 2 units short of half the picture's width, to keep the spikes from
  // being cut off at the sides. With w = 200 and r = 80 it would be 116 and becomes 98, still more
  // than the other radius, 92.
  starPath(cr, cx, cy, std::min(w / 2 - 2, r * 1.45), r * 1.15, 14);
  fillOutline(cr, c2, line);
}

void HeadPainter::wool() const {
  // Ten puffs, 36 degrees apart, on a circle just inside the edge of the face. Neighbouring
  // centres are about 0.59 r apart and each puff is 0.64 r wide, so they overlap into a closed
  // ring; fewer or smaller puffs would leave gaps. The face later covers the inner half.
  for (int i = 0; i < 10; ++i) {
    double a = i * 2 * M_PI / 10;
    ellipsePath(cr, cx + r * 0.95 * std::cos(a), cy + r * 0.95 * std::sin(a), r * 0.32, r * 0.32);
  }
  fillOutline(cr, kWhite, line);
}

void HeadPainter::roundEars() const {
  ellipsePath(cr, cx - r * 0.72, cy - r * 0.72, r * 0.34, r * 0.34);
  ellipsePath(cr, cx + r * 0.72, cy - r * 0.72, r * 0.34, r * 0.34);
  fillOutline(cr, has(l.ears, "round_dark") ? c2 : c, line);
}

void HeadPainter::pointyEars() const {
  // The side s takes the values -1 and 1, which mirrors the ear about the centre of the face. The
  // same loop is used for the other paired parts. The pink inner triangle must follow the outer
  // one, or it would be painted over.
  for (int s = -1; s <= 1; s += 2) {
    cairo_move_to(cr, cx + s * r * 0.25, cy - r * 0.8);
    cairo_line_to(cr, cx + s * r * 0.8, cy - r * 1.35);
    cairo_line_to(cr, cx + s * r * 0.9, cy - r * 0.35);
    cairo_close_path(cr);
    fillOutline(cr, c, line);
    cairo_move_to(cr, cx + s * r * 0.42, cy - r * 0.75);
    cairo_line_to(cr, cx + s * r * 0.76, cy - r * 1.1);
    cairo_line_to(cr, cx + s * r * 0.8, cy - r * 0.55);
    cairo_close_path(cr);
    setColour(cr, parseColour("#ffc9de"));
    cairo_fill(cr);
  }
}

void HeadPainter::longEars() const {
  // a rabbit's: tall upright ears, as long as the face is wide, pink inside
  for (int s = -1; s <= 1; s += 2) {
    // The tip is held at least two line widths below the top of the picture, and the ear is
    // shortened to fit. With cy = 150, r = 60 and line = 3.6 the tip would be at -6 and is moved
    // to 7.2; the base is at 120, so ey = 63.6 and ry = 56.4.
    double top = std::max(line * 2, cy - r * 2.6), bottom = cy - r * 0.5;
    double ex = cx + s * r * 0.42, ey = (top + bottom) / 2, ry = (bottom - top) / 2;
    cairo_save(cr);
    cairo_translate(cr, ex, ey);
    // Turns about the middle of the ear, because the origin was moved there first. The sign of s
    // tips the two ears outward at the top, by about 7 degrees.
    cairo_rotate(cr, s * 0.12);
    ellipsePath(cr, 0, 0, r * 0.3, ry);
    fillOutline(cr, c, line);
    ellipsePath(cr, 0, r * 0.08, r * 0.15, ry * 0.78);
    setColour(cr, c2);
    cairo_fill(cr);
    cairo_restore(cr);
  }
}

void HeadPainter::foxEars() const {
  // a fox's: tall triangles, dark at the tips
  for (int s = -1; s <= 1; s += 2) {
    cairo_move_to(cr, cx + s * r * 0.2, cy - r * 0.85);
    cairo_line_to(cr, cx + s * r * 0.78, cy - r * 1.6);
    cairo_line_to(cr, cx + s * r * 0.95, cy - r * 0.3);
    cairo_close_path(cr);
    fillOutline(cr, c, line);
    // The dark tip shares its apex with the ear, and its lower corners lie about on the ear's two
    // edges, so a change to the ear's shape has to be made here too.
    cairo_move_to(cr, cx + s * r * 0.6, cy - r * 1.36);
    cairo_line_to(cr, cx + s * r * 0.78, cy - r * 1.6);
    cairo_line_to(cr, cx + s * r * 0.84, cy - r * 1.3);
    cairo_close_path(cr);
    setColour(cr, kDark);
    cairo_fill(cr);
    cairo_move_to(cr, cx + s * r * 0.4, cy - r * 0.8);
    cairo_line_to(cr, cx + s * r * 0.74, cy - r * 1.28);
    cairo_line_to(cr, cx + s * r * 0.84, cy - r * 0.55);
    cairo_close_path(cr);
    setColour(cr, c2);
    cairo_fill(cr);
  }
}

// Ears hanging at the sides: a dog's (floppy) or an elephant's (big, pink inside).
void HeadPainter::droopingEars(bool big) const {
  // Both kinds reach in under the face, which is painted later and hides that part. A big ear
  // spans 0.25 r to 1.75 r from the centre line, a floppy one 0.6 r to 1.24 r, so the picture
  // needs that much room beside the face.
  double er = big ? r * 0.75 : r * 0.32;
  for (int s = -1; s <= 1; s += 2) {
    ellipsePath(cr, cx + s * r * (big ? 1.0 : 0.92), cy - r * 0.05, er, big ? er * 1.1 : r * 0.62);
    fillOutline(cr, big ? c : darker(c, 0.25), line);
    if (big) {
      ellipsePath(cr, cx + s * r * 1.02, cy - r * 0.05, er * 0.6, er * 0.7);
      setColour(cr, c2);
      cairo_fill(cr);
    }
  }
}

void HeadPainter::smallEars() const {
  ellipsePath(cr, cx - r * 0.6, cy - r * 0.85, r * 0.18, r * 0.16);
  ellipsePath(cr, cx + r * 0.6, cy - r * 0.85, r * 0.18, r * 0.16);
  fillOutline(cr, c, line);
}

void HeadPainter::sideEars() const {
  ellipsePath(cr, cx - r * 1.0, cy, r * 0.3, r * 0.3);
  ellipsePath(cr, cx + r * 1.0, cy, r * 0.3, r * 0.3);
  fillOutline(cr, c2, line);
}

void HeadPainter::horns() const {
  Rgba horn = parseColour("#fff3bf");
  for (int s = -1; s <= 1; s += 2) {
    // Both ends of the base lie within the face circle, at about 0.87 r and 0.99 r from its
    // centre, so the face painted afterwards covers the joint.
    cairo_move_to(cr, cx + s * r * 0.35, cy - r * 0.8);
    cairo_curve_to(cr, cx + s * r * 0.5, cy - r * 1.3, cx + s * r * 0.9, cy - r * 1.35,
                   cx + s * r * 0.95, cy - r * 1.45);
    cairo_line_to(cr, cx + s * r * 0.7, cy - r * 0.7);
    cairo_close_path(cr);
    fillOutline(cr, horn, line);
  }
}

void HeadPainter::antennae() const {
  for (int s = -1; s <= 1; s += 2) {
    cairo_move_to(cr, cx + s * r * 0.3, cy - r * 0.85);
    cairo_line_to(cr, cx + s * r * 0.6, cy - r * 1.45);
    setColour(cr, kDark);
    cairo_set_line_width(cr, line * 1.2);
    cairo_stroke(cr);
    ellipsePath(cr, cx + s * r * 0.6, cy - r * 1.45, r * 0.13, r * 0.13);
    // A nearly black second colour would be lost against the dark stalks, so the knobs turn red
    // when its components add up to less than 0.5. A colour of (0.1, 0.1, 0.1) sums to 0.3 and is
    // replaced; (1, 0.8, 0) is kept.
    fillOutline(cr, c2.r + c2.g + c2.b < 0.5 ? parseColour("#ff6b6b") : c2, line * 0.7);
  }
}

void HeadPainter::crest() const {
  for (int i = -1; i <= 1; ++i) {
    ellipsePath(cr, cx + i * r * 0.25, cy - r * 1.05, r * 0.12, r * 0.3);
  }
  fillOutline(cr, c2, line);
}

// An owl's ear tufts: two tall pointed feathers at the top corners.
void HeadPainter::tufts() const {
  for (int s = -1; s <= 1; s += 2) {
    cairo_move_to(cr, cx + s * r * 0.3, cy - r * 0.85);
    cairo_line_to(cr, cx + s * r * 0.95, cy - r * 1.38);
    cairo_line_to(cr, cx + s * r * 0.95, cy - r * 0.3);
    cairo_close_path(cr);
    fillOutline(cr, darker(c, 0.15), line);
  }
}

// An owl's face: two pale discs round the eyes.
void HeadPainter::owlFace() const {
  // The discs sit at the same 0.36 r from the centre line as the eyes in drawPortrait, so the two
  // belong together. Each is 0.44 r wide to either side, so they overlap in the middle, and they
  // are filled as one path.
  for (int s = -1; s <= 1; s += 2)
    ellipsePath(cr, cx + s * r * 0.36, cy + r * 0.06, r * 0.44, r * 0.46);
  fillOutline(cr, c2, line * 0.7);
}

// A duck's bill: wide, flat and rounded, wider than the face below the eyes.
void HeadPainter::bill() const {
  ellipsePath(cr, cx, cy + r * 0.5, r * 1.15, r * 0.3);
  fillOutline(cr, parseColour("#ff922b"), line * 0.8);
  ellipsePath(cr, cx - r * 0.25, cy + r * 0.42, r * 0.06, r * 0.04);
  ellipsePath(cr, cx + r * 0.25, cy + r * 0.42, r * 0.06, r * 0.04);
  setColour(cr, darker(parseColour("#ff922b"), 0.5));
  cairo_fill(cr);
}

// A crow's beak: long, dark and pointed, reaching well below the face.
void HeadPainter::longBeak() const {
  cairo_move_to(cr, cx - r * 0.26, cy + r * 0.15);
  cairo_line_to(cr, cx + r * 0.26, cy + r * 0.15);
  cairo_line_to(cr, cx, cy + r * 1.3);
  cairo_close_path(cr);
  fillOutline(cr, parseColour("#495057"), line * 0.7);
}

// A parrot's beak: big and hooked, its tip curling down and in.
void HeadPainter::hookBeak() const {
  // Unlike the other beaks, not symmetric about the centre line. The first curve runs over the top
  // to the right, the second down to the tip, and the third back along the underside to the
  // starting point.
  cairo_move_to(cr, cx - r * 0.36, cy + r * 0.08);
  cairo_curve_to(cr, cx - r * 0.3, cy - r * 0.2, cx + r * 0.55, cy - r * 0.15, cx + r * 0.42,
                 cy + r * 0.55);
  cairo_curve_to(cr, cx + r * 0.38, cy + r * 0.95, cx + r * 0.05, cy + r * 1.05, cx - r * 0.02,
                 cy + r * 0.8);
  cairo_curve_to(cr, cx + r * 0.15, cy + r * 0.7, cx + r * 0.1, cy + r * 0.4, cx - r * 0.36,
                 cy + r * 0.08);
  cairo_close_path(cr);
  fillOutline(cr, parseColour("#f1f3f5"), line * 0.8);
}

void HeadPainter::antlers() const {
  for (int s = -1; s <= 1; s += 2) {
    // Each move_to starts a new line in one path, and the single stroke below draws both antlers.
    // The two side tines start about on the main beam, so moving the beam would leave them hanging
    // loose.
    cairo_move_to(cr, cx + s * r * 0.3, cy - r * 0.8);
    cairo_line_to(cr, cx + s * r * 0.6, cy - r * 1.5);
    cairo_move_to(cr, cx + s * r * 0.5, cy - r * 1.25);
    cairo_line_to(cr, cx + s * r * 0.9, cy - r * 1.4);
    cairo_move_to(cr, cx + s * r * 0.45, cy - r * 1.1);
    cairo_line_to(cr, cx + s * r * 0.2, cy - r * 1.4);
  }
  setColour(cr, parseColour("#8d5524"));
  cairo_set_line_width(cr, line * 1.8);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  cairo_stroke(cr);
}

// The face itself, a penguin's white front and a frog's eye bumps.
void HeadPainter::face() const {
  // A frog's face is flatter and set a little lower, its top at 0.7 r above the centre instead of
  // r, which lets the eye bumps stand out above it.
  if (robot)
    roundRect(cr, cx - r, cy - r * 0.85, 2 * r, 1.7 * r, r * 0.25);
  else if (frog)
    ellipsePath(cr, cx, cy + r * 0.1, r * 1.1, r * 0.8);
  else
    ellipsePath(cr, cx, cy, r, r);
  fillOutline(cr, c, line);
  // The penguin is recognised by its arms, since its face words are the same as those of some
  // birds. Any new look with flippers gets this pale front too.
  if (l.arms == "flipper") {
    ellipsePath(cr, cx, cy + r * 0.15, r * 0.7, r * 0.65);
    setColour(cr, c2);
    cairo_fill(cr);
  }
  if (frog) {
    for (int s = -1; s <= 1; s += 2) {
      // The bumps are centred where drawPortrait puts a frog's eyes, 0.5 r to the side and 0.55 r
      // up; move one and the other must follow. They are 0.84 r wide, leaving a rim round eyes of
      // 0.6 r.
      ellipsePath(cr, cx + s * r * 0.5, cy - r * 0.55, r * 0.42, r * 0.42);
      fillOutline(cr, c, line);
    }
  }
}

void HeadPainter::patches() const {
  // Centred close to where drawPortrait sets the eyes (0.36 r out, 0.08 r up) and larger than
  // them, so a dark ring stays visible round each eye.
  ellipsePath(cr, cx - r * 0.38, cy - r * 0.05, r * 0.26, r * 0.32);
  ellipsePath(cr, cx + r * 0.38, cy - r * 0.05, r * 0.26, r * 0.32);
  setColour(cr, c2);
  cairo_fill(cr);
}

void HeadPainter::cowPatch() const {
  ellipsePath(cr, cx + r * 0.45, cy - r * 0.45, r * 0.35, r * 0.28);
  setColour(cr, c2);
  cairo_fill(cr);
}

void HeadPainter::stripes() const {
  // Three short bars on each side, at 0.3 r above the centre, level with it and 0.3 r below,
  // running inward from the edge. They share one path and one stroke with the bar on the forehead.
  for (int s = -1; s <= 1; s += 2)
    for (int k = 0; k < 3; ++k) {
      cairo_move_to(cr, cx + s * r, cy - r * 0.3 + k * r * 0.3);
      cairo_line_to(cr, cx + s * r * 0.65, cy - r * 0.25 + k * r * 0.3);
    }
  cairo_move_to(cr, cx, cy - r);
  cairo_line_to(cr, cx, cy - r * 0.7);
  setColour(cr, c2);
  cairo_set_line_width(cr, line * 2);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  cairo_stroke(cr);
}

void HeadPainter::spots() const {
  // Offsets from the centre in units of r. Nothing clips them, so they have to stay inside the
  // circle by themselves: the farthest is about 0.78 r out, and with its own 0.1 r it still ends
  // short of the edge.
  const double sp[][2] = {{-0.6, -0.45}, {0.55, -0.5}, {-0.75, 0.2}, {0.7, 0.25}, {0.05, -0.75}};
  for (const auto& p : sp)
    ellipsePath(cr, cx + p[0] * r, cy + p[1] * r, r * 0.1, r * 0.08);
  setColour(cr, c2);
  cairo_fill(cr);
}

void HeadPainter::foxMask() const {
  // cheek tufts that widen the face, a white mask and a long pointed snout with a black tip
  for (int s = -1; s <= 1; s += 2) {
    // The tufts reach out to 1.28 r, past the round face, and are filled without an outline.
    cairo_move_to(cr, cx + s * r * 0.7, cy - r * 0.2);
    cairo_line_to(cr, cx + s * r * 1.28, cy + r * 0.42);
    cairo_line_to(cr, cx + s * r * 0.55, cy + r * 0.62);
    cairo_close_path(cr);
    setColour(cr, c2);
    cairo_fill(cr);
  }
  cairo_move_to(cr, cx - r * 0.62, cy + r * 0.05);
  cairo_curve_to(cr, cx - r * 0.5, cy + r * 0.55, cx - r * 0.2, cy + r * 0.9, cx, cy + r * 1.12);
  cairo_curve_to(cr, cx + r * 0.2, cy + r * 0.9, cx + r * 0.5, cy + r * 0.55, cx + r * 0.62,
                 cy + r * 0.05);
  cairo_curve_to(cr, cx + r * 0.3, cy + r * 0.25, cx - r * 0.3, cy + r * 0.25, cx - r * 0.62,
                 cy + r * 0.05);
  setColour(cr, c2);
  cairo_fill(cr);
  ellipsePath(cr, cx, cy + r * 1.0, r * 0.15, r * 0.11);
  setColour(cr, kDark);
  cairo_fill(cr);
  // The short line under the nose is the fox's mouth, which is why mouth() draws no smile for it.
  // It is stroked in the dark colour still set from filling the nose.
  cairo_move_to(cr, cx, cy + r * 1.08);
  cairo_line_to(cr, cx, cy + r * 1.16);
  cairo_set_line_width(cr, line * 0.6);
  cairo_stroke(cr);
}

void HeadPainter::rabbitNose() const {
  // a small pink nose on a pale muzzle of two puffs
  for (int s = -1; s <= 1; s += 2)
    ellipsePath(cr, cx + s * r * 0.2, cy + r * 0.45, r * 0.24, r * 0.2);
  fillOutline(cr, lighter(c, 0.6), line * 0.6);
  cairo_move_to(cr, cx - r * 0.12, cy + r * 0.26);
  cairo_line_to(cr, cx + r * 0.12, cy + r * 0.26);
  cairo_line_to(cr, cx, cy + r * 0.38);
  cairo_close_path(cr);
  setColour(cr, parseColour("#f783ac"));
  cairo_fill(cr);
}

void HeadPainter::teeth() const {
  // Two teeth of 0.12 r with a gap of 0.02 r between them. Their tops lie under the lower rim of
  // the muzzle puffs' area, so "teeth" must come after "rabbitnose" in kMarkings.
  cairo_rectangle(cr, cx - r * 0.13, cy + r * 0.62, r * 0.12, r * 0.2);
  cairo_rectangle(cr, cx + r * 0.01, cy + r * 0.62, r * 0.12, r * 0.2);
  fillOutline(cr, kWhite, line * 0.5);
}

void HeadPainter::monkeyFace() const {
  ellipsePath(cr, cx, cy + r * 0.1, r * 0.78, r * 0.72);
  setColour(cr, c2);
  cairo_fill(cr);
}

void HeadPainter::pigNose() const {
  ellipsePath(cr, cx, cy + r * 0.38, r * 0.34, r * 0.24);
  fillOutline(cr, c2, line * 0.7);
  ellipsePath(cr, cx - r * 0.12, cy + r * 0.38, r * 0.06, r * 0.09);
  ellipsePath(cr, cx + r * 0.12, cy + r * 0.38, r * 0.06, r * 0.09);
  setColour(cr, darker(c2, 0.4));
  cairo_fill(cr);
}

void HeadPainter::trunk() const {
  cairo_move_to(cr, cx, cy + r * 0.2);
  // The lower end is measured from the bottom of the picture, not from the face, so the trunk
  // grows longer when there is more room below the head.
  cairo_curve_to(cr, cx, cy + r * 1.0, cx + r * 0.1, h - r * 0.15, cx + r * 0.5, h - r * 0.3);
  setColour(cr, darker(c, 0.35));
  cairo_set_line_width(cr, r * 0.42);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  // Keeps the path so that it can be stroked twice: first wide and dark, then narrower in the main
  // colour. What remains visible is an even border, 5 units on each side for r = 100 (42 against
  // 32). drawTail makes its borders the same way.
  cairo_stroke_preserve(cr);
  setColour(cr, c);
  cairo_set_line_width(cr, r * 0.32);
  cairo_stroke(cr);
}

void HeadPainter::beak() const {
  cairo_move_to(cr, cx - r * 0.22, cy + r * 0.2);
  cairo_line_to(cr, cx + r * 0.22, cy + r * 0.2);
  cairo_line_to(cr, cx, cy + r * 0.55);
  cairo_close_path(cr);
  fillOutline(cr, parseColour("#ff922b"), line * 0.7);
}

void HeadPainter::carrot() const {
  cairo_move_to(cr, cx, cy + r * 0.1);
  cairo_line_to(cr, cx + r * 0.7, cy + r * 0.25);
  cairo_line_to(cr, cx, cy + r * 0.38);
  cairo_close_path(cr);
  fillOutline(cr, parseColour("#ff922b"), line * 0.7);
  // Five dots forming a smile: the middle one is at 0.6 r below the centre, and each step outward
  // raises a dot by 0.05 r, so the outermost are at 0.5 r.
  for (int i = -2; i <= 2; ++i)
    ellipsePath(cr, cx + i * r * 0.16, cy + r * 0.6 - std::abs(i) * r * 0.05, r * 0.05, r * 0.05);
  setColour(cr, kDark);
  cairo_fill(cr);
}

void HeadPainter::beard() const {
  for (int i = 0; i < 7; ++i) {
    // Seven puffs from 9 to 171 degrees. Positive angles point down here, so they hang in an arc
    // under the face, the middle one reaching 1.2 r below the centre. The nose is painted after
    // them because the upper puffs come close to it.
    double a = M_PI * (0.05 + 0.9 * i / 6);
    ellipsePath(cr, cx + r * 0.75 * std::cos(a), cy + r * 0.35 + r * 0.55 * std::sin(a), r * 0.3,
                r * 0.3);
  }
  fillOutline(cr, kWhite, line * 0.6);
  ellipsePath(cr, cx, cy + r * 0.2, r * 0.14, r * 0.1);
  setColour(cr, parseColour("#ff8787"));
  cairo_fill(cr);
}

void HeadPainter::whiskers() const {
  for (int s = -1; s <= 1; s += 2)
    for (int k = -1; k <= 1; ++k) {
      cairo_move_to(cr, cx + s * r * 0.45, cy + r * 0.4 + k * r * 0.08);
      cairo_line_to(cr, cx + s * r * 0.95, cy + r * 0.35 + k * r * 0.18);
    }
  setColour(cr, kDark);
  cairo_set_line_width(cr, line * 0.5);
  cairo_stroke(cr);
}

void HeadPainter::hat() const {
  cairo_move_to(cr, cx - r * 0.95, cy - r * 0.45);
  cairo_curve_to(cr, cx - r * 0.6, cy - r * 1.4, cx + r * 0.3, cy - r * 1.5, cx + r * 0.95,
                 cy - r * 1.2);
  cairo_line_to(cr, cx + r * 0.95, cy - r * 0.45);
  cairo_close_path(cr);
  // A second colour close to white would merge with the white brim and bobble, so the hat becomes
  // red when the components add up to more than 2.5. White sums to 3 and is replaced; (0.9, 0.8,
  // 0.7) sums to 2.4 and is kept.
  fillOutline(cr, c2.r + c2.g + c2.b > 2.5 ? parseColour("#e03131") : c2, line);
  roundRect(cr, cx - r * 1.05, cy - r * 0.62, r * 2.1, r * 0.3, r * 0.15);
  fillOutline(cr, kWhite, line * 0.7);
  ellipsePath(cr, cx + r * 0.95, cy - r * 1.2, r * 0.2, r * 0.2);
  fillOutline(cr, kWhite, line * 0.7);
}

void HeadPainter::topHat() const {
  // Brim and crown overlap by 0.1 r and are filled as one path. The coloured band goes on
  // afterwards, just above the brim.
  roundRect(cr, cx - r * 0.9, cy - r * 0.95, r * 1.8, r * 0.2, r * 0.08);
  roundRect(cr, cx - r * 0.55, cy - r * 1.75, r * 1.1, r * 0.9, r * 0.08);
  fillOutline(cr, kDark, line);
  cairo_rectangle(cr, cx - r * 0.55, cy - r * 1.1, r * 1.1, r * 0.16);
  setColour(cr, c2);
  cairo_fill(cr);
}

void HeadPainter::snout(bool big) const {
  ellipsePath(cr, cx, cy + r * 0.42, r * (big ? 0.62 : 0.42), r * (big ? 0.42 : 0.3));
  // A big muzzle takes the second colour, but pink when that is dark (components summing to less
  // than 1.0), since the dark nostrils would not show on it. A small one is a paler shade of the
  // main colour.
  fillOutline(cr,
              big ? lighter(c2.r + c2.g + c2.b < 1.0 ? parseColour("#ffc9de") : c2, 0.2)
                  : lighter(c, 0.55),
              line * 0.7);
  if (big) {
    ellipsePath(cr, cx - r * 0.22, cy + r * 0.42, r * 0.07, r * 0.09);
    ellipsePath(cr, cx + r * 0.22, cy + r * 0.42, r * 0.07, r * 0.09);
    setColour(cr, kDark);
    cairo_fill(cr);
  } else {
    ellipsePath(cr, cx, cy + r * 0.3, r * 0.13, r * 0.09);
    setColour(cr, kDark);
    cairo_fill(cr);
  }
}

void HeadPainter::monsterMouth() const {
  // The arc runs from 18 to 162 degrees through the bottom, and closing it gives a flat upper edge
  // about 0.45 r below the centre. The fangs start slightly above that edge and point down into
  // the mouth.
  cairo_arc(cr, cx, cy + r * 0.3, r * 0.5, 0.1 * M_PI, 0.9 * M_PI);
  cairo_close_path(cr);
  fillOutline(cr, parseColour("#862e9c"), line);
  for (int s = -1; s <= 1; s += 2) {
    cairo_move_to(cr, cx + s * r * 0.2, cy + r * 0.38);
    cairo_line_to(cr, cx + s * r * 0.3, cy + r * 0.55);
    cairo_line_to(cr, cx + s * r * 0.4, cy + r * 0.36);
    cairo_close_path(cr);
  }
  setColour(cr, kWhite);
  cairo_fill(cr);
}

void HeadPainter::robotMouth() const {
  roundRect(cr, cx - r * 0.5, cy + r * 0.35, r, r * 0.25, r * 0.08);
  fillOutline(cr, parseColour("#343a40"), line * 0.6);
  // Three bars at quarter steps divide the mouth, which is r wide, into four equal cells.
  for (int i = 1; i < 4; ++i) {
    cairo_move_to(cr, cx - r * 0.5 + i * r * 0.25, cy + r * 0.35);
    cairo_line_to(cr, cx - r * 0.5 + i * r * 0.25, cy + r * 0.6);
  }
  setColour(cr, parseColour("#adb5bd"));
  cairo_set_line_width(cr, line * 0.6);
  cairo_stroke(cr);
}

void HeadPainter::smile(double mouthY) const {
  // The ends of an ordinary smile come out almost exactly at mouthY and its lowest point 0.1 r
  // below. A frog's arc has the same centre but a radius of 0.6 r, so it is wider and reaches 0.45
  // r below mouthY.
  cairo_arc(cr, cx, mouthY - r * 0.15, r * (frog ? 0.6 : 0.25), 0.2 * M_PI, 0.8 * M_PI);
  setColour(cr, kDark);
  cairo_set_line_width(cr, line);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  cairo_stroke(cr);
}

void HeadPainter::cheeks() const {
  ellipsePath(cr, cx - r * 0.6, cy + r * 0.3, r * 0.14, r * 0.09);
  ellipsePath(cr, cx + r * 0.6, cy + r * 0.3, r * 0.14, r * 0.09);
  // Partly transparent, so the face or markings beneath tint the blush; that is also why it is
  // painted after them.
  setColour(cr, withAlpha(parseColour("#ff6b9d"), 0.45));
  cairo_fill(cr);
}

} // namespace

void drawHead(cairo_t* cr, double w, double h, const Look& l, Rgba c, Rgba c2) {
  HeadPainter(cr, w, h, l, c, c2).draw();
}

void drawEye(cairo_t* cr, double w, double h, bool big) {
  // The margin of 1.5 leaves room for the outline, so both sides must be larger than 3 for the
  // radius to be positive. An eye of 40 by 40 gets a radius of 18.5.
  double r = std::min(w, h) / 2 - 1.5;
  ellipsePath(cr, w / 2, h / 2, r, r);
  fillOutline(cr, kWhite, std::max(1.5, r * 0.15));
  // The pupil sits slightly right of and below the middle, and the highlight further right, so the
  // drawing has a direction and must be mirrored for the other eye. Despite its name, big gives
  // the smaller pupil, half the eye's radius instead of 0.6.
  ellipsePath(cr, w / 2 + r * 0.1, h / 2 + r * 0.05, r * (big ? 0.5 : 0.6), r * (big ? 0.5 : 0.6));
  setColour(cr, kDark);
  cairo_fill(cr);
  ellipsePath(cr, w / 2 + r * 0.3, h / 2 - r * 0.2, r * 0.2, r * 0.2);
  setColour(cr, kWhite);
  cairo_fill(cr);
}

void drawBody(cairo_t* cr, double w, double h, const Look& l, Rgba c, Rgba c2) {
  double line = std::max(2.0, std::min(w, h) * 0.04);
  const std::string& b = l.body;
  // The snowman and the robot have outlines of their own and return early. The remaining kinds
  // share the oval below, and a body name not tested here leaves it plain.
  if (b == "snow") {
    ellipsePath(cr, w / 2, h * 0.6, w / 2 - line, h * 0.4 - line);
    ellipsePath(cr, w / 2, h * 0.22, w * 0.36, h * 0.22);
    fillOutline(cr, c, line);
    roundRect(cr, w * 0.2, h * 0.02, w * 0.6, h * 0.12, h * 0.06);
    fillOutline(cr, c2, line * 0.7);
    for (int i = 0; i < 3; ++i)
      ellipsePath(cr, w / 2, h * (0.4 + 0.14 * i), w * 0.05, w * 0.05);
    setColour(cr, kDark);
    cairo_fill(cr);
    return;
  }
  if (b == "robot") {
    roundRect(cr, line, line, w - 2 * line, h - 2 * line, w * 0.12);
    fillOutline(cr, c, line);
    roundRect(cr, w * 0.25, h * 0.25, w * 0.5, h * 0.4, w * 0.06);
    fillOutline(cr, c2, line * 0.7);
    for (int i = 0; i < 3; ++i)
      ellipsePath(cr, w * (0.35 + 0.15 * i), h * 0.8, w * 0.05, w * 0.05);
    setColour(cr, parseColour("#ff6b6b"));
    cairo_fill(cr);
    return;
  }
  ellipsePath(cr, w / 2, h / 2, w / 2 - line, h / 2 - line);
  fillOutline(cr, c, line);
  cairo_save(cr);
  // The oval is laid out a second time to serve as a clip, so that markings end at the edge of the
  // body. Cairo can only narrow a clip, so the save above and the restore at the end are needed to
  // remove it again; a return in between would leave it in force.
  ellipsePath(cr, w / 2, h / 2, w / 2 - line, h / 2 - line);
  cairo_clip(cr);
  // The tests from here on are separate, not a chain, because spotted and patched bodies get the
  // pale belly first and their marks on top of it.
  if (b == "belly" || b == "spots" || b == "patches") {
    ellipsePath(cr, w / 2, h * 0.58, w * 0.3, h * 0.32);
    setColour(cr, lighter(c, 0.55));
    cairo_fill(cr);
  }
  if (b == "stripes") {
    // Four bands across the full width of the picture, starting at 0.12, 0.34, 0.56 and 0.78 of
    // the height; it is the clip that gives them the curve of the body.
    for (int i = 0; i < 4; ++i)
      cairo_rectangle(cr, 0, h * (0.12 + 0.22 * i), w, h * 0.1);
    setColour(cr, c2);
    cairo_fill(cr);
  }
  if (b == "spots") {
    const double sp[][2] = {{0.25, 0.3}, {0.7, 0.35}, {0.3, 0.7}, {0.75, 0.7}, {0.5, 0.2}};
    for (const auto& p : sp)
      ellipsePath(cr, w * p[0], h * p[1], w * 0.07, h * 0.06);
    setColour(cr, c2);
    cairo_fill(cr);
  }
  if (b == "patches") {
    ellipsePath(cr, w * 0.22, h * 0.35, w * 0.2, h * 0.18);
    ellipsePath(cr, w * 0.8, h * 0.65, w * 0.18, h * 0.2);
    setColour(cr, c2);
    cairo_fill(cr);
  }
  if (b == "wool") {
    for (int i = 0; i < 12; ++i) {
      double a = i * 2 * M_PI / 12;
      // The radius is taken from w in both directions, so the puffs stay round on a tall body.
      // They reach past the edge, and the clip trims them.
      ellipsePath(cr, w / 2 + w * 0.42 * std::cos(a), h / 2 + h * 0.42 * std::sin(a), w * 0.14,
                  w * 0.14);
    }
    setColour(cr, lighter(c, 0.3));
    cairo_fill(cr);
  }
  if (b == "tux") {
    ellipsePath(cr, w / 2, h * 0.55, w * 0.34, h * 0.42);
    setColour(cr, c2);
    cairo_fill(cr);
  }
  if (b == "suit") {
    cairo_rectangle(cr, 0, h * 0.55, w, h * 0.12);
    setColour(cr, kDark);
    cairo_fill(cr);
    roundRect(cr, w * 0.42, h * 0.53, w * 0.16, h * 0.16, 3);
    setColour(cr, parseColour("#fcc419"));
    cairo_fill(cr);
    // The front strip ends at 0.53 of the height, exactly where the buckle begins, so it does not
    // run over the belt.
    cairo_rectangle(cr, w * 0.45, 0, w * 0.1, h * 0.53);
    setColour(cr, c2);
    cairo_fill(cr);
  }
  cairo_restore(cr);
}

void drawArm(cairo_t* cr, double w, double h, const Look& l, Rgba c, Rgba c2) {
  double line = std::max(2.0, w * 0.08);
  // Changes the local copy of the colour, then falls through to the ordinary arm in the last
  // branch, whose sleeve and paw both follow from it.
  if (l.arms == "dark") c = c2;
  if (l.arms == "wing") {
    cairo_move_to(cr, w * 0.5, line);
    cairo_curve_to(cr, w - line, h * 0.2, w - line, h * 0.8, w * 0.5, h - line);
    cairo_curve_to(cr, line, h * 0.7, line, h * 0.3, w * 0.5, line);
    cairo_close_path(cr);
    // Wings on a striped body, the bee's, are pale and slightly see-through; other wings take the
    // second colour. The tiger is striped too, but its arms are not wings, so it never gets here.
    fillOutline(cr, l.body == "stripes" ? withAlpha(parseColour("#e7f5ff"), 0.85) : c2, line);
  } else if (l.arms == "flipper") {
    ellipsePath(cr, w / 2, h / 2, w / 2 - line, h / 2 - line);
    fillOutline(cr, c, line);
  } else if (l.arms == "stick") {
    cairo_move_to(cr, w / 2, 2);
    cairo_line_to(cr, w / 2, h - 4);
    cairo_move_to(cr, w / 2, h * 0.7);
    cairo_line_to(cr, w * 0.1, h * 0.9);
    cairo_move_to(cr, w / 2, h * 0.75);
    cairo_line_to(cr, w * 0.9, h * 0.95);
    setColour(cr, parseColour("#8d5524"));
    cairo_set_line_width(cr, w * 0.16);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_stroke(cr);
  } else {
    Rgba arm = l.arms == "robot" ? darker(c, 0.15) : c;
    roundRect(cr, line, line, w - 2 * line, h - 2 * line, l.arms == "robot" ? w * 0.2 : w / 2);
    fillOutline(cr, arm, line);
    // The hand is a circle fitted into the lower end of the limb. With w = 40 and h = 100 the line
    // is 3.2, the centre is at height 80 and the radius 16.8, so it ends at 96.8, level with the
    // sleeve.
    ellipsePath(cr, w / 2, h - w / 2, w / 2 - line, w / 2 - line);
    fillOutline(cr, l.arms == "mitten" ? parseColour("#2b8a3e") : darker(arm, 0.1), line);
  }
}

void drawLeg(cairo_t* cr, double w, double h, const Look& l, Rgba c, Rgba c2) {
  // Derived from the height, unlike the arm's, which comes from the width. The value "none" is not
  // tested below and would end in the plain oval foot, so a look without legs must be left out by
  // the caller.
  double line = std::max(2.0, h * 0.08);
  if (l.legs == "webbed") {
    // a short orange leg on a wide webbed foot
    cairo_rectangle(cr, w * 0.42, 0, w * 0.16, h * 0.6);
    setColour(cr, parseColour("#f76707"));
    cairo_fill(cr);
    cairo_move_to(cr, w * 0.5, h * 0.45);
    cairo_line_to(cr, w - line, h - line);
    cairo_line_to(cr, line, h - line);
    cairo_close_path(cr);
    fillOutline(cr, parseColour("#ff922b"), line * 0.7);
    return;
  }
  if (l.legs == "bird") {
    cairo_move_to(cr, w / 2, 0);
    cairo_line_to(cr, w / 2, h * 0.8);
    cairo_move_to(cr, w * 0.15, h - line);
    cairo_line_to(cr, w / 2, h * 0.75);
    cairo_line_to(cr, w * 0.85, h - line);
    setColour(cr, parseColour("#f76707"));
    cairo_set_line_width(cr, line * 1.3);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_stroke(cr);
    return;
  }
  // Boots and orange feet are chosen by the body, because the legs field is plain "foot" for those
  // looks too. Dark arms are checked last and win, so that arms and feet match.
  Rgba foot =
      l.body == "suit" ? kDark : (l.body == "tux" ? parseColour("#ff922b") : darker(c, 0.12));
  if (l.arms == "dark") foot = c2;
  ellipsePath(cr, w / 2, h / 2, w / 2 - line, h / 2 - line);
  fillOutline(cr, foot, line);
}

// Names not tested here, the empty one included, end in the last branch and get a full-length line
// without a tuft, so the caller must leave out looks that have no tail.
void drawTail(cairo_t* cr, double w, double h, const std::string& t, Rgba c, Rgba c2) {
  double line = std::max(2.0, std::min(w, h) * 0.06);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  if (t == "puff") {
    ellipsePath(cr, w * 0.35, h * 0.6, w * 0.3, w * 0.3);
    fillOutline(cr, lighter(c, 0.4), line);
  } else if (t == "curl") {
    cairo_move_to(cr, line, h * 0.7);
    cairo_curve_to(cr, w * 0.5, h * 0.95, w * 0.95, h * 0.5, w * 0.6, h * 0.25);
    cairo_curve_to(cr, w * 0.4, h * 0.1, w * 0.3, h * 0.4, w * 0.55, h * 0.45);
    setColour(cr, darker(c, 0.3));
    cairo_set_line_width(cr, std::min(w, h) * 0.16);
    cairo_stroke_preserve(cr);
    setColour(cr, c);
    cairo_set_line_width(cr, std::min(w, h) * 0.1);
    cairo_stroke(cr);
  } else if (t == "bushy") {
    // a big plume sweeping up from the body, white at the tip
    auto plume = [&] {
      // Filling and clipping use up the path, so it is kept in a lambda and laid out three times:
      // for the fill, for the clip that holds the white tip inside the plume, and for a last
      // stroke that restores the outline where the white covered it.
      cairo_move_to(cr, w * 0.08, h * 0.9);
      cairo_curve_to(cr, w * 0.75, h * 1.0, w * 1.02, h * 0.45, w * 0.72, h * 0.04);
      cairo_curve_to(cr, w * 0.4, h * 0.22, w * 0.12, h * 0.5, w * 0.08, h * 0.9);
      cairo_close_path(cr);
    };
    plume();
    fillOutline(cr, c, line);
    cairo_save(cr);
    plume();
    cairo_clip(cr);
    ellipsePath(cr, w * 0.74, h * 0.08, w * 0.3, h * 0.17);
    setColour(cr, kWhite);
    cairo_fill(cr);
    cairo_restore(cr);
    plume();
    setColour(cr, darker(c, 0.3));
    cairo_set_line_width(cr, line);
    cairo_stroke(cr);
  } else if (t == "fan") {
    // a pigeon's tail spread wide: five feathers from one point
    for (int i = 0; i < 5; ++i) {
      // Points are transformed as they are added, and cairo's restore does not drop the path, so
      // the five turned feathers are collected and then filled with an outline that is not
      // rotated. Negative angles turn upward, here from about 9 to 77 degrees. Each ellipse starts
      // at the pivot, as its centre lies one half-length out.
      cairo_save(cr);
      cairo_translate(cr, line * 2, h * 0.78);
      cairo_rotate(cr, -0.15 - i * 0.3);
      ellipsePath(cr, w * 0.45, 0, w * 0.45, h * 0.1);
      cairo_restore(cr);
    }
    fillOutline(cr, c2, line);
  } else if (t == "longtail") {
    // two long narrow feathers reaching out and up (a cuckoo's, a parrot's)
    for (int i = 0; i < 2; ++i) {
      cairo_save(cr);
      cairo_translate(cr, line, h * 0.92);
      cairo_rotate(cr, -0.95 - i * 0.22);
      // The length comes from the height and the thickness from the width, because these feathers
      // stand steeply, at about 54 and 67 degrees.
      ellipsePath(cr, h * 0.52, 0, h * 0.52, w * 0.1);
      cairo_restore(cr);
    }
    fillOutline(cr, darker(c, 0.15), line);
  } else if (t == "feather") {
    for (int i = 0; i < 3; ++i) {
      cairo_save(cr);
      cairo_translate(cr, line, h * 0.7);
      cairo_rotate(cr, -0.4 - i * 0.35);
      ellipsePath(cr, w * 0.42, 0, w * 0.42, h * 0.12);
      cairo_restore(cr);
    }
    fillOutline(cr, c2, line);
  } else {
    // long or short: a curved line with a tuft
    double len = t == "short" ? 0.5 : 1.0;
    cairo_move_to(cr, line, h * 0.8);
    cairo_curve_to(cr, w * 0.6 * len, h * 0.9, w * 0.9 * len, h * (1 - 0.7 * len),
                   w * 0.7 * len + line, h * (1 - 0.85 * len));
    setColour(cr, darker(c, 0.3));
    cairo_set_line_width(cr, std::min(w, h) * 0.14);
    cairo_stroke_preserve(cr);
    setColour(cr, c);
    cairo_set_line_width(cr, std::min(w, h) * 0.09);
    cairo_stroke(cr);
    if (t == "long") {
      // Placed at the end point of the curve for a length of 1.0, so the two have to be changed
      // together.
      ellipsePath(cr, w * 0.7 + line, h * 0.15, w * 0.1, w * 0.1);
      setColour(cr, darker(c2, 0.1));
      cairo_fill(cr);
    }
  }
}

void drawPortrait(cairo_t* cr, double w, double h, const std::string& look, Rgba c, Rgba c2) {
  Look l = lookFor(look);
  drawHead(cr, w, h, l, c, c2);
  // the eyes where the rig puts them: on the face, a little above its centre
  bool frog = look == "frog";
  // Must give the same centre and radius as the HeadPainter constructor, or the eyes would slip
  // off the face.
  double r = faceRadius(l, w, h), cy = h * l.faceAt;
  // With r = 100 and the face centred at height 100, an ordinary eye is 42 wide, 36 from the
  // centre line and at height 92. A frog's is 60 wide, 50 out and at height 45, on top of its
  // bumps.
  double size = frog ? r * 0.6 : r * 0.42, ex = r * (frog ? 0.5 : 0.36);
  double ey = cy - (frog ? r * 0.55 : r * 0.08);
  for (int s = -1; s <= 1; s += 2) {
    cairo_save(cr);
    cairo_translate(cr, w / 2 + s * ex - size / 2, ey - size / 2);
    // Flips the left eye within its own box: x becomes size - x, so with a size of 42 the edges 0
    // and 42 change places and the eye stays put. Without the shift first, it would land one width
    // too far to the left.
    if (s < 0) {
      cairo_translate(cr, size, 0);
      cairo_scale(cr, -1, 1);
    }
    drawEye(cr, size, size, frog);
    cairo_restore(cr);
  }
}

} // namespace assetgen::rig
