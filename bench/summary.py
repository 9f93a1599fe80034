#!/usr/bin/env python3
"""Runs the benchmarks and prints one table of the figures the engine is held to.

Every script in bench/scripts/ is played headless with --profile on both back ends, then the
whole tour, each PIPIT_BENCH_RUNS times (default 3), and every figure is the median of its runs;
the Google Benchmark programs run with their output kept in build/bench/logs/.
A new screen's script is one more file in bench/scripts/. Figures are measured, never asserted:
the table marks each against its goal and the exit status stays 0.
"""
import glob
import json
import os
import statistics
import subprocess
import sys

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
BUILD = os.path.join(ROOT, "build")
PIPIT = os.path.join(BUILD, "pipit")
LOGS = os.path.join(BUILD, "bench", "logs")
RENDERERS = ("gl", "software")
DEVICE_FRAMES, RATE = 256, 48000  # the desktop audio device's buffer (engine/audio/DeviceSink)

GOALS = {"frame": 4.0, "update": 0.3, "build": 20.0, "hit_us": 10.0, "rss_mb": 200.0, "tap": 15.0,
         "jni_us": 5.0}


def run_measured(cmd, log):
    """Runs cmd with its output in `log`; returns the child's peak RSS in MB."""
    with open(log, "w") as out:
        proc = subprocess.Popen(cmd, stdout=out, stderr=subprocess.STDOUT)
        _, status, usage = os.wait4(proc.pid, 0)
    if os.waitstatus_to_exitcode(status) != 0:
        print(f"warning: {' '.join(cmd)} failed; see {log}", file=sys.stderr)
    return usage.ru_maxrss / 1024.0


def profile_events(trace):
    events = []
    if not os.path.exists(trace):
        return events
    with open(trace) as f:
        for line in f:
            try:
                e = json.loads(line)
            except ValueError:
                continue
            if e.get("ev") == "profile":
                events.append(e)
    return events


def play(name, renderer, script):
    tag = f"{name}-{renderer}"
    trace = os.path.join(LOGS, tag + ".trace")
    cmd = [PIPIT, "--headless", "--profile", "--renderer", renderer, "--trace", trace,
           "--out", os.path.join(BUILD, "bench", "out", tag),
           "--data", os.path.join(BUILD, "bench", "data", tag)]
    if script:
        cmd += ["--script", script]
    if os.path.exists(trace):
        os.remove(trace)
    rss = run_measured(cmd, os.path.join(LOGS, tag + ".log"))
    return rss, profile_events(trace)


def google_benchmarks():
    results = {}
    for exe in sorted(glob.glob(os.path.join(BUILD, "bench", "bench_*"))):
        if not os.access(exe, os.X_OK):
            continue
        name = os.path.basename(exe)
        out = os.path.join(LOGS, name + ".json")
        subprocess.run([exe, "--benchmark_min_time=0.2", "--benchmark_format=json",
                        "--benchmark_out=" + out], stdout=subprocess.DEVNULL,
                       stderr=subprocess.DEVNULL)
        try:
            with open(out) as f:
                for b in json.load(f).get("benchmarks", []):
                    results[b["name"]] = b
        except (OSError, ValueError):
            print(f"warning: {name} gave no results", file=sys.stderr)
    return results


def jvm_host_call_us():
    """The cost of one host call over JNI after its lookup (us), from the JVM host test's bench
    mode (median of its rounds); None when the build has no JVM host or no JDK."""
    jar = os.path.join(BUILD, "pipit-jvm.jar")
    test_jar = os.path.join(BUILD, "jvm-test", "pipit-jvm-test.jar")
    if not (os.path.exists(jar) and os.path.exists(test_jar)):
        return None
    log = os.path.join(LOGS, "jvm-host-call.log")
    cmd = ["java", "-Djava.library.path=" + BUILD, "-cp", test_jar, "org.pipit.test.JvmHostTest",
           "bench", "--jar", jar, "--work", os.path.join(BUILD, "bench", "jvm"),
           "--assets", os.path.join(BUILD, "assets")]
    try:
        with open(log, "w") as out:
            subprocess.run(cmd, stdout=out, stderr=subprocess.STDOUT, check=False)
    except OSError:
        return None
    with open(log) as f:
        ns = [float(l.rsplit(":", 1)[1].split()[0]) for l in f if l.startswith("host call over JNI")]
    return statistics.median(ns) / 1000.0 if ns else None


def to_us(b):
    scale = {"ns": 1e-3, "us": 1.0, "ms": 1e3, "s": 1e6}[b.get("time_unit", "ns")]
    return b["real_time"] * scale


def mark(value, goal):
    return "ok" if value <= goal else "over"


