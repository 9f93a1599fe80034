// Index of this file:
//   [helpers]     JSON access with defaults, range checks and error context
//   [curves]      key curves of both versions
//   [structure]   bones, slots, IK, skins and attachments, linked meshes
//   [animations]  bone, slot, deform and draw-order timelines
//   [entry]       loadSkeletonData / loadSkeletonFiles
#include "skeleton/SkeletonJson.h"

#include "skeleton/Diagnostics.h"
#include "skeleton/MeshAttachment.h"
#include "skeleton/RegionAttachment.h"

#include <simdjson.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <limits>
#include <unordered_map>
#include <unordered_set>

namespace skel {
namespace {

using simdjson::dom::array;
using simdjson::dom::element;
using simdjson::dom::object;

// [helpers] ---------------------------------------------------------------------------------------

// Thrown inside the loader only; loadSkeletonData turns it into the result's error.
struct LoadError {
  std::string what;
};

// LoadError does not derive from std::exception, so loadSkeletonData catches it separately and
// reports the text as it stands. Because fail never returns, the readers can use a value straight
// after the check that guards it.
[[noreturn]] void fail(std::string what) { throw LoadError{std::move(what)}; }

// Real files stay far below this; larger values are corrupt and would overflow the maths.
constexpr double kMaxMagnitude = 1e9;
// Mesh vertex indices are 16-bit when drawn.
constexpr size_t kMaxMeshVertices = 65535;
// Largest clipping polygon accepted (see readAttachment).
constexpr int kMaxClipVertices = 256;

// simdjson reports success as error code 0, so the negation turns a lookup into yes or no. A key
// that holds null still counts as present here.
bool has(const object& o, std::string_view key) { return !o.at_key(key).error(); }

// Returns true on success. The bare get calls elsewhere in the loader read the other way round: a
// true result from get means that the type did not match.
bool field(const object& o, std::string_view key, element& out) { return !o.at_key(key).get(out); }

// Integers convert to double; something that is not a number, is not finite or exceeds
// kMaxMagnitude in size stops the load. The key or context passed as what heads the message.
// Exactly 1e9 or -1e9 still passes.
double toNumber(const element& e, std::string_view what) {
  double v = 0;
  if (e.get_double().get(v)) fail(std::string(what) + ": not a number");
  if (!std::isfinite(v) || std::fabs(v) > kMaxMagnitude)
    fail(std::string(what) + ": number out of range");
  return v;
}

// A missing or null key gives the default, but a value of the wrong type fails the load through
// toNumber. boolean and str below are more lenient and fall back to the default in that case too.
float num(const object& o, std::string_view key, float def) {
  element e;
  if (!field(o, key, e) || e.is_null()) return def;
  return float(toNumber(e, key));
}

// The bounds are inclusive and tested on the double, before the cast, so int(v) cannot overflow.
// 3.0 is accepted as 3, while 3.5 fails even inside the range. The default is returned as given,
// without a range check.
int integer(const object& o, std::string_view key, int def, int lo, int hi) {
  element e;
  if (!field(o, key, e) || e.is_null()) return def;
  double v = toNumber(e, key);
  if (v < lo || v > hi || v != std::floor(v)) fail(std::string(key) + ": bad integer");
  return int(v);
}

bool boolean(const object& o, std::string_view key, bool def) {
  element e;
  if (!field(o, key, e)) return def;
  bool b = def;
  if (e.get_bool().get(b)) return def;
  return b;
}

// Copies the text, so names stored in the skeleton stay valid after the parser and its buffers are
// gone.
std::string str(const object& o, std::string_view key, std::string_view def = {}) {
  element e;
  std::string_view s;
  if (!field(o, key, e) || e.get_string().get(s)) return std::string(def);
  return std::string(s);
}

object asObject(const element& e, std::string_view what) {
  object o;
  if (e.get_object().get(o)) fail(std::string(what) + ": expected an object");
  return o;
}

array asArray(const element& e, std::string_view what) {
  array a;
  if (e.get_array().get(a)) fail(std::string(what) + ": expected an array");
  return a;
}

// One bad entry rejects the whole array. The scale multiplies each value, which suits flat lists
// of coordinates or lengths; readVertexData reads with scale 1 because its weighted form mixes
// coordinates with counts, indices and weights.
std::vector<float> floats(const element& e, std::string_view what, float scale = 1) {
  std::vector<float> out;
  for (element v : asArray(e, what))
    out.push_back(float(toNumber(v, what)) * scale);
  return out;
}

// -1 marks a character that is not a hex digit; parseColor tests both halves of a pair before
// combining them.
int hexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// RRGGBBAA or RRGGBB (alpha untouched); a leading '#' is skipped.
Color parseColor(std::string_view hex, Color base = {}) {
  if (!hex.empty() && hex[0] == '#') hex.remove_prefix(1);
  if (hex.size() != 6 && hex.size() != 8) fail("bad colour '" + std::string(hex) + "'");
  // Starting from base lets a six-digit colour keep the base alpha. For ff8000 the loop runs three
  // times and yields 1, 128 / 255 (about 0.502) and 0, leaving ch[3] alone. With eight digits a
  // fourth pass overwrites it.
  float ch[4] = {base.r, base.g, base.b, base.a};
  for (size_t i = 0; i < hex.size() / 2; ++i) {
    int hi = hexDigit(hex[i * 2]), lo = hexDigit(hex[i * 2 + 1]);
    if (hi < 0 || lo < 0) fail("bad colour '" + std::string(hex) + "'");
    ch[i] = float(hi * 16 + lo) / 255.f;
  }
  return {ch[0], ch[1], ch[2], ch[3]};
}

// An absent or non-string value gives the default. A string that is present but malformed still
// fails the load, and def also supplies the alpha for RRGGBB.
Color colorField(const object& o, std::string_view key, Color def) {
  element e;
  std::string_view s;
  if (!field(o, key, e) || e.get_string().get(s)) return def;
  return parseColor(s, def);
}

// Latest key time of any array of keys found under `e`, for timelines the runtime skips.
float maxKeyTime(const element& e, int depth = 0) {
  float t = 0;
  // Bounds the recursion on deeply nested input; deeper levels contribute 0.
  if (depth > 4) return t;
  object o;
  array a;
  // Numbers and strings met on the way are neither objects nor arrays and add nothing, so only
  // values under a time key raise the result.
  if (!e.get_object().get(o)) {
    if (has(o, "time") || depth > 0) t = std::max(t, num(o, "time", 0));
    for (auto kv : o)
      t = std::max(t, maxKeyTime(kv.value, depth + 1));
  } else if (!e.get_array().get(a)) {
    for (element k : a)
      t = std::max(t, maxKeyTime(k, depth + 1));
  }
  return t;
}

// [curves] ----------------------------------------------------------------------------------------

// Fills segment `k`'s curve for value `i` of `n` values per key. 3.x curves are one normalised
// Bezier per key, shared by all values; 4.x curves are absolute, four numbers per value. Both
// are stored absolute (the mapping between the two spaces is affine, so sampling agrees).
void readCurve(const object& key, bool v3, Curves& curves, size_t k, size_t i, float t0, float v0,
               float t1, float v1) {
  element c;
  // Without a curve key the segment keeps the state it had before the call. The same holds for a
  // string other than stepped.
  if (!field(key, "curve", c)) return;
  std::string_view s;
  if (!c.get_string().get(s)) {
    if (s == "stepped") curves.setStepped(k);
    return;
  }
  float cx1, cy1, cx2, cy2;
  bool normalised = v3;
  array a;
  if (!c.get_array().get(a)) {
    std::vector<float> h = floats(c, "curve");
    // In 4.x the numbers for value i start at i * 4, so y of a translate key (i = 1) reads h[4] to
    // h[7]. A 3.x array has one set of four that each value reuses. An array too short for this
    // value sets no curve.
    size_t base = v3 ? 0 : i * 4; // [<=3.7] arrays hold one normalised curve
    if (h.size() < base + 4) return;
    cx1 = h[base], cy1 = h[base + 1], cx2 = h[base + 2], cy2 = h[base + 3];
  } else {
    // The number form spreads the four control numbers over curve, c2, c3 and c4. Missing ones
    // default to 0, 1 and 1, and they are taken as normalised whatever the version.
    cx1 = float(toNumber(c, "curve"));
    cy1 = num(key, "c2", 0);
    cx2 = num(key, "c3", 1);
    cy2 = num(key, "c4", 1);
    normalised = true;
  }
  if (normalised) {
    // Normalised control points are fractions of the segment's span. With times 1 to 3, values 10
    // to 20 and the curve 0.25, 0, 0.75, 1, the points become (1.5, 10) and (2.5, 20). When both
    // keys hold the same value, dv is 0 and the curve lies flat.
    float dt = t1 - t0, dv = v1 - v0;
    cx1 = t0 + cx1 * dt, cx2 = t0 + cx2 * dt;
    cy1 = v0 + cy1 * dv, cy2 = v0 + cy2 * dv;
  }
  curves.setBezier(k, t0, v0, cx1, cy1, cx2, cy2, t1, v1);
}

// Keys of a timeline: times (non-decreasing) and `n` values per key.
struct Keys {
  // The three vectors are parallel, one entry per key. The objects are light handles into the
  // parsed document, kept so that readCurve can come back for the curve once the next key's time
  // and value are known. They are valid only while the parser lives.
  std::vector<object> objects;
  std::vector<float> times;
  std::vector<std::vector<float>> values; // [key][value]
};

// Reads the keys in file order, with valuesOf filling n zero-initialised values for each. An empty
// array gives empty Keys, which the callers test for before they create timelines.
template <typename ValuesOf>
Keys readKeys(const element& e, std::string_view what, size_t n, ValuesOf valuesOf) {
  Keys keys;
  float last = 0;
  for (element k : asArray(e, what)) {
    object o = asObject(k, what);
    // A time earlier than its predecessor is raised to it, and a negative first time to 0, so 0.5,
    // 0.2, 0.8 is stored as 0.5, 0.5, 0.8. This keeps the list non-decreasing without rejecting
    // the file.
    float t = std::max(num(o, "time", 0), keys.times.empty() ? 0.f : last);
    last = t;
    std::vector<float> v(n, 0.f);
    valuesOf(o, v);
    keys.objects.push_back(o);
    keys.times.push_back(t);
    keys.values.push_back(std::move(v));
  }
  return keys;
}

// [structure] -------------------------------------------------------------------------------------

struct PendingLinkedMesh {
  // A linked mesh waits here for its parent's geometry. The parent may sit in a skin that is read
  // later, so readAttachment records the names and resolveLinkedMeshes looks them up once the
  // skins are in. The pointer is borrowed; data_->attachments owns the mesh.
  MeshAttachment* mesh;
  int slot;
  std::string parent, skin;
  bool inheritDeform;
  // Kept because placeInAtlas is called for a linked mesh only after its geometry has arrived.
  // Null when loading without an atlas.
  const AtlasRegion* region;
};

// Reads one file: construct it, call load once and discard it. load fills data_ section by
// section, and the readers resolve names against what earlier readers stored there, so the
// sections have a fixed order. Hard errors leave through fail; things that can be skipped go to
// warnOnce and the load goes on. The result is held by reference and must outlive the loader.
class Loader {
public:
  Loader(std::shared_ptr<const Atlas> atlas, const LoadOptions& options, LoadResult& result)
      : atlas_(std::move(atlas)), scale_(options.scale), result_(result) {}

