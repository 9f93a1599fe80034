package org.pipit.test;

import java.io.File;
import java.io.IOException;
import java.lang.reflect.InvocationTargetException;
import java.lang.reflect.Method;
import java.net.URL;
import java.net.URLClassLoader;
import java.nio.charset.StandardCharsets;
import java.nio.file.Files;
import java.nio.file.Path;
import java.util.ArrayList;
import java.util.HashMap;
import java.util.List;
import java.util.Map;
import java.util.regex.Matcher;
import java.util.regex.Pattern;

/**
 * The game inside this virtual machine, with the host's Java classes as its host.
 *
 *   JvmHostTest MODE --jar pipit-jvm.jar --work DIR --assets DIR [--pipit EXE] [--script FILE]
 *               [--broken broken-host.jar] [--events N]
 *
 * The game's classes are loaded by a class loader of their own, which the system class loader
 * (all that a native thread's FindClass sees) cannot reach: host calls only arrive when the
 * library finds the host through the application's loader. Modes:
 *   calls   a script stepped from Java and run on a native thread gives the host the same calls,
 *           in the same order, as the recording host's trace of it; the back key on the main
 *           screen reaches the exit dialog
 *   broken  a missing host method and a throwing one are logged and the game plays on
 *   banner  the banner callback from a Java thread of its own, before, during and after a game
 *   monkey  random events inside the VM with no error line
 *   bench   the cost of one host call over JNI
 * Exits 0 when every check holds; prints each failed check.
 */
public final class JvmHostTest {
  private final Map<String, String> opt;
  private int failures = 0;

  private JvmHostTest(Map<String, String> opt) {
    this.opt = opt;
  }

  public static void main(String[] args) throws Exception {
    Map<String, String> opt = new HashMap<>();
    for (int i = 1; i + 1 < args.length; i += 2) opt.put(args[i], args[i + 1]);
    JvmHostTest t = new JvmHostTest(opt);
    switch (args.length > 0 ? args[0] : "") {
      case "calls": t.calls(); break;
      case "broken": t.broken(); break;
      case "banner": t.banner(); break;
      case "monkey": t.monkey(); break;
      case "bench": t.bench(); break;
      default:
        System.err.println("usage: JvmHostTest calls|broken|banner|monkey|bench OPTIONS");
        System.exit(2);
    }
    System.out.println(t.failures == 0 ? "jvm host test: ok" : "jvm host test: " + t.failures + " failed");
    System.exit(t.failures == 0 ? 0 : 1);
  }

  // --- checks -----------------------------------------------------------------------------------

  private void check(boolean ok, String what) {
    if (ok) return;
    failures++;
    System.out.println("FAILED: " + what);
  }

  private void checkEqual(Object expected, Object actual, String what) {
    check(expected.equals(actual), what + "\n  expected: " + expected + "\n  actual:   " + actual);
  }

  // --- the game, through its own class loader ---------------------------------------------------

  /** The library's Java classes in a loader of their own, the native library loaded. */
  private static final class Game {
    final Class<?> pipit, calls, activity;

    Game(String... jars) throws Exception {
      URL[] urls = new URL[jars.length];
      for (int i = 0; i < jars.length; i++) urls[i] = new File(jars[i]).toURI().toURL();
      ClassLoader loader = new URLClassLoader(urls, ClassLoader.getPlatformClassLoader());
      pipit = loader.loadClass("org.pipit.game.Pipit");
      calls = loader.loadClass("org.pipit.game.HostCalls");
      activity = loader.loadClass("org.pipit.game.HostActivity");
      pipit.getMethod("load").invoke(null);
    }

    Object call(Class<?> cls, String name, Object... args) throws Exception {
      for (Method m : cls.getMethods())
        if (m.getName().equals(name) && m.getParameterCount() == args.length) {
          try {
            return m.invoke(null, args);
          } catch (InvocationTargetException e) {
            throw new RuntimeException(e.getCause());
          }
        }
      throw new NoSuchMethodException(name);
    }

    int run(List<String> args) throws Exception {
      return (Integer) call(pipit, "run", (Object) args.toArray(new String[0]));
    }

    int runOnNativeThread(List<String> args) throws Exception {
      return (Integer) call(pipit, "runOnNativeThread", (Object) args.toArray(new String[0]));
    }

    int start(List<String> args) throws Exception {
      return (Integer) call(pipit, "start", (Object) args.toArray(new String[0]));
    }

    int step(String script) throws Exception {
      return (Integer) call(pipit, "step", script);
    }

