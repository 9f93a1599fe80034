#include "skeleton/Skeleton.h"

#include <algorithm>
#include <cmath>

namespace skel {

Skeleton::Skeleton(std::shared_ptr<const SkeletonData> data) : data_(std::move(data)) {
  bones_.reserve(data_->bones.size());
  children_.resize(data_->bones.size());
  for (const BoneData& b : data_->bones) {
    bones_.emplace_back(b);
    if (b.parent >= 0) children_[size_t(b.parent)].push_back(b.index);
  }
  slots_.reserve(data_->slots.size());
  for (const SlotData& s : data_->slots)
    slots_.emplace_back(s);
  ik_.reserve(data_->ikConstraints.size());
  for (const IkConstraintData& c : data_->ikConstraints)
    ik_.emplace_back(c);
  transform_.reserve(data_->transformConstraints.size());
  for (const TransformConstraintData& c : data_->transformConstraints)
    transform_.emplace_back(c);
  path_.reserve(data_->pathConstraints.size());
  for (const PathConstraintData& c : data_->pathConstraints)
    path_.emplace_back(c);
  physics_.reserve(data_->physicsConstraints.size());
  for (const PhysicsConstraintData& c : data_->physicsConstraints)
    physics_.emplace_back(c);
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

namespace {
// On unless the constraint is skin-only and the skin does not list it.
bool listed(bool skinRequired, const Skin* skin, const std::vector<int> Skin::*list, int index) {
  if (!skinRequired) return true;
  if (!skin) return false;
  const std::vector<int>& v = skin->*list;
  return std::find(v.begin(), v.end(), index) != v.end();
}
} // namespace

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
    bool on = listed(c.data().skinRequired, skin_, &Skin::ikConstraints, c.data().index);
    for (int b : c.data().bones)
      on = on && bones_[size_t(b)].active;
    on = on && bones_[size_t(c.data().target)].active;
    c.active = on;
  }
  for (TransformConstraint& c : transform_)
    c.active = bones_[size_t(c.data().target)].active &&
               listed(c.data().skinRequired, skin_, &Skin::transformConstraints, c.data().index);
  for (PathConstraint& c : path_)
    c.active = bones_[size_t(slots_[size_t(c.data().targetSlot)].boneIndex())].active &&
               listed(c.data().skinRequired, skin_, &Skin::pathConstraints, c.data().index);
  for (PhysicsConstraint& c : physics_)
    c.active = bones_[size_t(c.data().bone)].active &&
               listed(c.data().skinRequired, skin_, &Skin::physicsConstraints, c.data().index);
  updateCache();
}

