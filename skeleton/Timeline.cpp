#include "skeleton/Timeline.h"

#include "skeleton/MeshAttachment.h"
#include "skeleton/Skeleton.h"

#include <algorithm>

namespace skel {

// [Curves] ----------------------------------------------------------------------------------------
void Curves::resize(size_t keys) {
  types_.assign(keys, CurveType::Linear);
  bezierAt_.assign(keys, 0);
  samples_.clear();
}

void Curves::setStepped(size_t key) {
  if (key < types_.size()) types_[key] = CurveType::Stepped;
}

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

float Curves::evaluate(size_t key, float time, float t0, float v0, float t1, float v1) const {
  switch (types_[key]) {
  case CurveType::Stepped: return v0;
  case CurveType::Linear: {
    float span = t1 - t0;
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
  float span = t1 - px;
  return span > 0 ? py + (v1 - py) * std::clamp((time - px) / span, 0.f, 1.f) : v1;
}

size_t findKey(const std::vector<float>& times, float time) {
  auto it = std::upper_bound(times.begin(), times.end(), time);
  return it == times.begin() ? 0 : size_t(it - times.begin()) - 1;
}

// [kinds] -----------------------------------------------------------------------------------------
float ValueTimeline::valueAt(float time) const {
  size_t k = findKey(times, time);
  if (k + 1 >= times.size()) return values[k];
  return curves.evaluate(k, time, times[k], values[k], times[k + 1], values[k + 1]);
}

namespace {
float& boneField(Bone& b, BoneProperty p) {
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

float setupField(const BoneData& b, BoneProperty p) {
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
  const auto& name = names[findKey(times, time)];
  s.setAttachment(name ? sk.attachmentFor(slot, *name) : nullptr);
}

void AttachmentTimeline::resetToSetup(Skeleton& sk) const {
  Slot& s = sk.slots()[size_t(slot)];
  const std::string& name = s.data().attachmentName;
  s.setAttachment(name.empty() ? nullptr : sk.attachmentFor(slot, name));
}

void DeformTimeline::apply(Skeleton& sk, float time) const {
  Slot& s = sk.slots()[size_t(slot)];
  if (!sk.bones()[size_t(s.boneIndex())].active) return;
  const Attachment* shown = s.attachment();
  if (!shown || shown->type() != AttachmentType::Mesh ||
      static_cast<const MeshAttachment*>(shown)->deformSource != attachment)
    return;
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
  float f = curves.evaluate(k, time, times[k], 0.f, times[k + 1], 1.f);
  s.deform.resize(from.size());
  for (size_t i = 0; i < from.size(); ++i)
    s.deform[i] = from[i] + (to[i] - from[i]) * f;
}

void DeformTimeline::resetToSetup(Skeleton& sk) const {
  Slot& s = sk.slots()[size_t(slot)];
  const Attachment* shown = s.attachment();
  if (shown && shown->type() == AttachmentType::Mesh &&
      static_cast<const MeshAttachment*>(shown)->deformSource == attachment)
    s.deform.clear();
}

void DrawOrderTimeline::apply(Skeleton& sk, float time) const {
  if (time < times.front()) {
    resetToSetup(sk);
    return;
  }
  const std::vector<int>& order = orders[findKey(times, time)];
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

} // namespace skel
