#!/usr/bin/env python3
"""Runs the benchmarks and prints one table of the figures the engine is held to.

Every script in bench/scripts/ is played headless with --profile on both back ends at 1024x768 and
on GL at 2048x1536 (a tablet's pixels), then the whole tour, each PIPIT_BENCH_RUNS times (default
3), and every figure is the median of its runs; a screen with parts (boards, scenes, instruments)
has a line per part. The Google Benchmark programs run with their output kept in
build/bench/logs/. bench/today.json holds the figures measured before the latest speed work,
printed beside the ones measured now. Last comes the rotation (bench/rotation.py): 300 screens in a
row on each back end, its peak memory and its growth.
A new screen's script is one more file in bench/scripts/. Figures are measured, never asserted:
the table marks each against its goal and the exit status stays 0.
"""
import glob
import json
import os
import rotation
import shutil
import statistics
import subprocess
import sys

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
BUILD = os.path.join(ROOT, "build")
PIPIT = os.path.join(BUILD, "pipit")
LOGS = os.path.join(BUILD, "bench", "logs")
RENDERERS = ("gl", "software")
DEVICE_FRAMES, RATE = 256, 48000  # the desktop audio device's buffer (engine/audio/DeviceSink)
TAPS = 24  # taps in each measured window run

# Sizes played, each with its back ends and its frame goal (ms).
SIZES = (("1024x768", RENDERERS, 4.0), ("2048x1536", ("gl",), 8.0))
GOALS = {"update": 0.3, "build": 20.0, "hit_us": 10.0, "rss_mb": 200.0, "tap": 15.0, "jni_us": 5.0}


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


