// Menus of image buttons: placement, which item a touch belongs to, pressing, lifting, images.
#include "engine/nodes/Menu.h"
#include "engine/core/Trace.h"
#include "engine/input/Input.h"
#include "engine/nodes/MenuItem.h"
#include "engine/nodes/Sprite.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneDump.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using eng::Director;
using eng::Menu;
using eng::MenuItemImage;
using eng::Vec2;
using Phase = eng::EventDispatcher::Phase;

// The expected numbers below come from these image sizes. A 100 x 50 button centred on (512, 384)
// covers x 462 to 562 and y 359 to 409.
const std::string kDir = PIPIT_SOURCE_DIR "/tests/engine/nodes/menu/fixtures/";
const std::string kButton = kDir + "button.png"; // 100 x 50
const std::string kPressed = kDir + "button_pressed.png";
const std::string kWide = kDir + "wide.png"; // 200 x 40

// Gives each test a running scene with a listener underneath its menus. A touch either reaches an
// item, which records its name in acted_, or falls through and raises groundTouches_; the tests
// read both to tell who got it.
class MenuTest : public ::testing::Test {
protected:
  void SetUp() override {
    Director::instance().reset();
    sink_ = eng::trace::addSink([this](const std::string& line) {
      if (line.find("\"ev\":\"asset_error\"") != std::string::npos) ++assetErrors_;
    });
    // Counted after the reset and before the scene exists, so everything a test creates has to be
    // gone again in TearDown.
    live_ = eng::Ref::liveCount();
    scene_ = eng::Scene::create();
    Director::instance().runWithScene(scene_);
    // Below every menu: a full-screen listener that records the touches nobody above claimed.
    auto* ground = eng::Node::create();
    // Order -10 puts the node below menus added with the default order, so its listener is asked
    // after theirs.
    scene_->addChild(ground, -10);
    auto* l = eng::EventListenerTouchOneByOne::create();
    l->onTouchBegan = [this](eng::Touch*, eng::Event*) {
      ++groundTouches_;
      return true;
    };
    Director::instance().getEventDispatcher().addEventListenerWithSceneGraphPriority(l, ground);
    frames(1);
  }
  void TearDown() override {
    // The order matters: the reset lets go of the scene and clearing the cache lets go of the
    // textures, and only then can the live count match the baseline. The sink captures this
    // fixture, so it must be removed before the fixture dies.
    Director::instance().reset();
    eng::trace::removeSink(sink_);
    eng::TextureCache::instance().clear();
    EXPECT_EQ(eng::Ref::liveCount(), live_) << "engine objects left alive";
  }
  static void frames(int n) {
    for (int i = 0; i < n; ++i)
      Director::instance().mainLoop(false);
  }
  // Takes positions in the scene's coordinates and converts them to the UI coordinates the queue
  // expects. The frame run afterwards delivers the touch, so a caller can check the outcome at
  // once.
  static void touch(Phase phase, float x, float y) {
    Director& d = Director::instance();
    d.queueTouch(phase, d.convertToUI({x, y}));
    frames(1);
  }
  static void tap(float x, float y) {
    touch(Phase::Began, x, y);
    touch(Phase::Ended, x, y);
  }
  // An item that appends `name` to `acted_` when it acts, checking it is the sender.
  MenuItemImage* item(const char* name, const std::string& file = kButton) {
    MenuItemImage* it = MenuItemImage::create(file, kPressed, nullptr);
    // The item is captured as a plain pointer, so the callback holds no reference that would keep
    // its own item alive.
    it->setCallback([this, name, it](eng::Ref* sender) {
      EXPECT_EQ(sender, it);
      acted_.push_back(name);
    });
    return it;
  }

  eng::Scene* scene_ = nullptr;
  std::vector<std::string> acted_;
  int groundTouches_ = 0;
  int assetErrors_ = 0;
  int sink_ = 0;
  long live_ = 0;
};

TEST_F(MenuTest, SitsAtTheWindowCentreSoItemPositionsAreOffsets) {
  MenuItemImage* a = item("a");
  a->setPosition(100, -50);
  Menu* menu = Menu::create(a);
  scene_->addChild(menu);
  EXPECT_EQ(menu->getPosition(), Vec2(512, 384));
  EXPECT_EQ(a->getContentSize(), eng::Size(100, 50));
  // The middle of a 100 x 50 item in its own space. In the world that is the menu's (512, 384)
  // plus the offset (100, -50), which makes (612, 334).
  Vec2 centre = a->convertToWorldSpace({50, 25});
  EXPECT_EQ(centre, Vec2(612, 334));
  tap(612, 334);
  // Half the button is 50 x 25, so an offset of (49, 24) still hits and one of 52 sideways misses.
  tap(612 + 49, 334 + 24); // inside the corner
  tap(612 + 52, 334);      // just outside
  EXPECT_EQ(acted_, (std::vector<std::string>{"a", "a"}));
  EXPECT_EQ(groundTouches_, 1);

  menu->setPosition(0, 0); // moved: positions become absolute
  a->setPosition(100, 200);
  tap(100, 200);
  EXPECT_EQ(acted_.size(), 3u);
  EXPECT_EQ(assetErrors_, 0);
}

