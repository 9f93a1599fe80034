// Index of this file:
//   [SECTION] definition: reading a plist into a ParticleDefinition, the definition cache
//   [SECTION] blend factors
//   [SECTION] system life cycle and control
//   [SECTION] simulation: emission, ageing, motion, appearance
//   [SECTION] drawing
#include "engine/nodes/ParticleSystem.h"

#include "engine/core/Files.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/nodes/Plist.h"
#include "engine/render/Texture.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/SceneDump.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <limits>
#include <unordered_map>

namespace eng {

namespace {

constexpr const char* kTag = "particles";
constexpr size_t kMaxPlistBytes = size_t(8) << 20;
// Embedded images are small sprites; these caps stop a hostile file from ballooning in memory.
constexpr size_t kMaxEmbeddedBase64 = size_t(8) << 20;
constexpr size_t kMaxEmbeddedImage = size_t(16) << 20;
// Public sample files go up to 10000; anything far beyond is a broken file, not an effect.
constexpr int kMaxParticles = 100000;
// Quads per draw call, so that vertex indices fit in 16 bits.
constexpr int kQuadsPerBatch = 16384;
// Long stalls are cut short: otherwise every particle would age out and respawn at once.
constexpr float kMaxStep = 0.1f;

float inf() { return std::numeric_limits<float>::infinity(); }

// A fresh uniform number in [-1, 1] from the engine's one random source.
float rnd() { return float(2.0 * randomUnit() - 1.0); }

float clamp01(float v) { return std::clamp(v, 0.0f, 1.0f); }

bool isImageFile(const std::vector<uint8_t>& b) {
  static const uint8_t png[8] = {0x89, 'P', 'N', 'G', 0x0d, 0x0a, 0x1a, 0x0a};
  if (b.size() >= 8 && std::equal(png, png + 8, b.begin())) return true;
  if (b.size() >= 4 && b[0] == 'I' && b[1] == 'I' && b[2] == 0x2a && b[3] == 0) return true;
  return b.size() >= 4 && b[0] == 'M' && b[1] == 'M' && b[2] == 0 && b[3] == 0x2a;
}

// Reads the keys of the root dictionary with the leniency the files need. The first problem
// (a key of the wrong type, a missing required key) is kept; later ones are ignored.
class KeyReader {
public:
  explicit KeyReader(const PlistValue& dict) : dict_(dict) {}

  const std::string& error() const { return error_; }

  // The first of the names that is present with a value.
  const PlistValue* find(std::initializer_list<const char*> names, const char** found = nullptr) {
    for (const char* n : names) {
      const PlistValue* v = dict_.find(n);
      if (v && !v->isAbsent()) {
        if (found) *found = n;
        return v;
      }
    }
    return nullptr;
  }

  float number(std::initializer_list<const char*> names, float fallback) {
    const char* name = *names.begin();
    const PlistValue* v = find(names, &name);
    if (!v) return fallback;
    auto n = v->asNumber();
    if (!n) return fail(name, "is not a number"), fallback;
    // nan and inf are written by some exporters; they mean "no value".
    if (!std::isfinite(*n) || std::fabs(*n) > 1e30) return fallback;
    return float(*n);
  }

  int integer(std::initializer_list<const char*> names, int fallback) {
    float f = number(names, float(fallback));
    return int(std::clamp(std::trunc(f), -2147483648.0f, 2147483520.0f));
  }

  float required(const char* name) {
    const PlistValue* v = find({name});
    if (!v) fail(name, "is missing");
    return number({name}, 0);
  }

  bool boolean(const char* name, bool fallback) {
    const PlistValue* v = find({name});
    if (!v) return fallback;
    auto b = v->asBool();
    if (!b) return fail(name, "is not a boolean"), fallback;
    return *b;
  }

  std::string string(const char* name) {
    const PlistValue* v = find({name});
    if (!v) return {};
    auto s = v->asString();
    if (!s) return fail(name, "is not a string"), std::string();
    return *s;
  }

