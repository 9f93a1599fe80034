package org.pipit.game;

/**
 * A host activity with faults: it has no moreApps() at all and its exit dialog throws. Put
 * before pipit-jvm.jar on the class path, it replaces the good one.
 */
public class HostActivity {
  public static void showExitDialog() {
    HostCalls.record("HostActivity", "showExitDialog", "()V");
    throw new IllegalStateException("the exit dialog is broken");
  }

  public static void showBanner() { HostCalls.record("HostActivity", "showBanner", "()V"); }

  public native void BannerAdLoaded(String loaded);
}
