package org.pipit.game;

/**
 * Runs the game headless inside this virtual machine:
 *   java -Djava.library.path=build -cp build/pipit-jvm.jar org.pipit.game.Launcher ARGS
 * with the arguments of `pipit --headless` (--script, --trace, --out, --seed, --size, --assets,
 * --data, --monkey ...). Every host call is printed on standard error as it comes.
 */
public final class Launcher {
  private Launcher() {}

  public static void main(String[] args) {
    Pipit.load();
    HostCalls.echo = true;
    System.exit(Pipit.run(args));
  }
}