    int finish() throws Exception {
      return (Integer) call(pipit, "finish");
    }

    @SuppressWarnings("unchecked")
    List<String> hostCalls() throws Exception {
      return (List<String>) call(calls, "calls");
    }

    @SuppressWarnings("unchecked")
    List<String> hostThreads() throws Exception {
      return (List<String>) call(calls, "threads");
    }

    void clearCalls() throws Exception {
      call(calls, "clear");
    }

    /** A banner callback: BannerAdLoaded(text) on a new activity object. */
    Runnable banner(String text) throws Exception {
      Object a = activity.getConstructor().newInstance();
      Method m = activity.getMethod("BannerAdLoaded", String.class);
      return () -> {
        try {
          m.invoke(a, text);
        } catch (ReflectiveOperationException e) {
          throw new RuntimeException(e);
        }
      };
    }
  }

  // --- options, scripts and traces --------------------------------------------------------------

  private Path work(String name) throws IOException {
    Path dir = Path.of(opt.get("--work"));
    Files.createDirectories(dir);
    return dir.resolve(name);
  }

  /** The driver's options for a run writing its trace to work/NAME.jsonl. */
  private List<String> runArgs(String name) throws IOException {
    List<String> a = new ArrayList<>();
    a.add("--assets");
    a.add(opt.get("--assets"));
    a.add("--data");
    a.add(work(name + "-data").toString());
    a.add("--out");
    a.add(work(name + "-out").toString());
    a.add("--trace");
    a.add(work(name + ".jsonl").toString());
    return a;
  }

  private static List<String> traceLines(Path trace) throws IOException {
    return Files.readAllLines(trace, StandardCharsets.UTF_8);
  }

  private static String field(String line, String key) {
    Matcher m = Pattern.compile("\"" + key + "\":(\"((?:[^\"\\\\]|\\\\.)*)\"|true|false)").matcher(line);
    if (!m.find()) return null;
    return m.group(2) != null ? m.group(2) : m.group(1);
  }

  private static boolean isEvent(String line, String ev) {
    return ev.equals(field(line, "ev"));
  }

  /** The host calls of a trace, "Class.method(signature)", those the host lacked included. */
  private static List<String> tracedCalls(List<String> trace) {
    List<String> calls = new ArrayList<>();
    for (String l : trace)
      if (isEvent(l, "host") && field(l, "method") != null)
        calls.add(field(l, "cls") + "." + field(l, "method") + field(l, "sig"));
    return calls;
  }

  private static long count(List<String> trace, String ev, String key, String value) {
    return trace.stream().filter(l -> isEvent(l, ev) && value.equals(field(l, key))).count();
  }

  /** The recording host's calls for the script, from `pipit --headless` and its trace. */
  private List<String> recordingCalls(String script) throws Exception {
    List<String> cmd = new ArrayList<>(List.of(opt.get("--pipit"), "--headless", "--script", script));
    cmd.addAll(runArgs("recording"));
    Process p = new ProcessBuilder(cmd).redirectErrorStream(true)
                    .redirectOutput(work("recording.log").toFile()).start();
    check(p.waitFor() == 0, "the recording run of " + script + " ends with status 0");
    return tracedCalls(traceLines(work("recording.jsonl")));
  }

  // --- the modes --------------------------------------------------------------------------------