TEST_F(MenuTest, OnlyAVisibleEnabledItemClaimsTheTouchAndTheTopmostWins) {
  // Three items on one spot; which one acts, or whether the touch falls through to the ground.
  struct Case {
    const char* name;
    // A plain function pointer suffices because the lambdas capture nothing; each one gets the
    // nodes of its case as arguments.
    void (*setUp)(Menu*, MenuItemImage* first, MenuItemImage* second, MenuItemImage* third);
    const char* expect; // null: nobody in the menu; the ground gets it
  } cases[] = {
      {"last added is on top", [](Menu*, MenuItemImage*, MenuItemImage*, MenuItemImage*) {},
       "third"},
      {"z-order beats insertion",
       [](Menu* m, MenuItemImage* first, MenuItemImage*, MenuItemImage*) {
         m->reorderChild(first, 5);
       },
       "first"},
      {"invisible passed over",
       [](Menu*, MenuItemImage*, MenuItemImage*, MenuItemImage* third) {
         third->setVisible(false);
       },
       "second"},
      {"disabled passed over",
       [](Menu*, MenuItemImage*, MenuItemImage* second, MenuItemImage* third) {
         third->setEnabled(false);
         second->setEnabled(false);
       },
       "first"},
      {"all disabled or hidden",
       [](Menu*, MenuItemImage* first, MenuItemImage* second, MenuItemImage* third) {
         first->setEnabled(false);
         second->setVisible(false);
         third->setEnabled(false);
       },
       nullptr},
      {"menu disabled",
       [](Menu* m, MenuItemImage*, MenuItemImage*, MenuItemImage*) { m->setEnabled(false); },
       nullptr},
      {"menu hidden",
       [](Menu* m, MenuItemImage*, MenuItemImage*, MenuItemImage*) { m->setVisible(false); },
       nullptr},
      {"parent hidden",
       [](Menu* m, MenuItemImage*, MenuItemImage*, MenuItemImage*) {
         m->getParent()->setVisible(false);
       },
       nullptr},
  };
  for (const Case& c : cases) {
    // The fixture lives through the whole loop, so its records are cleared for each case.
    acted_.clear();
    groundTouches_ = 0;
    // The extra node gives the "parent hidden" case something to hide between scene and menu, and
    // removing it at the end takes the whole case away before the next tap.
    eng::Node* holder = eng::Node::create();
    scene_->addChild(holder);
    // The wide image is 200 x 40 and the others are 100 x 50, but all three are centred on the
    // menu, so the tap at (512, 384) lies on each of them.
    MenuItemImage* first = item("first", kWide);
    MenuItemImage* second = item("second");
    MenuItemImage* third = item("third");
    Menu* menu = Menu::create(first, second, third);
    holder->addChild(menu);
    c.setUp(menu, first, second, third);
    tap(512, 384);
    if (c.expect) {
      EXPECT_EQ(acted_, std::vector<std::string>{c.expect}) << c.name;
      EXPECT_EQ(groundTouches_, 0) << c.name << ": a claimed touch is swallowed";
    } else {
      EXPECT_TRUE(acted_.empty()) << c.name;
      EXPECT_EQ(groundTouches_, 1) << c.name << ": an unclaimed touch goes on";
    }
    scene_->removeChild(holder);
  }
}

