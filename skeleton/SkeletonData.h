// The loaded, shared description of a skeleton: bones, slots, skins, constraints, animations.
//
// Built once by loadSkeletonData (SkeletonJson.h) and then shared read-only, through
// shared_ptr<const SkeletonData>, by every Skeleton posed on it. Owns its attachments and keeps
// the atlas it was placed on alive.
#pragma once

#include "skeleton/Animation.h"
#include "skeleton/Attachment.h"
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

class SkeletonData {
public:
  SkeletonData() = default;
  SkeletonData(const SkeletonData&) = delete;
  SkeletonData& operator=(const SkeletonData&) = delete;

  int findBone(std::string_view name) const;
  int findSlot(std::string_view name) const;
  const Skin* findSkin(std::string_view name) const;
  const Animation* findAnimation(std::string_view name) const;

  std::string version; // "4.1.17"; empty when the file did not say
  std::string hash;
  float x = 0, y = 0, width = 0, height = 0; // setup-pose bounds written by the exporter

  std::vector<BoneData> bones;
  std::vector<SlotData> slots;
  std::vector<IkConstraintData> ikConstraints; // sorted by order
  // Parsed only to be counted and reported: the runtime does not apply these.
  int transformConstraintCount = 0, pathConstraintCount = 0, physicsConstraintCount = 0;

  std::vector<std::unique_ptr<Skin>> skins;
  const Skin* defaultSkin = nullptr;
  std::vector<std::unique_ptr<Animation>> animations; // file order
  std::vector<std::unique_ptr<Attachment>> attachments;
  std::shared_ptr<const Atlas> atlas; // may be null
};

} // namespace skel
