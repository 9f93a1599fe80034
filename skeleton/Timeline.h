// Timelines: keyed values over time that an Animation writes into a Skeleton's pose.
//
// Index of this file:
//   [Curves]     per-segment interpolation (linear, stepped, sampled Bezier)
//   [Timeline]   the interface: apply at a time, put back what it keys to setup
//   [kinds]      bone property, slot colour channel, attachment, deform, draw order,
//                constraint values, IK flags, physics reset
//
// Every multi-value key of the file (translate x/y, rgba, ...) is split into one single-value
// timeline per property at load, with the curve of that value, so evaluation is one code path.
#pragma once

#include "skeleton/Event.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace skel {

class Skeleton;
class Attachment;
struct VertexData;

// [Curves] ----------------------------------------------------------------------------------------
enum class CurveType : uint8_t { Linear, Stepped, Bezier };

// The curve of each key's segment to the next key. Bezier segments are stored as nine samples
// (time, value) of the cubic at parameters 0.1 .. 0.9, in absolute time and value units, and read
// back by linear interpolation between samples, which matches what artists' tools play back.
class Curves {
public:
  void resize(size_t keys);
  void setStepped(size_t key);
  // Handles in absolute units; (t0, v0) and (t1, v1) are the segment's end points.
  void setBezier(size_t key, float t0, float v0, float cx1, float cy1, float cx2, float cy2,
                 float t1, float v1);
  // Value on segment `key` at `time`, from (t0, v0) to (t1, v1).
  float evaluate(size_t key, float time, float t0, float v0, float t1, float v1) const;
  CurveType type(size_t key) const { return types_[key]; }

private:
  std::vector<CurveType> types_;
  std::vector<uint32_t> bezierAt_;
  std::vector<float> samples_; // 18 floats per Bezier segment
};

// Index of the last key whose time is <= time (time must be >= times[0]).
size_t findKey(const std::vector<float>& times, float time);

// [Timeline] --------------------------------------------------------------------------------------

// How a blended application combines a timeline's value with the pose (see AnimationState):
// Setup blends from the setup pose; First and Replace from the current value (First also moves
// toward setup before the first key); Add adds the keyed offset to the current value.
enum class MixBlend : uint8_t { Setup, First, Replace, Add };
// In: the animation is playing or mixing in; Out: it is mixing out under a newer one.
enum class MixDirection : uint8_t { In, Out };

class Timeline {
public:
  virtual ~Timeline() = default;
  // Writes the pose at `time` (animation time, already wrapped or clamped).
  virtual void apply(Skeleton& skeleton, float time) const = 0;
  // Blends the pose at `time` into the skeleton with weight `alpha`. With alpha 1 and blend
  // First this is exactly apply().
  virtual void mix(Skeleton& skeleton, float time, float alpha, MixBlend blend,
                   MixDirection direction) const = 0;
  // Identifiers of the properties this timeline writes (bone channel, slot colour, ...).
  virtual void propertyIds(std::vector<uint64_t>& out) const = 0;
  // Puts every property this timeline keys back to the setup pose (used when an animation is
  // replaced, so only what the leaving animation touched is reset).
  virtual void resetToSetup(Skeleton& skeleton) const = 0;
  float lastTime() const { return times.empty() ? 0.f : times.back(); }
  // Keys passed between two applications: after `from` up to and including `to`, in animation
  // time (from < 0: the first application, keys at 0 count). Only instant timelines use it.
  // Fired events are appended to `events` when it is not null.
  virtual void passed(Skeleton& skeleton, float from, float to,
                      std::vector<const Event*>* events) const {}

  std::vector<float> times;
};

// [kinds] -----------------------------------------------------------------------------------------
enum class BoneProperty : uint8_t { Rotate, X, Y, ScaleX, ScaleY, ShearX, ShearY };

// One float per key with its curve.
class ValueTimeline : public Timeline {
public:
  float valueAt(float time) const; // time >= times[0]
  std::vector<float> values;
  Curves curves;
};

// Rotate, translate and shear add to the setup value; scale multiplies it.
class BoneTimeline : public ValueTimeline {
public:
  void apply(Skeleton& skeleton, float time) const override;
  void resetToSetup(Skeleton& skeleton) const override;
  void mix(Skeleton& skeleton, float time, float alpha, MixBlend blend,
           MixDirection direction) const override;
  void propertyIds(std::vector<uint64_t>& out) const override;
  int bone = 0;
  BoneProperty property = BoneProperty::Rotate;
};

// One channel (0 r, 1 g, 2 b, 3 a) of a slot's colour; absolute values.
class SlotColorTimeline : public ValueTimeline {
public:
  void apply(Skeleton& skeleton, float time) const override;
  void resetToSetup(Skeleton& skeleton) const override;
  void mix(Skeleton& skeleton, float time, float alpha, MixBlend blend,
           MixDirection direction) const override;
  void propertyIds(std::vector<uint64_t>& out) const override;
  int slot = 0;
  int channel = 0;
};