void Skeleton::updateCache() {
  updateCache_.clear();
  const size_t n = bones_.size();
  // Inactive bones count as already placed, so they are never added.
  std::vector<char> sorted(n);
  for (size_t i = 0; i < n; ++i)
    sorted[i] = !bones_[i].active;
  std::vector<int> chain;
  // Adds a bone after any of its ancestors not yet in the list.
  auto addBone = [&](int b) {
    chain.clear();
    for (int i = b; i >= 0 && !sorted[size_t(i)]; i = bones_[size_t(i)].parent())
      chain.push_back(i);
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
      sorted[size_t(*it)] = 1;
      updateCache_.push_back({UpdateItem::Bone, *it});
    }
  };
  // Everything below b is placed again later, after what just moved b.
  std::vector<int> stack;
  auto unsortBelow = [&](int b) {
    stack.assign(1, b);
    while (!stack.empty()) {
      int i = stack.back();
      stack.pop_back();
      for (int c : children_[size_t(i)]) {
        if (!bones_[size_t(c)].active) continue;
        if (sorted[size_t(c)]) stack.push_back(c);
        sorted[size_t(c)] = 0;
      }
    }
  };

  struct Pending {
    int order;
    UpdateItem::Kind kind;
    int index;
  };
  std::vector<Pending> constraints;
  for (const IkConstraint& c : ik_)
    if (c.active) constraints.push_back({c.data().order, UpdateItem::Ik, c.data().index});
  for (const TransformConstraint& c : transform_)
    if (c.active) constraints.push_back({c.data().order, UpdateItem::Transform, c.data().index});
  for (const PathConstraint& c : path_)
    if (c.active) constraints.push_back({c.data().order, UpdateItem::Path, c.data().index});
  for (const PhysicsConstraint& c : physics_)
    if (c.active) constraints.push_back({c.data().order, UpdateItem::Physics, c.data().index});
  // Stable: equal orders keep the kind order IK, transform, path, physics.
  std::stable_sort(constraints.begin(), constraints.end(),
                   [](const Pending& a, const Pending& b) { return a.order < b.order; });

  for (const Pending& p : constraints) {
    switch (p.kind) {
    case UpdateItem::Ik: {
      const IkConstraintData& d = ik_[size_t(p.index)].data();
      addBone(d.target);
      addBone(d.bones[0]);
      if (d.bones.size() > 1) addBone(d.bones[1]);
      updateCache_.push_back({p.kind, p.index});
      unsortBelow(d.bones[0]);
      if (d.bones.size() > 1) sorted[size_t(d.bones[1])] = 1;
      break;
    }
    case UpdateItem::Transform: {
      const TransformConstraintData& d = transform_[size_t(p.index)].data();
      addBone(d.target);
      for (int b : d.bones)
        addBone(b);
      updateCache_.push_back({p.kind, p.index});
      for (int b : d.bones)
        unsortBelow(b);
      for (int b : d.bones)
        sorted[size_t(b)] = 1;
      break;
    }
    case UpdateItem::Path: {
      const PathConstraintData& d = path_[size_t(p.index)].data();
      const Slot& slot = slots_[size_t(d.targetSlot)];
      // Every path the slot can show: its bones must be placed first.
      auto addPathBones = [&](const Attachment* a) {
        if (!a || a->type() != AttachmentType::Path) return;
        const VertexData& v = static_cast<const PathAttachment*>(a)->vertexData;
        if (!v.weighted()) {
          addBone(slot.boneIndex());
          return;
        }
        for (size_t i = 0; i < v.bones.size();) {
          int count = v.bones[i++];
          for (int k = 0; k < count; ++k)
            addBone(v.bones[i++]);
        }
      };
      for (const Skin* skin : {skin_, data_->defaultSkin})
        if (skin)
          if (const auto* map = skin->slotAttachments(d.targetSlot))
            for (const auto& kv : *map)
              addPathBones(kv.second);
      addPathBones(slot.attachment());
      for (int b : d.bones)
        addBone(b);
      updateCache_.push_back({p.kind, p.index});
      for (int b : d.bones)
        unsortBelow(b);
      for (int b : d.bones)
        sorted[size_t(b)] = 1;
      break;
    }
    case UpdateItem::Physics: {
      int b = physics_[size_t(p.index)].data().bone;
      addBone(b);
      updateCache_.push_back({p.kind, p.index});
      unsortBelow(b);
      sorted[size_t(b)] = 1;
      break;
    }
    case UpdateItem::Bone: break;
    }
  }
  for (size_t i = 0; i < n; ++i)
    addBone(int(i));
  bonesOnly_ = constraints.empty();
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
  for (TransformConstraint& c : transform_)
    c.setToSetupPose();
  for (PathConstraint& c : path_)
    c.setToSetupPose();
  for (PhysicsConstraint& c : physics_)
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

std::string Skeleton::updateOrder() const {
  std::string out;
  for (const UpdateItem& item : updateCache_) {
    if (!out.empty()) out += ' ';
    switch (item.kind) {
    case UpdateItem::Bone: out += bones_[size_t(item.index)].data().name; break;
    case UpdateItem::Ik: out += ik_[size_t(item.index)].data().name; break;
    case UpdateItem::Transform: out += transform_[size_t(item.index)].data().name; break;
    case UpdateItem::Path: out += path_[size_t(item.index)].data().name; break;
    case UpdateItem::Physics: out += physics_[size_t(item.index)].data().name; break;
    }
  }
  return out;
}

void Skeleton::update(float dt) {
  if (std::isfinite(dt)) time += dt;
}

void Skeleton::physicsTranslate(float px, float py) {
  for (PhysicsConstraint& c : physics_)
    c.translate(px, py);
}

void Skeleton::physicsRotate(float px, float py, float degrees) {
  for (PhysicsConstraint& c : physics_)
    c.rotate(px, py, degrees);
}

void Skeleton::updateWorldTransform(Physics physics) {
  if (bonesOnly_) {
    // No constraint runs: every active bone in array order, parents first.
    for (Bone& b : bones_) {
      b.resetApplied();
      if (!b.active) continue;
      int p = b.parent();
      b.updateWorldTransform(p < 0 ? nullptr : &bones_[size_t(p)], scaleX, scaleY, x, y);
    }
    return;
  }
  for (Bone& b : bones_)
    b.resetApplied();
  for (const UpdateItem& item : updateCache_) {
    switch (item.kind) {
    case UpdateItem::Bone: {
      Bone& b = bones_[size_t(item.index)];
      int p = b.parent();
      b.updateWorldTransform(p < 0 ? nullptr : &bones_[size_t(p)], scaleX, scaleY, x, y);
      break;
    }
    case UpdateItem::Ik: ik_[size_t(item.index)].apply(*this); break;
    case UpdateItem::Transform: transform_[size_t(item.index)].apply(*this); break;
    case UpdateItem::Path: path_[size_t(item.index)].apply(*this); break;
    case UpdateItem::Physics: physics_[size_t(item.index)].apply(*this, physics); break;
    }
  }
}

} // namespace skel
