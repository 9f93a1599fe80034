package org.pipit.game;

/**
 * The game's native library (libpipit.so) and how a Java host runs it. The arguments are the
 * headless command line of the pipit executable: --script FILE, --trace FILE, --out DIR,
 * --seed N, --size WxH, --assets DIR, --data DIR, --monkey N, ... The host's calls arrive at
 * HostActivity and HostConnectivity of this package, found through this class's loader.
 */
public final class Pipit {
  private Pipit() {}

  /** Loads libpipit.so from java.library.path (once; later calls do nothing). */
  public static synchronized void load() {
    if (!loaded) System.loadLibrary("pipit");
    loaded = true;
  }

  private static boolean loaded = false;

  /** The whole run (a script, the monkey or the tour) on this thread; its exit status. */
  public static native int run(String[] args);

  /** The same run on a native engine thread of the library's own. */
  public static native int runOnNativeThread(String[] args);

  /** Starts the game (start-up and its first frame) and keeps it for step() and finish(). */
  public static native int start(String[] args);

  /** Runs script lines on the started game ("wait 2\ntap 615 436"); 0, or 1 on an error. */
  public static native int step(String script);

  /** Ends the started game; the run's exit status. */
  public static native int finish();

  /**
   * Asks the host for one of its "()V" or "()Z" methods as the game does, to check a host's
   * classes: "not found", "called", or the answer "true" / "false". Null while a game runs.
   */
  public static native String hostCall(String cls, String method, String signature);

  /**
   * The mean cost of one host call over JNI in nanoseconds, after its first lookup; -1 when the
   * method is not found or a game runs.
   */
  public static native double hostCallNanos(String cls, String method, String signature, int times);
}