// Stepped switch of a slot's attachment by name; nullopt = no attachment.
class AttachmentTimeline : public Timeline {
public:
  void apply(Skeleton& skeleton, float time) const override;
  void resetToSetup(Skeleton& skeleton) const override;
  void mix(Skeleton& skeleton, float time, float alpha, MixBlend blend,
           MixDirection direction) const override;
  void propertyIds(std::vector<uint64_t>& out) const override;
  int slot = 0;
  std::vector<std::optional<std::string>> names;
};

// Vertex positions (unweighted: absolute) or offsets (weighted) of one attachment. Applies only
// while the slot shows that attachment (or a linked mesh inheriting its deform).
class DeformTimeline : public Timeline {
public:
  void apply(Skeleton& skeleton, float time) const override;
  void resetToSetup(Skeleton& skeleton) const override;
  void mix(Skeleton& skeleton, float time, float alpha, MixBlend blend,
           MixDirection direction) const override;
  void propertyIds(std::vector<uint64_t>& out) const override;
  int slot = 0;
  const Attachment* attachment = nullptr;
  const VertexData* vertices = nullptr;   // the attachment's setup vertices
  std::vector<std::vector<float>> frames; // each deformLength() floats
  Curves curves;                          // fractions 0..1 between neighbouring frames
};

// Stepped draw orders; an empty order restores the setup order.
class DrawOrderTimeline : public Timeline {
public:
  void apply(Skeleton& skeleton, float time) const override;
  void resetToSetup(Skeleton& skeleton) const override;
  void mix(Skeleton& skeleton, float time, float alpha, MixBlend blend,
           MixDirection direction) const override;
  void propertyIds(std::vector<uint64_t>& out) const override;
  std::vector<std::vector<int>> orders;
};

// One number of a constraint: IK mix and softness; transform mixes; path position, spacing and
// mixes; physics parameters. Absolute values.
enum class ConstraintProperty : uint8_t {
  IkMix,
  IkSoftness,
  TransformRotate,
  TransformX,
  TransformY,
  TransformScaleX,
  TransformScaleY,
  TransformShearY,
  PathPosition,
  PathSpacing,
  PathRotate,
  PathX,
  PathY,
  PhysicsInertia,
  PhysicsStrength,
  PhysicsDamping,
  PhysicsMass,
  PhysicsWind,
  PhysicsGravity,
  PhysicsMix
};

class ConstraintTimeline : public ValueTimeline {
public:
  void apply(Skeleton& skeleton, float time) const override;
  void resetToSetup(Skeleton& skeleton) const override;
  void mix(Skeleton& skeleton, float time, float alpha, MixBlend blend,
           MixDirection direction) const override;
  void propertyIds(std::vector<uint64_t>& out) const override;
  // Index in the skeleton's list of that kind; for physics, -1 drives every constraint whose
  // matching global flag is set.
  int constraint = 0;
  ConstraintProperty property = ConstraintProperty::IkMix;
};

// Stepped IK flags: bend direction, compress, stretch.
class IkFlagsTimeline : public Timeline {
public:
  void apply(Skeleton& skeleton, float time) const override;
  void resetToSetup(Skeleton& skeleton) const override;
  void mix(Skeleton& skeleton, float time, float alpha, MixBlend blend,
           MixDirection direction) const override;
  void propertyIds(std::vector<uint64_t>& out) const override;
  int constraint = 0;
  std::vector<int> bendDirections; // +1 or -1, as IkConstraint::bendDirection
  std::vector<uint8_t> compress, stretch;
};

// Keys that restart a physics constraint's simulation when passed (-1: every constraint).
class PhysicsResetTimeline : public Timeline {
public:
  void apply(Skeleton&, float) const override {}
  void resetToSetup(Skeleton&) const override {}
  void mix(Skeleton&, float, float, MixBlend, MixDirection) const override {}
  void propertyIds(std::vector<uint64_t>& out) const override;
  void passed(Skeleton& skeleton, float from, float to,
              std::vector<const Event*>* events) const override;
  int constraint = -1;
};

// User events keyed in time; they fire when their time is passed.
class EventTimeline : public Timeline {
public:
  void apply(Skeleton&, float) const override {}
  void resetToSetup(Skeleton&) const override {}
  void mix(Skeleton&, float, float, MixBlend, MixDirection) const override {}
  void propertyIds(std::vector<uint64_t>& out) const override;
  void passed(Skeleton& skeleton, float from, float to,
              std::vector<const Event*>* events) const override;
  std::vector<std::unique_ptr<Event>> events; // one per key
};

} // namespace skel
