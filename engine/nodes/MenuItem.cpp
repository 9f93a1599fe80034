/*
 * Shows one of two child sprites according to a pressed flag and runs a callback on activation.
 * Image setters swap the child, then refresh visibility; the normal image also sets the content
 * size, which is the touch area. Menu hit-tests that area, toggles the flag as the finger moves,
 * and clears it before calling activate().
 */
#include "engine/nodes/MenuItem.h"

#include "engine/core/Log.h"
#include "engine/nodes/Sprite.h"
#include "engine/scene/SceneDump.h"

namespace eng {

MenuItemImage* MenuItemImage::create(const std::string& normalFile, const std::string& selectedFile,
                                     Callback callback) {
  return makeAutoreleased<MenuItemImage>(normalFile, selectedFile, std::move(callback));
}

bool MenuItemImage::init() {
  if (!Node::init()) return false;
  setAnchorPoint(Vec2(0.5f, 0.5f));
  return true;
}

bool MenuItemImage::init(const std::string& normalFile, const std::string& selectedFile,
                         Callback callback) {
  if (!init()) return false;
  callback_ = std::move(callback);
  setNormalImage(normalFile);
  setSelectedImage(selectedFile);
  return true;
}

void MenuItemImage::replaceImage(Sprite*& slot, Sprite* image) {
  // Must precede the parent check: the current image already has this item as its parent.
  if (image == slot) return;
  if (image && image->getParent()) {
    ENG_ASSERT(false, "MenuItemImage: the image already has a parent");
    return;
  }
  if (slot) removeChild(slot, true);
  slot = image;
  if (image) {
    // The images fill the item's content rectangle from its bottom-left corner.
    image->setAnchorPoint(Vec2(0, 0));
    image->setPosition(0, 0);
    addChild(image);
  }
}

void MenuItemImage::setNormalImage(Sprite* image) {
  replaceImage(normal_, image);
  // Reads normal_ rather than the argument, because replaceImage keeps the old sprite when it
  // refuses one that has a parent.
  setContentSize(normal_ ? normal_->getContentSize() : Size());
  updateImages();
}

void MenuItemImage::setNormalImage(const std::string& file) {
  setNormalImage(file.empty() ? nullptr : Sprite::create(file));
}

void MenuItemImage::setSelectedImage(Sprite* image) {
  replaceImage(selected_, image);
  updateImages();
}

void MenuItemImage::setSelectedImage(const std::string& file) {
  setSelectedImage(file.empty() ? nullptr : Sprite::create(file));
}

void MenuItemImage::updateImages() {
  // The selected image replaces the normal one while pressed; without one the normal image stays.
  bool showSelected = isSelected_ && selected_ != nullptr;
  if (normal_) normal_->setVisible(!showSelected);
  if (selected_) selected_->setVisible(showSelected);
}

void MenuItemImage::setEnabled(bool enabled) {
  enabled_ = enabled;
  // Disabling mid-press drops the pressed look at once; Menu::itemAt then skips the item, so
  // lifting the finger does not activate it.
  if (!enabled_ && isSelected_) unselected();
}

void MenuItemImage::selected() {
  isSelected_ = true;
  updateImages();
}

void MenuItemImage::unselected() {
  isSelected_ = false;
  updateImages();
}

void MenuItemImage::activate() {
  if (!enabled_ || !callback_) return;
  // The callback may remove the item (or its whole scene): keep it alive until it returns.
  RefPtr<MenuItemImage> self(this);
  // Runs a copy, so a callback that calls setCallback() does not replace the function being
  // executed.
  Callback callback = callback_;
  callback(this);
}

bool MenuItemImage::containsWorldPoint(Vec2 world) const {
  // Node space starts at the bottom-left corner whatever the anchor: a 100x40 item has its centre
  // at (50, 20).
  Vec2 local = convertToNodeSpace(world);
  Size s = getContentSize();
  return Rect(0, 0, s.width, s.height).containsPoint(local);
}

void MenuItemImage::dumpFields(DumpFields& out) const {
  Node::dumpFields(out);
  out.str("image", normal_ ? normal_->getImageFile() : std::string());
  out.flag("enabled", enabled_);
}

} // namespace eng
