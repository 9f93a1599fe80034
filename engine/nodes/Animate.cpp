/*
 * Plays a list of images on a sprite by turning the action's progress into a frame index. init()
 * loads the textures and sets the duration, startWithTarget() remembers the sprite's texture,
 * update() swaps frames, and stop() can put the remembered texture back.
 */
#include "engine/nodes/Animate.h"

#include "engine/nodes/Sprite.h"
#include "engine/render/Texture.h"
#include "engine/render/TextureCache.h"

#include <algorithm>
#include <cmath>

namespace eng {

Animate* Animate::create(const std::vector<std::string>& files, float delayPerFrame,
                         bool restoreOriginal) {
  return makeAutoreleased<Animate>(files, delayPerFrame, restoreOriginal);
}

bool Animate::init(const std::vector<std::string>& files, float delayPerFrame,
                   bool restoreOriginal) {
  files_ = files;
  // A negative or non-finite delay becomes 0, which keeps the duration from turning negative or
  // NaN.
  delay_ = std::isfinite(delayPerFrame) && delayPerFrame > 0 ? delayPerFrame : 0.0f;
  restore_ = restoreOriginal;
  frames_.clear();
  for (const std::string& f : files_)
    frames_.emplace_back(TextureCache::instance().addImage(f));
  return initWithDuration(delay_ * float(files_.size()));
}

Animate* Animate::clone() const { return create(files_, delay_, restore_); }

Animate* Animate::reverse() const {
  std::vector<std::string> reversed(files_.rbegin(), files_.rend());
  return create(reversed, delay_, restore_);
}

void Animate::startWithTarget(Node* target) {
  ActionInterval::startWithTarget(target);
  // No frame has index -1, so the first update() of each run sets a texture, even for frame 0.
  shown_ = -1;
  auto* sprite = dynamic_cast<Sprite*>(target);
  original_ = sprite ? sprite->getTexture() : nullptr;
}

void Animate::update(float t) {
  auto* sprite = dynamic_cast<Sprite*>(target_);
  if (!sprite || frames_.empty()) return;
  // With 4 frames, t = 0.5 gives frame 2; t = 1 would give 4, which the clamp brings back to 3.
  int n = int(frames_.size());
  // NOTE: the small bias keeps a frame boundary reached by summed 1/60 s steps (0.1 s after
  // six frames) on the new frame rather than a frame late.
  int index = std::clamp(int(std::floor(t * float(n) + 1e-4f)), 0, n - 1);
  if (index == shown_) return;
  shown_ = index;
  sprite->setTexture(frames_[size_t(index)].get());
}

void Animate::stop() {
  if (restore_ && original_)
    if (auto* sprite = dynamic_cast<Sprite*>(target_)) sprite->setTexture(original_.get());
  original_.reset();
  ActionInterval::stop();
}

} // namespace eng