  private void calls() throws Exception {
    String script = opt.get("--script");
    List<String> expected = recordingCalls(script);
    check(expected.contains("HostActivity.moreApps()V") && expected.contains("HostActivity.showExitDialog()V"),
          "the script makes host calls to compare: " + expected);
    Game game = new Game(opt.get("--jar"));

    // Stepped from this Java thread, a line at a time.
    checkEqual(0, game.start(runArgs("stepped")), "start");
    boolean backOnMain = false;
    for (String line : Files.readAllLines(Path.of(script))) {
      String command = line.replaceAll("#.*", "").trim();
      if (command.isEmpty() || command.equals("start")) continue;
      List<String> before = game.hostCalls();
      checkEqual(0, game.step(command + "\n"), "step " + command);
      if (backOnMain) { // the frame after the back key
        List<String> now = game.hostCalls();
        checkEqual(List.of("HostActivity.showExitDialog()V"), now.subList(before.size(), now.size()),
                   "the back key on the main screen reaches the exit dialog, and only that");
      }
      backOnMain = line.contains("# main: back");
    }
    checkEqual(0, game.finish(), "finish");
    checkEqual(expected, game.hostCalls(), "the Java host's calls, stepped, against the recording host's");
    List<String> trace = traceLines(work("stepped.jsonl"));
    checkEqual(expected, tracedCalls(trace), "the traced host calls against the recording host's");
    checkEqual(0L, count(trace, "host", "found", "false"), "every host call found its method");
    for (String thread : game.hostThreads())
      checkEqual(Thread.currentThread().getName(), thread, "host calls come on the stepping thread");

    // The whole script on a native engine thread, which the library attaches to the VM.
    game.clearCalls();
    List<String> args = runArgs("native");
    args.add("--script");
    args.add(script);
    checkEqual(0, game.runOnNativeThread(args), "the run on a native thread");
    checkEqual(expected, game.hostCalls(), "the Java host's calls, from a native thread, against the recording host's");
    for (String thread : game.hostThreads())
      checkEqual("pipit-engine", thread, "host calls come on the attached engine thread");
    boolean stillAttached = Thread.getAllStackTraces().keySet().stream()
                                .anyMatch(t -> t.getName().equals("pipit-engine"));
    check(!stillAttached, "the engine thread was detached when it ended");

    // Each kind of answer, "()Z" included, and what counts as not found.
    game.clearCalls();
    Object[][] asks = {
      {"HostActivity", "rateus", "()V", "called"},
      {"HostActivity", "noSuchMethod", "()V", "not found"},
      {"HostActivity", "rateus", "()Z", "not found"}, // the name exists, the signature does not
      {"HostActivity", "isConnectedToInternet", "()Z", "not found"}, // another class's method
      {"NoSuchClass", "rateus", "()V", "not found"},
      {"HostActivity", "rateus", "(I)V", "not found"}, // arguments are never passed
      {"HostConnectivity", "isConnectedToInternet", "()Z", "false"},
    };
    for (Object[] a : asks)
      checkEqual(a[3], game.call(game.pipit, "hostCall", a[0], a[1], a[2]), "hostCall " + a[0] + "." + a[1] + a[2]);
    game.calls.getField("connected").setBoolean(null, true);
    checkEqual("true", game.call(game.pipit, "hostCall", "HostConnectivity", "isConnectedToInternet", "()Z"),
               "the connectivity answer true");
    checkEqual(List.of("HostActivity.rateus()V", "HostConnectivity.isConnectedToInternet()Z",
                       "HostConnectivity.isConnectedToInternet()Z"),
               game.hostCalls(), "only the methods found ran, once each");

    // Once that thread has ended and been detached, a new run attaches its own afresh.
    game.clearCalls();
    args = runArgs("native-again");
    args.add("--script");
    args.add(script);
    checkEqual(0, game.runOnNativeThread(args), "a second run on a native thread");
    checkEqual(expected, game.hostCalls(), "the second native run's calls");
  }

  private void broken() throws Exception {
    Game game = new Game(opt.get("--broken"), opt.get("--jar"));
    List<String> args = runArgs("broken");
    args.add("--script");
    args.add(opt.get("--script"));
    checkEqual(0, game.run(args), "the run with a broken host ends with status 0");
    checkEqual(List.of("HostActivity.showExitDialog()V"), game.hostCalls(), "only the method that exists ran");
    List<String> trace = traceLines(work("broken.jsonl"));
    boolean missingLogged = false, thrownLogged = false, levelAfter = false;
    long missingLines = 0;
    for (String l : trace) {
      String text = isEvent(l, "log") ? field(l, "text") : "";
      if (text.contains("HostActivity.moreApps()V not found")) {
        missingLogged = true;
        missingLines++;
      }
      if (text.equals("HostActivity.showExitDialog()V threw java.lang.IllegalStateException: the exit dialog is broken")
          && "warn".equals(field(l, "level")))
        thrownLogged = true;
      if (thrownLogged && isEvent(l, "screen") && "LevelScreen".equals(field(l, "name"))) levelAfter = true;
    }
    check(missingLogged && missingLines == 1, "the missing method is logged once (" + missingLines + " lines)");
    check(thrownLogged, "the exception is logged as a warning with its description");
    check(levelAfter, "the game plays on: the level screen opens after the exception");
    List<String> host = new ArrayList<>();
    for (String l : trace)
      if (isEvent(l, "host")) host.add(field(l, "method") + " " + field(l, "found"));
    checkEqual(List.of("moreApps false", "showExitDialog true"), host, "the traced host calls");
    // A "()Z" method that throws answers false once its exception is cleared.
    checkEqual("false", game.call(game.pipit, "hostCall", "HostConnectivity", "isConnectedToInternet", "()Z"),
               "a throwing connectivity method answers false");
    checkEqual("called", game.call(game.pipit, "hostCall", "HostActivity", "showBanner", "()V"),
               "the next call after an exception goes through");
  }

