package org.pipit.game;

/** The host's connectivity class: whether the device is online (HostCalls.connected here). */
public class HostConnectivity {
  public static boolean isConnectedToInternet() {
    HostCalls.record("HostConnectivity", "isConnectedToInternet", "()Z");
    return HostCalls.connected;
  }
}
