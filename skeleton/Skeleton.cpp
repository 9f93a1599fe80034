#include "skeleton/Skeleton.h"

namespace skel {

Skeleton::Skeleton(std::shared_ptr<const SkeletonData> data) : data_(std::move(data)) {
  bones_.reserve(data_->bones.size());
  for (const BoneData& b : data_->bones)
    bones_.emplace_back(b);
  slots_.reserve(data_->slots.size());
  for (const SlotData& s : data_->slots)
    slots_.emplace_back(s);
  ik_.reserve(data_->ikConstraints.size());
  for (const IkConstraintData& c : data_->ikConstraints) {
    ik_.emplace_back(c);
    // A bone lies below a constrained bone when its parent chain reaches one; parents come
    // first in the array, so one forward pass finds them all.
    std::vector<bool> below(bones_.size(), false);
    for (int b : c.bones)
      below[size_t(b)] = true;
    std::vector<int> list;
    for (size_t i = 0; i < bones_.size(); ++i) {
      int p = bones_[i].parent();
      if (p >= 0 && below[size_t(p)]) {
        below[i] = true;
        bool constrained = false;
        for (int b : c.bones)
          constrained |= b == int(i);
        if (!constrained) list.push_back(int(i));
      }
    }
    ikDescendants_.push_back(std::move(list));
  }
  updateActive();
  setToSetupPose();
}

Bone* Skeleton::findBone(std::string_view name) {
  int i = data_->findBone(name);
  return i < 0 ? nullptr : &bones_[size_t(i)];
}

Slot* Skeleton::findSlot(std::string_view name) {
  int i = data_->findSlot(name);
  return i < 0 ? nullptr : &slots_[size_t(i)];
}

bool Skeleton::setSkin(std::string_view name) {
  const Skin* s = data_->findSkin(name);
  if (!s) return false;
  skin_ = s;
  updateActive();
  return true;
}

void Skeleton::updateActive() {
  for (Bone& b : bones_)
    b.active = !b.data().skinRequired;
  if (skin_)
    for (int i : skin_->bones) {
      // A listed bone also turns on its ancestors.
      for (int b = i; b >= 0; b = bones_[size_t(b)].parent())
        bones_[size_t(b)].active = true;
    }
  for (IkConstraint& c : ik_) {
    bool on = !c.data().skinRequired;
    if (skin_ && !on)
      for (int k : skin_->ikConstraints)
        on = on || k == c.data().index;
    for (int b : c.data().bones)
      on = on && bones_[size_t(b)].active;
    on = on && bones_[size_t(c.data().target)].active;
    c.active = on;
  }
}

const Attachment* Skeleton::attachmentFor(int slot, std::string_view key) const {
  if (skin_)
    if (const Attachment* a = skin_->attachment(slot, key)) return a;
  if (data_->defaultSkin && data_->defaultSkin != skin_)
    return data_->defaultSkin->attachment(slot, key);
  return nullptr;
}

void Skeleton::setToSetupPose() {
  setBonesToSetupPose();
  setSlotsToSetupPose();
}

void Skeleton::setBonesToSetupPose() {
  for (Bone& b : bones_)
    b.setToSetupPose();
  for (IkConstraint& c : ik_)
    c.setToSetupPose();
}

void Skeleton::setSlotsToSetupPose() {
  drawOrder_.resize(slots_.size());
  for (size_t i = 0; i < slots_.size(); ++i) {
    Slot& s = slots_[i];
    drawOrder_[i] = int(i);
    s.color = s.data().color;
    s.deform.clear();
    const std::string& name = s.data().attachmentName;
    s.setAttachment(name.empty() ? nullptr : attachmentFor(int(i), name));
  }
}

void Skeleton::updateWorldTransform() {
  for (Bone& b : bones_) {
    b.resetApplied();
    if (!b.active) continue;
    int p = b.parent();
    b.updateWorldTransform(p < 0 ? nullptr : &bones_[size_t(p)], scaleX, scaleY, x, y);
  }
  for (size_t i = 0; i < ik_.size(); ++i) {
    if (!ik_[i].active) continue;
    ik_[i].apply(*this);
    for (int bi : ikDescendants_[i]) {
      Bone& b = bones_[size_t(bi)];
      if (b.active) b.updateWorldTransform(&bones_[size_t(b.parent())], scaleX, scaleY, x, y);
    }
  }
}

} // namespace skel