def main():
    os.makedirs(LOGS, exist_ok=True)
    worst_frame = {r: 0.0 for r in RENDERERS}
    worst_update = {r: 0.0 for r in RENDERERS}
    peak = {r: 0.0 for r in RENDERERS}
    runs_each = max(1, int(os.environ.get("PIPIT_BENCH_RUNS", "3")))
    figures = {}  # (run, screen, renderer) -> [(frame, update, build)] over the repeats
    rss_runs = {}  # (run, renderer) -> [peak MB]
    scripts = sorted(glob.glob(os.path.join(ROOT, "bench", "scripts", "*.txt")))
    runs = [(os.path.splitext(os.path.basename(s))[0], s) for s in scripts] + [("tour", None)]
    for _ in range(runs_each):
        for renderer in RENDERERS:
            for name, script in runs:
                rss, events = play(name, renderer, script)
                rss_runs.setdefault((name, renderer), []).append(rss)
                for e in events:
                    frame = e.get("frame_ms", e["update_ms"])[1]
                    figures.setdefault((name, e["screen"], renderer), []).append(
                        (frame, e["update_ms"][1], float(e.get("build_ms", 0))))
    screens = []
    for (name, screen, renderer), values in figures.items():
        frame, update, build = (statistics.median(v[i] for v in values) for i in range(3))
        screens.append((name, screen, renderer, frame, update, build))
        if name != "tour":
            worst_frame[renderer] = max(worst_frame[renderer], frame)
            worst_update[renderer] = max(worst_update[renderer], update)
    screens.sort(key=lambda s: (RENDERERS.index(s[2]), [r[0] for r in runs].index(s[0])))
    for (name, renderer), values in rss_runs.items():
        peak[renderer] = max(peak[renderer], max(values))

    benches = google_benchmarks()
    hit = {r: 0.0 for r in RENDERERS}
    for name, b in benches.items():
        if name.startswith("BM_HitTest/"):
            renderer = "gl" if "gl:1" in name else "software"
            hit[renderer] = max(hit[renderer], to_us(b))

    print()
    print(f"{'run':<10} {'screen':<18} {'renderer':<9} {'frame p95':>10} {'update p95':>11} "
          f"{'build':>9}   (ms; goals {GOALS['frame']:g} / {GOALS['update']:g} / "
          f"{GOALS['build']:g})")
    for name, screen, renderer, frame, update, build in screens:
        flags = " ".join(
            f for f, over in (("frame", frame > GOALS["frame"]),
                              ("update", update > GOALS["update"]),
                              ("build", build > GOALS["build"])) if over)
        print(f"{name:<10} {screen:<18} {renderer:<9} {frame:>10.3f} {update:>11.3f} "
              f"{build:>9.3f}   {('over: ' + flags) if flags else 'ok'}")
    print()
    period_ms = 1000.0 * DEVICE_FRAMES / RATE
    print(f"{'figure (median of ' + str(runs_each) + ' runs)':<44} {'gl':>10} {'software':>10}   goal")
    def line(what, values, goal, fmt="{:>10.3f}"):
        cells = " ".join(fmt.format(values[r]) for r in RENDERERS)
        verdict = " ".join(f"{r}:{mark(values[r], goal)}" for r in RENDERERS)
        print(f"{what:<44} {cells}   <= {goal:g}  {verdict}")
    line("frame p95, worst scripted screen (ms)", worst_frame, GOALS["frame"])
    line("update p95, worst scripted screen (ms)", worst_update, GOALS["update"])
    line("build frame, worst screen (ms)",
         {r: max([s[5] for s in screens if s[2] == r] or [0]) for r in RENDERERS}, GOALS["build"])
    line("hit test per call (us)", hit, GOALS["hit_us"])
    line("peak RSS of a run, tour included (MB)", peak, GOALS["rss_mb"], "{:>10.1f}")
    # A tap waits at worst for the frame being drawn when it arrives (input is waited on, not
    # polled), is handled in the next frame's update, and its voice starts at the next device
    # callback. An effect decoded ahead (audio::preloadEffect) costs nothing more; one that is not
    # adds its first-play decode, shown on the line after.
    tap = {r: worst_frame[r] + worst_update[r] + period_ms for r in RENDERERS}
    line(f"tap to first sample, worst (ms; {period_ms:.1f} ms device period)", tap, GOALS["tap"])
    first = benches.get("BM_FirstPlayOfUncachedEffect")
    if first:
        ms = to_us(first) / 1000.0
        print(f"{'  + first play of an effect not decoded ahead':<44} {ms:>10.3f} {ms:>10.3f}")
    jni = jvm_host_call_us()
    if jni is not None:
        print(f"{'host call over JNI, after its lookup (us)':<44} {jni:>10.3f} {'':>10}   "
              f"<= {GOALS['jni_us']:g}  {mark(jni, GOALS['jni_us'])}")
    print(f"\nlogs, traces and Google Benchmark results: {LOGS}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
