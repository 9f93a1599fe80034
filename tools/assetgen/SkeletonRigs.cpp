// Skeleton recipes, section [rig]: bones, regions and slots for each kind of look.
#include "tools/assetgen/SkeletonKit.h"

#include <cmath>

namespace assetgen::rig {

namespace {

// Turns a manifest item and a size into a Rig: bones placed relative to their parents, regions
// holding draw callbacks, and parts listed from back to front. buildRig chooses a builder by the
// item's look; the builder derives its measures from W and H and adds the eyes last, so they lie
// over everything else. Nothing is painted here: the callbacks copy the colours and names they
// need, since they run after the builder has returned. Bone and part offsets grow upward from the
// ground at y 0, while the callbacks draw in a box whose y grows downward, so a fraction above a
// centre becomes a smaller fraction from the top.
void eyes(Rig& rig, const std::string& parent, double ex, double ey, double size, bool big) {
  rig.bone("eye_l", parent, -ex, ey);
  rig.bone("eye_r", parent, ex, ey);
  rig.region("eye", size, size, [big](cairo_t* cr, double w, double h) { drawEye(cr, w, h, big); });
  // Both eyes share one region; mirroring the left one keeps the pair symmetric even if the drawn
  // eye is not.
  rig.part("eye_l", "eye_l", "eye", 0, 0, -1);
  rig.part("eye_r", "eye_r", "eye", 0, 0);
}

Rig critterRig(const Item& item, double W, double H, const std::string& lookName) {
  Rig rig;
  rig.W = W;
  rig.H = H;
  rig.family = "critter";
  Look l = lookFor(lookName);
  Rgba c = parseColour(item.str("colour", "#ffa94d"));
  Rgba c2 = parseColour(item.str("colour2", "#fff4e6"));
  bool snow = l.body == "snow";
  double legH = l.legs == "none" ? 0 : H * 0.14;
  double bodyW = W * (snow ? 0.86 : 0.66) * l.build, bodyH = H * (snow ? 0.5 : 0.4);
  // The body starts below the top of the feet so that no gap shows between them. With H = 100,
  // legH is 14 and the body begins at 6.3; without legs it rests on y 0.
  double bodyBottom = l.legs == "none" ? 0 : legH * 0.45;
  double bodyY = bodyBottom + bodyH / 2;
  // the head overlaps the top of the body (a frog's sits lower) and reaches the top of the row
  double headBase = bodyBottom + bodyH * (lookName == "frog" ? 0.75 : 0.9);
  // For H = 100 and a plain body with feet, bodyH is 40, headBase 42.3 and headH 57.7, so head and
  // base together always add up to H.
  double headW = W * 0.98, headH = H - headBase;
  double faceR = faceRadius(l, headW, headH);
  // the head bone sits at the face centre, l.faceAt of the head region's height from its top
  double headBoneY = headBase + headH * (1 - l.faceAt); // world y of the face centre
  rig.bone("root", "", 0, 0);
  rig.bone("body", "root", 0, bodyY);
  // Bone offsets are relative to the parent, so the body's own height is taken off the world
  // position: 66.5 - 26.3 = 40.2 in the same example.
  rig.bone("head", "body", 0, headBoneY - bodyY);
  double armW = W * 0.18, armH = H * (l.arms == "wing" ? 0.26 : 0.24);
  if (l.arms == "stick") armH = H * 0.3;
  double shoulderX = bodyW * 0.42, shoulderY = bodyH * (snow ? 0.05 : 0.28);
  if (l.arms != "none") {
    rig.bone("arm_l", "body", -shoulderX, shoulderY);
    rig.bone("arm_r", "body", shoulderX, shoulderY);
  }
  if (legH > 0) {
    // In world terms the leg's centre lies at 0.55 of legH, so a leg 14 high spans 0.7 to 14.7 and
    // its top hides behind the body.
    rig.bone("leg_l", "body", -bodyW * 0.26, -bodyH / 2 + legH * 0.1);
    rig.bone("leg_r", "body", bodyW * 0.26, -bodyH / 2 + legH * 0.1);
  }
  // the tail stays inside the size row: bone at 30 % of the body, region 26 % of the width
  if (!l.tail.empty()) rig.bone("tail", "body", bodyW * 0.3, -bodyH * 0.15);

  // regions
  if (!l.tail.empty()) {
    std::string t = l.tail;
    // a fox's bushy tail is as big as its body and sweeps up behind it
    bool bushy = t == "bushy";
    // The bushy offset below cancels the bone's own x, which leaves the region's right edge 4
    // inside the row at W / 2 - 4, whatever the build.
    double tw = W * (bushy ? 0.34 : 0.26), th = H * (bushy ? 0.46 : 0.3);
    rig.region("tail", tw, th,
               [t, c, c2](cairo_t* cr, double w, double h) { drawTail(cr, w, h, t, c, c2); });
    rig.part("tail", "tail", "tail", bushy ? W * 0.5 - bodyW * 0.3 - tw / 2 - 4 : W * 0.13 - 4,
             bushy ? H * 0.16 : H * 0.08);
  }
  // Tail and legs become parts before the body, so the body covers the places where they join it.
  if (legH > 0) {
    rig.region("leg", W * 0.24, legH,
               [l, c, c2](cairo_t* cr, double w, double h) { drawLeg(cr, w, h, l, c, c2); });
    rig.part("leg_l", "leg_l", "leg", 0, 0, -1);
    rig.part("leg_r", "leg_r", "leg", 0, 0);
  }
  rig.region("body", bodyW, bodyH,
             [l, c, c2](cairo_t* cr, double w, double h) { drawBody(cr, w, h, l, c, c2); });
  rig.part("body", "body", "body", 0, 0);
  if (l.arms != "none") {
    rig.region("arm", armW, armH,
               [l, c, c2](cairo_t* cr, double w, double h) { drawArm(cr, w, h, l, c, c2); });
    // the arm hangs from the shoulder, so turning the bone swings it
    double hang = -armH / 2 + armW * 0.4;
    // The arm's centre is lowered until the bone sits 0.4 of armW below its top edge. With W = H =
    // 100 a plain arm is 18 by 24, hang is -4.8 and the top edge is 7.2 above the joint.
    rig.part("arm_l", "arm_l", "arm", 0, hang, -1);
    rig.part("arm_r", "arm_r", "arm", 0, hang);
  }
  rig.region("head", headW, headH,
             [l, c, c2](cairo_t* cr, double w, double h) { drawHead(cr, w, h, l, c, c2); });
  // The bone marks the face centre but a region is attached by its middle, so the difference is
  // added back: with faceAt 0.58 the picture moves up by 0.08 of headH.
  rig.part("head", "head", "head", 0, headH * (l.faceAt - 0.5));
  bool frog = lookName == "frog";
  // Eye size and spacing follow the face radius, not the row, so they keep to the face when
  // faceScale changes. A radius of 23 gives ordinary eyes 9.7 wide, 8.3 to each side of the
  // centre.
  double eyeSize = frog ? faceR * 0.6 : faceR * 0.42;
  eyes(rig, "head", faceR * (frog ? 0.5 : 0.36), frog ? faceR * 0.55 : faceR * 0.08, eyeSize, frog);
  return rig;
}

Rig shapeRig(const Item& item, double W, double H) {
  Rig rig;
  rig.W = W;
  rig.H = H;
  rig.family = "shape";
  Rgba c = parseColour(item.str("colour", "#ff6b6b"));
  std::string shape = item.str("shape", "circle");
  std::string label = item.str("label");
  double legH = H * 0.12, bodyH = H * 0.86, bodyW = W;
  rig.bone("root", "", 0, 0);
  rig.bone("body", "root", 0, legH * 0.6 + bodyH / 2);
  // Eyes at 0.12 above the centre are at 0.38 from the top of the drawing, clear of the smile
  // around 0.48 and the label at 0.68.
  rig.bone("head", "body", 0, bodyH * 0.12);
  rig.bone("arm_l", "body", -bodyW * 0.4, 0);
  rig.bone("arm_r", "body", bodyW * 0.4, 0);
  // With H = 100 the body's lower edge is at 7.2 and the leg's centre at 6, half of legH, so the
  // feet span exactly 0 to 12.
  rig.bone("leg_l", "body", -bodyW * 0.2, -bodyH / 2 - legH * 0.1); // feet on the ground
  rig.bone("leg_r", "body", bodyW * 0.2, -bodyH / 2 - legH * 0.1);
  rig.region("arm", W * 0.12, H * 0.22, [c](cairo_t* cr, double w, double h) {
    // A default Look gives every shape the plain arm, and likewise the plain foot below.
    Look l;
    drawArm(cr, w, h, l, darker(c, 0.1), c);
  });
  rig.region("leg", W * 0.2, legH, [c](cairo_t* cr, double w, double h) {
    Look l;
    drawLeg(cr, w, h, l, c, c);
  });
  rig.region("body", bodyW, bodyH, [c, shape, label](cairo_t* cr, double w, double h) {
    shapePath(cr, shape, w, h);
    fillOutline(cr, c, std::max(3.0, w * 0.03));
    // smile and label; the eyes are their own slots
    cairo_arc(cr, w / 2, h * 0.48, w * 0.1, 0.2 * M_PI, 0.8 * M_PI);
    setColour(cr, kDark);
    cairo_set_line_width(cr, 3);
    cairo_stroke(cr);
    // Outlines that taper leave less room beside the text, so they pass a smaller width for it.
    drawText(cr, label, w / 2, h * 0.68, h * 0.14,
             w * (shape == "triangle" || shape == "star" || shape == "diamond" ? 0.5 : 0.72),
             kWhite, darker(c, 0.5), 2.5);
  });
  rig.part("leg_l", "leg_l", "leg", 0, 0, -1);
  rig.part("leg_r", "leg_r", "leg", 0, 0);
  // Arms come before the body here, unlike a critter's, so their inner parts disappear behind the
  // shape.
  rig.part("arm_l", "arm_l", "arm", 0, -H * 0.08, -1);
  rig.part("arm_r", "arm_r", "arm", 0, -H * 0.08);
  rig.part("body", "body", "body", 0, 0);
  eyes(rig, "head", W * 0.14, 0, W * 0.13, false);
  return rig;
}

Rig toyRig(const Item& item, double W, double H) {
  Rig rig;
  rig.W = W;
  rig.H = H;
  rig.family = "toy";
  Rgba c = parseColour(item.str("colour", "#fa5252"));
  Rgba c2 = parseColour(item.str("colour2", "#ffe066"));
  std::string toy = item.str("toy", "ball");
  bool spinner = toy == "windmill" || toy == "whirligig" || toy == "yoyo";
  rig.spinHead = spinner;
  double bodyH = spinner ? H * 0.62 : H * 0.95, bodyW = W * (toy == "windmill" ? 0.7 : 0.95);
  if (toy == "whirligig" || toy == "yoyo") bodyW = W * 0.4;
  // For W = 100 and H = 200 the string is 171 long and spans 27 to 198; the disc of radius 25
  // hangs at 27, so its lowest point is at 2.
  if (toy == "yoyo") bodyH = H - W * 0.25 - 4; // string down to the disc, whose bottom is the floor
  rig.bone("root", "", 0, 0);
  // the yo-yo hangs from its string, so its body sits at the top of the row
  rig.bone("body", "root", 0, toy == "yoyo" ? H - bodyH / 2 - 2 : bodyH / 2 + 2);
  double headD = toy == "yoyo" ? W * 0.5 : W * 0.8;
  double headY = 0;
  // These offsets must agree with drawToyBody: 0.2 above the centre is the rattle's ball at 0.3
  // from the top, and 0.3 below it is the lowest ring at 0.8.
  if (toy == "yoyo")
    headY = -bodyH / 2;
  else if (spinner)
    headY = bodyH / 2 - (toy == "windmill" ? bodyH * 0.25 : 0);
  else if (toy == "rattle")
    headY = bodyH * 0.2; // the rattle's ball
  else if (toy == "pyramid")
    headY = -bodyH * 0.3; // the bottom ring
  else
    headY = bodyH * 0.1;
  rig.bone("head", "body", 0, headY);
  rig.region("body", bodyW, bodyH,
             [toy, c, c2](cairo_t* cr, double w, double h) { drawToyBody(cr, w, h, toy, c, c2); });
  rig.part("body", "body", "body", 0, 0);
  // Only spinners have a separate top picture; for other toys the head bone carries nothing but
  // the eyes, and for the blowout nothing at all.
  if (spinner) {
    rig.region("top", headD, headD, [toy, c, c2](cairo_t* cr, double w, double h) {
      drawToyHead(cr, w, h, toy, c, c2);
    });
    rig.part("top", "head", "top", 0, 0);
    // the yo-yo and the pinwheel smile from the middle of their disc
    eyes(rig, "head", headD * 0.16, headD * 0.12, headD * 0.16, false);
  } else {
    if (toy != "blowout") eyes(rig, "head", W * 0.12, 0, W * 0.12, false);
  }
  return rig;
}

Rig vehicleRig(const Item& item, double W, double H) {
  Rig rig;
  rig.W = W;
  rig.H = H;
  rig.family = "vehicle";
  Rgba c = parseColour(item.str("colour", "#4dabf7"));
  Rgba c2 = parseColour(item.str("colour2", "#f8f9fa"));
  std::string v = item.str("vehicle", "car");
  bool wheels = v != "boat" && v != "helicopter" && v != "plane";
  double wheelD = v == "motorcycle" ? H * 0.42 : H * 0.3;
  double bodyH = H * (wheels ? 0.82 : 0.95);
  // The wheel bones add another 0.15 of wheelD to this, which puts the axle at half a wheel above
  // the ground. With H = 100, 10.5 + 4.5 = 15 is the radius of a wheel 30 across.
  double bodyBottom = wheels ? wheelD * 0.35 : 0;
  rig.bone("root", "", 0, 0);
  rig.bone("body", "root", 0, bodyBottom + bodyH / 2);
  // headlights or portholes as eyes: every vehicle looks at the child
  rig.bone("head", "body", W * 0.2, bodyH * 0.08);
  std::string topKind;
  if (v == "helicopter")
    topKind = "rotor";
  else if (v == "police" || v == "firetruck")
    topKind = "siren";
  else if (v == "boat" || v == "train")
    topKind = "chimney";
  if (wheels) {
    double wx = W * 0.3;
    // The wheels take the arm bone and slot names, so vehicles have no arms of their own.
    rig.bone("arm_l", "body", -wx, -bodyH / 2 + wheelD * 0.15);
    rig.bone("arm_r", "body", wx, -bodyH / 2 + wheelD * 0.15);
  }
  if (!topKind.empty()) {
    // The helicopter's rotor is 0.85 of W wide, and this small shift keeps it between 0.115 and
    // 0.965 of the width.
    double tx =
        v == "train" ? -W * 0.28 : (v == "boat" ? W * 0.05 : (v == "helicopter" ? W * 0.04 : 0));
    double ty = v == "helicopter" ? bodyH * 0.42 : (v == "boat" ? bodyH * 0.32 : bodyH * 0.5);
    rig.bone("top", "body", tx, ty);
  }
  rig.region("body", W, bodyH,
             [v, c, c2](cairo_t* cr, double w, double h) { drawVehicleBody(cr, w, h, v, c, c2); });
  rig.part("body", "body", "body", 0, 0);
  if (wheels) {
    rig.region("wheel", wheelD, wheelD,
               [](cairo_t* cr, double w, double h) { drawWheel(cr, w, h); });
    rig.part("arm_l", "arm_l", "wheel", 0, 0);
    rig.part("arm_r", "arm_r", "wheel", 0, 0);
  }
  if (!topKind.empty()) {
    double tw = topKind == "rotor" ? W * 0.85 : W * 0.16,
           th = topKind == "rotor" ? H * 0.1 : H * 0.22;
    // topKind only sets the size and place; drawVehicleTop chooses the picture from the vehicle's
    // name, so a new kind of top must be added in both.
    rig.region("top", tw, th,
               [v, c2](cairo_t* cr, double w, double h) { drawVehicleTop(cr, w, h, v, c2); });
    rig.part("top", "top", "top", 0, 0);
  }
  double eyeSize = H * 0.12;
  double ey = v == "plane" ? bodyH * 0.02 : (v == "motorcycle" ? bodyH * 0.28 : bodyH * 0.05);
  double ex = v == "motorcycle" ? W * 0.035 : W * 0.06;
  // Index 2 is the head because root, body and head are added first, in that order; a bone
  // inserted before it would be moved instead. Zero centres the eyes on the rider's helmet.
  if (v == "motorcycle") rig.bones[2].x = 0;
  eyes(rig, "head", ex, ey, eyeSize, false);
  return rig;
}

} // namespace

Rig buildRig(const Item& item, const Size& size) {
  // the families with their own rig; every other look is a critter of that name
  using Builder = Rig (*)(const Item&, double W, double H);
  static const std::map<std::string, Builder> families = {
      {"shape", shapeRig}, {"toy", toyRig}, {"vehicle", vehicleRig}};
  const std::string& look = item.str("look", "cat");
  auto family = families.find(look);
  Rig rig = family != families.end() ? family->second(item, size.w, size.h)
                                     : critterRig(item, size.w, size.h, look);
  // shift=X draws the whole figure X points to the side of its origin: for one that stands near
  // the edge of the design area, so it can be drawn to fit inside it where it stands
  double shift = item.number("shift", 0);
  for (Bone& b : rig.bones)
    if (b.parent == "root") b.x += shift;
  return rig;
}

} // namespace assetgen::rig
