/*
 * Builds modal panels from engine nodes and hands each to the director as its overlay, with
 * callbacks that bring touches and keys back here. Opening a panel empties the button list, so
 * buttons are added afterwards; each is a drawn box plus a hit rectangle and an action. A lift on
 * the pressed button runs its action, which closes the dialog or moves on: the exit dialog leads
 * to the gate, and the gate either ends the run or opens the last panel.
 */
#include "platform/hosts/HostDialogs.h"

#include "engine/core/Random.h"
#include "engine/core/Trace.h"
#include "engine/nodes/Label.h"
#include "engine/nodes/Sprite.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Director.h"
#include "engine/scene/Node.h"

#include <array>
#include <cmath>
#include <utility>

namespace pipit::shell {
namespace {

constexpr const char* kFont = "Courier Prime Sans Bold.ttf";
constexpr int kBackKey = 6;

// The game's palette: the settings panel's yellow board and the song chooser's blue buttons.
constexpr uint8_t kDimOpacity = 220;
constexpr eng::Color4B kBoard{255, 236, 150, 255}, kBoardEdge{140, 120, 50, 255};
constexpr eng::Color4B kButton{114, 190, 255, 255}, kButtonEdge{60, 110, 150, 255};
constexpr eng::Color4B kInk{90, 70, 20, 255}, kWhite{255, 255, 255, 255};

constexpr eng::Size kPanel{600, 360};
constexpr eng::Size kButtonSize{200, 84};
constexpr float kDigitWidth = 120;

constexpr std::array<const char*, 10> kWords = {"zero", "one", "two",   "three", "four",
                                                "five", "six", "seven", "eight", "nine"};

// A filled rounded rectangle with a border, drawn as untextured triangles; its content size is
// the box.
class RoundedBox : public eng::Node {
public:
  static RoundedBox* create(eng::Size size, eng::Color4B fill, eng::Color4B edge, float radius,
                            float border) {
    auto* box = eng::makeAutoreleased<RoundedBox>();
    if (!box) return nullptr;
    box->setContentSize(size);
    box->fill_ = fill;
    box->edge_ = edge;
    box->radius_ = radius;
    box->border_ = border;
    return box;
  }

  void draw(eng::Renderer& renderer, const eng::AffineTransform& transform, uint32_t) override {
    eng::Size s = getContentSize();
    // The whole box is painted in the edge colour and the fill goes over it, inset by the border.
    // Taking the border off the radius too keeps the rim equally wide round the corners: a 600 by
    // 360 box with radius 36 and border 7 gets a 586 by 346 fill with radius 29.
    if (border_ > 0) fillRounded(renderer, transform, {0, 0, s.width, s.height}, radius_, edge_);
    fillRounded(renderer, transform,
                {border_, border_, s.width - 2 * border_, s.height - 2 * border_},
                std::max(0.0f, radius_ - border_), fill_);
  }

private:
  // A fan around the centre through the four quarter circles of the corners.
  static void fillRounded(eng::Renderer& renderer, const eng::AffineTransform& t, eng::Rect r,
                          float radius, eng::Color4B colour) {
    constexpr int kSteps = 8; // per corner
    const float cx[4] = {r.origin.x + r.size.width - radius, r.origin.x + radius,
                         r.origin.x + radius, r.origin.x + r.size.width - radius};
    const float cy[4] = {r.origin.y + r.size.height - radius, r.origin.y + r.size.height - radius,
                         r.origin.y + radius, r.origin.y + radius};
    std::vector<eng::Vertex> v;
    v.reserve(2 + 4 * (kSteps + 1));
    eng::Vec2 centre{r.origin.x + r.size.width / 2, r.origin.y + r.size.height / 2};
    v.push_back({t.apply(centre), 0, 0, colour});
    for (int corner = 0; corner < 4; ++corner)
      for (int i = 0; i <= kSteps; ++i) {
        // Both ends of each quarter are included, so neighbouring corners share an angle but not a
        // centre, and the fan triangle between those two points makes the straight side.
        float a = float(M_PI / 2) * (float(corner) + float(i) / kSteps);
        eng::Vec2 p{cx[corner] + radius * std::cos(a), cy[corner] + radius * std::sin(a)};
        v.push_back({t.apply(p), 0, 0, colour});
      }
    std::vector<uint16_t> idx;
    int ring = int(v.size()) - 1;
    idx.reserve(size_t(ring) * 3);
    // Vertex 0 is the centre and 1 to 36 the ring (four corners of nine points). The modulo closes
    // the fan: the last triangle is 0, 36, 1.
    for (int i = 0; i < ring; ++i) {
      idx.push_back(0);
      idx.push_back(uint16_t(1 + i));
      idx.push_back(uint16_t(1 + (i + 1) % ring));
    }
    renderer.drawTriangles(nullptr, eng::BlendMode::Normal, v.data(), int(v.size()), idx.data(),
                           int(idx.size()));
  }

