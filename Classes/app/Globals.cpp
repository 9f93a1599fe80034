/*
 * Defines the shared flags; resetGlobalsForLaunch() repeats each initial value, so change both
 * places together.
 */
#include "Classes/app/Globals.h"

bool isIphone5 = false;
int32_t iphonPos = 0;
bool isSoundOnOff = false;
bool isMusicOnOff = false;
bool IsBgChange = false;
int32_t Selectd_Song = 1;

void resetGlobalsForLaunch() {
  isIphone5 = false;
  iphonPos = 0;
  isSoundOnOff = false;
  isMusicOnOff = false;
  IsBgChange = false;
  Selectd_Song = 1;
}
