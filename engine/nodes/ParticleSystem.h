// Particle effects loaded from the property lists particle editors export: gravity and radius
// emitters, with their texture from a file next to the plist or embedded in it.
//
// Depends on the scene graph, the renderer, the texture cache and the plist reader. Definitions
// are parsed once per resolved path and shared; each system owns its particle pool. Random
// numbers come only from eng::random32(), so a fixed seed replays an effect exactly. A file that
// cannot be used gives one asset_error and an empty system that draws nothing.
#pragma once

#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Node.h"

#include <memory>
#include <string>
#include <vector>

namespace eng {

class Texture;

// The settings of one emitter as read from its file, with the defaults for absent keys applied.
// Angles are in degrees as in the file; the system converts what it needs.
struct ParticleDefinition {
  enum class Mode { Gravity = 0, Radius = 1 };
  enum class PositionType { Free = 0, Relative = 1, Grouped = 2 };

  std::string file; // the name the caller gave
  std::string path; // the resolved path the definition is cached under
  std::string configName;

  int maxParticles = 0;
  float duration = -1;    // seconds; negative: endless
  float emissionRate = 0; // explicit particles per second; 0: derived from maxParticles / life
  Mode mode = Mode::Gravity;
  float angle = 0, angleVar = 0;
  Vec2 sourcePosition, sourcePositionVar;
  float life = 0, lifeVar = 0;

  float startSize = 0, startSizeVar = 0;
  float endSize = -1, endSizeVar = 0; // endSize -1: keep the start size
  float startSpin = 0, startSpinVar = 0, endSpin = 0, endSpinVar = 0;
  Color4F startColor, startColorVar{0, 0, 0, 0}, endColor, endColorVar{0, 0, 0, 0};

  // Gravity mode.
  Vec2 gravity;
  float speed = 0, speedVar = 0;
  float radialAccel = 0, radialAccelVar = 0;
  float tangentialAccel = 0, tangentialAccelVar = 0;
  bool rotationIsDir = false;

  // Radius mode.
  float startRadius = 0, startRadiusVar = 0; // maxRadius in the file
  float endRadius = 0, endRadiusVar = 0;     // minRadius; -1 keeps the start radius
  float rotatePerSecond = 0, rotatePerSecondVar = 0;

  int blendSrc = 770, blendDst = 771; // GL factor enums
  PositionType positionType = PositionType::Free;
  int yCoordFlipped = 1; // 1: numbers are y-up; -1: exported for a y-down screen

  std::string textureFileName;
  std::vector<uint8_t> textureImage; // the embedded image file, already base64- and gz-decoded

  // Particles per second at load: the explicit rate, else maxParticles / life; infinite when the
  // life is not positive (every free slot fills at once).
  float derivedRate() const;
};

class ParticleSystem : public Node {
public:
  using PositionType = ParticleDefinition::PositionType;

  // Never null for a non-empty name: a file that cannot be used gives an empty system (after one
  // asset_error) so that the scene still builds.
  static ParticleSystem* create(const std::string& plistFile);
  bool init() override;
  bool init(const std::string& plistFile);
  ~ParticleSystem() override;

  // The parsed definition of a file (cached by resolved path), or null after one asset_error.
  static std::shared_ptr<const ParticleDefinition> loadDefinition(const std::string& plistFile);
  // Forgets every cached definition (tests; a new asset pack).
  static void purgeDefinitions();
  // The blend mode nearest to a pair of GL blend factors, for straight-alpha textures.
  static BlendMode blendModeFor(int glSrc, int glDst);

  // --- state ------------------------------------------------------------------------------------
  bool hasDefinition() const { return def_ != nullptr; }
  int getParticleCount() const { return count_; }
  // Still emitting.
  bool isActive() const { return active_; }
  // Done emitting and no particle left; an endless emitter never finishes by itself.
  bool isFinished() const { return !active_ && count_ == 0; }

  // --- control ----------------------------------------------------------------------------------
  // Ends emission; live particles play out their lives.
  void stopSystem();
  // Starts over: live particles vanish at the next update and emission restarts from zero.
  void resetSystem();
  // Sets the pool size and re-derives the rate from it (n / life), then restarts the system, so a
  // finished burst plays again and a continuous effect visibly restarts.
  void setTotalParticles(int n);
  int getTotalParticles() const { return cap_; }
  float getEmissionRate() const { return rate_; }
  void setDuration(float seconds) { duration_ = seconds; }
  float getDuration() const { return duration_; }
  // Off by default: a finished system stays in the tree, draws nothing and is no longer updated
  // (resetSystem and setTotalParticles start it again).
  void setAutoRemoveOnFinish(bool on) { autoRemove_ = on; }
  void setPositionType(PositionType type) { positionType_ = type; }
  void setBlendMode(BlendMode mode) { blend_ = mode; }
  BlendMode getBlendMode() const { return blend_; }
  void setTexture(Texture* texture);
  Texture* getTexture() const { return texture_.get(); }

  // Where particle `i` (0 ≤ i < count) is drawn, in node space, with its size (diameter in
  // points), spin (degrees, clockwise) and colour.
  struct ParticleView {
    Vec2 position;
    float size;
    float rotation;
    Color4F color;
    float timeToLive;
  };
  ParticleView getParticle(int i) const;

  void update(float dt) override;
  void draw(Renderer& renderer, const AffineTransform& transform, uint32_t flags) override;
  void dumpFields(DumpFields& out) const override;

private:
  struct Particle {
    Vec2 pos;   // offset from the emission origin, file frame
    Vec2 birth; // birth reference of the position type
    float ttl, life;
    float size, dsize;
    Color4F color, dcolor;
    float rot, drot;
    // Gravity mode.
    Vec2 vel;
    float radial, tangential;
    // Radius mode.
    float angle, angularSpeed, radius, dradius;
  };
  void spawn(Particle& p, Vec2 birthReference);
  void applyDefinition();
  void loadTexture();
  Vec2 drawPosition(const Particle& p, const AffineTransform& worldToNode) const;

  std::string file_;
  std::shared_ptr<const ParticleDefinition> def_;
  RefPtr<Texture> texture_;
  std::vector<Particle> pool_;
  std::vector<Vertex> vertices_; // reused between frames
  std::vector<uint16_t> indices_;
  int cap_ = 0, count_ = 0;
  float rate_ = 0;
  float duration_ = -1;
  float elapsed_ = 0, acc_ = 0;
  bool active_ = false;
  bool autoRemove_ = false;
  PositionType positionType_ = PositionType::Free;
  BlendMode blend_ = BlendMode::Normal;
  Vec2 gravity_;
};

} // namespace eng
