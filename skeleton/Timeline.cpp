/*
 * Turns keyed animation into pose values. findKey picks the key for a time, that key's curve
 * shapes the way to the next one, and the result is written to the bones, slots, constraints or
 * draw order of a Skeleton. apply writes at full strength, mix blends with what earlier timelines
 * left there, and passed handles keys crossed between two times. Since the skeleton is shared
 * state, attachments must be set before the deforms that depend on them. Key times must ascend,
 * and apply and mix need at least one.
 */
#include "skeleton/Timeline.h"

#include "skeleton/Event.h"
#include "skeleton/MeshAttachment.h"
#include "skeleton/Skeleton.h"

#include <algorithm>

namespace skel {

// [Curves] ----------------------------------------------------------------------------------------
void Curves::resize(size_t keys) {
  // Must run before setStepped and setBezier: it drops earlier curve shapes and samples, and both
  // setters ignore a key outside the size set here.
  types_.assign(keys, CurveType::Linear);
  bezierAt_.assign(keys, 0);
  samples_.clear();
}

void Curves::setStepped(size_t key) {
  if (key < types_.size()) types_[key] = CurveType::Stepped;
}

// Samples the cubic at s = 0.1 to 0.9 and stores nine (time, value) pairs, 18 floats, starting at
// the offset kept in bezierAt_. Control points are absolute times and values, not fractions of the
// span. The end points are not stored, as evaluate gets them from its caller. Setting a key twice
// appends a new block and leaves the old one unused.
void Curves::setBezier(size_t key, float t0, float v0, float cx1, float cy1, float cx2, float cy2,
                       float t1, float v1) {
  if (key >= types_.size()) return;
  types_[key] = CurveType::Bezier;
  bezierAt_[key] = uint32_t(samples_.size());
  for (int i = 1; i <= 9; ++i) {
    float s = float(i) * 0.1f, r = 1 - s;
    float k0 = r * r * r, k1 = 3 * r * r * s, k2 = 3 * r * s * s, k3 = s * s * s;
    samples_.push_back(k0 * t0 + k1 * cx1 + k2 * cx2 + k3 * t1);
    samples_.push_back(k0 * v0 + k1 * cy1 + k2 * cy2 + k3 * v1);
  }
}

// Value at a time between key (t0, v0) and its follower (t1, v1); the key index is not
// range-checked. On a linear curve from (1, 10) to (3, 20), time 1.5 gives 10 + 10 * 0.25 = 12.5.
float Curves::evaluate(size_t key, float time, float t0, float v0, float t1, float v1) const {
  switch (types_[key]) {
  case CurveType::Stepped: return v0;
  case CurveType::Linear: {
    float span = t1 - t0;
    // Two keys at the same time leave no span to divide by, so the later value wins; the negated
    // test also catches NaN.
    if (!(span > 0)) return v1;
    return v0 + (v1 - v0) * std::clamp((time - t0) / span, 0.f, 1.f);
  }
  case CurveType::Bezier: break;
  }
  // First sample at or past `time`, interpolated from the point before it.
  const float* p = &samples_[bezierAt_[key]];
  float px = t0, py = v0;
  for (int i = 0; i < 9; ++i) {
    float x = p[i * 2], y = p[i * 2 + 1];
    if (x >= time) {
      float span = x - px;
      return span > 0 ? py + (y - py) * (time - px) / span : y;
    }
    px = x, py = y;
  }
  // Past the ninth sample, the last piece runs to the next key.
  float span = t1 - px;
  return span > 0 ? py + (v1 - py) * std::clamp((time - px) / span, 0.f, 1.f) : v1;
}

// Index of the last key at or before the time. Times before the first key also give 0, so callers
// test for that case themselves. Of keys sharing a time the last wins: for {0, 1, 1, 2} and time
// 1, upper_bound stops at index 3 and the result is 2.
size_t findKey(const std::vector<float>& times, float time) {
  auto it = std::upper_bound(times.begin(), times.end(), time);
  return it == times.begin() ? 0 : size_t(it - times.begin()) - 1;
}

// [kinds] -----------------------------------------------------------------------------------------
float ValueTimeline::valueAt(float time) const {
  size_t k = findKey(times, time);
  // The last key has no follower, so its value holds from then on.
  if (k + 1 >= times.size()) return values[k];
  return curves.evaluate(k, time, times[k], values[k], times[k + 1], values[k + 1]);
}

namespace {
[[gnu::always_inline]] inline float& boneField(Bone& b, BoneProperty p) {
  switch (p) {
  case BoneProperty::Rotate: return b.rotation;
  case BoneProperty::X: return b.x;
  case BoneProperty::Y: return b.y;
  case BoneProperty::ScaleX: return b.scaleX;
  case BoneProperty::ScaleY: return b.scaleY;
  case BoneProperty::ShearX: return b.shearX;
  case BoneProperty::ShearY: return b.shearY;
  }
  return b.rotation;
}

[[gnu::always_inline]] inline float setupField(const BoneData& b, BoneProperty p) {
  switch (p) {
  case BoneProperty::Rotate: return b.rotation;
  case BoneProperty::X: return b.x;
  case BoneProperty::Y: return b.y;
  case BoneProperty::ScaleX: return b.scaleX;
  case BoneProperty::ScaleY: return b.scaleY;
  case BoneProperty::ShearX: return b.shearX;
  case BoneProperty::ShearY: return b.shearY;
  }
  return 0;
}

float& colorChannel(Color& c, int i) {
  switch (i) {
  case 0: return c.r;
  case 1: return c.g;
  case 2: return c.b;
  default: return c.a;
  }
}
} // namespace

// Keys are relative to the setup pose: scale multiplies it, the other properties add to it. A
// setup rotation of 30 with a key of 15 gives 45; a setup scaleX of 2 with a key of 1.5 gives 3.
void BoneTimeline::apply(Skeleton& sk, float time) const {
  Bone& b = sk.bones()[size_t(bone)];
  if (!b.active) return;
  float setup = setupField(b.data(), property);
  if (time < times.front()) {
    boneField(b, property) = setup;
    return;
  }
  float v = valueAt(time);
  bool scale = property == BoneProperty::ScaleX || property == BoneProperty::ScaleY;
  boneField(b, property) = scale ? setup * v : setup + v;
}

void BoneTimeline::resetToSetup(Skeleton& sk) const {
  Bone& b = sk.bones()[size_t(bone)];
  boneField(b, property) = setupField(b.data(), property);
}

void SlotColorTimeline::apply(Skeleton& sk, float time) const {
  Slot& s = sk.slots()[size_t(slot)];
  if (!sk.bones()[size_t(s.boneIndex())].active) return;
  Color setup = s.data().color;
  float v = time < times.front() ? colorChannel(setup, channel) : valueAt(time);
  // Bezier curves can overshoot their keys, so the result is held within 0..1.
  colorChannel(s.color, channel) = std::clamp(v, 0.f, 1.f);
}

void SlotColorTimeline::resetToSetup(Skeleton& sk) const {
  Slot& s = sk.slots()[size_t(slot)];
  Color setup = s.data().color;
  colorChannel(s.color, channel) = colorChannel(setup, channel);
}

void AttachmentTimeline::apply(Skeleton& sk, float time) const {
  Slot& s = sk.slots()[size_t(slot)];
  if (!sk.bones()[size_t(s.boneIndex())].active) return;
  if (time < times.front()) {
    resetToSetup(sk);
    return;
  }
  // Names are not interpolated: each holds until the next key. An unset name is a key that hides
  // the attachment.
  const auto& name = names[findKey(times, time)];
  s.setAttachment(name ? sk.attachmentFor(slot, *name) : nullptr);
}

void AttachmentTimeline::resetToSetup(Skeleton& sk) const {
  Slot& s = sk.slots()[size_t(slot)];
  const std::string& name = s.data().attachmentName;
  s.setAttachment(name.empty() ? nullptr : sk.attachmentFor(slot, name));
}

namespace {
// The attachment whose deform keys drive what the slot shows.
const Attachment* deformSourceOf(const Attachment* shown) {
  if (shown && shown->type() == AttachmentType::Mesh)
    return static_cast<const MeshAttachment*>(shown)->deformSource;
  return shown;
}
} // namespace

// Acts only while what the slot shows resolves, through deformSource for meshes, to this
// timeline's attachment. Before the first key an empty deform stands for the setup shape.
void DeformTimeline::apply(Skeleton& sk, float time) const {
  Slot& s = sk.slots()[size_t(slot)];
  if (!sk.bones()[size_t(s.boneIndex())].active) return;
  const Attachment* shown = s.attachment();
  if (!shown || deformSourceOf(shown) != attachment) return;
  if (time < times.front()) {
    s.deform.clear();
    return;
  }
  size_t k = findKey(times, time);
  const std::vector<float>& from = frames[k];
  if (k + 1 >= times.size()) {
    s.deform = from;
    return;
  }
  const std::vector<float>& to = frames[k + 1];
  // Running the curve from 0 to 1 gives one blend factor for all floats of the frame. Both frames
  // must have the same length.
  float f = curves.evaluate(k, time, times[k], 0.f, times[k + 1], 1.f);
  s.deform.resize(from.size());
  for (size_t i = 0; i < from.size(); ++i)
    s.deform[i] = from[i] + (to[i] - from[i]) * f;
}

void DeformTimeline::resetToSetup(Skeleton& sk) const {
  Slot& s = sk.slots()[size_t(slot)];
  const Attachment* shown = s.attachment();
  if (shown && deformSourceOf(shown) == attachment) s.deform.clear();
}

void DrawOrderTimeline::apply(Skeleton& sk, float time) const {
  if (time < times.front()) {
    resetToSetup(sk);
    return;
  }
  const std::vector<int>& order = orders[findKey(times, time)];
  // An empty key stands for the setup order. Other keys replace the whole vector, so each has to
  // list every slot.
  if (order.empty())
    resetToSetup(sk);
  else
    sk.drawOrder() = order;
}

void DrawOrderTimeline::resetToSetup(Skeleton& sk) const {
  auto& order = sk.drawOrder();
  for (size_t i = 0; i < order.size(); ++i)
    order[i] = int(i);
}

namespace {

// The current value a constraint timeline writes, with its file value; null when the
// constraint's kind and index do not match the skeleton.
float* constraintValue(Skeleton& sk, ConstraintProperty p, int index, float& setup) {
  using P = ConstraintProperty;
  auto in = [](auto& list, int i) {
    return i >= 0 && size_t(i) < list.size() ? &list[size_t(i)] : nullptr;
  };
  switch (p) {
  case P::IkMix:
  case P::IkSoftness: {
    IkConstraint* c = in(sk.ikConstraints(), index);
    if (!c) return nullptr;
    // The comma operator stores the setup value first, then the field's address is returned; the
    // cases below use the same form.
    if (p == P::IkMix) return setup = c->data().mix, &c->mix;
    return setup = c->data().softness, &c->softness;
  }
  case P::TransformRotate:
  case P::TransformX:
  case P::TransformY:
  case P::TransformScaleX:
  case P::TransformScaleY:
  case P::TransformShearY: {
    TransformConstraint* c = in(sk.transformConstraints(), index);
    if (!c) return nullptr;
    const TransformConstraintData& d = c->data();
    switch (p) {
    case P::TransformRotate: return setup = d.mixRotate, &c->mixRotate;
    case P::TransformX: return setup = d.mixX, &c->mixX;
    case P::TransformY: return setup = d.mixY, &c->mixY;
    case P::TransformScaleX: return setup = d.mixScaleX, &c->mixScaleX;
    case P::TransformScaleY: return setup = d.mixScaleY, &c->mixScaleY;
    default: return setup = d.mixShearY, &c->mixShearY;
    }
  }
  case P::PathPosition:
  case P::PathSpacing:
  case P::PathRotate:
  case P::PathX:
  case P::PathY: {
    PathConstraint* c = in(sk.pathConstraints(), index);
    if (!c) return nullptr;
    const PathConstraintData& d = c->data();
    switch (p) {
    case P::PathPosition: return setup = d.position, &c->position;
    case P::PathSpacing: return setup = d.spacing, &c->spacing;
    case P::PathRotate: return setup = d.mixRotate, &c->mixRotate;
    case P::PathX: return setup = d.mixX, &c->mixX;
    default: return setup = d.mixY, &c->mixY;
    }
  }
  default: {
    PhysicsConstraint* c = in(sk.physicsConstraints(), index);
    if (!c) return nullptr;
    const PhysicsConstraintData& d = c->data();
    switch (p) {
    case P::PhysicsInertia: return setup = d.inertia, &c->inertia;
    case P::PhysicsStrength: return setup = d.strength, &c->strength;
    case P::PhysicsDamping: return setup = d.damping, &c->damping;
    case P::PhysicsMass: return setup = d.massInverse, &c->massInverse;
    case P::PhysicsWind: return setup = d.wind, &c->wind;
    case P::PhysicsGravity: return setup = d.gravity, &c->gravity;
    default: return setup = d.mix, &c->mix;
    }
  }
  }
}

// Relies on ConstraintProperty listing its values in the order IK, transform, path, physics; a
// property inserted out of order would test the wrong list. The index must be valid, as it is not
// checked here.
bool constraintActive(Skeleton& sk, ConstraintProperty p, int index) {
  using P = ConstraintProperty;
  if (p <= P::IkSoftness) return sk.ikConstraints()[size_t(index)].active;
  if (p <= P::TransformShearY) return sk.transformConstraints()[size_t(index)].active;
  if (p <= P::PathY) return sk.pathConstraints()[size_t(index)].active;
  return sk.physicsConstraints()[size_t(index)].active;
}

bool globalFlag(const PhysicsConstraintData& d, ConstraintProperty p) {
  using P = ConstraintProperty;
  switch (p) {
  case P::PhysicsInertia: return d.inertiaGlobal;
  case P::PhysicsStrength: return d.strengthGlobal;
  case P::PhysicsDamping: return d.dampingGlobal;
  case P::PhysicsMass: return d.massGlobal;
  case P::PhysicsWind: return d.windGlobal;
  case P::PhysicsGravity: return d.gravityGlobal;
  default: return d.mixGlobal;
  }
}

} // namespace

// An index of 0 or more writes one constraint; a negative one goes to each physics constraint
// whose global flag for the property is set. Values are absolute, not relative to setup as for
// bones.
void ConstraintTimeline::apply(Skeleton& sk, float time) const {
  auto write = [&](int index) {
    if (!constraintActive(sk, property, index)) return;
    float setup = 0;
    float* v = constraintValue(sk, property, index, setup);
    if (!v) return;
    if (time < times.front()) {
      *v = setup;
      return;
    }
    // Interpolation happens in mass, before inverting: halfway along a linear curve from 2 to 4
    // the mass is 3 and 1 / 3 is stored. A mass of 0 or less has no usable inverse and falls back
    // to setup.
    float value = valueAt(time);
    // Mass is keyed as a mass and used as its inverse.
    if (property == ConstraintProperty::PhysicsMass) value = value > 0 ? 1 / value : setup;
    *v = value;
  };
  if (constraint >= 0) {
    write(constraint);
    return;
  }
  // data().index serves as the position in the physics list, so the two must agree.
  for (PhysicsConstraint& c : sk.physicsConstraints())
    if (globalFlag(c.data(), property)) write(c.data().index);
}

void ConstraintTimeline::resetToSetup(Skeleton& sk) const {
  auto reset = [&](int index) {
    float setup = 0;
    if (float* v = constraintValue(sk, property, index, setup)) *v = setup;
  };
  if (constraint >= 0) {
    reset(constraint);
    return;
  }
  for (PhysicsConstraint& c : sk.physicsConstraints())
    if (globalFlag(c.data(), property)) reset(c.data().index);
}

// Flags step from key to key. The three arrays run parallel to times, so one key index reads them
// all.
void IkFlagsTimeline::apply(Skeleton& sk, float time) const {
  IkConstraint& c = sk.ikConstraints()[size_t(constraint)];
  if (!c.active) return;
  if (time < times.front()) {
    resetToSetup(sk);
    return;
  }
  size_t k = findKey(times, time);
  c.bendDirection = bendDirections[k];
  c.compress = compress[k] != 0;
  c.stretch = stretch[k] != 0;
}

void IkFlagsTimeline::resetToSetup(Skeleton& sk) const {
  IkConstraint& c = sk.ikConstraints()[size_t(constraint)];
  c.bendDirection = c.data().bendDirection;
  c.compress = c.data().compress;
  c.stretch = c.data().stretch;
}

// Looks for a key after `from`, up to and including `to`. Leaving `from` out keeps a key from
// firing twice when windows follow each other: 0.5 to 1 skips a key at 0.5 and takes one at 1.
// With a negative `from`, a key at 0 counts too.
void PhysicsResetTimeline::passed(Skeleton& sk, float from, float to,
                                  std::vector<const Event*>*) const {
  bool hit = false;
  for (float t : times)
    hit = hit || ((from < 0 ? t >= 0 : t > from) && t <= to);
  // Several keys in one window still cause a single reset per constraint.
  if (!hit) return;
  for (PhysicsConstraint& c : sk.physicsConstraints())
    if (c.active && (constraint < 0 || c.data().index == constraint)) c.reset(sk);
}

// [blending] --------------------------------------------------------------------------------------
namespace {

// Property identifiers: kind in the top byte, then two indices.
enum class Prop : uint64_t {
  Bone = 1,
  SlotColor,
  SlotAttachment,
  Deform,
  DrawOrder,
  Constraint,
  IkFlags,
  PhysicsReset,
  Event
};
// Puts the kind in bits 56 to 63, a in 32 to 55 and b in 0 to 31; the masks cut larger indices.
// Kind 1 with a = 3 and b = 1 gives 0x0100000300000001.
uint64_t pid(Prop kind, uint64_t a, uint64_t b = 0) {
  return (uint64_t(kind) << 56) | ((a & 0xffffffu) << 32) | (b & 0xffffffffu);
}

// An absolute value blended by weight: Setup from the setup value, the rest from the current.
float blendAbsolute(float current, float setup, float v, float alpha, MixBlend blend) {
  // Full weight returns v itself, free of rounding. With current 0.8, setup 1, v 0 and alpha 0.25,
  // Setup gives 0.75 and the other modes, Add included, give 0.6.
  if (alpha == 1) return v;
  if (blend == MixBlend::Setup) return setup + (v - setup) * alpha;
  return current + (v - current) * alpha;
}

// Before the first key: Setup puts back setup, First moves toward it, the others leave it.
bool beforeFirst(float& current, float setup, float alpha, MixBlend blend) {
  // Setup ignores alpha here. First at alpha 0.5 takes a current 10 halfway to a setup of 0,
  // giving 5.
  if (blend == MixBlend::Setup) current = setup;
  if (blend == MixBlend::First) current = alpha == 1 ? setup : current + (setup - current) * alpha;
  return true;
}

} // namespace

// With setup rotation 30, current 50 and a key of 10 the target is 40. At alpha 0.5, Setup gives
// 35 and discards what earlier timelines wrote, First and Replace give 45, and Add gives 55, as it
// adds half of the key's offset from setup.
void BoneTimeline::mix(Skeleton& sk, float time, float alpha, MixBlend blend, MixDirection) const {
  Bone& b = sk.bones()[size_t(bone)];
  if (!b.active) return;
  const float setup = setupField(b.data(), property);
  float& cur = boneField(b, property);
  if (time < times.front()) {
    beforeFirst(cur, setup, alpha, blend);
    return;
  }
  const float v = valueAt(time);
  const bool scale = property == BoneProperty::ScaleX || property == BoneProperty::ScaleY;
  const float target = scale ? setup * v : setup + v;
  switch (blend) {
  case MixBlend::Setup: cur = alpha == 1 ? target : setup + (target - setup) * alpha; break;
  case MixBlend::First:
  case MixBlend::Replace: cur = alpha == 1 ? target : cur + (target - cur) * alpha; break;
  case MixBlend::Add: cur += (target - setup) * alpha; break;
  }
}

void BoneTimeline::propertyIds(std::vector<uint64_t>& out) const {
  out.push_back(pid(Prop::Bone, uint64_t(bone), uint64_t(property)));
}

void SlotColorTimeline::mix(Skeleton& sk, float time, float alpha, MixBlend blend,
                            MixDirection) const {
  Slot& s = sk.slots()[size_t(slot)];
  if (!sk.bones()[size_t(s.boneIndex())].active) return;
  Color setupColor = s.data().color;
  const float setup = colorChannel(setupColor, channel);
  float& cur = colorChannel(s.color, channel);
  if (time < times.front()) {
    beforeFirst(cur, setup, alpha, blend);
    return;
  }
  cur = std::clamp(blendAbsolute(cur, setup, valueAt(time), alpha, blend), 0.f, 1.f);
}

void SlotColorTimeline::propertyIds(std::vector<uint64_t>& out) const {
  out.push_back(pid(Prop::SlotColor, uint64_t(slot), uint64_t(channel)));
}

namespace {
// Timelines that switch rather than blend (attachments, draw order): mixing out, only a setup blend
// acts (back to setup); before the first key, a setup or first blend shows the setup.
void mixSwitched(const Timeline& t, Skeleton& sk, float time, MixBlend blend,
                 MixDirection direction) {
  const std::vector<float>& times = t.times;
  const bool toSetup =
      direction == MixDirection::Out
          ? blend == MixBlend::Setup
          : time < times.front() && (blend == MixBlend::Setup || blend == MixBlend::First);
  // Two cases do nothing: mixing out without Setup, and mixing in before the first key with
  // Replace or Add. What an earlier timeline set then stays.
  if (toSetup)
    t.resetToSetup(sk);
  else if (direction == MixDirection::In && time >= times.front())
    t.apply(sk, time);
}
} // namespace

void AttachmentTimeline::mix(Skeleton& sk, float time, float, MixBlend blend,
                             MixDirection direction) const {
  mixSwitched(*this, sk, time, blend, direction);
}

void AttachmentTimeline::propertyIds(std::vector<uint64_t>& out) const {
  out.push_back(pid(Prop::SlotAttachment, uint64_t(slot)));
}

void DeformTimeline::mix(Skeleton& sk, float time, float alpha, MixBlend blend,
                         MixDirection) const {
  Slot& s = sk.slots()[size_t(slot)];
  if (!sk.bones()[size_t(s.boneIndex())].active) return;
  const Attachment* shown = s.attachment();
  if (!shown || deformSourceOf(shown) != attachment || !vertices) return;
  const bool weighted = vertices->weighted();
  const size_t n = frames.empty() ? 0 : frames[0].size();
  // The setup value of each float: the setup positions, or no offset.
  auto setupAt = [&](size_t i) { return weighted ? 0.f : vertices->vertices[i]; };
  // At full weight the result is the frame itself, so apply does the work. Before the first key
  // Replace leaves the deform alone, while Setup and First let apply clear it.
  if (alpha == 1 && blend != MixBlend::Add) {
    if (time >= times.front() || blend == MixBlend::Setup || blend == MixBlend::First)
      apply(sk, time);
    return;
  }
  // An empty deform, or one of another length, has no usable current values. Filling in the setup
  // first matters for unweighted vertices: blending from zeros would pull them toward the origin.
  if (s.deform.size() != n) {
    s.deform.resize(n);
    for (size_t i = 0; i < n; ++i)
      s.deform[i] = setupAt(i);
  }
  if (time < times.front()) {
    for (size_t i = 0; i < n; ++i)
      beforeFirst(s.deform[i], setupAt(i), alpha, blend);
    return;
  }
  size_t k = findKey(times, time);
  float f = k + 1 < times.size() ? curves.evaluate(k, time, times[k], 0.f, times[k + 1], 1.f) : 0;
  for (size_t i = 0; i < n; ++i) {
    float v = frames[k][i];
    if (k + 1 < times.size()) v += (frames[k + 1][i] - v) * f;
    float& cur = s.deform[i];
    if (blend == MixBlend::Add)
      cur += (v - setupAt(i)) * alpha;
    else
      cur = blendAbsolute(cur, setupAt(i), v, alpha, blend);
  }
}

// Keyed by slot and attachment, since one slot can have deforms for several attachments. The
// attachment part is the low 32 bits of its address, so ids hold only within one run and must not
// be saved.
void DeformTimeline::propertyIds(std::vector<uint64_t>& out) const {
  out.push_back(
      pid(Prop::Deform, uint64_t(slot), uint64_t(reinterpret_cast<uintptr_t>(attachment))));
}

void DrawOrderTimeline::mix(Skeleton& sk, float time, float, MixBlend blend,
                            MixDirection direction) const {
  mixSwitched(*this, sk, time, blend, direction);
}

void DrawOrderTimeline::propertyIds(std::vector<uint64_t>& out) const {
  out.push_back(pid(Prop::DrawOrder, 0));
}

void ConstraintTimeline::mix(Skeleton& sk, float time, float alpha, MixBlend blend,
                             MixDirection) const {
  auto write = [&](int index) {
    if (!constraintActive(sk, property, index)) return;
    float setup = 0;
    float* v = constraintValue(sk, property, index, setup);
    if (!v) return;
    if (time < times.front()) {
      beforeFirst(*v, setup, alpha, blend);
      return;
    }
    // The mass is inverted before blending, so alpha weighs inverse masses: from a current 0.5, a
    // keyed mass of 4 at alpha 0.5 gives 0.375 with Replace.
    float value = valueAt(time);
    if (property == ConstraintProperty::PhysicsMass) value = value > 0 ? 1 / value : setup;
    // Constraint values are absolute; adding behaves as replacing.
    *v = blendAbsolute(*v, setup, value, alpha,
                       blend == MixBlend::Setup ? blend : MixBlend::Replace);
  };
  if (constraint >= 0) {
    write(constraint);
    return;
  }
  for (PhysicsConstraint& c : sk.physicsConstraints())
    if (globalFlag(c.data(), property)) write(c.data().index);
}

// Adding 1 turns index -1, the flagged physics constraints, into 0 and so keeps it apart from
// constraint 0, which becomes 1.
void ConstraintTimeline::propertyIds(std::vector<uint64_t>& out) const {
  out.push_back(pid(Prop::Constraint, uint64_t(constraint) + 1, uint64_t(property)));
}

void IkFlagsTimeline::mix(Skeleton& sk, float time, float, MixBlend blend,
                          MixDirection direction) const {
  IkConstraint& c = sk.ikConstraints()[size_t(constraint)];
  if (!c.active) return;
  // Before the first key, Replace and Add leave the flags as they are.
  if (time < times.front()) {
    if (blend == MixBlend::Setup || blend == MixBlend::First) resetToSetup(sk);
    return;
  }
  // Flags do not blend: mixing in takes the key's, mixing out keeps them (or setup's).
  if (direction == MixDirection::In)
    apply(sk, time);
  else if (blend == MixBlend::Setup)
    resetToSetup(sk);
}

void IkFlagsTimeline::propertyIds(std::vector<uint64_t>& out) const {
  out.push_back(pid(Prop::IkFlags, uint64_t(constraint)));
}

void PhysicsResetTimeline::propertyIds(std::vector<uint64_t>& out) const {
  out.push_back(pid(Prop::PhysicsReset, uint64_t(constraint) + 1));
}

void EventTimeline::propertyIds(std::vector<uint64_t>& out) const {
  out.push_back(pid(Prop::Event, 0));
}

// Collects events in key order, with the same window rule as physics resets. The raw pointers pass
// no ownership, so they must not be used once the timeline's events are gone.
void EventTimeline::passed(Skeleton&, float from, float to, std::vector<const Event*>* out) const {
  if (!out) return;
  for (size_t i = 0; i < times.size(); ++i)
    if ((from < 0 ? times[i] >= 0 : times[i] > from) && times[i] <= to)
      out->push_back(events[i].get());
}

} // namespace skel
