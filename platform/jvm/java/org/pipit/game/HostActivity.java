package org.pipit.game;

/**
 * The host's activity class as the game sees it: the static methods the game calls (each one
 * records its call in HostCalls and does nothing more here) and the native method the host calls
 * when a banner advertisement has loaded.
 */
public class HostActivity {
  public static void showFullAd() { HostCalls.record("HostActivity", "showFullAd", "()V"); }
  public static void showBanner() { HostCalls.record("HostActivity", "showBanner", "()V"); }
  public static void hideBanner() { HostCalls.record("HostActivity", "hideBanner", "()V"); }
  public static void showExitDialog() { HostCalls.record("HostActivity", "showExitDialog", "()V"); }
  public static void moreApps() { HostCalls.record("HostActivity", "moreApps", "()V"); }
  public static void rateus() { HostCalls.record("HostActivity", "rateus", "()V"); }
  public static void SaveImageToAlbum() { HostCalls.record("HostActivity", "SaveImageToAlbum", "()V"); }
  public static void ShowShareDailog() { HostCalls.record("HostActivity", "ShowShareDailog", "()V"); }
  public static void startPlaying() { HostCalls.record("HostActivity", "startPlaying", "()V"); }
  public static void stopPlaying() { HostCalls.record("HostActivity", "stopPlaying", "()V"); }
  public static void startRecording() { HostCalls.record("HostActivity", "startRecording", "()V"); }
  public static void stopRecording() { HostCalls.record("HostActivity", "stopRecording", "()V"); }

  /** Tells the game a banner has loaded ("true" or anything); any thread, any time. */
  public native void BannerAdLoaded(String loaded);
}