  private void banner() throws Exception {
    Game game = new Game(opt.get("--jar"));
    final int before = 5, during = 400, after = 5;
    char[] big = new char[1 << 16];
    java.util.Arrays.fill(big, 'x');
    String[] texts = {"true", "false", "", new String(big), "\u00fcn\u00efc\u00f8d\u00e9 \u0000 %s %n"};
    List<Runnable> callbacks = new ArrayList<>();
    for (String s : texts) callbacks.add(game.banner(s));

    for (int i = 0; i < before; i++) callbacks.get(i % texts.length).run(); // no game yet
    checkEqual(0, game.start(runArgs("banner")), "start");
    // The host's thread calls back in batches of eight. The game takes a step only once the next
    // batch is in, and lets the host go on with the batch after it as the step starts, so each
    // batch is written by the first frame of a step of its own (however the threads are
    // scheduled) while the host's next calls arrive during that step's frames.
    final int batch = 8;
    java.util.concurrent.Semaphore posted = new java.util.concurrent.Semaphore(0);
    java.util.concurrent.Semaphore stepping = new java.util.concurrent.Semaphore(0);
    Thread host = new Thread(() -> {
      for (int i = 0; i < during; i++) {
        if (i > 0 && i % batch == 0) stepping.acquireUninterruptibly();
        callbacks.get(i % texts.length).run();
        if (i % batch == batch - 1 || i == during - 1) posted.release();
      }
    }, "host-banner");
    host.start();
    // The game plays meanwhile: the main screen, its taps and the level screen, frame by frame.
    String[] play = {"wait 2.5", "tap 781 200", "tap 317 250", "tap 615.33 436.41"};
    int batches = (during + batch - 1) / batch;
    for (int b = 0; b < batches; b++) {
      posted.acquireUninterruptibly();
      stepping.release();
      checkEqual(0, game.step(b < play.length ? play[b] : "frames 1"), "step");
    }
    host.join();
    checkEqual(0, game.step("frames 1"), "a frame for the last lines");
    checkEqual(0, game.finish(), "finish");
    for (int i = 0; i < after; i++) callbacks.get(i % texts.length).run(); // the game has ended

    List<String> trace = traceLines(work("banner.jsonl"));
    long lines = count(trace, "log", "text", "Banner Ad Loaded");
    checkEqual((long) (before + during), lines, "one log line per callback made before the end");
    java.util.Set<String> frames = new java.util.HashSet<>();
    for (String l : trace)
      if (isEvent(l, "log") && "Banner Ad Loaded".equals(field(l, "text"))) {
        check("main".equals(field(l, "tag")) && "debug".equals(field(l, "level")), "the line's tag and level: " + l);
        frames.add(l.substring(0, l.indexOf(',')));
      }
    check(frames.size() >= 10, "the lines were written over many frames while the game played (" + frames.size() + ")");
    check(game.hostCalls().isEmpty(), "the callback asks the host for nothing");
  }

  private void monkey() throws Exception {
    Game game = new Game(opt.get("--jar"));
    List<String> args = runArgs("monkey");
    args.addAll(List.of("--monkey", opt.getOrDefault("--events", "20000"), "--seed", "1"));
    checkEqual(0, game.run(args), "the monkey run ends with status 0");
    List<String> trace = traceLines(work("monkey.jsonl"));
    List<String> errors = new ArrayList<>();
    for (String l : trace)
      if (isEvent(l, "log") && "error".equals(field(l, "level"))) errors.add(l);
    checkEqual(List.of(), errors, "error lines in the monkey's trace");
    check(count(trace, "host", "found", "true") > 0, "the monkey reached the host");
    check(count(trace, "host", "found", "false") == 0, "every host call found its method");
  }

  private void bench() throws Exception {
    Game game = new Game(opt.get("--jar"));
    int times = Integer.parseInt(opt.getOrDefault("--events", "200000"));
    for (int round = 0; round < 3; round++) {
      double ns = (Double) game.call(game.pipit, "hostCallNanos", "HostActivity", "showBanner", "()V", times);
      game.clearCalls();
      check(ns > 0, "the host call could be timed");
      System.out.printf("host call over JNI (HostActivity.showBanner()V, %d calls): %.0f ns each%n", times, ns);
    }
  }
}
