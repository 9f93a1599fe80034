package org.pipit.game;

/** A connectivity class whose answer throws. */
public class HostConnectivity {
  public static boolean isConnectedToInternet() {
    HostCalls.record("HostConnectivity", "isConnectedToInternet", "()Z");
    throw new UnsupportedOperationException("no network service");
  }
}