  eng::Color4B fill_, edge_;
  float radius_ = 0, border_ = 0;
};

// Returns null when the label cannot be made; the parent then goes without that text, and a caller
// that styles the label must check.
eng::Label* addText(eng::Node* parent, const std::string& text, float points, eng::Vec2 centre,
                    float width, eng::Color4B colour) {
  eng::Label* label = eng::Label::create(text, kFont, points, width, eng::TextHAlign::Center,
                                         eng::TextVAlign::Center);
  if (!label) return nullptr;
  label->setTextColor(colour);
  label->setPosition(centre);
  parent->addChild(label, 1);
  return label;
}

} // namespace

// An empty `random` falls back to the engine's source, so the gate can call random_ without a
// check.
HostDialogs::HostDialogs(std::function<void()> leave, std::function<uint32_t()> random)
    : leave_(std::move(leave)), random_(random ? std::move(random) : eng::random32) {}

// The overlay's callbacks capture this object, so an overlay still up must be taken down before
// the object goes.
HostDialogs::~HostDialogs() {
  if (isOpen()) eng::Director::instance().setOverlay({});
}

void HostDialogs::trace(const char* op) const {
  eng::trace::Event("host").str("dialog", name_).str("op", op).emit();
}

// Returns the panel for addButton, or null if the root or the panel could not be created. Those
// returns come before the members and the overlay change, so what was open stays as it was.
eng::Node* HostDialogs::openPanel(Dialog dialog, const char* name, const std::string& title,
                                  const std::string& text) {
  auto& director = eng::Director::instance();
  eng::Size win = director.getWinSize();
  eng::Node* root = eng::Node::create();
  if (!root) return nullptr;
  // The game's own dimmer image, wider than any window, darkens the screen behind the panel.
  if (eng::Sprite* dim = eng::Sprite::create("Black.png")) {
    dim->setPosition(win.width / 2, win.height / 2);
    dim->setOpacity(kDimOpacity);
    root->addChild(dim);
  }
  RoundedBox* panel = RoundedBox::create(kPanel, kBoard, kBoardEdge, 36, 7);
  if (!panel) return nullptr;
  eng::Vec2 corner{(win.width - kPanel.width) / 2, (win.height - kPanel.height) / 2};
  panel->setPosition(corner);
  root->addChild(panel, 1);
  addText(panel, title, 46, {kPanel.width / 2, kPanel.height - 62}, kPanel.width - 60, kInk);
  if (!text.empty())
    addText(panel, text, 26, {kPanel.width / 2, kPanel.height / 2 + 20}, kPanel.width - 80, kInk);

  // The old buttons must not stay hittable under the new panel, and forgetting the press keeps a
  // finger put down on the old panel from firing the button with the same index here.
  buttons_.clear();
  pressed_ = -1;
  open_ = dialog;
  name_ = name;
  director.setOverlay({root,
                       [this](eng::EventDispatcher::Phase p, eng::Vec2 at) { onTouch(p, at); },
                       [this](int key) { onKeyRelease(key); }});
  trace("shown");
  return panel;
}

void HostDialogs::addButton(eng::Node* panel, const std::string& label, eng::Vec2 centre,
                            float width, std::function<void()> act) {
  RoundedBox* box = RoundedBox::create({width, kButtonSize.height}, kButton, kButtonEdge, 24, 5);
  if (!box) return;
  box->setPosition(centre.x - width / 2, centre.y - kButtonSize.height / 2);
  panel->addChild(box, 1);
  if (eng::Label* text =
          addText(box, label, 38, {width / 2, kButtonSize.height / 2}, width - 16, kWhite))
    text->enableOutline(kButtonEdge, 2);
  // Touches are tested in window coordinates while the box is placed relative to the panel, so the
  // panel's position is added. In a 1000 by 640 window the panel sits at (200, 140), and Stay,
  // centred at (170, 90) in it, is hit from x 270 to 470 and y 188 to 272.
  eng::Vec2 origin = panel->getPosition();
  buttons_.push_back({{origin.x + centre.x - width / 2,
                       origin.y + centre.y - kButtonSize.height / 2, width, kButtonSize.height},
                      std::move(act)});
}

void HostDialogs::showExitDialog() {
  eng::Node* panel = openPanel(Dialog::Exit, "exit", "Leave Pipit?", "");
  if (!panel) return;
  addButton(panel, "Stay", {kPanel.width / 2 - 130, 90}, kButtonSize.width,
            [this] { close("stay"); });
  addButton(panel, "Leave", {kPanel.width / 2 + 130, 90}, kButtonSize.width, [this] {
    // Traced before the gate opens, while name_ still says exit.
    trace("leave");
    showGate(Then::Leave);
  });
}

void HostDialogs::showMore() { showGate(Then::More); }

void HostDialogs::showGate(Then then) {
  // One of the words one..nine, and two other digits; in a random order.
  int answer = int(random_() % 9) + 1;
  // Slot 0 holds the answer until the shuffle. The zeros mark empty slots: a draw lies between 1
  // and 9, so it cannot collide with them.
  int digits[3] = {answer, 0, 0};
  for (int i = 1; i < 3;) {
    int d = int(random_() % 9) + 1;
    if (d != digits[0] && d != digits[1]) digits[i++] = d;
  }
  // Shuffles from the last slot down so that the answer does not always stand first: {4, 7, 2}
  // with remainders 0 and 1 becomes {2, 7, 4}.
  for (int i = 2; i > 0; --i)
    std::swap(digits[i], digits[random_() % uint32_t(i + 1)]);
  gateAnswer_ = answer;

  eng::Node* panel = openPanel(Dialog::Gate, "gate", "For grown-ups",
                               std::string("Tap the number ") + kWords[size_t(answer)] + ".");
  if (!panel) return;
  // What the gate shows, left to right, so a script can answer it as a grown-up would.
  std::string shown = "[" + std::to_string(digits[0]) + "," + std::to_string(digits[1]) + "," +
                      std::to_string(digits[2]) + "]";
  eng::trace::Event("host")
      .str("dialog", "gate")
      .str("op", "asks")
      .str("word", kWords[size_t(answer)])
      .raw("digits", shown)
      .emit();
  for (int i = 0; i < 3; ++i) {
    int digit = digits[i];
    // Centres fall at 140, 300 and 460 of the 600 wide panel, leaving 40 between buttons.
    addButton(panel, std::to_string(digit), {kPanel.width / 2 + float(i - 1) * 160, 90},
              kDigitWidth, [this, digit, then] {
                if (digit != gateAnswer_) {
                  close("failed"); // quietly: the game goes on
                  return;
                }
                trace("passed");
                if (then == Then::More) {
                  eng::Node* more =
                      openPanel(Dialog::More, "more", "More games",
                                "On a computer there is no app store here, so there is nothing "
                                "more to get. Pipit is all here.");
                  if (more)
                    addButton(more, "Close", {kPanel.width / 2, 90}, kButtonSize.width,
                              [this] { close("close"); });
                  return;
                }
                // The dialog is taken down before leave_ runs; an empty leave_ just closes the
                // gate. pressed_ needs no reset because onTouch cleared it before calling this
                // action.
                open_ = Dialog::None;
                buttons_.clear();
                eng::Director::instance().setOverlay({});
                if (leave_) leave_();
              });
  }
}

void HostDialogs::close(const char* op) {
  trace(op);
  open_ = Dialog::None;
  buttons_.clear();
  pressed_ = -1;
  eng::Director::instance().setOverlay({});
}

void HostDialogs::onTouch(eng::EventDispatcher::Phase phase, eng::Vec2 point) {
  auto hit = [&]() -> int {
    for (size_t i = 0; i < buttons_.size(); ++i)
      if (buttons_[i].box.containsPoint(point)) return int(i);
    return -1;
  };
  switch (phase) {
  case eng::EventDispatcher::Phase::Began: pressed_ = hit(); break;
  // Sliding off a button and back before lifting still counts, as the press is compared only at
  // the lift.
  case eng::EventDispatcher::Phase::Moved: break;
  case eng::EventDispatcher::Phase::Ended: {
    // A button acts when the finger lifts on the one it went down on.
    int button = hit();
    int was = std::exchange(pressed_, -1);
    if (button >= 0 && button == was) {
      auto act = buttons_[size_t(button)].act; // the action may rebuild the buttons
      act();
    }
    break;
  }
  // Other phases drop the press, so a later lift fires nothing.
  default: pressed_ = -1; break;
  }
}

// Back closes whichever dialog is up; from the gate it returns to the game and not to the exit
// dialog. Other keys do nothing here.
void HostDialogs::onKeyRelease(int keyCode) {
  if (keyCode == kBackKey) close("closed");
}

} // namespace pipit::shell
