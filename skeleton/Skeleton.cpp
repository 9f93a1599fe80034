/*
 * Holds one pose and works out in which order its bones and constraints must be updated. A skin
 * change refreshes the active flags and then rebuilds the cached order, which updateWorldTransform
 * replays on each call. The builder places bones parents first, puts each active constraint after
 * the bones it needs, and queues bones below the moved ones again. With no active constraint the
 * list is bypassed for a plain loop over the bones. Indexes tie everything together: bones, slots
 * and constraints sit at the same positions as their data.
 */
#include "skeleton/Skeleton.h"

#include <algorithm>
#include <cmath>

namespace skel {

// Children are stored per parent so the cache builder can walk downwards, while the bones
// themselves only know their parent.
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

// An unknown name leaves the current skin in place. Slots keep the attachments they show;
// setSlotsToSetupPose, for example, looks them up again in the new skin.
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
  // Only the chosen skin counts here: without one, a skin-only constraint stays off, and the
  // default skin's lists are not consulted.
  if (!skin) return false;
  const std::vector<int>& v = skin->*list;
  return std::find(v.begin(), v.end(), index) != v.end();
}
} // namespace

// Bone flags must be final before the constraints read them, and the constraint flags before the
// cache is built, so the order of these blocks matters.
void Skeleton::updateActive() {
  for (Bone& b : bones_)
    b.active = !b.data().skinRequired;
  if (skin_)
    for (int i : skin_->bones) {
      // A listed bone also turns on its ancestors.
      for (int b = i; b >= 0; b = bones_[size_t(b)].parent())
        bones_[size_t(b)].active = true;
    }
  // IK needs its target and all the bones it moves to be active. The other kinds test a single
  // bone: the target, the target slot's bone or the simulated bone.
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

// Builds the update order: each bone after its parent, each active constraint (by order) after the
// bones it reads, and the bones below what it moved placed again after it.
class Skeleton::CacheBuilder {
public:
  explicit CacheBuilder(Skeleton& sk) : sk_(sk), sorted_(sk.bones_.size()) {
    // Inactive bones count as already placed, so they are never added.
    for (size_t i = 0; i < sorted_.size(); ++i)
      sorted_[i] = !sk.bones_[i].active;
  }

  struct Pending {
    int order;
    UpdateItem::Kind kind;
    int index;
  };
  // The active constraints by order; equal orders keep the kind order IK, transform, path, physics.
  std::vector<Pending> constraintsInOrder() const;

  void addIk(int index);
  void addTransform(int index);
  void addPath(int index);
  void addPhysics(int index);
  // Adds a bone after any of its ancestors not yet in the list.
  void addBone(int b);

private:
  // Everything below b is placed again later, after what just moved b.
  void unsortBelow(int b);
  // The bones a path attachment of `slot` hangs on (none for another kind of attachment).
  void addPathBones(const Slot& slot, const Attachment* a);
  // A constraint's entry after its bones, then its bones' descendants unplaced and the bones
  // themselves marked placed.
  void addConstraint(UpdateItem::Kind kind, int index, const std::vector<int>& bones);

  Skeleton& sk_;
  // One flag per bone: 1 when it needs no further entry, either because it is placed or because it
  // is inactive.
  std::vector<char> sorted_;
  // Scratch lists kept between calls to reuse their memory.
  std::vector<int> chain_, stack_;
};

std::vector<Skeleton::CacheBuilder::Pending> Skeleton::CacheBuilder::constraintsInOrder() const {
  // The stored index is later used as a position in these same vectors.
  std::vector<Pending> constraints;
  for (const IkConstraint& c : sk_.ik_)
    if (c.active) constraints.push_back({c.data().order, UpdateItem::Ik, c.data().index});
  for (const TransformConstraint& c : sk_.transform_)
    if (c.active) constraints.push_back({c.data().order, UpdateItem::Transform, c.data().index});
  for (const PathConstraint& c : sk_.path_)
    if (c.active) constraints.push_back({c.data().order, UpdateItem::Path, c.data().index});
  for (const PhysicsConstraint& c : sk_.physics_)
    if (c.active) constraints.push_back({c.data().order, UpdateItem::Physics, c.data().index});
  // A plain std::sort could swap constraints of equal order and lose the kind order they were
  // gathered in.
  std::stable_sort(constraints.begin(), constraints.end(),
                   [](const Pending& a, const Pending& b) { return a.order < b.order; });
  return constraints;
}

void Skeleton::CacheBuilder::addBone(int b) {
  chain_.clear();
  // Climbs until a placed bone or the root's missing parent, then emits the chain backwards. For 5
  // under 2 under 0 with 0 already placed, it collects 5, 2 and adds 2, 5. A bone already placed
  // adds nothing.
  for (int i = b; i >= 0 && !sorted_[size_t(i)]; i = sk_.bones_[size_t(i)].parent())
    chain_.push_back(i);
  for (auto it = chain_.rbegin(); it != chain_.rend(); ++it) {
    sorted_[size_t(*it)] = 1;
    sk_.updateCache_.push_back({UpdateItem::Bone, *it});
  }
}

// Walks down with an explicit stack instead of recursion. The start bone keeps its own flag, as
// its value has just been set by the constraint.
void Skeleton::CacheBuilder::unsortBelow(int b) {
  stack_.assign(1, b);
  while (!stack_.empty()) {
    int i = stack_.back();
    stack_.pop_back();
    for (int c : sk_.children_[size_t(i)]) {
      // An inactive child keeps its placed flag; clearing it would let the bone into the list.
      if (!sk_.bones_[size_t(c)].active) continue;
      // Tested before the flag is cleared: a child that was already unplaced is not walked through
      // again.
      if (sorted_[size_t(c)]) stack_.push_back(c);
      sorted_[size_t(c)] = 0;
    }
  }
}

// All bones are placed before the entry, so the constraint sees the complete set.
void Skeleton::CacheBuilder::addConstraint(UpdateItem::Kind kind, int index,
                                           const std::vector<int>& bones) {
  for (int b : bones)
    addBone(b);
  sk_.updateCache_.push_back({kind, index});
  for (int b : bones)
    unsortBelow(b);
  // Runs after all the unsorting because one listed bone may lie below another. With 3 and its
  // child 4 listed, unsorting below 3 clears 4; marking it again keeps a second entry for 4 from
  // following the constraint, while a child of 4 is still queued.
  for (int b : bones)
    sorted_[size_t(b)] = 1;
}

// Expects at least one bone and uses at most the first two.
void Skeleton::CacheBuilder::addIk(int index) {
  const IkConstraintData& d = sk_.ik_[size_t(index)].data();
  addBone(d.target);
  addBone(d.bones[0]);
  if (d.bones.size() > 1) addBone(d.bones[1]);
  sk_.updateCache_.push_back({UpdateItem::Ik, index});
  unsortBelow(d.bones[0]);
  // Unsorting below the first bone also clears the second when it hangs there. It is marked again
  // because the constraint has already posed it.
  if (d.bones.size() > 1) sorted_[size_t(d.bones[1])] = 1;
}

void Skeleton::CacheBuilder::addTransform(int index) {
  const TransformConstraintData& d = sk_.transform_[size_t(index)].data();
  addBone(d.target);
  addConstraint(UpdateItem::Transform, index, d.bones);
}

void Skeleton::CacheBuilder::addPathBones(const Slot& slot, const Attachment* a) {
  if (!a || a->type() != AttachmentType::Path) return;
  const VertexData& v = static_cast<const PathAttachment*>(a)->vertexData;
  if (!v.weighted()) {
    addBone(slot.boneIndex());
    return;
  }
  // Weighted vertices are stored as a count followed by that many bone indexes. The list 2, 4, 7,
  // 1, 4 means one vertex on bones 4 and 7, then one on bone 4.
  for (size_t i = 0; i < v.bones.size();) {
    int count = v.bones[i++];
    for (int k = 0; k < count; ++k)
      addBone(v.bones[i++]);
  }
}

// The cache is rebuilt on a skin change but not when a slot switches attachments, so bones of
// paths that are not showing yet are placed as well. Visiting a bone twice is harmless, as addBone
// skips placed ones.
void Skeleton::CacheBuilder::addPath(int index) {
  const PathConstraintData& d = sk_.path_[size_t(index)].data();
  const Slot& slot = sk_.slots_[size_t(d.targetSlot)];
  // Every path the slot can show: its bones must be placed first.
  for (const Skin* skin : {sk_.skin_, sk_.data_->defaultSkin})
    if (skin)
      if (const auto* map = skin->slotAttachments(d.targetSlot))
        for (const auto& kv : *map)
          addPathBones(slot, kv.second);
  // After a skin change the slot may still show a path of the previous skin, which the loop above
  // does not visit.
  addPathBones(slot, slot.attachment());
  addConstraint(UpdateItem::Path, index, d.bones);
}

// For bones 0, 1, 2 in a chain with physics on 1, the order becomes 0, 1, the constraint, 2, so
// bone 2 follows the sprung result.
void Skeleton::CacheBuilder::addPhysics(int index) {
  int b = sk_.physics_[size_t(index)].data().bone;
  addBone(b);
  sk_.updateCache_.push_back({UpdateItem::Physics, index});
  unsortBelow(b);
  sorted_[size_t(b)] = 1;
}

void Skeleton::updateCache() {
  updateCache_.clear();
  CacheBuilder cache(*this);
  const std::vector<CacheBuilder::Pending> constraints = cache.constraintsInOrder();
  for (const CacheBuilder::Pending& p : constraints) {
    switch (p.kind) {
    case UpdateItem::Ik: cache.addIk(p.index); break;
    case UpdateItem::Transform: cache.addTransform(p.index); break;
    case UpdateItem::Path: cache.addPath(p.index); break;
    case UpdateItem::Physics: cache.addPhysics(p.index); break;
    // Bones are not gathered as pending constraints; the case only completes the switch.
    case UpdateItem::Bone: break;
    }
  }
  // Adds the bones no constraint asked for and those unplaced by a constraint and not yet queued
  // again.
  for (size_t i = 0; i < bones_.size(); ++i)
    cache.addBone(int(i));
  bonesOnly_ = constraints.empty();
}

const Attachment* Skeleton::attachmentFor(int slot, std::string_view key) const {
  if (skin_)
    if (const Attachment* a = skin_->attachment(slot, key)) return a;
  // When the current skin is the default one it has already been searched, so the second lookup is
  // skipped.
  if (data_->defaultSkin && data_->defaultSkin != skin_)
    return data_->defaultSkin->attachment(slot, key);
  return nullptr;
}

void Skeleton::setToSetupPose() {
  setBonesToSetupPose();
  setSlotsToSetupPose();
}

// Physics constraints get their parameters back here but keep their offsets and velocities;
// Physics::Reset clears those.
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

// Draw order returns to slot order, and attachments are looked up through the current skin, so
// call this after setSkin to show the new skin's setup attachments.
void Skeleton::setSlotsToSetupPose() {
  drawOrder_.resize(slots_.size());
  for (size_t i = 0; i < slots_.size(); ++i) {
    Slot& s = slots_[i];
    drawOrder_[i] = int(i);
    s.color = s.data().color;
    s.deform.clear();
    const std::string& name = s.data().attachmentName;
    // An empty name, or one that neither skin has, leaves the slot with no attachment.
    s.setAttachment(name.empty() ? nullptr : attachmentFor(int(i), name));
  }
}

// A bone queued again after a constraint appears more than once in the result.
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
  // A NaN or infinite step would spoil the clock for good, so it is dropped. Negative steps are
  // accepted and turn the clock back, which the physics step treats as zero elapsed time.
  if (std::isfinite(dt)) time += dt;
}

