// A menu of image buttons: it decides which of its items a touch belongs to.
//
// Depends on MenuItemImage and the touch dispatcher. A menu is placed at the window centre
// (Director::getWinSize() / 2) unless moved, so its items' positions are offsets from there. It
// claims a touch only when a visible, enabled item contains the finger — the topmost one (drawn
// last) first — and then swallows it; that item shows its selected image while the finger is on
// it and acts when the finger lifts on it. Engine thread only.
#pragma once

#include "engine/input/Input.h"
#include "engine/nodes/MenuItem.h"
#include "engine/scene/Node.h"

#include <vector>

namespace eng {

class Menu : public Node {
public:
  // Null items are skipped (a failed create() must not take the menu down with it).
  template <class... Items> static Menu* create(Items*... items) {
    return createWithArray({static_cast<MenuItemImage*>(items)...});
  }
  static Menu* createWithArray(const std::vector<MenuItemImage*>& items);
  bool init() override;
  bool init(const std::vector<MenuItemImage*>& items);

  // A disabled menu claims no touches (its items keep their own flags).
  void setEnabled(bool enabled) { enabled_ = enabled; }
  bool isEnabled() const { return enabled_; }

  // The topmost visible, enabled item containing the world point, or null.
  MenuItemImage* itemAt(Vec2 world);

  void onExit() override;

private:
  bool onTouchBegan(Touch* touch);
  void onTouchMoved(Touch* touch);
  void onTouchEnded(Touch* touch);
  void onTouchCancelled(Touch* touch);
  bool shownOnScreen() const;
  void releaseItem(bool activate);

  EventListenerTouchOneByOne* listener_ = nullptr; // owned by the dispatcher
  RefPtr<MenuItemImage> tracked_; // the item under the finger while a touch is claimed
  bool tracking_ = false;
  bool enabled_ = true;
};

} // namespace eng
