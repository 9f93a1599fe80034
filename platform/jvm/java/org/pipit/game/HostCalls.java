package org.pipit.game;

import java.util.ArrayList;
import java.util.List;

/**
 * The record of the host's static methods the game called, in order: one entry
 * "Class.method(signature) on THREAD" a call. Any thread may read it.
 */
public final class HostCalls {
  private static final List<String> CALLS = new ArrayList<>();
  private static final List<String> THREADS = new ArrayList<>();
  /** What HostConnectivity.isConnectedToInternet() answers. */
  public static volatile boolean connected = false;
  /** Prints every call on standard error as it comes (the launcher's default). */
  public static volatile boolean echo = false;

  private HostCalls() {}

  static synchronized void record(String cls, String method, String signature) {
    String call = cls + "." + method + signature;
    CALLS.add(call);
    THREADS.add(Thread.currentThread().getName());
    if (echo) System.err.println("host: " + call);
  }

  /** The calls so far, "Class.method(signature)". */
  public static synchronized List<String> calls() {
    return new ArrayList<>(CALLS);
  }

  /** The name of the thread each call came on. */
  public static synchronized List<String> threads() {
    return new ArrayList<>(THREADS);
  }

  public static synchronized void clear() {
    CALLS.clear();
    THREADS.clear();
  }
}
