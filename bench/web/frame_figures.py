#!/usr/bin/python3
"""Frame figures of the browser build, per screen, in headless Chromium; measured, never asserted.

    bench/web/frame_figures.py [--site build-web/site ...] [--size 1024x768 --size 2048x1536]
                               [--runs N]

The page plays the built-in tour one frame per animation frame at each drawing-buffer size; the
frames before each of its screenshots are one screen's section. For each section: the interval
between animation frames (p50, p95: what a child sees; goal p95 <= 17 ms on a quiet machine) and
the time the game's own frame took (p95). With several --site folders (two builds, say before and
after a change) the runs alternate between them, so a busy machine weighs on both alike; each
figure is the median of --runs. WebGL runs on SwiftShader (no GPU), so the figures are the CPU's.
"""
import argparse
import os
import shutil
import statistics
import sys
import tempfile
import time

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
sys.path.insert(0, os.path.join(ROOT, "tests", "web"))
from browser_test import Browser  # noqa: E402
from servers import WebServe  # noqa: E402

INTERVAL_P95_GOAL = 17.0


def tour_sections(b, origin, size):
    """The tour's per-screenshot frame statistics at a `size` drawing buffer ("WxH")."""
    b.d.get(f"{origin}/pipit.html?script=tour&size={size}")
    end = time.time() + 1200
    while time.time() < end:
        if b.page("window.pipitPage && window.pipitPage.scriptDone"):
            break
        time.sleep(1)
    else:
        raise RuntimeError(f"the tour did not finish at {size}")
    error = b.page("window.pipitPage.scriptError")
    if error:
        raise RuntimeError(f"the tour failed at {size}: {error}")
    return b.page("window.pipitPage.sections")


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--site", action="append")
    ap.add_argument("--size", action="append")
    ap.add_argument("--runs", type=int, default=1)
    args = ap.parse_args()
    sites = [os.path.abspath(s) for s in (args.site or [os.path.join(ROOT, "build-web", "site")])]
    sizes = args.size or ["1024x768", "2048x1536"]
    load_before = os.getloadavg()[0]  # the figures are only as quiet as the machine
    work = tempfile.mkdtemp(prefix="pipit-frames-")
    servers = []
    b = None
    # figures[(site, size)][screen] -> list of (interval p50, interval p95, work p95), one a run
    figures = {}
    try:
        for i, site in enumerate(sites):
            server = WebServe(site, os.path.join(work, f"server{i}"))
            server.start()
            servers.append(server)
        b = Browser(os.path.join(work, "profile"))
        for _ in range(args.runs):
            for size in sizes:
                for site, server in zip(sites, servers):
                    sections = tour_sections(b, server.origin, size)
                    for shot, st in sections.items():
                        screen = shot[:-len(".png")]
                        figures.setdefault((site, size), {}).setdefault(screen, []).append(
                            (st["interval_p50"], st["interval_p95"], st["work_p95"]))
    finally:
        if b:
            b.quit()
        for server in servers:
            server.stop()
        shutil.rmtree(work, ignore_errors=True)

    def median(values):
        return statistics.median(values) if values else float("nan")

    print(f"frame figures in headless Chromium (median of {args.runs} run(s); interval p95 goal "
          f"<= {INTERVAL_P95_GOAL:g} ms on a quiet machine); load average "
          f"{load_before:.0f} before, {os.getloadavg()[0]:.0f} after, on {os.cpu_count()} cores, "
          f"{len(os.sched_getaffinity(0))} of them ours")
    for size in sizes:
        for site in sites:
            table = figures.get((site, size), {})
            print(f"\n{size}, {os.path.relpath(site, ROOT)}")
            print(f"  {'screen':28} {'interval p50':>12} {'interval p95':>12} {'work p95':>9}")
            worst = 0.0
            for screen in sorted(table):
                runs = table[screen]
                p50, p95, work_p95 = (median([r[k] for r in runs]) for k in range(3))
                worst = max(worst, p95)
                print(f"  {screen:28} {p50:12.1f} {p95:12.1f} {work_p95:9.1f}")
            mark = "ok" if worst <= INTERVAL_P95_GOAL else "MISSED"
            print(f"  worst interval p95 {worst:.1f} ms: {mark}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