// Goes to inactive constraints too, shifting their remembered positions as well.
void Skeleton::physicsTranslate(float px, float py) {
  for (PhysicsConstraint& c : physics_)
    c.translate(px, py);
}

void Skeleton::physicsRotate(float px, float py, float degrees) {
  for (PhysicsConstraint& c : physics_)
    c.rotate(px, py, degrees);
}

// Poses must be complete before this call, since later changes to bones or constraints show only
// after the next one.
void Skeleton::updateWorldTransform(Physics physics) {
  if (bonesOnly_) {
    // No constraint runs: every active bone in array order, parents first.
    for (Bone& b : bones_) {
      // Inactive bones are reset as well but keep their earlier world transform.
      b.resetApplied();
      if (!b.active) continue;
      // Array order works only because a parent comes before its children in the data. A negative
      // parent marks a root, which gets null here.
      int p = b.parent();
      b.updateWorldTransform(p < 0 ? nullptr : &bones_[size_t(p)], scaleX, scaleY, x, y);
    }
    return;
  }
  // Resets run once per bone ahead of the list, because a bone can occur in it several times with
  // constraints in between.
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
    // The mode reaches only physics constraints; with None they return at once, although their
    // entries stay in the list.
    case UpdateItem::Physics: physics_[size_t(item.index)].apply(*this, physics); break;
    }
  }
}

} // namespace skel
