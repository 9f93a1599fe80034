#!/usr/bin/python3
"""Figures of the browser build's site, measured on loopback, never asserted.

    bench/web/site_figures.py [--site build-web/site] [--runs N] [--lighthouse-runs N]
                              [--no-lighthouse]

- site: the bytes a browser downloads for the whole site (each file's smallest copy: .br, .gz or
  the file itself) and the same uncompressed;
- first visit: with an empty browser cache and no service worker, the bytes transferred before
  the game's first frame and the time from opening the page to that frame (median of --runs);
- Lighthouse 12.2.3 with Debian's Chromium, its desktop and mobile presets: the performance,
  accessibility and best-practices scores, the largest contentful paint, the total blocking
  time and the total bytes (each the median of --lighthouse-runs; the scores of every run too).
  Installed pinned into build-web/bench/ (npm i -E) on first use, from the machine's npm
  registry settings.
The site is served by scripts/web-serve, as `./run web` serves it. Goals are printed beside.
"""
import argparse
import json
import os
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
sys.path.insert(0, os.path.join(ROOT, "tests", "web"))
from servers import WebServe  # noqa: E402

LIGHTHOUSE = "lighthouse@12.2.3"
CATEGORIES = ("performance", "accessibility", "best-practices")
GOALS = {("desktop", "performance"): 0.95, ("desktop", "accessibility"): 0.9,
         ("desktop", "best-practices"): 1.0, ("mobile", "performance"): 0.8,
         ("mobile", "accessibility"): 0.9, ("mobile", "best-practices"): 1.0}
FIRST_FRAME_BYTES_GOAL = 2.5e6
FIRST_FRAME_MS_GOAL = 1000
SITE_GOAL = 10e6


def mark(value, goal, higher_better):
    ok = value >= goal if higher_better else value <= goal
    return "ok" if ok else "MISSED"


def site_size(site):
    whole = packed = 0
    for name in sorted(os.listdir(site)):
        path = os.path.join(site, name)
        if name.endswith((".gz", ".br")) or not os.path.isfile(path):
            continue
        size = os.path.getsize(path)
        whole += size
        packed += min([size] + [os.path.getsize(path + e) for e in (".br", ".gz")
                                if os.path.exists(path + e)])
    return whole, packed


def chromium_flags():
    flags = ["--headless=new", "--enable-unsafe-swiftshader", "--use-angle=swiftshader",
             "--autoplay-policy=no-user-gesture-required", "--disable-background-networking",
             "--disable-component-update", "--disable-sync", "--no-first-run",
             "--disable-default-apps", "--disable-extensions"]
    # Chromium refuses to start as root without it; it turns the sandbox off, so only then.
    if os.geteuid() == 0:
        flags.append("--no-sandbox")
    return flags


def first_visit(base, runs):
    """Bytes before the first frame and its time, each run in a fresh profile."""
    from selenium import webdriver
    from selenium.webdriver.chrome.service import Service
    figures = []
    for _ in range(runs):
        profile = tempfile.mkdtemp(prefix="pipit-bench-")
        o = webdriver.ChromeOptions()
        o.binary_location = shutil.which("chromium")
        for a in chromium_flags() + ["--window-size=1280,800", "--user-data-dir=" + profile]:
            o.add_argument(a)
        d = webdriver.Chrome(service=Service(shutil.which("chromedriver")), options=o)
        try:
            d.get(base)
            end = time.time() + 60
            at = None
            while time.time() < end and at is None:
                at = d.execute_script("return window.pipitPage && window.pipitPage.firstFrameAt")
                time.sleep(0.05)
            if at is None:
                raise RuntimeError("no first frame within 60 s")
            # Everything that finished arriving before the first frame, the page included.
            sent = d.execute_script(
                "var at = arguments[0], n = 0;"
                "performance.getEntriesByType('navigation').concat("
                "  performance.getEntriesByType('resource')).forEach(function (e) {"
                "    if (e.responseEnd <= at) n += e.transferSize; });"
                "return n;", at)
            figures.append((at, sent))
        finally:
            d.quit()
            shutil.rmtree(profile, ignore_errors=True)
    return statistics.median(f[0] for f in figures), statistics.median(f[1] for f in figures)


