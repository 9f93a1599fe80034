#include "Classes/navigation/MainScreen.h"

// Being built: the layout comes next.
bool MainScreen::buildScreen() { return true; }
bool MainScreen::onTouchBegan(eng::Touch* touch, eng::Event* event) {
  storeTouchLocation(touch);
  return true;
}
void MainScreen::onKeyReleased(int, eng::Event*) {}
void MainScreen::GotoPlay() {}
void MainScreen::GotoMore() {}