  std::shared_ptr<SkeletonData> load(const element& rootElement);

private:
  // Compares the full text. A message without a name in it, such as the one for sequence
  // timelines, therefore appears once per load, while one that names an attachment appears once
  // for each name.
  void warnOnce(std::string text) {
    if (std::find(result_.warnings.begin(), result_.warnings.end(), text) == result_.warnings.end())
      result_.warnings.push_back(std::move(text));
  }
  int boneIndex(std::string_view name, std::string_view context) const;
  int slotIndex(std::string_view name, std::string_view context) const;
  void readBones(const element& e);
  void readSlots(const element& e);
  void readIk(const element& e);
  std::vector<int> boneList(const object& o, const std::string& context);
  void readTransform(const element& e);
  void readPath(const element& e);
  void readPhysics(const element& e);
  void readConstraintTimelines(std::string_view section, const object& o,
                               std::vector<std::unique_ptr<Timeline>>& out);
  void readIkTimelines(const std::string& name, const element& e, const std::string& context,
                       std::vector<std::unique_ptr<Timeline>>& out);
  void readTransformTimelines(const std::string& name, const element& e, const std::string& context,
                              std::vector<std::unique_ptr<Timeline>>& out);
  void readPathTimelines(const std::string& name, const element& e, const std::string& context,
                         std::vector<std::unique_ptr<Timeline>>& out);
  void readPhysicsTimelines(const std::string& name, const element& e, const std::string& context,
                            std::vector<std::unique_ptr<Timeline>>& out);
  // Splits keys into one timeline per property, all on the same constraint.
  void emitConstraintTimelines(const Keys& keys, int constraint,
                               std::initializer_list<ConstraintProperty> props,
                               std::vector<std::unique_ptr<Timeline>>& out);
  void readSkins(const element& e);
  void readSkin(const std::string& name, const object* attachments, const object* skinObject);
  Attachment* readAttachment(const object& o, const std::string& key, int slot,
                             const std::string& skinName);
  void readVertexData(const element& e, int vertexCount, VertexData& out);
  const AtlasRegion* region(const std::string& path, std::string_view attachment);
  void resolveLinkedMeshes();
  void readAnimation(const std::string& name, const object& o);
  void readBoneTimelines(const object& bones, std::vector<std::unique_ptr<Timeline>>& out);
  void readSlotTimelines(const object& slots, std::vector<std::unique_ptr<Timeline>>& out);
  void readDeforms(const object& skins, bool nested, std::vector<std::unique_ptr<Timeline>>& out);
  void readDrawOrder(const element& e, std::vector<std::unique_ptr<Timeline>>& out);
  void readEvents(const element& e, std::vector<std::unique_ptr<Timeline>>& out);
  template <typename T>
  void splitTimelines(const Keys& keys, size_t n, const std::vector<T*>& targets, bool wrap);