TEST_F(MenuTest, PressShowsTheSelectedImageAndOnlyALiftInsideActs) {
  MenuItemImage* a = item("a");
  scene_->addChild(Menu::create(a));
  touch(Phase::Began, 512, 384);
  EXPECT_TRUE(a->isSelected());
  EXPECT_TRUE(a->getSelectedImage()->isVisible());
  EXPECT_FALSE(a->getNormalImage()->isVisible());

  // 188 points from the centre, well past the half width of 50.
  touch(Phase::Moved, 700, 384); // off the item: unselected
  EXPECT_FALSE(a->isSelected());
  EXPECT_TRUE(a->getNormalImage()->isVisible());
  touch(Phase::Ended, 700, 384);
  EXPECT_TRUE(acted_.empty()) << "lifted outside";
  EXPECT_EQ(groundTouches_, 0) << "the menu kept the touch it claimed";
  touch(Phase::Began, 512, 384);
  // The lift is 84 points below the centre while the item is still selected from the press, so the
  // lift's own position must decide, not the last selected state.
  touch(Phase::Ended, 512, 300); // lifted off it with no move reported in between
  EXPECT_TRUE(acted_.empty());
  EXPECT_FALSE(a->isSelected());

  touch(Phase::Began, 512, 384);
  touch(Phase::Moved, 700, 384);
  // 18 across and 6 up from the centre is inside again, and the same touch selects the item a
  // second time.
  touch(Phase::Moved, 530, 390); // back on it
  EXPECT_TRUE(a->isSelected());
  touch(Phase::Ended, 530, 390);
  EXPECT_EQ(acted_, std::vector<std::string>{"a"});
  EXPECT_FALSE(a->isSelected());
  EXPECT_TRUE(a->getNormalImage()->isVisible());

  // Disabled while pressed: no action on lift.
  touch(Phase::Began, 512, 384);
  a->setEnabled(false);
  touch(Phase::Ended, 512, 384);
  // The count still stands at the one action from the touch that came back.
  EXPECT_EQ(acted_.size(), 1u);
  EXPECT_FALSE(a->isSelected());
}

TEST_F(MenuTest, ImagesCanBeChangedLaterAndTheDumpFollows) {
  // An empty name means no selected image at all; it is not reported as a missing file, as the
  // error count further down confirms.
  MenuItemImage* a = MenuItemImage::create(kButton, "", nullptr);
  scene_->addChild(Menu::create(a));
  EXPECT_EQ(a->getSelectedImage(), nullptr);
  touch(Phase::Began, 512, 384);
  EXPECT_TRUE(a->getNormalImage()->isVisible()) << "no selected image: the normal one stays";
  touch(Phase::Ended, 512, 384);

  a->setNormalImage(kWide);
  EXPECT_EQ(a->getContentSize(), eng::Size(200, 40)) << "the content size follows";
  a->setSelectedImage(eng::Sprite::create(kPressed));
  ASSERT_NE(a->getSelectedImage(), nullptr);
  // One child for the normal image and one for the selected image.
  EXPECT_EQ(a->getChildrenCount(), 2u) << "the old image was replaced, not stacked";
  // Disabled only for the dump, so that the flag shows up as false; it is enabled again before the
  // tap.
  a->setEnabled(false);
  std::string json = eng::dumpNode(a);
  EXPECT_NE(json.find("\"image\":\"" + kWide + "\""), std::string::npos) << json;
  EXPECT_NE(json.find("\"enabled\":false"), std::string::npos) << json;
  // The wider image is what the finger hits now.
  a->setEnabled(true);
  bool acted = false;
  a->setCallback([&](eng::Ref*) { acted = true; });
  // 90 is within the new half width of 100 but beyond the old one of 50, so a hit proves the touch
  // area grew with the image.
  tap(512 + 90, 384);
  EXPECT_TRUE(acted);
  EXPECT_EQ(assetErrors_, 0);

  // A file that cannot be found still yields a usable item: one error, and a 64 x 64 placeholder
  // as its content.
  MenuItemImage* missing = MenuItemImage::create(kDir + "nope.png", "", nullptr);
  EXPECT_EQ(assetErrors_, 1);
  EXPECT_EQ(missing->getContentSize(), eng::Size(64, 64)) << "the placeholder stands in";
}

TEST_F(MenuTest, ACallbackMayRemoveItsOwnMenu) {
  // Declared before the item because the callback refers to it. The capture is by reference, so
  // the callback sees the menu assigned after the item is created.
  Menu* menu = nullptr;
  MenuItemImage* a = MenuItemImage::create(kButton, kPressed, [&](eng::Ref*) {
    // The callback goes on using its captures after this call, so the item that owns it must stay
    // alive until it returns, even though its menu has left the tree.
    menu->removeFromParent();
    acted_.push_back("gone");
  });
  menu = Menu::create(a);
  scene_->addChild(menu);
  tap(512, 384);
  EXPECT_EQ(acted_, std::vector<std::string>{"gone"});
  // The child that remains is the ground node from SetUp.
  EXPECT_EQ(scene_->getChildrenCount(), 1u);
  // The removed menu must no longer claim touches, so this tap reaches the ground.
  tap(512, 384);
  EXPECT_EQ(groundTouches_, 1);
}

} // namespace
