// An image button for a Menu: a normal image, a selected image shown while the finger is on it,
// an enabled flag and a callback that receives the button.
//
// Depends on Sprite (and through it the texture cache). The images are child sprites of the
// item; the item's content size is its normal image's, anchored at its centre. The item does not
// listen to touches itself: its Menu decides which item a touch belongs to. Engine thread only.
#pragma once

#include "engine/core/Ref.h"
#include "engine/scene/Node.h"

#include <functional>
#include <string>

namespace eng {

class Sprite;

class MenuItemImage : public Node {
public:
  using Callback = std::function<void(Ref* sender)>;

  // Either file may be "" (no image: the selected state then shows the normal image). A missing
  // file shows the texture cache's placeholder after one asset_error.
  static MenuItemImage* create(const std::string& normalFile, const std::string& selectedFile,
                               Callback callback = nullptr);
  bool init() override;
  bool init(const std::string& normalFile, const std::string& selectedFile, Callback callback);

  // Replace an image later. The sprite becomes a child of the item (it must have no parent);
  // null removes the image. The content size follows the normal image.
  void setNormalImage(Sprite* image);
  void setNormalImage(const std::string& file);
  void setSelectedImage(Sprite* image);
  void setSelectedImage(const std::string& file);
  Sprite* getNormalImage() const { return normal_; }
  Sprite* getSelectedImage() const { return selected_; }

  void setCallback(Callback callback) { callback_ = std::move(callback); }
  // A disabled item is passed over by its menu and does not act.
  void setEnabled(bool enabled);
  bool isEnabled() const { return enabled_; }
  bool isSelected() const { return isSelected_; }

  // Called by the menu: the finger came onto / left the item, and lifted on it.
  void selected();
  void unselected();
  // Runs the callback with this item as the sender, if the item is enabled.
  void activate();
  // Whether the world point (design points) lies on the item's content rectangle.
  bool containsWorldPoint(Vec2 world) const;

  void dumpFields(DumpFields& out) const override;

private:
  void replaceImage(Sprite*& slot, Sprite* image);
  void updateImages();

  Sprite* normal_ = nullptr; // children of this node (owned by the tree)
  Sprite* selected_ = nullptr;
  Callback callback_;
  bool enabled_ = true;
  bool isSelected_ = false;
};

} // namespace eng
