#include "engine/nodes/Menu.h"

#include "engine/scene/Director.h"

namespace eng {

Menu* Menu::createWithArray(const std::vector<MenuItemImage*>& items) {
  return makeAutoreleased<Menu>(items);
}

bool Menu::init() { return init(std::vector<MenuItemImage*>()); }

bool Menu::init(const std::vector<MenuItemImage*>& items) {
  if (!Node::init()) return false;
  // Like a layer: the full window, its bottom-left corner at the position, which starts at the
  // window centre, so an item at (0, 0) sits in the middle of the screen.
  Size win = Director::instance().getWinSize();
  setIgnoreAnchorPointForPosition(true);
  setAnchorPoint(Vec2(0.5f, 0.5f));
  setContentSize(win);
  setPosition(win.width / 2, win.height / 2);
  for (MenuItemImage* item : items)
    if (item) addChild(item);

  listener_ = EventListenerTouchOneByOne::create();
  listener_->setSwallowTouches(true);
  listener_->onTouchBegan = [this](Touch* t, Event*) { return onTouchBegan(t); };
  listener_->onTouchMoved = [this](Touch* t, Event*) { onTouchMoved(t); };
  listener_->onTouchEnded = [this](Touch* t, Event*) { onTouchEnded(t); };
  listener_->onTouchCancelled = [this](Touch* t, Event*) { onTouchCancelled(t); };
  Director::instance().getEventDispatcher().addEventListenerWithSceneGraphPriority(listener_, this);
  return true;
}

bool Menu::shownOnScreen() const {
  for (const Node* n = this; n; n = n->getParent())
    if (!n->isVisible()) return false;
  return true;
}

MenuItemImage* Menu::itemAt(Vec2 world) {
  sortAllChildren();
  const std::vector<Node*>& kids = getChildren();
  // Drawing order is bottom to top: the last drawn item is the one the finger sees first.
  for (auto it = kids.rbegin(); it != kids.rend(); ++it) {
    auto* item = dynamic_cast<MenuItemImage*>(*it);
    if (!item || !item->isVisible() || !item->isEnabled()) continue;
    if (item->containsWorldPoint(world)) return item;
  }
  return nullptr;
}

bool Menu::onTouchBegan(Touch* touch) {
  if (tracking_ || !enabled_ || !shownOnScreen()) return false;
  MenuItemImage* item = itemAt(touch->getLocation());
  if (!item) return false; // not claimed: the touch goes on to the listeners below
  tracking_ = true;
  tracked_ = item;
  item->selected();
  return true;
}

void Menu::onTouchMoved(Touch* touch) {
  if (!tracking_) return;
  MenuItemImage* item = itemAt(touch->getLocation());
  if (item == tracked_.get()) return;
  // Sliding off an item unselects it; sliding onto another one selects that one instead.
  if (tracked_) tracked_->unselected();
  tracked_ = item;
  if (item) item->selected();
}

void Menu::onTouchEnded(Touch* touch) {
  if (!tracking_) return;
  // The item acts only if the finger lifts on it (and it is still a visible, enabled item).
  MenuItemImage* under = itemAt(touch->getLocation());
  releaseItem(under != nullptr && under == tracked_.get());
}

void Menu::onTouchCancelled(Touch*) { releaseItem(false); }

void Menu::releaseItem(bool activate) {
  RefPtr<Menu> self(this); // the callback may remove this menu from the tree
  RefPtr<MenuItemImage> item = std::move(tracked_);
  tracked_.reset();
  tracking_ = false;
  if (!item) return;
  item->unselected();
  if (activate) item->activate();
}

void Menu::onExit() {
  // A menu leaving the screen mid-press must not keep an item pressed.
  if (tracking_) releaseItem(false);
  Node::onExit();
}

} // namespace eng
