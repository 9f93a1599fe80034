// The loaded, shared description of a skeleton: bones, slots, skins, constraints, animations.
//
// Built once by loadSkeletonData (SkeletonJson.h) and then shared read-only, through
// shared_ptr<const SkeletonData>, by every Skeleton posed on it. Owns its attachments and keeps
// the atlas it was placed on alive.
#pragma once

#include "skeleton/Animation.h"
#include "skeleton/Attachment.h"
#include "skeleton/Event.h"
#include "skeleton/Skin.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace skel {

class Atlas;

enum class Inherit : uint8_t {
  Normal,
  OnlyTranslation,
  NoRotationOrReflection,
  NoScale,
  NoScaleOrReflection
};

enum class BlendMode : uint8_t { Normal, Additive, Multiply, Screen };

struct BoneData {
  std::string name;
  int index = 0;
  int parent = -1; // always lower than index: bones are listed parents first
  float length = 0;
  float x = 0, y = 0, rotation = 0, scaleX = 1, scaleY = 1, shearX = 0, shearY = 0;
  Inherit inherit = Inherit::Normal;
  bool skinRequired = false; // active only while the current skin lists it
};

struct SlotData {
  std::string name;
  int index = 0;
  int bone = 0;
  Color color;
  std::string attachmentName; // setup attachment key; empty = none
  BlendMode blend = BlendMode::Normal;
};

struct IkConstraintData {
  std::string name;
  int index = 0; // position in SkeletonData::ikConstraints
  int order = 0;
  std::vector<int> bones; // one or two, parent first
  int target = 0;
  float mix = 1, softness = 0;
  int bendDirection = 1;
  bool compress = false, stretch = false, uniform = false;
  bool skinRequired = false;
};

// A constraint that copies part of a target bone's transform onto its bones (absolute or
// relative, in world or local space). Offsets are added to what is copied.
struct TransformConstraintData {
  std::string name;
  int index = 0; // position in SkeletonData::transformConstraints
  int order = 0;
  std::vector<int> bones;
  int target = 0;
  bool local = false, relative = false;
  float offsetRotation = 0, offsetX = 0, offsetY = 0, offsetScaleX = 0, offsetScaleY = 0,
        offsetShearY = 0;
  float mixRotate = 1, mixX = 1, mixY = 1, mixScaleX = 1, mixScaleY = 1, mixShearY = 1;
  bool skinRequired = false;
};

enum class PositionMode : uint8_t { Fixed, Percent };
enum class SpacingMode : uint8_t { Length, Fixed, Percent, Proportional };
enum class RotateMode : uint8_t { Tangent, Chain, ChainScale };

// Places a chain of bones along the path attachment shown by the target slot.
struct PathConstraintData {
  std::string name;
  int index = 0; // position in SkeletonData::pathConstraints
  int order = 0;
  std::vector<int> bones;
  int targetSlot = 0;
  PositionMode positionMode = PositionMode::Percent;
  SpacingMode spacingMode = SpacingMode::Length;
  RotateMode rotateMode = RotateMode::Tangent;
  float offsetRotation = 0, position = 0, spacing = 0;
  float mixRotate = 1, mixX = 1, mixY = 1;
  bool skinRequired = false;
};

// A damped spring on one bone's position, rotation, shear and scale, stepped at a fixed rate.
struct PhysicsConstraintData {
  std::string name;
  int index = 0; // position in SkeletonData::physicsConstraints
  int order = 0;
  int bone = 0;
  float x = 0, y = 0, rotate = 0, scaleX = 0, shearX = 0; // channel weights, 0 = off
  float limit = 5000, step = 1.f / 60;
  float inertia = 1, strength = 100, damping = 1, massInverse = 1, wind = 0, gravity = 0, mix = 1;
  bool inertiaGlobal = false, strengthGlobal = false, dampingGlobal = false, massGlobal = false,
       windGlobal = false, gravityGlobal = false, mixGlobal = false;
  bool skinRequired = false;
};

class SkeletonData {
public:
  SkeletonData() = default;
  SkeletonData(const SkeletonData&) = delete;
  SkeletonData& operator=(const SkeletonData&) = delete;

  int findBone(std::string_view name) const;
  int findSlot(std::string_view name) const;
  const Skin* findSkin(std::string_view name) const;
  const Animation* findAnimation(std::string_view name) const;
  int findTransformConstraint(std::string_view name) const;
  int findPathConstraint(std::string_view name) const;
  int findPhysicsConstraint(std::string_view name) const;

  std::string version; // "4.1.17"; empty when the file did not say
  std::string hash;
  float x = 0, y = 0, width = 0, height = 0; // setup-pose bounds written by the exporter

  std::vector<BoneData> bones;
  std::vector<SlotData> slots;
  std::vector<IkConstraintData> ikConstraints;               // sorted by order
  std::vector<TransformConstraintData> transformConstraints; // file order
  std::vector<PathConstraintData> pathConstraints;           // file order
  std::vector<PhysicsConstraintData> physicsConstraints;     // file order
  // Counts as listed in the file (constraints that could not be used included).
  int transformConstraintCount = 0, pathConstraintCount = 0, physicsConstraintCount = 0;
  // File version as numbers (0.0 when unknown); a few rules differ between versions.
  int versionMajor = 0, versionMinor = 0;
  bool before42() const { return versionMajor < 4 || (versionMajor == 4 && versionMinor < 2); }
  float referenceScale = 100; // physics: units per metre of wind and gravity

  std::vector<EventData> events; // filled before animations, which point into it

  std::vector<std::unique_ptr<Skin>> skins;
  const Skin* defaultSkin = nullptr;
  std::vector<std::unique_ptr<Animation>> animations; // file order
  std::vector<std::unique_ptr<Attachment>> attachments;
  std::shared_ptr<const Atlas> atlas; // may be null
};

} // namespace skel
