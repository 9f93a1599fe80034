/*
 * Draws the desktop host's dialogs as small node trees and answers their touches itself. A dialog
 * opens through openPanel, which empties the button list, installs the overlay and returns the
 * panel; addButton must come after it, since it appends both a drawn box and its hit area. The
 * overlay's callbacks lead to onTouch, which matches a lift to a button and runs its action, and
 * that action may open the next dialog, so one set of fields (open_, buttons_, pressed_) serves
 * whichever is showing. The way out runs from the exit dialog through showGate and two calls of
 * onDigit to leave_, while a wrong digit sets lockedUntil_, which locked() checks before another
 * gate opens.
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

// The gate's keypad: the digits 1-9 in three rows, on the panel's left half, away from where
// Leave sat (the right half) and from the main screen's More button (the top-right corner).
constexpr eng::Size kKey{76, 66};
constexpr float kKeyGap = 10;
// Three keys and two gaps take 3 * 76 + 2 * 10 = 248 across, so the keypad spans x 36 to 284 and
// stays left of the panel's middle at 300; Leave starts at 430 - 100 = 330. Larger keys or gaps
// have to keep that distance.
constexpr eng::Vec2 kKeypadCorner{36, 24}; // bottom-left, in the panel

constexpr std::array<const char*, 10> kOnes = {"",     "one", "two",   "three", "four",
                                               "five", "six", "seven", "eight", "nine"};
constexpr std::array<const char*, 10> kTeens = {"",         "eleven",  "twelve",  "thirteen",
                                                "fourteen", "fifteen", "sixteen", "seventeen",
                                                "eighteen", "nineteen"};
// Indexed by the tens digit itself; the first two entries are empty because numberWord takes 12 to
// 19 from kTeens.
constexpr std::array<const char*, 10> kTens = {"",      "",      "twenty",  "thirty", "forty",
                                               "fifty", "sixty", "seventy", "eighty", "ninety"};

// 12..98 in words: "forty-seven".
std::string numberWord(int n) {
  // 47 splits into 4 and 7 and gives "forty-seven"; 12 gives kTeens[2], "twelve". A ones digit of
  // 0 has no word here (20 would read "twenty-"), so callers must not pass one, and showGate draws
  // none.
  int tens = n / 10, ones = n % 10;
  if (tens == 1) return kTeens[size_t(ones)];
  return std::string(kTens[size_t(tens)]) + "-" + kOnes[size_t(ones)];
}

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
    // The border is the full box in the edge colour with a smaller box laid over it, so the order
    // of the two fills matters. Taking the border off the radius as well keeps both curves around
    // the same centres: the panel's 36 and 7 give an inner radius of 29.
    eng::Size s = getContentSize();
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
    // Corner centres run counter-clockwise from the top right, matching the angles below: corner 0
    // sweeps 0 to 90 degrees, corner 1 sweeps 90 to 180, and so on. Reordering one without the
    // other would twist the outline.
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
        float a = float(M_PI / 2) * (float(corner) + float(i) / kSteps);
        eng::Vec2 p{cx[corner] + radius * std::cos(a), cy[corner] + radius * std::sin(a)};
        v.push_back({t.apply(p), 0, 0, colour});
      }
    std::vector<uint16_t> idx;
    // Vertex 0 is the centre and the other 36 (four corners of nine points) form the ring. The
    // modulo joins the last ring vertex back to vertex 1, which closes the shape with 36
    // triangles.
    int ring = int(v.size()) - 1;
    idx.reserve(size_t(ring) * 3);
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

HostDialogs::HostDialogs(std::function<void()> leave, std::function<uint32_t()> random)
    : leave_(std::move(leave)), random_(random ? std::move(random) : eng::random32) {}

HostDialogs::~HostDialogs() {
  // The installed overlay's callbacks capture this, so an open dialog has to be taken down before
  // the object goes.
  if (isOpen()) eng::Director::instance().setOverlay({});
}

void HostDialogs::trace(const char* op) const {
  // name_ is the dialog opened last, so a choice must be traced before the next openPanel changes
  // it.
  eng::trace::Event("host").str("dialog", name_).str("op", op).emit();
}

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
  // Both early returns come before any member changes, so if a node cannot be made the previous
  // dialog keeps its overlay and its buttons.
  if (!panel) return nullptr;
  eng::Vec2 corner{(win.width - kPanel.width) / 2, (win.height - kPanel.height) / 2};
  panel->setPosition(corner);
  root->addChild(panel, 1);
  addText(panel, title, 46, {kPanel.width / 2, kPanel.height - 62}, kPanel.width - 60, kInk);
  if (!text.empty())
    addText(panel, text, 26, {kPanel.width / 2, kPanel.height / 2 + 20}, kPanel.width - 80, kInk);

  buttons_.clear();
  // pressed_ is an index into buttons_, so it is reset along with the list; a stale one could
  // match a different button of the new panel.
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
                            eng::Size size, std::function<void()> act) {
  RoundedBox* box = RoundedBox::create(size, kButton, kButtonEdge, 24, 5);
  if (!box) return;
  box->setPosition(centre.x - size.width / 2, centre.y - size.height / 2);
  panel->addChild(box, 1);
  if (eng::Label* text =
          addText(box, label, 38, {size.width / 2, size.height / 2}, size.width - 16, kWhite))
    text->enableOutline(kButtonEdge, 2);
  // Touches arrive in window coordinates while the box is placed inside the panel, so the hit area
  // adds the panel's position. In a 1024 by 768 window the panel sits at (212, 204) and Stay,
  // centred at (170, 90), is hit from (282, 252). The area is fixed here and would not follow a
  // panel moved later.
  eng::Vec2 origin = panel->getPosition();
  buttons_.push_back({{origin.x + centre.x - size.width / 2, origin.y + centre.y - size.height / 2,
                       size.width, size.height},
                      std::move(act)});
}

double HostDialogs::now() { return eng::Director::instance().getTotalTime(); }

bool HostDialogs::locked(const char* dialog) const {
  // The dialog's name is passed in because showMore asks with nothing open, when name_ would still
  // hold an earlier dialog. The time left is rounded up to a tenth, so 12.34 s is traced as 12.4
  // and a running lock does not show as 0.
  if (now() >= lockedUntil_) return false;
  eng::trace::Event("host")
      .str("dialog", dialog)
      .str("op", "locked")
      .num("left_s", std::ceil((lockedUntil_ - now()) * 10) / 10)
      .emit();
  return true;
}

void HostDialogs::showExitDialog() {
  eng::Node* panel = openPanel(Dialog::Exit, "exit", "Leave Pipit?", "");
  if (!panel) return;
  addButton(panel, "Stay", {kPanel.width / 2 - 130, 90}, kButtonSize, [this] { close("stay"); });
  addButton(panel, "Leave", {kPanel.width / 2 + 130, 90}, kButtonSize, [this] {
    trace("leave");
    // While the lock runs, nothing replaces the exit dialog, so it stays up and can still be
    // closed with Stay.
    if (!locked("exit")) showGate(Then::Leave);
  });
}

void HostDialogs::showMore() {
  if (!locked("gate")) showGate(Then::More);
}

void HostDialogs::showGate(Then then) {
  // A number of two different digits, neither 0: 12..98 without 20, 22, 30, 33, ...
  int tens = int(random_() % 9) + 1;
  // Drawing from eight values and stepping over the tens digit avoids a repeat without drawing
  // again: with tens 4, draws 1 to 3 stand and 4 to 8 become 5 to 9.
  int ones = int(random_() % 8) + 1;
  if (ones >= tens) ++ones;
  gateDigits_ = {tens, ones};
  gateEntered_ = 0;
  std::string word = numberWord(tens * 10 + ones);

  eng::Node* panel = openPanel(Dialog::Gate, "gate", "For grown-ups", "");
  if (!panel) return;
  addText(panel, "Tap the number " + word + ".", 26, {kPanel.width * 0.75f, kPanel.height / 2 - 20},
          kPanel.width / 2 - 40, kInk);
  // The finger that opened the gate may still be coming down again: it settles first.
  fingerDown_ = false;
  // Counting from the opening makes the gate wait out the settling time even if nothing touches
  // it.
  lastLift_ = now();
  // What the gate asks and shows (the keypad's digits, rows from the top, left to right), so a
  // script can answer it as a grown-up would.
  eng::trace::Event("host")
      .str("dialog", "gate")
      .str("op", "asks")
      .str("word", word)
      .num("number", tens * 10 + ones)
      .raw("digits", "[1,2,3,4,5,6,7,8,9]")
      .num("settle_s", kGateSettleSeconds)
      .emit();
  for (int digit = 1; digit <= 9; ++digit) {
    int row = (digit - 1) / 3, column = (digit - 1) % 3; // row 0 at the top
    // Rows are numbered from the top but y grows upwards, hence 2 - row. Digit 5 is row 1, column
    // 1, centred at (36 + 38 + 86, 24 + 33 + 76) = (160, 133).
    eng::Vec2 centre{kKeypadCorner.x + kKey.width / 2 + float(column) * (kKey.width + kKeyGap),
                     kKeypadCorner.y + kKey.height / 2 + float(2 - row) * (kKey.height + kKeyGap)};
    addButton(panel, std::to_string(digit), centre, kKey,
              [this, digit, then] { onDigit(digit, then); });
  }
}

void HostDialogs::onDigit(int digit, Then then) {
  // The digits must come in the order of the number: for 47, a 4 moves gateEntered_ to 1 and waits
  // for the 7, while a 7 first fails at once.
  if (digit != gateDigits_[size_t(gateEntered_)]) {
    // A wrong digit ends the try, and Leave and More stay shut for a while.
    lockedUntil_ = now() + kLockSeconds;
    eng::trace::Event("host")
        .str("dialog", "gate")
        .str("op", "failed")
        .num("digit", digit)
        .num("lock_s", kLockSeconds)
        .emit();
    // No op is passed because the failure has just been traced.
    close(nullptr);
    return;
  }
  eng::trace::Event("host").str("dialog", "gate").str("op", "digit").num("digit", digit).emit();
  if (++gateEntered_ < 2) return;
  trace("passed");
  if (then == Then::More) {
    eng::Node* more = openPanel(Dialog::More, "more", "More games",
                                "On a computer there is no app store here, so there is nothing "
                                "more to get. Pipit is all here.");
    if (more)
      addButton(more, "Close", {kPanel.width / 2, 90}, kButtonSize, [this] { close("close"); });
    return;
  }
  // The dialog is fully taken down before leave_ runs, so isOpen() is already false for whatever
  // it calls. An empty leave_ is allowed, and then the gate just closes.
  open_ = Dialog::None;
  buttons_.clear();
  eng::Director::instance().setOverlay({});
  if (leave_) leave_();
}

void HostDialogs::close(const char* op) {
  if (op) trace(op);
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
  if (open_ == Dialog::Gate && !gateSettled()) {
    // Until no finger has been on the gate for a moment, its keys take nothing: a double tap
    // on Leave, or a hand left on the screen, cannot answer it.
    pressed_ = -1;
    if (phase == eng::EventDispatcher::Phase::Began) {
      // A held finger keeps the gate unsettled however long it rests, and its lift restarts the
      // wait: opened at 10.0 s, touched at 10.3 and lifted at 10.4, the keys answer from 10.9.
      fingerDown_ = true;
      trace("ignored");
    } else if (phase != eng::EventDispatcher::Phase::Moved) {
      fingerDown_ = false;
      lastLift_ = now();
    }
    return;
  }
  switch (phase) {
  case eng::EventDispatcher::Phase::Began: pressed_ = hit(); break;
  case eng::EventDispatcher::Phase::Moved: break;
  case eng::EventDispatcher::Phase::Ended: {
    // A button acts when the finger lifts on the one it went down on.
    int button = hit();
    // Cleared before the action runs, so no press carries over into what it opens. Sliding off a
    // button and lifting elsewhere does nothing; sliding back before lifting still counts.
    int was = std::exchange(pressed_, -1);
    if (button >= 0 && button == was) {
      auto act = buttons_[size_t(button)].act; // the action may rebuild the buttons
      act();
    }
    break;
  }
  default: pressed_ = -1; break;
  }
}

bool HostDialogs::gateSettled() const {
  // The small tolerance keeps rounding in the clock's sums from delaying the keys when exactly
  // half a second has passed.
  return !fingerDown_ && now() - lastLift_ >= kGateSettleSeconds - 1e-9;
}

void HostDialogs::onKeyRelease(int keyCode) {
  // Backing out of the gate this way sets no lock, unlike a wrong digit.
  if (keyCode == kBackKey) close("closed");
}

} // namespace pipit::shell