def play(name, renderer, size, script):
    tag = f"{name}-{renderer}-{size}"
    trace = os.path.join(LOGS, tag + ".trace")
    cmd = [PIPIT, "--headless", "--profile", "--renderer", renderer, "--size", size, "--trace", trace,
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


def measured_taps(runs_each):
    """The worst tap of each window run (bench/latency/tap_latency.py), its median over the runs,
    per back end; None when the measurement cannot run here (no Xvfb) or no run of a back end
    gave a figure."""
    if not (shutil.which("Xvfb") and shutil.which("xdotool")):
        return None
    worst = {r: [] for r in RENDERERS}
    for i in range(runs_each):
        for r in RENDERERS:
            out = os.path.join(LOGS, f"tap-{r}-{i}.json")
            cmd = [sys.executable, os.path.join(ROOT, "bench", "latency", "tap_latency.py"),
                   "--renderer", r, "--taps", str(TAPS), "--json", out]
            with open(os.path.join(LOGS, f"tap-{r}-{i}.log"), "w") as log:
                if subprocess.run(cmd, stdout=log, stderr=subprocess.STDOUT).returncode != 0:
                    print(f"warning: a tap measurement failed; see {log.name}", file=sys.stderr)
                    continue
            with open(out) as f:
                run = json.load(f)
            worst[r].append(run["worst_ms"])
            if run["heard"] < run["taps"]:
                print(f"warning: {run['taps'] - run['heard']} of {run['taps']} taps on {r} were "
                      f"not heard within a second; see {out}", file=sys.stderr)
    if not all(worst.values()):
        return None
    return {r: statistics.median(v) for r, v in worst.items()}


def to_us(b):
    scale = {"ns": 1e-3, "us": 1.0, "ms": 1e3, "s": 1e6}[b.get("time_unit", "ns")]
    return b["real_time"] * scale


def mark(value, goal):
    return "ok" if value <= goal else "over"


def load_today():
    try:
        with open(os.path.join(ROOT, "bench", "today.json")) as f:
            return json.load(f)
    except (OSError, ValueError):
        return {}


def main():
    os.makedirs(LOGS, exist_ok=True)
    runs_each = max(1, int(os.environ.get("PIPIT_BENCH_RUNS", "3")))
    columns = [(r, size) for size, renderers, _ in SIZES for r in renderers]
    frame_goal = {(r, size): goal for size, renderers, goal in SIZES for r in renderers}
    label = {c: c[0] if c[1] == SIZES[0][0] else f"{c[0]} {c[1]}" for c in columns}
    figures = {}  # (run, screen, column) -> [(frame, update, build)] over the repeats
    rss_runs = {}  # (run, column) -> [peak MB]
    scripts = sorted(glob.glob(os.path.join(ROOT, "bench", "scripts", "*.txt")))
    runs = [(os.path.splitext(os.path.basename(s))[0], s) for s in scripts] + [("tour", None)]
    for _ in range(runs_each):
        for column in columns:
            for name, script in runs:
                rss, events = play(name, column[0], column[1], script)
                rss_runs.setdefault((name, column), []).append(rss)
                for e in events:
                    frame = e.get("frame_ms", e["update_ms"])[1]
                    figures.setdefault((name, e["screen"], column), []).append(
                        (frame, e["update_ms"][1], float(e.get("build_ms", 0))))
    worst = {k: {c: 0.0 for c in columns} for k in ("frame", "update", "build", "rss")}
    screens = []
    for (name, screen, column), values in figures.items():
        frame, update, build = (statistics.median(v[i] for v in values) for i in range(3))
        screens.append((name, screen, column, frame, update, build))
        worst["build"][column] = max(worst["build"][column], build)
        # The tour's frames include its screenshots; its lines are shown, not counted.
        if name != "tour":
            worst["frame"][column] = max(worst["frame"][column], frame)
            worst["update"][column] = max(worst["update"][column], update)
    screens.sort(key=lambda s: (columns.index(s[2]), [r[0] for r in runs].index(s[0])))
    for (name, column), values in rss_runs.items():
        worst["rss"][column] = max(worst["rss"][column], statistics.median(values))

    benches = google_benchmarks()
    hit = {c: 0.0 for c in columns}
    for name, b in benches.items():
        if name.startswith("BM_HitTest/"):
            renderer = "gl" if "gl:1" in name else "software"
            for c in columns:
                if c[0] == renderer:
                    hit[c] = max(hit[c], to_us(b))

    print()
    print(f"{'run':<16} {'screen':<30} {'back end':<14} {'frame p95':>10} {'update p95':>11} "
          f"{'build':>9}   (ms; goals frame 4, 8 at 2048x1536 / update {GOALS['update']:g} / "
          f"build {GOALS['build']:g})")
    for name, screen, column, frame, update, build in screens:
        flags = " ".join(
            f for f, over in (("frame", frame > frame_goal[column]),
                              ("update", update > GOALS["update"]),
                              ("build", build > GOALS["build"] and column[1] == SIZES[0][0]))
            if over)
        print(f"{name:<16} {screen:<30} {label[column]:<14} {frame:>10.3f} {update:>11.3f} "
              f"{build:>9.3f}   {('over: ' + flags) if flags else 'ok'}")
    print()
    today = load_today()
    period_ms = 1000.0 * DEVICE_FRAMES / RATE
    head = " ".join(f"{label[c]:>20}" for c in columns)
    print(f"{'figure (median of ' + str(runs_each) + ' runs; now / before)':<46} {head}")

    def line(key, what, values, goal, fmt="{:.2f}"):
        cells = []
        for c in columns:
            g = goal(c) if callable(goal) else goal
            before = today.get(key, {}).get(label[c])
            cell = fmt.format(values[c]) + " / " + ("-" if before is None else fmt.format(before))
            if g is not None:
                cell += " " + ("ok" if values[c] <= g else "over")
            cells.append(f"{cell:>20}")
        goals = " ".join("-" if (goal(c) if callable(goal) else goal) is None else
                         f"{goal(c) if callable(goal) else goal:g}" for c in columns)
        print(f"{what:<46} {' '.join(cells)}   goals {goals}")

    line("frame", "frame p95, worst scripted screen (ms)", worst["frame"],
         lambda c: frame_goal[c])
    line("update", "update p95, worst scripted screen (ms)", worst["update"], GOALS["update"])
    line("build", "build frame, worst screen (ms)", worst["build"],
         lambda c: GOALS["build"] if c[1] == SIZES[0][0] else None)
    line("hit_us", "hit test per call (us)", hit, GOALS["hit_us"])
    line("rss_mb", "peak RSS of a run, tour included (MB)", worst["rss"], GOALS["rss_mb"],
         "{:.1f}")
    # A tap waits at worst for the frame being drawn when it arrives (input is waited on, not
    # polled), is handled in the next frame's update, and its voice starts at the next device
    # callback. An effect decoded ahead (audio::preloadEffect) costs nothing more; one that is not
    # adds its first-play decode, shown on the line after.
    tap = {c: worst["frame"][c] + worst["update"][c] + period_ms for c in columns}
    how = f"  (modelled: worst frame + worst update + a {period_ms:.1f} ms device period)"
    # Measured where Xvfb runs: the window at the first size; the other sizes stay modelled.
    measured = measured_taps(runs_each)
    if measured:
        tap.update({c: measured[c[0]] for c in columns if c[1] == SIZES[0][0]})
        how = (f"  (measured at {SIZES[0][0]}, bench/latency/tap_latency.py: the median over the "
               f"runs of the worst of {TAPS} taps in the window; other sizes modelled)")
    line("tap", f"tap to first sample, worst (ms; {'measured' if measured else 'modelled'})",
         tap, lambda c: GOALS["tap"] if c[1] == SIZES[0][0] else None)
    print(how)
    first = benches.get("BM_FirstPlayOfUncachedEffect")
    if first:
        ms = to_us(first) / 1000.0
        print(f"{'  + first play of an effect not decoded ahead':<46} {ms:>20.3f}")
    # Path-constrained rigs (bench/skeleton/PathBench.cpp), worst rig: the pose per frame and the
    # path constraint alone, the latter held to half its figure before the speed work (f3fcbde,
    # the 30-bone tread in both). The pose's own goal, 0.8 x the reference runtime's on its
    # example rigs, is measured side by side with that runtime, not here.
    for prefix, what, before, goal in (("BM_PathPose/", "path rig pose", 6.18, None),
                                       ("BM_PathConstraint/", "path constraint alone", 5.48,
                                        5.48 / 2)):
        times = [to_us(b) for n, b in benches.items() if n.startswith(prefix)]
        if times:
            verdict = f"   goal {goal:g}  {mark(max(times), goal)}" if goal else ""
            print(f"{what + ', worst rig (us)':<46} "
                  f"{f'{max(times):.2f} / {before:.2f}':>20}{verdict}")
    jni = jvm_host_call_us()
    if jni is not None:
        print(f"{'host call over JNI, after its lookup (us)':<46} {jni:>20.3f}   "
              f"goal {GOALS['jni_us']:g}  {mark(jni, GOALS['jni_us'])}")
    # The long rotation, once per back end at the first size (PIPIT_ROTATION_RUNS for more).
    rotations = max(0, int(os.environ.get("PIPIT_ROTATION_RUNS", "1")))
    for renderer in SIZES[0][1] if rotations else ():
        runs = [rotation.run(PIPIT, renderer, SIZES[0][0], os.path.join(BUILD, "bench", "rotation"))
                for _ in range(rotations)]
        visits = runs[0][0]
        peak, growth = (statistics.median(r[i] for r in runs) for i in (1, 2))
        cell = f"{peak:.1f} / {growth:+.1f} {mark(peak, GOALS['rss_mb'])}"
        print(f"{f'rotation {renderer}, {visits} screens, peak/growth MB':<46} {cell:>20}   "
              f"goal {GOALS['rss_mb']:g} (peak)")
    print(f"\nlogs, traces and Google Benchmark results: {LOGS}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
