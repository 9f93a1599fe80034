// Animate: an action that flips a sprite through a list of images, a frame animation.
#pragma once

#include "engine/actions/Action.h"
#include "engine/core/Ref.h"

#include <string>
#include <vector>

namespace eng {

class Texture;

// Frame animation: shows the image files one after another on the target sprite, each for
// `delayPerFrame` seconds (the action lasts frames x delay). The images are loaded when the
// action is made and held until it goes away. A target that is not a Sprite is left alone.
class Animate : public ActionInterval {
public:
  // `restoreOriginal`: when stopped, the sprite gets back the image it had at the start.
  static Animate* create(const std::vector<std::string>& files, float delayPerFrame,
                         bool restoreOriginal = false);
  bool init(const std::vector<std::string>& files, float delayPerFrame, bool restoreOriginal);
  Animate* clone() const override;
  // The same frames in the opposite order.
  Animate* reverse() const override;
  void startWithTarget(Node* target) override;
  void update(float t) override;
  void stop() override;

  const std::vector<std::string>& files() const { return files_; }
  float delayPerFrame() const { return delay_; }

private:
  std::vector<std::string> files_;
  std::vector<RefPtr<Texture>> frames_;
  float delay_ = 0;
  bool restore_ = false;
  int shown_ = -1;
  RefPtr<Texture> original_;
};

} // namespace eng