  std::shared_ptr<const Atlas> atlas_;
  float scale_;
  LoadResult& result_;
  std::shared_ptr<SkeletonData> data_;
  // Selects the 3.x key names and curve form. load sets it before the first section is read, since
  // constraints and timelines depend on it.
  bool v3_ = false;
  // Filled while skins are read, and worked through in that order by resolveLinkedMeshes.
  std::vector<PendingLinkedMesh> linked_;
  std::unordered_set<std::string> droppedIk_; // left out at load; their keys are skipped
  float skippedKeyTime_ = 0;                  // latest key of skipped timelines
};

// Turns a name into an index or ends the load, so callers may index data_->bones with the result
// unchecked. A missing key arrives here as an empty name, which no bone has, and is reported as
// unknown.
int Loader::boneIndex(std::string_view name, std::string_view context) const {
  int i = data_->findBone(name);
  if (i < 0) fail(std::string(context) + ": unknown bone '" + std::string(name) + "'");
  return i;
}

int Loader::slotIndex(std::string_view name, std::string_view context) const {
  int i = data_->findSlot(name);
  if (i < 0) fail(std::string(context) + ": unknown slot '" + std::string(name) + "'");
  return i;
}

// An unknown word means Normal rather than an error.
Inherit parseInherit(std::string_view s) {
  if (s == "onlyTranslation") return Inherit::OnlyTranslation;
  if (s == "noRotationOrReflection") return Inherit::NoRotationOrReflection;
  if (s == "noScale") return Inherit::NoScale;
  if (s == "noScaleOrReflection") return Inherit::NoScaleOrReflection;
  return Inherit::Normal;
}

void Loader::readBones(const element& e) {
  for (element be : asArray(e, "bones")) {
    object o = asObject(be, "bone");
    BoneData b;
    b.name = str(o, "name");
    if (b.name.empty()) fail("bone without a name");
    // Lookups by name stop at the first match, so a second bone with the same name could never be
    // reached.
    if (data_->findBone(b.name) >= 0) fail("duplicate bone '" + b.name + "'");
    // The size before push_back is the position this bone will take. Parent, slot and weight
    // indices rely on the index and the position being equal.
    b.index = int(data_->bones.size());
    std::string parent = str(o, "parent");
    if (!parent.empty()) {
      // Parents are listed first, so a parent that has not appeared yet (including the bone
      // itself, or any cycle) is refused here.
      b.parent = data_->findBone(parent);
      if (b.parent < 0) fail("bone '" + b.name + "': unknown parent '" + parent + "'");
    } else if (b.index > 0) {
      // The first bone cannot name a parent either, because the list is still empty when the name
      // is looked up. An accepted file thus has bone 0 as its single root.
      fail("bone '" + b.name + "': only the first bone may have no parent");
    }
    // The load scale applies to the length and position; angles, shear and scale factors are kept
    // as written.
    b.length = num(o, "length", 0) * scale_;
    b.x = num(o, "x", 0) * scale_;
    b.y = num(o, "y", 0) * scale_;
    b.rotation = num(o, "rotation", 0);
    b.scaleX = num(o, "scaleX", 1);
    b.scaleY = num(o, "scaleY", 1);
    b.shearX = num(o, "shearX", 0);
    b.shearY = num(o, "shearY", 0);
    // inherit is tried first, then transform, then the word normal.
    b.inherit = parseInherit(str(o, "inherit", str(o, "transform", "normal")));
    b.skinRequired = boolean(o, "skin", false);
    data_->bones.push_back(std::move(b));
  }
  if (data_->bones.empty()) fail("no bones");
}

void Loader::readSlots(const element& e) {
  for (element se : asArray(e, "slots")) {
    object o = asObject(se, "slot");
    SlotData s;
    s.name = str(o, "name");
    if (s.name.empty()) fail("slot without a name");
    if (data_->findSlot(s.name) >= 0) fail("duplicate slot '" + s.name + "'");
    s.index = int(data_->slots.size());
    // Needs the bones to be loaded; an unknown or missing bone ends the load.
    s.bone = boneIndex(str(o, "bone"), "slot '" + s.name + "'");
    s.color = colorField(o, "color", Color{});
    // Kept as a key because the skins are not loaded yet. Nothing here checks that such an
    // attachment exists.
    s.attachmentName = str(o, "attachment");
    std::string blend = str(o, "blend", "normal");
    // Unrecognised blend names fall through to Normal.
    s.blend = blend == "additive"   ? BlendMode::Additive
              : blend == "multiply" ? BlendMode::Multiply
              : blend == "screen"   ? BlendMode::Screen
                                    : BlendMode::Normal;
    data_->slots.push_back(std::move(s));
  }
}

void Loader::readIk(const element& e) {
  // Collected in a local list first, because sorting decides the final index and constraints left
  // out must not leave a gap.
  std::vector<IkConstraintData> list;
  for (element ce : asArray(e, "ik")) {
    object o = asObject(ce, "ik");
    IkConstraintData c;
    c.name = str(o, "name");
    std::string context = "ik '" + c.name + "'";
    c.order = integer(o, "order", 0, -(1 << 20), 1 << 20);
    element bones;
    if (field(o, "bones", bones))
      for (element b : asArray(bones, context)) {
        std::string_view name;
        if (b.get_string().get(name)) fail(context + ": bone names must be strings");
        c.bones.push_back(boneIndex(name, context));
      }
    c.target = boneIndex(str(o, "target"), context);
    c.mix = num(o, "mix", 1);
    c.softness = num(o, "softness", 0) * scale_;
    c.bendDirection = boolean(o, "bendPositive", true) ? 1 : -1;
    c.compress = boolean(o, "compress", false);
    c.stretch = boolean(o, "stretch", false);
    c.uniform = boolean(o, "uniform", false);
    c.skinRequired = boolean(o, "skin", false);
    // Tested before c.bones[1] is touched below. An unsuitable constraint is left out with a
    // warning instead of failing the file, and its name is remembered so that readIkTimelines can
    // tell its keys from those of an unknown constraint.
    if (c.bones.empty() || c.bones.size() > 2) {
      warnOnce(context + ": needs one or two bones, ignored");
      droppedIk_.insert(c.name);
      continue;
    }
    // Two bones are accepted only as a parent and its direct child; a grandchild is refused as
    // well.
    if (c.bones.size() == 2 && data_->bones[size_t(c.bones[1])].parent != c.bones[0]) {
      warnOnce(context + ": second bone is not the child of the first, ignored");
      droppedIk_.insert(c.name);
      continue;
    }
    list.push_back(std::move(c));
  }
  // The stable sort keeps file order among equal orders. For orders 2, 0, 2 the result is the
  // second, first and third entry, and the loop below gives them index 0, 1 and 2. Skins and
  // timelines store these indices, so the list must not be reordered afterwards.
  std::stable_sort(
      list.begin(), list.end(),
      [](const IkConstraintData& a, const IkConstraintData& b) { return a.order < b.order; });
  for (size_t i = 0; i < list.size(); ++i)
    list[i].index = int(i);
  data_->ikConstraints = std::move(list);
}

// Keeps the file's order and, unlike readIk, sets no limit on the count: a missing bones key gives
// an empty list. A name that is not a string or not known ends the load.
std::vector<int> Loader::boneList(const object& o, const std::string& context) {
  std::vector<int> out;
  element bones;
  if (field(o, "bones", bones))
    for (element b : asArray(bones, context)) {
      std::string_view name;
      if (b.get_string().get(name)) fail(context + ": bone names must be strings");
      out.push_back(boneIndex(name, context));
    }
  return out;
}

void Loader::readTransform(const element& e) {
  for (element ce : asArray(e, "transform")) {
    object o = asObject(ce, "transform");
    TransformConstraintData c;
    c.name = str(o, "name");
    std::string context = "transform '" + c.name + "'";
    // The constraint's own position, taken before push_back. The list stays in file order and
    // order is kept as a separate field, so the index says nothing about rank.
    c.index = int(data_->transformConstraints.size());
    c.order = integer(o, "order", 0, -(1 << 20), 1 << 20);
    c.skinRequired = boolean(o, "skin", false);
    c.bones = boneList(o, context);
    c.target = boneIndex(str(o, "target"), context);
    c.local = boolean(o, "local", false);
    c.relative = boolean(o, "relative", false);
    c.offsetRotation = num(o, "rotation", 0);
    c.offsetX = num(o, "x", 0) * scale_;
    c.offsetY = num(o, "y", 0) * scale_;
    c.offsetScaleX = num(o, "scaleX", 0);
    c.offsetScaleY = num(o, "scaleY", 0);
    c.offsetShearY = num(o, "shearY", 0);
    // 3.x has one mix for both axes of translation and one for both axes of scale. 4.x has one per
    // axis and lets y follow x when left out, so mixX 0.5 alone gives mixY 0.5 as well.
    if (v3_) {
      c.mixRotate = num(o, "rotateMix", 1);
      c.mixX = c.mixY = num(o, "translateMix", 1);
      c.mixScaleX = c.mixScaleY = num(o, "scaleMix", 1);
      c.mixShearY = num(o, "shearMix", 1);
    } else {
      c.mixRotate = num(o, "mixRotate", 1);
      c.mixX = num(o, "mixX", 1);
      c.mixY = num(o, "mixY", c.mixX);
      c.mixScaleX = num(o, "mixScaleX", 1);
      c.mixScaleY = num(o, "mixScaleY", c.mixScaleX);
      c.mixShearY = num(o, "mixShearY", 1);
    }
    // Skins and timelines refer to the constraint by name, and a second one with the same name
    // would be out of their reach.
    if (data_->findTransformConstraint(c.name) >= 0) fail("duplicate " + context);
    data_->transformConstraints.push_back(std::move(c));
  }
}

void Loader::readPath(const element& e) {
  for (element ce : asArray(e, "path")) {
    object o = asObject(ce, "path");
    PathConstraintData c;
    c.name = str(o, "name");
    std::string context = "path '" + c.name + "'";
    c.index = int(data_->pathConstraints.size());
    c.order = integer(o, "order", 0, -(1 << 20), 1 << 20);
    c.skinRequired = boolean(o, "skin", false);
    c.bones = boneList(o, context);
    // The target is a slot, not a bone, so the slots must be read before this section.
    c.targetSlot = slotIndex(str(o, "target"), context);
    std::string pm = str(o, "positionMode", "percent");
    c.positionMode = pm == "fixed" ? PositionMode::Fixed : PositionMode::Percent;
    std::string sm = str(o, "spacingMode", "length");
    c.spacingMode = sm == "fixed"          ? SpacingMode::Fixed
                    : sm == "percent"      ? SpacingMode::Percent
                    : sm == "proportional" ? SpacingMode::Proportional
                                           : SpacingMode::Length;
    std::string rm = str(o, "rotateMode", "tangent");
    c.rotateMode = rm == "chain"        ? RotateMode::Chain
                   : rm == "chainScale" ? RotateMode::ChainScale
                                        : RotateMode::Tangent;
    c.offsetRotation = num(o, "rotation", 0);
    c.position = num(o, "position", 0);
    // A fixed position is a distance and takes the load scale; a percent position is a fraction
    // and must not. At scale 0.5 a fixed 200 becomes 100, while a percent 0.25 stays 0.25.
    // readPathTimelines applies the same test to its keys, so the two must change together.
    if (c.positionMode == PositionMode::Fixed) c.position *= scale_;
    c.spacing = num(o, "spacing", 0);
    // Length and Fixed spacing count as distances too; Percent and Proportional stay as written.
    if (c.spacingMode == SpacingMode::Length || c.spacingMode == SpacingMode::Fixed)
      c.spacing *= scale_;
    if (v3_) {
      c.mixRotate = num(o, "rotateMix", 1);
      c.mixX = c.mixY = num(o, "translateMix", 1);
    } else {
      c.mixRotate = num(o, "mixRotate", 1);
      c.mixX = num(o, "mixX", 1);
      c.mixY = num(o, "mixY", 1);
    }
    if (data_->findPathConstraint(c.name) >= 0) fail("duplicate " + context);
    data_->pathConstraints.push_back(std::move(c));
  }
}

void Loader::readPhysics(const element& e) {
  for (element ce : asArray(e, "physics")) {
    object o = asObject(ce, "physics");
    PhysicsConstraintData c;
    c.name = str(o, "name");
    std::string context = "physics '" + c.name + "'";
    c.index = int(data_->physicsConstraints.size());
    c.order = integer(o, "order", 0, -(1 << 20), 1 << 20);
    c.skinRequired = boolean(o, "skin", false);
    c.bone = boneIndex(str(o, "bone"), context);
    c.x = num(o, "x", 0);
    c.y = num(o, "y", 0);
    c.rotate = num(o, "rotate", 0);
    c.scaleX = num(o, "scaleX", 0);
    c.shearX = num(o, "shearX", 0);
    c.limit = num(o, "limit", 5000) * scale_;
    float fps = num(o, "fps", 60);
    // A step rate outside this range is corrupt: it would stall (huge step counts) or never step.
    if (!(fps >= 1 && fps <= 1000)) fail(context + ": fps out of range");
    // Stored as the time of one step, so 60 fps becomes 1 / 60.
    c.step = 1 / fps;
    c.inertia = num(o, "inertia", 1);
    c.strength = num(o, "strength", 100);
    c.damping = num(o, "damping", 1);
    float mass = num(o, "mass", 1);
    // Refusing zero keeps the division below finite. A mass of 4 is stored as 0.25.
    if (!(mass > 0)) fail(context + ": mass must be positive");
    c.massInverse = 1 / mass;
    c.wind = num(o, "wind", 0);
    c.gravity = num(o, "gravity", 0);
    c.mix = num(o, "mix", 1);
    c.inertiaGlobal = boolean(o, "inertiaGlobal", false);
    c.strengthGlobal = boolean(o, "strengthGlobal", false);
    c.dampingGlobal = boolean(o, "dampingGlobal", false);
    c.massGlobal = boolean(o, "massGlobal", false);
    c.windGlobal = boolean(o, "windGlobal", false);
    c.gravityGlobal = boolean(o, "gravityGlobal", false);
    c.mixGlobal = boolean(o, "mixGlobal", false);
    if (data_->findPhysicsConstraint(c.name) >= 0) fail("duplicate " + context);
    data_->physicsConstraints.push_back(std::move(c));
  }
}

const AtlasRegion* Loader::region(const std::string& path, std::string_view attachment) {
  // A null result means either that no atlas was given or that it has no such region.
  // readAttachment tells the two apart by testing atlas_ as well.
  if (!atlas_) return nullptr;
  return atlas_->findRegion(path);
}

void Loader::readVertexData(const element& e, int vertexCount, VertexData& out) {
  std::vector<float> v = floats(e, "vertices");
  out.vertexCount = vertexCount;
  // Two numbers per vertex means plain x, y pairs; another length is read as weighted. For four
  // vertices, 8 numbers are unweighted, while one influence each takes 4 * (1 + 4) = 20.
  if (v.size() == size_t(vertexCount) * 2) {
    for (float& f : v)
      f *= scale_;
    out.vertices = std::move(v);
    return;
  }
  // Weighted: per vertex a count, then (bone, x, y, weight) per influence.
  size_t i = 0;
  const size_t boneCount = data_->bones.size();
  for (int n = 0; n < vertexCount; ++n) {
    if (i >= v.size()) fail("weighted vertices: truncated");
    float countF = v[i++];
    if (countF < 0 || countF != std::floor(countF) || countF > float(boneCount))
      fail("weighted vertices: bad influence count");
    int count = int(countF);
    // The count is checked against what is left before the influences are read, so the inner loop
    // cannot run past the end. i never exceeds v.size(), so the subtraction cannot wrap.
    if (v.size() - i < size_t(count) * 4) fail("weighted vertices: truncated");
    // bones interleaves each count with its bone indices, while vertices holds x, y, weight
    // triples. A vertex with influences on bones 2 and 5 adds 2, 2, 5 to bones and six numbers to
    // vertices. The weight is not scaled.
    out.bones.push_back(count);
    for (int k = 0; k < count; ++k, i += 4) {
      float bf = v[i];
      if (bf < 0 || bf != std::floor(bf) || size_t(bf) >= boneCount)
        fail("weighted vertices: bone index out of range");
      out.bones.push_back(int(bf));
      out.vertices.push_back(v[i + 1] * scale_);
      out.vertices.push_back(v[i + 2] * scale_);
      out.vertices.push_back(v[i + 3]);
    }
  }
  // Leftover numbers mean that the vertex count and the array disagree. This also catches a
  // missing vertexCount, which reads as 0, next to a non-empty array.
  if (i != v.size()) fail("weighted vertices: length does not match the vertex count");
}

// Setup frame of a [4.1+] sequence: path + zero-padded (start + setup).
std::string sequencePath(const object& o, const std::string& path) {
  element se;
  object seq;
  // Without a sequence object the path is returned unchanged. With the path run, start 1, setup 0
  // and digits 2 the result is run01; with digits 0 there is no padding and it is run1. A number
  // longer than digits is not cut.
  if (!field(o, "sequence", se) || se.get_object().get(seq)) return path;
  // The cap of 1 << 24 on both numbers keeps their sum well inside an int.
  int start = integer(seq, "start", 1, 0, 1 << 24), setup = integer(seq, "setup", 0, 0, 1 << 24);
  int digits = integer(seq, "digits", 0, 0, 16);
  std::string n = std::to_string(start + setup);
  while (int(n.size()) < digits)
    n.insert(n.begin(), '0');
  return path + n;
}

// Builds one attachment, hands it to data_->attachments and returns a borrowed pointer for the
// skin, or null when it is left out. Left out are regions and meshes missing from the atlas,
// oversized clipping polygons and types not handled here. Malformed geometry fails the whole load
// instead.
Attachment* Loader::readAttachment(const object& o, const std::string& key, int slot,
                                   const std::string& skinName) {
  std::string name = str(o, "name", key);
  std::string type = str(o, "type", "region");
  std::string context = "attachment '" + key + "'";
  // The name defaults to the key and the path to the name, so an entry under the key head with
  // neither field looks for the region head.
  std::string path = sequencePath(o, str(o, "path", name));
  const AtlasPage* pages = atlas_ ? atlas_->pages().data() : nullptr;
  auto findRegion = [&]() -> const AtlasRegion* {
    const AtlasRegion* r = region(path, key);
    if (atlas_ && !r)
      warnOnce("region '" + path + "' missing from the atlas: " + context + " left out");
    return r;
  };

  if (type == "region") {
    const AtlasRegion* r = findRegion();
    // With no atlas at all the attachment is still created, with page -1 and null passed to
    // placeInAtlas.
    if (atlas_ && !r) return nullptr;
    auto a = std::make_unique<RegionAttachment>(name);
    a->path = path;
    a->x = num(o, "x", 0) * scale_;
    a->y = num(o, "y", 0) * scale_;
    a->rotation = num(o, "rotation", 0);
    a->scaleX = num(o, "scaleX", 1);
    a->scaleY = num(o, "scaleY", 1);
    a->width = num(o, "width", 32) * scale_;
    a->height = num(o, "height", 32) * scale_;
    a->color = colorField(o, "color", Color{});
    a->page = r ? r->page : -1;
    a->placeInAtlas(r, r ? &pages[r->page] : nullptr);
    data_->attachments.push_back(std::move(a));
    return data_->attachments.back().get();
  }
  if (type == "mesh" || type == "linkedmesh" || type == "skinnedmesh" || type == "weightedmesh") {
    const AtlasRegion* r = findRegion();
    if (atlas_ && !r) return nullptr;
    auto m = std::make_unique<MeshAttachment>(name);
    m->path = path;
    m->color = colorField(o, "color", Color{});
    m->width = num(o, "width", 0) * scale_;
    m->height = num(o, "height", 0) * scale_;
    m->page = r ? r->page : -1;
    // Moving the unique_ptr into the vector does not move the mesh itself, so raw stays valid for
    // linked_ and for the caller.
    MeshAttachment* raw = m.get();
    if (type == "linkedmesh") {
      std::string parent = str(o, "parent");
      if (parent.empty()) fail(context + ": linked mesh without a parent");
      // timelines takes precedence and deform is the fallback; with neither, the mesh inherits.
      bool inherit = boolean(o, "timelines", boolean(o, "deform", true));
      // The linked mesh already has its colour, size and page but no geometry. The slot goes along
      // because the parent is looked up under the same slot.
      linked_.push_back({raw, slot, parent, str(o, "skin"), inherit, r});
      data_->attachments.push_back(std::move(m));
      return raw;
    }
    // Shared ownership lets linked meshes use this geometry without a copy.
    auto g = std::make_shared<MeshGeometry>();
    element uvs, tris, verts;
    if (!field(o, "uvs", uvs) || !field(o, "triangles", tris) || !field(o, "vertices", verts))
      fail(context + ": mesh needs uvs, triangles and vertices");
    g->regionUVs = floats(uvs, context);
    if (g->regionUVs.size() % 2 != 0) fail(context + ": odd number of uvs");
    // The UV array fixes the vertex count of a mesh; the vertices, triangles and hull are then
    // checked against it.
    size_t n = g->regionUVs.size() / 2;
    if (n > kMaxMeshVertices) fail(context + ": too many vertices");
    readVertexData(verts, int(n), g->vertexData);
    for (float t : floats(tris, context)) {
      // n is at most kMaxMeshVertices, so an index below n fits the uint16_t it is stored in.
      if (t < 0 || t != std::floor(t) || size_t(t) >= n)
        fail(context + ": triangle index out of range");
      g->triangles.push_back(uint16_t(t));
    }
    if (g->triangles.size() % 3 != 0) fail(context + ": triangles not a multiple of 3");
    g->hull = integer(o, "hull", 0, 0, int(n));
    m->geometry = std::move(g);
    m->placeInAtlas(r, r ? &pages[r->page] : nullptr);
    data_->attachments.push_back(std::move(m));
    return raw;
  }
  if (type == "boundingbox") {
    auto b = std::make_unique<BoundingBoxAttachment>(name);
    // There are no UVs to count here, so vertexCount tells readVertexData how to split the array.
    // A length that fits neither layout fails there.
    int count = integer(o, "vertexCount", 0, 0, int(kMaxMeshVertices));
    element verts;
    if (!field(o, "vertices", verts)) fail(context + ": bounding box needs vertices");
    readVertexData(verts, count, b->vertexData);
    b->color = colorField(o, "color", Color{});
    data_->attachments.push_back(std::move(b));
    return data_->attachments.back().get();
  }
  if (type == "path") {
    auto p = std::make_unique<PathAttachment>(name);
    int count = integer(o, "vertexCount", 0, 0, int(kMaxMeshVertices));
    element verts, lengths;
    if (!field(o, "vertices", verts)) fail(context + ": path needs vertices");
    readVertexData(verts, count, p->vertexData);
    p->closed = boolean(o, "closed", false);
    p->constantSpeed = boolean(o, "constantSpeed", true);
    if (field(o, "lengths", lengths)) p->lengths = floats(lengths, context, scale_);
    // Three vertices per point; the lengths cover each curve (one per point).
    if (count % 3 != 0) fail(context + ": path vertex count is not a multiple of 3");
    // Nine vertices make three points and need at least three lengths; extra ones are kept.
    if (p->lengths.size() < size_t(count / 3)) fail(context + ": path needs a length per point");
    p->color = colorField(o, "color", Color{});
    data_->attachments.push_back(std::move(p));
    return data_->attachments.back().get();
  }
  if (type == "clipping") {
    auto c = std::make_unique<ClippingAttachment>(name);
    int count = integer(o, "vertexCount", 0, 0, int(kMaxMeshVertices));
    // The polygon is triangulated whenever clipping starts, in time growing steeply with its
    // size; masks are drawn with a handful of points, so a huge one is refused.
    if (count > kMaxClipVertices) {
      warnOnce(context + ": clipping polygon of " + std::to_string(count) +
               " vertices is too large, left out");
      return nullptr;
    }
    element verts;
    if (!field(o, "vertices", verts)) fail(context + ": clipping needs vertices");
    readVertexData(verts, count, c->vertexData);
    std::string end = str(o, "end");
    // Slots are loaded before skins, so the end slot can be resolved at once. Without a name
    // endSlot keeps its default.
    if (!end.empty()) c->endSlot = slotIndex(end, context);
    c->color = colorField(o, "color", Color{});
    data_->attachments.push_back(std::move(c));
    return data_->attachments.back().get();
  }
  // point: not drawn and not needed by the game.
  warnOnce("attachments of type '" + type + "' ignored");
  return nullptr;
}

// The list form passes the skin object and possibly null attachments; the keyed form passes
// attachments and a null skin object. Bone and constraint names are turned into indices here, so
// those sections must be complete first.
void Loader::readSkin(const std::string& name, const object* attachments, const object* skinObj) {
  auto skin = std::make_unique<Skin>(name);
  if (skinObj) {
    element e;
    if (field(*skinObj, "bones", e))
      for (element b : asArray(e, "skin bones")) {
        std::string_view bn;
        if (b.get_string().get(bn)) fail("skin '" + name + "': bone names must be strings");
        // An unknown bone ends the load, whereas unknown constraint names below are skipped. A
        // skin may therefore still list an IK constraint that readIk left out.
        skin->bones.push_back(boneIndex(bn, "skin '" + name + "'"));
      }
    if (field(*skinObj, "ik", e))
      for (element c : asArray(e, "skin ik")) {
        std::string_view cn;
        if (c.get_string().get(cn)) continue;
        for (const IkConstraintData& ik : data_->ikConstraints)
          if (ik.name == cn) skin->ikConstraints.push_back(ik.index);
      }
    // Three sections work alike, so each row gives the key, the list to fill and the lookup as a
    // pointer to member. Unlike IK they have a find method that can be called this way.
    struct Listed {
      const char* key;
      std::vector<int>* into;
      int (SkeletonData::*find)(std::string_view) const;
    } lists[] = {{"transform", &skin->transformConstraints, &SkeletonData::findTransformConstraint},
                 {"path", &skin->pathConstraints, &SkeletonData::findPathConstraint},
                 {"physics", &skin->physicsConstraints, &SkeletonData::findPhysicsConstraint}};
    for (const Listed& l : lists)
      if (field(*skinObj, l.key, e))
        for (element c : asArray(e, l.key)) {
          std::string_view cn;
          if (c.get_string().get(cn)) continue;
          int i = ((*data_).*(l.find))(cn);
          if (i >= 0) l.into->push_back(i);
        }
  }
  if (attachments)
    for (auto slotKv : *attachments) {
      int slot = slotIndex(slotKv.key, "skin '" + name + "'");
      for (auto attKv : asObject(slotKv.value, "skin slot")) {
        std::string key(attKv.key);
        Attachment* a = readAttachment(asObject(attKv.value, key), key, slot, name);
        // When the attachment was left out, the skin gets no entry and later lookups by this key
        // find nothing. readDeforms allows for that.
        if (a) skin->setAttachment(slot, key, a);
      }
    }
  // The raw pointer outlives the move below, as the Skin itself keeps its address.
  // resolveLinkedMeshes uses this skin when a linked mesh names none.
  if (name == "default") data_->defaultSkin = skin.get();
  data_->skins.push_back(std::move(skin));
}

void Loader::readSkins(const element& e) {
  array a;
  // The list form. A skin without attachments is still created, because it may list bones and
  // constraints.
  if (!e.get_array().get(a)) {
    for (element se : a) {
      object o = asObject(se, "skin");
      std::string name = str(o, "name");
      element att;
      object attachments;
      bool any = field(o, "attachments", att);
      if (any) attachments = asObject(att, "skin attachments");
      readSkin(name, any ? &attachments : nullptr, &o);
    }
    return;
  }
  // [<=3.7]: an object keyed by skin name, each directly slot -> key -> attachment.
  for (auto kv : asObject(e, "skins")) {
    object attachments = asObject(kv.value, "skin");
    readSkin(std::string(kv.key), &attachments, nullptr);
  }
}

void Loader::resolveLinkedMeshes() {
  const AtlasPage* pages = atlas_ ? atlas_->pages().data() : nullptr;
  for (const PendingLinkedMesh& p : linked_) {
    // A linked mesh without a skin name uses the default skin, which may itself be absent; both an
    // unknown and an absent skin end the load.
    const Skin* skin = p.skin.empty() ? data_->defaultSkin : data_->findSkin(p.skin);
    if (!skin) fail("linked mesh '" + p.mesh->name() + "': unknown skin '" + p.skin + "'");
    // The parent must have geometry already, so a parent that is itself linked has to come earlier
    // in linked_.
    const Attachment* parent = skin->attachment(p.slot, p.parent);
    if (!parent || parent->type() != AttachmentType::Mesh ||
        !static_cast<const MeshAttachment*>(parent)->geometry)
      fail("linked mesh '" + p.mesh->name() + "': parent mesh '" + p.parent + "' not found");
    auto* pm = static_cast<const MeshAttachment*>(parent);
    p.mesh->geometry = pm->geometry;
    // readDeforms records deform keys against deformSource. Taking over the parent's value, not
    // the parent itself, makes a chain of inheriting meshes share one source.
    if (p.inheritDeform) p.mesh->deformSource = pm->deformSource;
    p.mesh->placeInAtlas(p.region, p.region ? &pages[p.region->page] : nullptr);
  }
  // A linked mesh whose parent was itself linked and resolved later still lacks geometry.
  for (const auto& a : data_->attachments)
    if (a->type() == AttachmentType::Mesh && !static_cast<MeshAttachment*>(a.get())->geometry)
      fail("linked mesh '" + a->name() + "': parent is not a mesh");
}

// [animations] ------------------------------------------------------------------------------------

// Splits keys with n values per key into n single-value timelines (targets[i] gets value i).
// `wrap`: [3.8] rotations take the short way between keys; the values are unwrapped here so the
// plain interpolation does the same.
template <typename T>
void Loader::splitTimelines(const Keys& keys, size_t n, const std::vector<T*>& targets, bool wrap) {
  const size_t count = keys.times.size();
  for (size_t i = 0; i < n; ++i) {
    // i selects the value, the target and the curve alike, so targets must hold at least n entries
    // in the order in which the values were filled.
    T* t = targets[i];
    t->times = keys.times;
    t->values.resize(count);
    for (size_t k = 0; k < count; ++k)
      t->values[k] = keys.values[k][i];
    if (wrap)
      for (size_t k = 1; k < count; ++k) {
        float delta = t->values[k] - t->values[k - 1];
        // Removes whole turns from the step. From 170 to -170 the raw delta is -340; adding a turn
        // gives 20, so the key becomes 190. Each key builds on the unwrapped one before it, so 0,
        // 120, 240, 0 becomes 0, 120, 240, 360.
        delta -= 360.f * std::round(delta / 360.f);
        t->values[k] = t->values[k - 1] + delta;
      }
    t->curves.resize(count);
    // A curve describes the segment up to the next key, so the last key has none. This must follow
    // the unwrapping, because normalised curves are stretched over the difference between the
    // final values.
    for (size_t k = 0; k + 1 < count; ++k)
      readCurve(keys.objects[k], v3_, t->curves, k, i, t->times[k], t->values[k], t->times[k + 1],
                t->values[k + 1]);
  }
}

void Loader::readBoneTimelines(const object& bones, std::vector<std::unique_ptr<Timeline>>& out) {
  for (auto boneKv : bones) {
    int bone = boneIndex(boneKv.key, "animation");
    for (auto tlKv : asObject(boneKv.value, "bone timelines")) {
      std::string_view name = tlKv.key;
      struct Spec {
        std::string_view name;
        BoneProperty props[2];
        size_t n;
        const char* fields[2];
        float def;
        float scale;
      };
      const float s = scale_;
      // Each row maps a timeline name to the properties it keys, the number of values, the fields
      // to read, the default for a missing field and the factor to apply. Single-value rows leave
      // the second entries unused. Translations take the load scale, and scale timelines default
      // to 1 where the others default to 0.
      const Spec specs[] = {
          {"rotate", {BoneProperty::Rotate}, 1, {"value"}, 0, 1},
          {"translate", {BoneProperty::X, BoneProperty::Y}, 2, {"x", "y"}, 0, s},
          {"translatex", {BoneProperty::X}, 1, {"value"}, 0, s},
          {"translatey", {BoneProperty::Y}, 1, {"value"}, 0, s},
          {"scale", {BoneProperty::ScaleX, BoneProperty::ScaleY}, 2, {"x", "y"}, 1, 1},
          {"scalex", {BoneProperty::ScaleX}, 1, {"value"}, 1, 1},
          {"scaley", {BoneProperty::ScaleY}, 1, {"value"}, 1, 1},
          {"shear", {BoneProperty::ShearX, BoneProperty::ShearY}, 2, {"x", "y"}, 0, 1},
          {"shearx", {BoneProperty::ShearX}, 1, {"value"}, 0, 1},
          {"sheary", {BoneProperty::ShearY}, 1, {"value"}, 0, 1},
      };
      const Spec* spec = nullptr;
      for (const Spec& sp : specs)
        if (sp.name == name) spec = &sp;
      if (!spec) {
        warnOnce("bone timeline '" + std::string(name) + "' ignored");
        continue;
      }
      bool rotate = spec->props[0] == BoneProperty::Rotate;
      Keys keys = readKeys(tlKv.value, name, spec->n, [&](const object& o, std::vector<float>& v) {
        for (size_t i = 0; i < spec->n; ++i) {
          float def = spec->def;
          // [3.8] rotate keys say `angle`, [4.x] `value`.
          v[i] = rotate ? num(o, "value", num(o, "angle", def)) : num(o, spec->fields[i], def);
          v[i] *= spec->scale;
        }
      });
      if (keys.times.empty()) continue;
      // targets borrows pointers to timelines owned by out. They survive growth of out, because
      // only the unique_ptrs move.
      std::vector<BoneTimeline*> targets;
      for (size_t i = 0; i < spec->n; ++i) {
        auto t = std::make_unique<BoneTimeline>();
        t->bone = bone;
        t->property = spec->props[i];
        targets.push_back(t.get());
        out.push_back(std::move(t));
      }
      // Unwrapping is limited to 3.x rotation. A 4.x pair of 0 and 720 stays as written and means
      // two full turns.
      splitTimelines(keys, spec->n, targets, rotate && v3_);
    }
  }
}

void Loader::readSlotTimelines(const object& slots, std::vector<std::unique_ptr<Timeline>>& out) {
  for (auto slotKv : slots) {
    int slot = slotIndex(slotKv.key, "animation");
    for (auto tlKv : asObject(slotKv.value, "slot timelines")) {
      std::string_view name = tlKv.key;
      if (name == "attachment") {
        auto t = std::make_unique<AttachmentTimeline>();
        t->slot = slot;
        float last = 0;
        for (element k : asArray(tlKv.value, name)) {
          object o = asObject(k, name);
          // The same clamping as in readKeys, done here because these keys hold a name instead of
          // numbers.
          last = std::max(last, num(o, "time", 0));
          t->times.push_back(last);
          element n;
          std::string_view s;
          // A null, missing or non-string name is stored as nullopt, which keeps names and times
          // the same length.
          if (field(o, "name", n) && !n.get_string().get(s))
            t->names.emplace_back(std::string(s));
          else
            t->names.emplace_back(std::nullopt);
        }
        if (!t->times.empty()) out.push_back(std::move(t));
        continue;
      }
      // Colour timelines: which channels they key and where the colour is. Dark colours of
      // two-colour tinting are not drawn, so only the light channels are kept; their curves come
      // first in the key's curve array, so curve indices line up.
      const char* colorField = nullptr;
      // channels is how many values a key gives, and first is the channel that the first of them
      // drives. For alpha that is one value on channel 3, though its value and curve are still
      // read at index 0.
      size_t channels = 0, first = 0;
      if (name == "color" || name == "rgba")
        colorField = "color", channels = 4;
      else if (name == "rgb")
        colorField = "color", channels = 3;
      else if (name == "twoColor" || name == "rgba2")
        colorField = "light", channels = 4;
      else if (name == "rgb2")
        colorField = "light", channels = 3;
      else if (name == "alpha")
        channels = 1, first = 3;
      else {
        warnOnce("slot timeline '" + std::string(name) + "' ignored");
        continue;
      }
      Keys keys = readKeys(tlKv.value, name, channels, [&](const object& o, std::vector<float>& v) {
        if (!colorField) {
          v[0] = num(o, "value", 0);
          return;
        }
        // A missing colour string reads as white. The local colorField holds a field name and
        // hides the function of the same name in this scope.
        Color c = parseColor(str(o, colorField, channels == 4 ? "ffffffff" : "ffffff"));
        const float all[4] = {c.r, c.g, c.b, c.a};
        for (size_t i = 0; i < channels; ++i)
          v[i] = all[i];
      });
      if (keys.times.empty()) continue;
      std::vector<SlotColorTimeline*> targets;
      for (size_t i = 0; i < channels; ++i) {
        auto t = std::make_unique<SlotColorTimeline>();
        t->slot = slot;
        t->channel = int(first + i);
        targets.push_back(t.get());
        out.push_back(std::move(t));
      }
      splitTimelines(keys, channels, targets, false);
    }
  }
}

// [3.8/4.0] deform: skin -> slot -> attachment -> keys; [4.1+] attachments: skin -> slot ->
// attachment -> {deform: keys, sequence: keys}.
void Loader::readDeforms(const object& skins, bool nested,
                         std::vector<std::unique_ptr<Timeline>>& out) {
  for (auto skinKv : skins) {
    const Skin* skin = data_->findSkin(skinKv.key);
    if (!skin) fail("deform: unknown skin '" + std::string(skinKv.key) + "'");
    for (auto slotKv : asObject(skinKv.value, "deform skin")) {
      int slot = slotIndex(slotKv.key, "deform");
      for (auto attKv : asObject(slotKv.value, "deform slot")) {
        std::string key(attKv.key);
        element keysElement = attKv.value;
        if (nested) {
          object timelines = asObject(attKv.value, key);
          if (has(timelines, "sequence")) warnOnce("sequence timelines ignored");
          // An entry without deform keys, such as one that has only a sequence, adds no timeline.
          if (field(timelines, "deform", keysElement) == false) continue;
        }
        const Attachment* a = skin->attachment(slot, key);
        if (!a) {
          // Left out with its attachment (a region missing from the atlas, say).
          warnOnce("deform of missing attachment '" + key + "' ignored");
          continue;
        }
        const VertexData* vdp = nullptr;
        const Attachment* source = a;
        switch (a->type()) {
        case AttachmentType::Mesh: {
          auto* mesh = static_cast<const MeshAttachment*>(a);
          // The geometry cannot be null here: resolveLinkedMeshes has filled it in or failed the
          // load. The timeline points at this vertex data but is recorded against deformSource,
          // which for an inheriting linked mesh is its parent's source.
          vdp = &mesh->geometry->vertexData;
          source = mesh->deformSource;
          break;
        }
        case AttachmentType::Path: vdp = &static_cast<const PathAttachment*>(a)->vertexData; break;
        case AttachmentType::Clipping:
          vdp = &static_cast<const ClippingAttachment*>(a)->vertexData;
          break;
        case AttachmentType::BoundingBox:
          vdp = &static_cast<const BoundingBoxAttachment*>(a)->vertexData;
          break;
        default: fail("deform: '" + key + "' has no vertices");
        }
        const VertexData& vd = *vdp;
        const size_t length = size_t(vd.deformLength());
        auto t = std::make_unique<DeformTimeline>();
        t->slot = slot;
        t->attachment = source;
        t->vertices = vdp;
        std::vector<object> objects;
        float last = 0;
        for (element k : asArray(keysElement, "deform keys")) {
          object o = asObject(k, "deform key");
          last = std::max(last, num(o, "time", 0));
          std::vector<float> frame(length, 0.f);
          element ve;
          if (field(o, "vertices", ve)) {
            std::vector<float> v = floats(ve, "deform vertices", scale_);
            // The offset is capped at length, so the subtraction below cannot wrap. A key may list
            // just the changed run: with length 6, offset 2 and vertices 1, 2 the frame is 0, 0,
            // 1, 2, 0, 0.
            int offset = integer(o, "offset", 0, 0, int(length));
            if (v.size() > length - size_t(offset))
              fail("deform of '" + key + "': too many vertices");
            std::copy(v.begin(), v.end(), frame.begin() + offset);
          }
          // Unweighted deforms are stored as absolute positions.
          if (!vd.weighted())
            for (size_t i = 0; i < length; ++i)
              frame[i] += vd.vertices[i];
          // A key without vertices gives zeros for weighted data and the setup shape otherwise.
          // The offsets and vd.vertices both carry the load scale, so they could be added
          // directly.
          t->times.push_back(last);
          t->frames.push_back(std::move(frame));
          objects.push_back(o);
        }
        if (t->times.empty()) continue;
        t->curves.resize(t->times.size());
        // A frame has many numbers but one curve, so the curve runs from 0 to 1 and describes the
        // mix between two frames, not a coordinate.
        for (size_t k = 0; k + 1 < t->times.size(); ++k)
          readCurve(objects[k], v3_, t->curves, k, 0, t->times[k], 0, t->times[k + 1], 1);
        out.push_back(std::move(t));
      }
    }
  }
}

void Loader::readDrawOrder(const element& e, std::vector<std::unique_ptr<Timeline>>& out) {
  auto t = std::make_unique<DrawOrderTimeline>();
  const int n = int(data_->slots.size());
  float last = 0;
  for (element k : asArray(e, "drawOrder")) {
    object o = asObject(k, "drawOrder key");
    last = std::max(last, num(o, "time", 0));
    std::vector<int> order;
    element offsets;
    // A key without offsets stores an empty order instead of a list of n slots.
    if (field(o, "offsets", offsets)) {
      // order maps a draw position to a slot, with -1 for positions not yet taken. Moved slots are
      // placed first, then the others fill the gaps in setup order. With four slots and slot 0
      // offset by 2, order[2] is 0, unchanged is 1, 2, 3, and the result is 1, 2, 0, 3.
      order.assign(size_t(n), -1);
      std::vector<int> unchanged;
      int original = 0;
      for (element oe : asArray(offsets, "drawOrder offsets")) {
        object off = asObject(oe, "drawOrder offset");
        int slot = slotIndex(str(off, "slot"), "drawOrder");
        // original only moves forwards, so entries must be listed by rising slot. A repeated slot
        // fails here too, because original is already past it.
        if (slot < original) fail("drawOrder: slots not in setup order");
        while (original != slot)
          unchanged.push_back(original++);
        int pos = original + integer(off, "offset", 0, -n, n);
        // Two moved slots may not claim the same position. This keeps the number of free positions
        // equal to the number of unchanged slots, so the fill below comes out even.
        if (pos < 0 || pos >= n || order[size_t(pos)] != -1) fail("drawOrder: bad offset");
        order[size_t(pos)] = original++;
      }
      while (original < n)
        unchanged.push_back(original++);
      size_t u = 0;
      for (int& slot : order)
        if (slot == -1) {
          if (u >= unchanged.size()) fail("drawOrder: bad offsets");
          slot = unchanged[u++];
        }
    }
    t->times.push_back(last);
    t->orders.push_back(std::move(order));
  }
  if (!t->times.empty()) out.push_back(std::move(t));
}

// ik / transform / path / physics sections: constraint name -> keys (path and physics: -> one
// array of keys per value).
void Loader::readConstraintTimelines(std::string_view section, const object& o,
                                     std::vector<std::unique_ptr<Timeline>>& out) {
  for (auto kv : o) {
    std::string name(kv.key);
    // readAnimation passes one of four section names, so the last branch below can only be
    // physics.
    std::string context = std::string(section) + " timeline '" + name + "'";
    if (section == "ik")
      readIkTimelines(name, kv.value, context, out);
    else if (section == "transform")
      readTransformTimelines(name, kv.value, context, out);
    else if (section == "path")
      readPathTimelines(name, kv.value, context, out);
    else
      readPhysicsTimelines(name, kv.value, context, out);
  }
}

// props must be in the order in which the caller filled each key's values, since splitTimelines
// pairs them by position. constraint is an index into the list of that kind, or -1 for physics
// keys that apply to all.
void Loader::emitConstraintTimelines(const Keys& keys, int constraint,
                                     std::initializer_list<ConstraintProperty> props,
                                     std::vector<std::unique_ptr<Timeline>>& out) {
  std::vector<ConstraintTimeline*> targets;
  for (ConstraintProperty p : props) {
    auto t = std::make_unique<ConstraintTimeline>();
    t->constraint = constraint;
    t->property = p;
    targets.push_back(t.get());
    out.push_back(std::move(t));
  }
  splitTimelines(keys, props.size(), targets, false);
}

void Loader::readIkTimelines(const std::string& name, const element& e, const std::string& context,
                             std::vector<std::unique_ptr<Timeline>>& out) {
  using P = ConstraintProperty;
  int index = -1;
  for (const IkConstraintData& c : data_->ikConstraints)
    if (c.name == name) index = c.index;
  // Keys of a constraint that readIk left out are skipped without an error, but their latest time
  // still counts towards the animation's minimum duration.
  if (index < 0 && droppedIk_.count(name)) {
    skippedKeyTime_ = std::max(skippedKeyTime_, maxKeyTime(e));
    return;
  }
  if (index < 0) fail(context + ": unknown IK constraint");
  Keys keys = readKeys(e, context, 2, [&](const object& k, std::vector<float>& v) {
    // A missing value means the file format's default, not the constraint's setup value. Softness
    // takes the load scale, as it does in readIk.
    v[0] = num(k, "mix", 1);
    v[1] = num(k, "softness", 0) * scale_;
  });
  if (keys.times.empty()) return;
  emitConstraintTimelines(keys, index, {P::IkMix, P::IkSoftness}, out);
  // The three flags go into a timeline of their own with the same times, and no curves are read
  // for it. A key without bendPositive means 1 even if the constraint is set up with -1.
  auto flags = std::make_unique<IkFlagsTimeline>();
  flags->constraint = index;
  flags->times = keys.times;
  for (const object& k : keys.objects) {
    flags->bendDirections.push_back(boolean(k, "bendPositive", true) ? 1 : -1);
    flags->compress.push_back(boolean(k, "compress", false));
    flags->stretch.push_back(boolean(k, "stretch", false));
  }
  out.push_back(std::move(flags));
}

void Loader::readTransformTimelines(const std::string& name, const element& e,
                                    const std::string& context,
                                    std::vector<std::unique_ptr<Timeline>>& out) {
  using P = ConstraintProperty;
  int index = data_->findTransformConstraint(name);
  if (index < 0) fail(context + ": unknown transform constraint");
  // v[0] to v[5] line up with the six properties passed on below; changing one order without the
  // other would send values to the wrong property.
  Keys keys = readKeys(e, context, 6, [&](const object& k, std::vector<float>& v) {
    if (v3_) {
      v[0] = num(k, "rotateMix", 1);
      v[1] = v[2] = num(k, "translateMix", 1);
      v[3] = v[4] = num(k, "scaleMix", 1);
      v[5] = num(k, "shearMix", 1);
    } else {
      v[0] = num(k, "mixRotate", 1);
      v[1] = num(k, "mixX", 1);
      v[2] = num(k, "mixY", v[1]);
      v[3] = num(k, "mixScaleX", 1);
      v[4] = num(k, "mixScaleY", v[3]);
      v[5] = num(k, "mixShearY", 1);
    }
  });
  if (keys.times.empty()) return;
  emitConstraintTimelines(keys, index,
                          {P::TransformRotate, P::TransformX, P::TransformY, P::TransformScaleX,
                           P::TransformScaleY, P::TransformShearY},
                          out);
}

void Loader::readPathTimelines(const std::string& name, const element& e,
                               const std::string& context,
                               std::vector<std::unique_ptr<Timeline>>& out) {
  using P = ConstraintProperty;
  int index = data_->findPathConstraint(name);
  if (index < 0) fail(context + ": unknown path constraint");
  // The constraint's modes decide whether position and spacing keys are distances, so its setup
  // data is needed to scale them as readPath scales the setup values.
  const PathConstraintData& c = data_->pathConstraints[size_t(index)];
  for (auto tl : asObject(e, context)) {
    std::string_view which = tl.key;
    if (which == "position" || which == "spacing") {
      bool position = which == "position";
      bool scaled =
          position ? c.positionMode == PositionMode::Fixed
                   : c.spacingMode == SpacingMode::Length || c.spacingMode == SpacingMode::Fixed;
      float k = scaled ? scale_ : 1.f;
      Keys keys = readKeys(tl.value, context, 1, [&](const object& key, std::vector<float>& v) {
        // 3.x stores the number under the timeline's own name, position or spacing, and 4.x under
        // value.
        v[0] = num(key, v3_ ? which : std::string_view("value"), 0) * k;
      });
      if (!keys.times.empty())
        emitConstraintTimelines(keys, index, {position ? P::PathPosition : P::PathSpacing}, out);
    } else if (which == "mix") {
      Keys keys = readKeys(tl.value, context, 3, [&](const object& key, std::vector<float>& v) {
        if (v3_) {
          v[0] = num(key, "rotateMix", 1);
          v[1] = v[2] = num(key, "translateMix", 1);
        } else {
          v[0] = num(key, "mixRotate", 1);
          v[1] = num(key, "mixX", 1);
          v[2] = num(key, "mixY", v[1]);
        }
      });
      if (!keys.times.empty())
        emitConstraintTimelines(keys, index, {P::PathRotate, P::PathX, P::PathY}, out);
    } else {
      warnOnce("path timeline '" + std::string(which) + "' ignored");
    }
  }
}

// The physics timelines of one value each, by their key in the file.
constexpr std::pair<std::string_view, ConstraintProperty> kPhysicsValueTimelines[] = {
    {"inertia", ConstraintProperty::PhysicsInertia},
    {"strength", ConstraintProperty::PhysicsStrength},
    {"damping", ConstraintProperty::PhysicsDamping},
    {"mass", ConstraintProperty::PhysicsMass},
    {"wind", ConstraintProperty::PhysicsWind},
    {"gravity", ConstraintProperty::PhysicsGravity},
    {"mix", ConstraintProperty::PhysicsMix}};

// An empty name: the keys apply to every physics constraint (index -1).
void Loader::readPhysicsTimelines(const std::string& name, const element& e,
                                  const std::string& context,
                                  std::vector<std::unique_ptr<Timeline>>& out) {
  int index = -1;
  if (!name.empty()) {
    index = data_->findPhysicsConstraint(name);
    if (index < 0) fail(context + ": unknown physics constraint");
  }
  for (auto tl : asObject(e, context)) {
    std::string_view which = tl.key;
    if (which == "reset") {
      // Reset keys are read for their time alone, so they bypass readKeys and get no curve.
      auto t = std::make_unique<PhysicsResetTimeline>();
      t->constraint = index;
      float last = 0;
      for (element k : asArray(tl.value, context)) {
        last = std::max(last, num(asObject(k, context), "time", 0));
        t->times.push_back(last);
      }
      if (!t->times.empty()) out.push_back(std::move(t));
      continue;
    }
    // Points into the constant table, so it stays valid after the loop.
    const ConstraintProperty* kind = nullptr;
    for (const auto& [n, p] : kPhysicsValueTimelines)
      if (n == which) kind = &p;
    if (!kind) {
      warnOnce("physics timeline '" + std::string(which) + "' ignored");
      continue;
    }
    // Values are kept as written, without the load scale. A mass key holds the mass itself,
    // whereas readPhysics stores the inverse.
    Keys keys = readKeys(tl.value, context, 1, [&](const object& key, std::vector<float>& v) {
      v[0] = num(key, "value", 0);
    });
    if (!keys.times.empty()) emitConstraintTimelines(keys, index, {*kind}, out);
  }
}

void Loader::readEvents(const element& e, std::vector<std::unique_ptr<Timeline>>& out) {
  auto t = std::make_unique<EventTimeline>();
  float last = 0;
  for (element k : asArray(e, "events")) {
    object o = asObject(k, "event key");
    std::string name = str(o, "name");
    // Points into data_->events. load fills that vector before it reads animations; growing it
    // afterwards could leave the stored pointers dangling.
    const EventData* data = nullptr;
    for (const EventData& d : data_->events)
      if (d.name == name) data = &d;
    // Updated before the test for an unknown event, so the keys after a skipped one are still
    // ordered behind it.
    last = std::max(last, num(o, "time", 0));
    if (!data) {
      // Still part of the duration, as before events were fired.
      warnOnce("key of unknown event '" + name + "' ignored");
      skippedKeyTime_ = std::max(skippedKeyTime_, last);
      continue;
    }
    auto ev = std::make_unique<Event>();
    ev->data = data;
    ev->time = last;
    // Fields that the key leaves out come from the event's definition, so a key with just a name
    // and a time repeats the defaults.
    ev->intValue = int(std::clamp(num(o, "int", float(data->intValue)), -1e9f, 1e9f));
    ev->floatValue = num(o, "float", data->floatValue);
    ev->stringValue = str(o, "string", data->stringValue);
    ev->volume = num(o, "volume", data->volume);
    ev->balance = num(o, "balance", data->balance);
    t->times.push_back(last);
    t->events.push_back(std::move(ev));
  }
  if (!t->times.empty()) out.push_back(std::move(t));
}

void Loader::readAnimation(const std::string& name, const object& o) {
  std::vector<std::unique_ptr<Timeline>> timelines;
  float minDuration = 0;
  // Reset for each animation, or the skipped keys of one would lengthen the next.
  skippedKeyTime_ = 0;
  for (auto kv : o) {
    // Sections are handled in the order of the file, and an unknown one is passed over without a
    // warning.
    std::string_view section = kv.key;
    if (section == "bones")
      readBoneTimelines(asObject(kv.value, section), timelines);
    else if (section == "slots")
      readSlotTimelines(asObject(kv.value, section), timelines);
    else if (section == "deform")
      readDeforms(asObject(kv.value, section), false, timelines);
    else if (section == "attachments")
      readDeforms(asObject(kv.value, section), true, timelines);
    else if (section == "drawOrder" || section == "draworder")
      readDrawOrder(kv.value, timelines);
    else if (section == "events")
      readEvents(kv.value, timelines);
    else if (section == "ik" || section == "transform" || section == "path" || section == "physics")
      readConstraintTimelines(section, asObject(kv.value, section), timelines);
  }
  // Skipped keys leave no timeline behind to show their time. With a left-out IK key at 2.0 and
  // nothing later among the skipped keys, the animation is given a minimum duration of 2.
  minDuration = std::max(minDuration, skippedKeyTime_);
  data_->animations.push_back(std::make_unique<Animation>(name, std::move(timelines), minDuration));
}

// Version when the file does not say: 3.x wrote rotate `angle`, number curves and `color`.
bool sniffVersion3(const object& root) {
  // Searches for the first telling entry. In each animation slots come before bones, and a color
  // or twoColor timeline settles it as 3.x. Among rotate keys, angle or a numeric curve means 3.x
  // and value means 4.x; a key with none of these decides nothing. If nothing tells, the file is
  // read as 4.x.
  element anims;
  if (!field(root, "animations", anims) || !anims.is_object()) return false;
  for (auto a : object(anims)) {
    object ao;
    // Malformed entries are passed over here, since this is only a guess; readAnimation's caller
    // rejects them later.
    if (a.value.get_object().get(ao)) continue;
    element slots, bones;
    if (field(ao, "slots", slots) && slots.is_object())
      for (auto s : object(slots)) {
        object so;
        if (!s.value.get_object().get(so) && (has(so, "color") || has(so, "twoColor"))) return true;
      }
    if (field(ao, "bones", bones) && bones.is_object())
      for (auto b : object(bones)) {
        object bo;
        element rot;
        array keys;
        if (b.value.get_object().get(bo) || !field(bo, "rotate", rot) || rot.get_array().get(keys))
          continue;
        for (element k : keys) {
          object ko;
          if (k.get_object().get(ko)) continue;
          element c;
          if (has(ko, "angle") || (field(ko, "curve", c) && c.is_number())) return true;
          if (has(ko, "value")) return false;
        }
      }
  }
  return false;
}

std::shared_ptr<SkeletonData> Loader::load(const element& rootElement) {
  data_ = std::make_shared<SkeletonData>();
  data_->atlas = atlas_;
  object root = asObject(rootElement, "file");
  element e;
  if (field(root, "skeleton", e) && e.is_object()) {
    object sk(e);
    data_->version = str(sk, "spine");
    data_->hash = str(sk, "hash");
    data_->x = num(sk, "x", 0) * scale_;
    data_->y = num(sk, "y", 0) * scale_;
    data_->width = num(sk, "width", 0) * scale_;
    data_->height = num(sk, "height", 0) * scale_;
    data_->referenceScale = num(sk, "referenceScale", 100) * scale_;
  }
  if (!data_->version.empty()) {
    // For 4.1.17 atoi stops at the first dot and gives 4, and started behind that dot it gives 1.
    // Text that does not begin with a number gives 0, which is then reported as unsupported and
    // read as 4.x.
    int major = std::atoi(data_->version.c_str());
    size_t dot = data_->version.find('.');
    int minor = dot == std::string::npos ? 0 : std::atoi(data_->version.c_str() + dot + 1);
    data_->versionMajor = major;
    data_->versionMinor = minor;
    if (major < 3 || major > 4) warnOnce("unsupported version " + data_->version + ", read as 4.x");
    v3_ = major == 3;
  } else {
    v3_ = sniffVersion3(root);
    // The guess is recorded as 3.8 or 4.1, so before42 is true either way.
    data_->versionMajor = v3_ ? 3 : 4;
    data_->versionMinor = v3_ ? 8 : 1;
  }

  // The order of the sections matters. Slots and constraints name bones, path constraints name
  // slots, and skins name all of these, while weighted vertices are checked against the bone
  // count. A reader moved ahead of its sources would report valid names as unknown.
  if (!field(root, "bones", e)) fail("no bones");
  readBones(e);
  if (field(root, "slots", e)) readSlots(e);
  if (field(root, "ik", e)) readIk(e);
  if (field(root, "transform", e)) readTransform(e);
  if (field(root, "path", e)) readPath(e);
  if (field(root, "physics", e)) readPhysics(e);
  data_->transformConstraintCount = int(data_->transformConstraints.size());
  data_->pathConstraintCount = int(data_->pathConstraints.size());
  data_->physicsConstraintCount = int(data_->physicsConstraints.size());
  if (field(root, "skins", e)) readSkins(e);
  if (field(root, "events", e))
    for (auto kv : asObject(e, "events")) {
      object o = asObject(kv.value, "event");
      EventData d;
      d.name = std::string(kv.key);
      d.intValue = int(std::clamp(num(o, "int", 0), -1e9f, 1e9f));
      d.floatValue = num(o, "float", 0);
      d.stringValue = str(o, "string");
      d.audioPath = str(o, "audio");
      d.volume = num(o, "volume", 1);
      d.balance = num(o, "balance", 0);
      data_->events.push_back(std::move(d));
    }
  // The skins are complete by now, so a linked mesh can name one that appears later in the file.
  // This must come before the animations, because readDeforms reads mesh geometry.
  resolveLinkedMeshes();
  if (field(root, "animations", e))
    for (auto kv : asObject(e, "animations"))
      readAnimation(std::string(kv.key), asObject(kv.value, "animation"));
  return data_;
}

} // namespace

// [entry] -----------------------------------------------------------------------------------------

LoadResult loadSkeletonData(std::string_view json, std::shared_ptr<const Atlas> atlas,
                            const LoadOptions& options) {
  LoadResult result;
  // Checked before the text is copied and parsed, so an oversized input costs neither time nor
  // memory here.
  if (json.size() > options.maxBytes) {
    result.error = "file too large (" + std::to_string(json.size()) + " bytes)";
    return result;
  }
  // A scale of 0 would collapse the lengths to nothing, and NaN or infinity would spread into the
  // positions. A negative scale is accepted.
  if (!std::isfinite(options.scale) || options.scale == 0) {
    result.error = "bad load scale";
    return result;
  }
  try {
    // The parser owns the document that elements and string views point into, so it must stay
    // alive until load returns.
    simdjson::dom::parser parser;
    // simdjson may read a little past the end of its input, so the text is copied into a buffer
    // with the padding it needs.
    simdjson::padded_string padded(json.data(), json.size());
    element root;
    if (auto err = parser.parse(padded).get(root)) {
      result.error = std::string("bad JSON: ") + simdjson::error_message(err);
      return result;
    }
    // The result is passed by reference, which keeps the warnings gathered before a failure.
    Loader loader(std::move(atlas), options, result);
    result.data = loader.load(root);
  } catch (const LoadError& e) {
    // A failed load hands out no partial skeleton; the loader's own copy of the pointer goes away
    // with the loader.
    result.data.reset();
    result.error = e.what;
  } catch (const std::exception& e) {
    // Reached for failures other than LoadError, such as running out of memory.
    result.data.reset();
    result.error = std::string("load failed: ") + e.what();
  }
  // Warnings are logged whether the load worked or not. The early returns above come before the
  // loader runs and have none to report.
  for (const std::string& w : result.warnings)
    warn(w);
  return result;
}

bool readFileCapped(const std::string& path, size_t maxBytes, std::string& out,
                    std::string& error) {
  std::error_code ec;
  // This overload reports failure through ec instead of throwing, and size is used only once ec is
  // known to be clear.
  auto size = std::filesystem::file_size(path, ec);
  if (ec) {
    error = path + ": cannot read (" + ec.message() + ")";
    return false;
  }
  // Tested before out is resized, so an oversized file is not read into memory.
  if (size > maxBytes) {
    error = path + ": file too large";
    return false;
  }
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    error = path + ": cannot open";
    return false;
  }
  out.resize(size_t(size));
  in.read(out.data(), std::streamsize(size));
  // gcount is what was really read. If the file became shorter after file_size, the surplus bytes
  // are cut off and the call still succeeds.
  out.resize(size_t(in.gcount()));
  return true;
}

LoadResult loadSkeletonFiles(const std::string& jsonPath, const std::string& atlasPath,
                             const LoadOptions& options) {
  LoadResult result;
  std::string atlasText, jsonText, error;
  // Each file has its own cap: the caller's for the JSON and the atlas's own for the atlas text.
  // The first failure ends the call before either is parsed.
  if (!readFileCapped(jsonPath, options.maxBytes, jsonText, error)) {
    result.error = error;
    return result;
  }
  if (!readFileCapped(atlasPath, Atlas::kMaxBytes, atlasText, error)) {
    result.error = error;
    return result;
  }
  std::shared_ptr<Atlas> atlas = Atlas::parse(atlasText, &error);
  // Unlike loadSkeletonData, which also works without an atlas, this function needs one, so a
  // failed parse ends the load here.
  if (!atlas) {
    result.error = atlasPath + ": " + error;
    return result;
  }
  // Replaces the whole result, warnings included. The path is then put in front of the error, so
  // the message tells which of the two files failed.
  result = loadSkeletonData(jsonText, atlas, options);
  if (!result) result.error = jsonPath + ": " + result.error;
  return result;
}

} // namespace skel