def lighthouse_bin():
    tree = os.path.join(ROOT, "build-web", "bench")
    binary = os.path.join(tree, "node_modules", ".bin", "lighthouse")
    if not os.path.exists(binary):
        os.makedirs(tree, exist_ok=True)
        subprocess.run(["npm", "i", "-E", "--no-save", "--prefix", tree, LIGHTHOUSE],
                       check=True, stdout=subprocess.DEVNULL)
    return binary


def lighthouse(base, preset, out_dir):
    out = os.path.join(out_dir, f"lighthouse-{preset}.json")
    cmd = [lighthouse_bin(), base, "--quiet", "--output=json", "--output-path=" + out,
           "--only-categories=" + ",".join(CATEGORIES),
           "--chrome-flags=" + " ".join(chromium_flags())]
    if preset == "desktop":
        cmd.append("--preset=desktop")
    subprocess.run(cmd, check=True, env={**os.environ, "CHROME_PATH": shutil.which("chromium")})
    with open(out) as f:
        report = json.load(f)
    scores = {c: report["categories"][c]["score"] for c in CATEGORIES}
    audits = report["audits"]
    metrics = {k: audits[k].get("numericValue", float("nan")) for k in
               ("largest-contentful-paint", "total-blocking-time", "total-byte-weight")}
    failing = {a for a, v in audits.items()
               if v.get("score") is not None and v["score"] < 0.9
               and v.get("scoreDisplayMode") in ("binary", "numeric", "metricSavings")}
    return scores, metrics, failing


def lighthouse_runs(base, preset, out_dir, runs):
    """Lighthouse `runs` times: each score and metric's median, every run's performance score
    and the audits under 0.9 in any run."""
    results = [lighthouse(base, preset, out_dir) for _ in range(runs)]
    scores = {c: statistics.median(r[0][c] for r in results) for c in CATEGORIES}
    metrics = {k: statistics.median(r[1][k] for r in results) for k in results[0][1]}
    each = [r[0]["performance"] for r in results]
    return scores, metrics, each, sorted(set().union(*(r[2] for r in results)))


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--site", default=os.path.join(ROOT, "build-web", "site"))
    ap.add_argument("--runs", type=int, default=3)
    ap.add_argument("--lighthouse-runs", type=int, default=3)
    ap.add_argument("--no-lighthouse", action="store_true")
    a = ap.parse_args()
    work = os.path.join(ROOT, "build-web", "bench")
    os.makedirs(work, exist_ok=True)
    # Times and the Lighthouse performance score are only as quiet as the machine.
    print(f"load average {os.getloadavg()[0]:.0f} on {os.cpu_count()} cores, "
          f"{len(os.sched_getaffinity(0))} of them ours")
    whole, packed = site_size(a.site)
    print(f"site: {packed / 1e6:.2f} MB compressed ({whole / 1e6:.2f} MB as files), "
          f"goal < {SITE_GOAL / 1e6:.0f} MB: {mark(packed, SITE_GOAL, False)}")
    server = WebServe(os.path.abspath(a.site), os.path.join(work, "server"))
    server.start()
    try:
        base = server.origin + "/pipit.html"
        ms, sent = first_visit(base, a.runs)
        print(f"first visit (median of {a.runs}): first frame after {ms:.0f} ms "
              f"(goal <= {FIRST_FRAME_MS_GOAL}: {mark(ms, FIRST_FRAME_MS_GOAL, False)}), "
              f"{sent / 1e6:.2f} MB transferred before it "
              f"(goal <= {FIRST_FRAME_BYTES_GOAL / 1e6}: "
              f"{mark(sent, FIRST_FRAME_BYTES_GOAL, False)})")
        if not a.no_lighthouse:
            for preset in ("desktop", "mobile"):
                scores, m, each, failing = lighthouse_runs(base, preset, work,
                                                           a.lighthouse_runs)
                row = ", ".join(
                    f"{c} {scores[c]:.2f} ({mark(scores[c], GOALS[(preset, c)], True)})"
                    for c in CATEGORIES)
                print(f"lighthouse {preset} (median of {a.lighthouse_runs}): {row}; largest "
                      f"contentful paint {m['largest-contentful-paint'] / 1000:.1f} s, total "
                      f"blocking time {m['total-blocking-time']:.0f} ms, "
                      f"{m['total-byte-weight'] / 1e6:.2f} MB; performance in each run: "
                      + " ".join(f"{p:.2f}" for p in each))
                if failing:
                    print(f"  audits under 0.9: {', '.join(failing)}")
    finally:
        server.stop()
    return 0


if __name__ == "__main__":
    sys.exit(main())