  void fail(const char* key, const char* what) {
    if (error_.empty()) error_ = format("key %s %s", key, what);
  }

private:
  const PlistValue& dict_;
  std::string error_;
};

// Fills `def` from the root dictionary; returns the first problem, or "" when the file is usable.
std::string readDefinition(const PlistValue& root, const std::string& file,
                           ParticleDefinition& def) {
  if (root.type() != PlistValue::Type::Dict) return "the top-level value is not a dictionary";
  KeyReader r(root);

  def.configName = r.string("configName");
  def.maxParticles = r.integer({"maxParticles"}, 0);
  if (!r.find({"maxParticles"})) r.fail("maxParticles", "is missing");
  if (def.maxParticles > kMaxParticles) {
    ENG_LOGW(kTag, "%s: maxParticles %d cut to %d", file.c_str(), def.maxParticles, kMaxParticles);
    def.maxParticles = kMaxParticles;
  }
  def.maxParticles = std::max(0, def.maxParticles);
  def.duration = r.number({"duration"}, -1);
  def.emissionRate = std::max(0.0f, r.number({"emissionRate"}, 0));
  int type = r.integer({"emitterType"}, 0);
  if (type != 0 && type != 1)
    ENG_LOGW(kTag, "%s: emitterType %d unknown, using gravity", file.c_str(), type);
  def.mode = type == 1 ? ParticleDefinition::Mode::Radius : ParticleDefinition::Mode::Gravity;
  def.angle = r.number({"angle"}, 0);
  def.angleVar = r.number({"angleVariance"}, 0);
  def.sourcePosition = {r.number({"sourcePositionx"}, 0), r.number({"sourcePositiony"}, 0)};
  def.sourcePositionVar = {r.number({"sourcePositionVariancex"}, 0),
                           r.number({"sourcePositionVariancey"}, 0)};
  if (!r.find({"particleLifespan", "particleLifeSpan"})) r.fail("particleLifespan", "is missing");
  def.life = r.number({"particleLifespan", "particleLifeSpan"}, 0);
  def.lifeVar = r.number({"particleLifespanVariance", "particleLifeSpanVariance"}, 0);

  if (!r.find({"startParticleSize"}))
    ENG_LOGW(kTag, "%s: startParticleSize is missing; particles will be invisible", file.c_str());
  def.startSize = r.number({"startParticleSize"}, 0);
  def.startSizeVar = r.number({"startParticleSizeVariance"}, 0);
  def.endSize = r.number({"finishParticleSize"}, -1);
  def.endSizeVar = r.number({"finishParticleSizeVariance", "FinishParticleSizeVariance"}, 0);
  def.startSpin = r.number({"rotationStart"}, 0);
  def.startSpinVar = r.number({"rotationStartVariance", "rotationStartVariation"}, 0);
  def.endSpin = r.number({"rotationEnd"}, 0);
  def.endSpinVar = r.number({"rotationEndVariance"}, 0);

  auto colour = [&](const char* prefix, Color4F fallback) {
    std::string p(prefix);
    return Color4F{r.number({(p + "Red").c_str()}, fallback.r),
                   r.number({(p + "Green").c_str()}, fallback.g),
                   r.number({(p + "Blue").c_str()}, fallback.b),
                   r.number({(p + "Alpha").c_str()}, fallback.a)};
  };
  def.startColor = colour("startColor", {1, 1, 1, 1});
  def.startColorVar = colour("startColorVariance", {0, 0, 0, 0});
  // Absent finish colour: the particle keeps its start colour.
  def.endColor = colour("finishColor", def.startColor);
  def.endColorVar = colour("finishColorVariance", {0, 0, 0, 0});

  def.gravity = {r.number({"gravityx"}, 0), r.number({"gravityy"}, 0)};
  def.speed = r.number({"speed"}, 0);
  def.speedVar = r.number({"speedVariance"}, 0);
  def.radialAccel = r.number({"radialAcceleration"}, 0);
  def.radialAccelVar = r.number({"radialAccelVariance", "radialAccelerationVariance"}, 0);
  def.tangentialAccel = r.number({"tangentialAcceleration"}, 0);
  def.tangentialAccelVar =
      r.number({"tangentialAccelVariance", "tangentialAccelerationVariance"}, 0);
  def.rotationIsDir = r.boolean("rotationIsDir", false);

  def.startRadius = r.number({"maxRadius"}, 0);
  def.startRadiusVar = r.number({"maxRadiusVariance"}, 0);
  def.endRadius = r.number({"minRadius"}, 0);
  def.endRadiusVar = r.number({"minRadiusVariance"}, 0);
  def.rotatePerSecond = r.number({"rotatePerSecond"}, 0);
  def.rotatePerSecondVar = r.number({"rotatePerSecondVariance"}, 0);

  def.blendSrc = r.integer({"blendFuncSource"}, 770);
  def.blendDst = r.integer({"blendFuncDestination"}, 771);
  int position = r.integer({"positionType"}, 0);
  if (position < 0 || position > 2) {
    ENG_LOGW(kTag, "%s: positionType %d unknown, using free", file.c_str(), position);
    position = 0;
  }
  def.positionType = ParticleDefinition::PositionType(position);
  def.yCoordFlipped = r.integer({"yCoordFlipped"}, 1) < 0 ? -1 : 1;

  def.textureFileName = r.string("textureFileName");
  if (!r.error().empty()) return r.error();

  // The embedded image: base64 text of a gzip or zlib stream (or, from some tools, of the bare
  // image file). Present but empty means "no embedded image".
  std::vector<uint8_t> bytes;
  if (const PlistValue* v = r.find({"textureImageData"})) {
    if (v->type() == PlistValue::Type::Data) {
      bytes = v->data();
    } else if (auto text = v->asString()) {
      if (text->size() > kMaxEmbeddedBase64) return "key textureImageData is too large";
      auto decoded = decodeBase64(*text, kMaxEmbeddedBase64);
      if (!decoded) return "key textureImageData is not valid base64";
      bytes = std::move(*decoded);
    } else {
      return "key textureImageData is not a string";
    }
  }
  if (!bytes.empty()) {
    if (looksCompressed(bytes)) {
      auto inflated = inflateBytes(bytes, kMaxEmbeddedImage);
      if (!inflated) return "key textureImageData holds a broken or oversized gzip/zlib stream";
      bytes = std::move(*inflated);
    }
    if (!isImageFile(bytes)) return "key textureImageData holds no PNG or TIFF image";
    def.textureImage = std::move(bytes);
  }
  return {};
}

using DefinitionCache = std::unordered_map<std::string, std::shared_ptr<const ParticleDefinition>>;
DefinitionCache& definitionCache() {
  static DefinitionCache cache;
  return cache;
}

} // namespace

// [SECTION] definition ---------------------------------------------------------------------------

float ParticleDefinition::derivedRate() const {
  if (emissionRate > 0) return emissionRate;
  if (life <= 0) return inf();
  return float(maxParticles) / life;
}

std::shared_ptr<const ParticleDefinition> ParticleSystem::loadDefinition(const std::string& file) {
  std::string path = files::fullPath(file);
  if (path.empty()) {
    assetError(file, "particle file not found");
    return nullptr;
  }
  auto& cache = definitionCache();
  if (auto it = cache.find(path); it != cache.end()) return it->second;

  // By its name, as the lookup above: `path` is relative when the search path is, and a
  // relative path would be searched for again below the search path.
  auto text = files::readText(file, kMaxPlistBytes);
  if (!text) {
    assetError(file, "particle file unreadable or larger than 8 MB");
    return nullptr;
  }
  PlistResult parsed = parsePlist(*text, file);
  if (!parsed.ok()) {
    assetError(file, "malformed particle file: " + parsed.error);
    return nullptr;
  }
  auto def = std::make_shared<ParticleDefinition>();
  def->file = file;
  def->path = path;
  std::string problem = readDefinition(parsed.root, file, *def);
  if (!problem.empty()) {
    assetError(file, "malformed particle file: " + problem);
    return nullptr;
  }
  cache.emplace(path, def);
  return def;
}

void ParticleSystem::purgeDefinitions() { definitionCache().clear(); }

// [SECTION] blend factors -------------------------------------------------------------------------

BlendMode ParticleSystem::blendModeFor(int src, int dst) {
  enum : int {
    kZero = 0,
    kOne = 1,
    kSrcColor = 768,
    kOneMinusSrcColor = 769,
    kSrcAlpha = 770,
    kOneMinusSrcAlpha = 771,
    kDstAlpha = 772,
    kOneMinusDstAlpha = 773,
    kDstColor = 774,
    kOneMinusDstColor = 775,
    kSrcAlphaSaturate = 776,
  };
  auto known = [](int f) {
    return f == kZero || f == kOne || (f >= kSrcColor && f <= kSrcAlphaSaturate);
  };
  if (!known(src) || !known(dst) || dst == kSrcAlphaSaturate) {
    ENG_LOGW(kTag, "blend factors (%d, %d) unknown, drawing with normal alpha", src, dst);
    return BlendMode::Normal;
  }
  // Factors that scale by the destination colour darken it: (774, 0) exactly; (774, 771) and
  // (0, 768) are nearest to it.
  if (src == kDstColor || dst == kSrcColor) return BlendMode::Multiply;
  // Our textures hold straight alpha, so (1, 771), meant for premultiplied ones, is plain
  // alpha blending here; (770, 771) is the same thing written out.
  if (dst == kOneMinusSrcAlpha) return BlendMode::Normal;
  // Anything that keeps the destination whole adds to it: (770, 1) exactly; (1, 1) and the
  // screen-like (1, 769), (775, 1) are nearest to it among our modes.
  if (dst == kOne || dst == kOneMinusSrcColor) return BlendMode::Additive;
  // (1, 0) and (770, 0) overwrite what is below.
  if (dst == kZero && src != kZero) return BlendMode::Opaque;
  // Whatever is left ((0, 0), destination-alpha pairs) has no near match; alpha blending at
  // least keeps the effect visible.
  ENG_LOGW(kTag, "blend factors (%d, %d) have no near mode, drawing with normal alpha", src, dst);
  return BlendMode::Normal;
}

// [SECTION] system life cycle and control ---------------------------------------------------------

ParticleSystem* ParticleSystem::create(const std::string& plistFile) {
  return makeAutoreleased<ParticleSystem>(plistFile);
}

bool ParticleSystem::init() { return Node::init(); }

bool ParticleSystem::init(const std::string& plistFile) {
  if (!Node::init()) return false;
  file_ = plistFile;
  def_ = loadDefinition(plistFile);
  if (!def_) return true; // an empty system: draws nothing, never emits
  applyDefinition();
  loadTexture();
  scheduleUpdate();
  return true;
}

ParticleSystem::~ParticleSystem() = default;

void ParticleSystem::applyDefinition() {
  const ParticleDefinition& d = *def_;
  cap_ = d.maxParticles;
  pool_.assign(size_t(cap_), Particle{});
  count_ = 0;
  rate_ = d.derivedRate();
  duration_ = d.duration;
  positionType_ = d.positionType;
  blend_ = blendModeFor(d.blendSrc, d.blendDst);
  gravity_ = d.gravity;
  active_ = true;
  elapsed_ = acc_ = 0;
}

void ParticleSystem::loadTexture() {
  const ParticleDefinition& d = *def_;
  TextureCache& cache = TextureCache::instance();
  // By the name the game gave the plist, so the texture is found in the writable directory first
  // like every other file, and an error names it as the game would.
  std::string dir = files::dirName(d.file);
  const std::string& name = d.textureFileName;
  if (!name.empty()) {
    // Next to the plist; a directory prefix from the editor's machine is dropped. A name that
    // climbs out ("..") or is absolute is only ever tried by its base name.
    std::string base = name.substr(name.find_last_of('/') + 1);
    std::vector<std::string> candidates;
    bool climbs = name.front() == '/' || name == ".." || name.rfind("../", 0) == 0 ||
                  name.find("/../") != std::string::npos;
    if (!climbs) candidates.push_back(files::join(dir, name));
    if (!base.empty() && base != name) candidates.push_back(files::join(dir, base));
    for (const std::string& c : candidates) {
      if (!files::exists(c)) continue;
      if (Texture* t = cache.addImage(c)) {
        texture_ = t;
        return;
      }
    }
  }
  if (!d.textureImage.empty()) {
    // Cached under the plist and the name it gives, so every system of this file shares it.
    if (Texture* t = cache.addImageData(d.path + "#" + name, d.textureImage)) {
      texture_ = t;
      return;
    }
  }
  assetError(name.empty() ? d.file : name,
             format("particle texture not found next to %s and none embedded", d.file.c_str()));
}

void ParticleSystem::setTexture(Texture* texture) { texture_ = texture; }

void ParticleSystem::stopSystem() {
  active_ = false;
  acc_ = 0;
  elapsed_ = duration_;
}

void ParticleSystem::resetSystem() {
  active_ = def_ != nullptr;
  elapsed_ = acc_ = 0;
  // Live particles vanish before they are drawn again.
  count_ = 0;
  // A finished system stopped its updates.
  if (active_) scheduleUpdate();
}

void ParticleSystem::setTotalParticles(int n) {
  if (!def_) return;
  n = std::clamp(n, 0, kMaxParticles);
  if (size_t(n) > pool_.size()) pool_.resize(size_t(n));
  cap_ = n;
  rate_ = def_->life > 0 ? float(n) / def_->life : inf();
  resetSystem();
}

ParticleSystem::ParticleView ParticleSystem::getParticle(int i) const {
  if (i < 0 || i >= count_) return {};
  const Particle& p = pool_[size_t(i)];
  return {drawPosition(p, getWorldToNodeTransform()), p.size, p.rot, p.color, p.ttl};
}

void ParticleSystem::dumpFields(DumpFields& out) const {
  Node::dumpFields(out);
  out.str("particles", file_);
}

// [SECTION] simulation ----------------------------------------------------------------------------

void ParticleSystem::spawn(Particle& p, Vec2 birth) {
  const ParticleDefinition& d = *def_;
  p.life = std::max(0.0f, d.life + d.lifeVar * rnd());
  p.ttl = p.life;
  // A particle without a life is removed in this very update: no deltas, no division by zero.
  float inv = p.life > 0 ? 1.0f / p.life : 0.0f;
  float theta = degToRad(d.angle + d.angleVar * rnd());

  float s0 = std::max(0.0f, d.startSize + d.startSizeVar * rnd());
  float s1 = d.endSize == -1 ? s0 : std::max(0.0f, d.endSize + d.endSizeVar * rnd());
  p.size = s0;
  p.dsize = (s1 - s0) * inv;

  auto channel = [&](float start, float startVar, float end, float endVar, float& c, float& dc) {
    float c0 = clamp01(start + startVar * rnd());
    float c1 = clamp01(end + endVar * rnd());
    c = c0;
    dc = (c1 - c0) * inv;
  };
  channel(d.startColor.r, d.startColorVar.r, d.endColor.r, d.endColorVar.r, p.color.r, p.dcolor.r);
  channel(d.startColor.g, d.startColorVar.g, d.endColor.g, d.endColorVar.g, p.color.g, p.dcolor.g);
  channel(d.startColor.b, d.startColorVar.b, d.endColor.b, d.endColorVar.b, p.color.b, p.dcolor.b);
  channel(d.startColor.a, d.startColorVar.a, d.endColor.a, d.endColorVar.a, p.color.a, p.dcolor.a);

  float q0 = d.startSpin + d.startSpinVar * rnd();
  float q1 = d.endSpin + d.endSpinVar * rnd();
  p.rot = q0;
  p.drot = (q1 - q0) * inv;
  p.birth = birth;

  if (d.mode == ParticleDefinition::Mode::Gravity) {
    // The file's sourcePosition is where the emitter sat in the editor, not a spawn offset.
    p.pos = {d.sourcePositionVar.x * rnd(), d.sourcePositionVar.y * rnd()};
    float speed = d.speed + d.speedVar * rnd();
    p.vel = Vec2(std::cos(theta), std::sin(theta)) * speed;
    p.radial = d.radialAccel + d.radialAccelVar * rnd();
    p.tangential = d.tangentialAccel + d.tangentialAccelVar * rnd();
    if (d.rotationIsDir) {
      // The clockwise angle that turns the texture's +x axis onto the velocity.
      float a = radToDeg(std::atan2(p.vel.y, p.vel.x));
      p.rot = d.yCoordFlipped == 1 ? -a : a;
    }
    p.angle = p.angularSpeed = p.radius = p.dradius = 0;
  } else {
    p.radius = d.startRadius + d.startRadiusVar * rnd();
    float end = d.endRadius + d.endRadiusVar * rnd();
    p.dradius = d.endRadius == -1 ? 0.0f : (end - p.radius) * inv;
    p.angle = theta;
    p.angularSpeed = degToRad(d.rotatePerSecond + d.rotatePerSecondVar * rnd());
    p.pos = {-p.radius * std::cos(p.angle), -p.radius * std::sin(p.angle)};
    p.vel = {};
    p.radial = p.tangential = 0;
  }
}

void ParticleSystem::update(float dt) {
  if (!def_) return;
  dt = std::clamp(dt, 0.0f, kMaxStep);

  // 1. Emission. While the pool is full nothing accumulates, so freed slots refill at the normal
  // rate instead of in a catch-up burst.
  if (active_) {
    if (rate_ > 0 && count_ < cap_) {
      acc_ += dt;
      int n;
      if (std::isinf(rate_)) {
        n = cap_ - count_;
        acc_ = 0;
      } else {
        // The epsilon absorbs float error (acc * rate landing at 4.9999 instead of 5).
        double due = std::floor(double(acc_) * double(rate_) + 1e-4);
        n = int(std::min<double>(cap_ - count_, due));
        acc_ -= float(n) / rate_;
      }
      if (n > 0) {
        Vec2 birth;
        if (positionType_ == PositionType::Free)
          birth = getNodeToWorldTransform().apply(Vec2(0, 0));
        else if (positionType_ == PositionType::Relative)
          birth = getPosition();
        for (int i = 0; i < n; ++i)
          spawn(pool_[size_t(count_++)], birth);
      }
    }
    elapsed_ += dt;
    if (duration_ >= 0 && elapsed_ > duration_) stopSystem();
  }

  // 2-4. Ageing (newborns included), then motion and appearance of the survivors. Removal moves
  // the last live particle into the freed slot.
  const bool gravityMode = def_->mode == ParticleDefinition::Mode::Gravity;
  for (int i = 0; i < count_;) {
    Particle& p = pool_[size_t(i)];
    p.ttl -= dt;
    if (p.ttl <= 0) {
      p = pool_[size_t(--count_)];
      continue;
    }
    if (gravityMode) {
      // Radial and tangential push act about the particle's own emission origin.
      float len = p.pos.length();
      Vec2 u = len > 0 ? p.pos / len : Vec2();
      Vec2 t(-u.y, u.x);
      Vec2 a = gravity_ + u * p.radial + t * p.tangential;
      p.vel += a * dt; // velocity first, then position, like the engines the effects were tuned in
      p.pos += p.vel * dt;
    } else {
      p.angle += p.angularSpeed * dt;
      p.radius += p.dradius * dt;
      p.pos = {-p.radius * std::cos(p.angle), -p.radius * std::sin(p.angle)};
    }
    p.color.r += p.dcolor.r * dt;
    p.color.g += p.dcolor.g * dt;
    p.color.b += p.dcolor.b * dt;
    p.color.a += p.dcolor.a * dt;
    p.size = std::max(0.0f, p.size + p.dsize * dt);
    p.rot += p.drot * dt;
    ++i;
  }

  // 5. A finished system leaves the tree only when asked to. "Not active" is part of finished,
  // so an endless emitter is never removed during a gap between particles.
  if (!isFinished()) return;
  if (autoRemove_ && getParent()) {
    retain(); // the scheduler is still iterating: the pool frees us at the end of the frame
    removeFromParent();
    autorelease();
    return;
  }
  // NOTE: one that stays has nothing left to do; it costs no update until it is started again
  // (resetSystem), since screens keep one per tap for as long as they live.
  unscheduleUpdate();
}

// [SECTION] drawing ------------------------------------------------------------------------------

Vec2 ParticleSystem::drawPosition(const Particle& p, const AffineTransform& worldToNode) const {
  // Numbers exported for a y-down screen are mirrored onto our y-up node space.
  Vec2 offset = def_->yCoordFlipped == -1 ? Vec2(p.pos.x, -p.pos.y) : p.pos;
  switch (positionType_) {
  case PositionType::Free: return offset + worldToNode.apply(p.birth);
  case PositionType::Relative: return offset - (getPosition() - p.birth);
  case PositionType::Grouped: break;
  }
  return offset;
}

void ParticleSystem::draw(Renderer& renderer, const AffineTransform& transform, uint32_t flags) {
  if (!def_ || count_ == 0 || !texture_) return;
  AffineTransform worldToNode =
      positionType_ == PositionType::Free ? transform.inverse() : AffineTransform::identity();
  const float opacity = getDisplayedOpacity() / 255.0f;
  const Color3B tint = getDisplayedColor();
  const float tr = tint.r / 255.0f, tg = tint.g / 255.0f, tb = tint.b / 255.0f;

  vertices_.resize(size_t(count_) * 4);
  for (int i = 0; i < count_; ++i) {
    const Particle& p = pool_[size_t(i)];
    Vec2 centre = transform.apply(drawPosition(p, worldToNode));
    float h = p.size * 0.5f;
    // Spin is clockwise on screen: in y-up space the corner (x, y) turns to
    // (x cos q + y sin q, -x sin q + y cos q).
    float q = degToRad(p.rot);
    float c = std::cos(q) * h, s = std::sin(q) * h;
    // Corners bottom-left, bottom-right, top-right, top-left, through the node's linear part.
    const Vec2 local[4] = {{-c - s, s - c}, {c - s, -s - c}, {c + s, -s + c}, {-c + s, s + c}};
    static constexpr float kU[4] = {0, 1, 1, 0}, kV[4] = {1, 1, 0, 0}; // v = 0 at the image top
    Color4B colour =
        Color4F{p.color.r * tr, p.color.g * tg, p.color.b * tb, p.color.a * opacity}.toBytes();
    Vertex* v = &vertices_[size_t(i) * 4];
    for (int k = 0; k < 4; ++k) {
      Vec2 l = local[k];
      v[k].pos = {centre.x + transform.a * l.x + transform.c * l.y,
                  centre.y + transform.b * l.x + transform.d * l.y};
      v[k].u = kU[k];
      v[k].v = kV[k];
      v[k].color = colour;
    }
  }
  int batchQuads = std::min(count_, kQuadsPerBatch);
  if (indices_.size() < size_t(batchQuads) * 6) {
    indices_.resize(size_t(batchQuads) * 6);
    for (int i = 0; i < batchQuads; ++i) {
      uint16_t b = uint16_t(i * 4);
      const uint16_t quad[6] = {b, uint16_t(b + 1), uint16_t(b + 2),
                                b, uint16_t(b + 2), uint16_t(b + 3)};
      std::copy(quad, quad + 6, &indices_[size_t(i) * 6]);
    }
  }
  for (int first = 0; first < count_; first += kQuadsPerBatch) {
    int n = std::min(kQuadsPerBatch, count_ - first);
    renderer.drawTriangles(texture_.get(), blend_, &vertices_[size_t(first) * 4], n * 4,
                           indices_.data(), n * 6);
  }
}

} // namespace eng
