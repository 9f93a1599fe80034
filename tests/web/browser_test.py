#!/usr/bin/python3
"""The browser build in headless Chromium, against the headless build.

    tests/web/browser_test.py --site build-web/site --pipit build/pipit --work build/web-test

1. tour: the page plays the built-in tour one frame per animation frame; its screenshots match
   the headless driver's for the same frames (same size; pixels within the tolerance below) and
   its trace shows the same screens at the same times.
2. input: the loading bar showed the pack's size; the audio device plays; a real click on the canvas's play button opens the level
   screen, the browser's back button brings the main screen back.
3. background: a hidden page sends the game to the background once, showing it brings it back.
4. storage: the settings the game wrote are in the browser's storage on the next visit, before
   the game starts.
Throughout: the console shows no error, and no request leaves the page's origin.

Skipped (one line, exit 0) only when Chromium cannot start. Ends with 'browser: N passed, N failed'.
"""
import argparse
import base64
import io
import json
import os
import shutil
import subprocess
import sys
import tempfile
import time

import numpy as np
from PIL import Image
from selenium import webdriver
from selenium.common.exceptions import WebDriverException
from selenium.webdriver.chrome.service import Service
from selenium.webdriver.common.action_chains import ActionChains
from selenium.webdriver.common.by import By

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))

# Two GL ES implementations (Mesa's headless, SwiftShader's WebGL) rasterise the same draw calls;
# edges of scaled and rotated images may round differently, flat areas must agree. A channel
# difference above CHANNEL counts a pixel as different; at most FRACTION of them may differ, and
# the mean difference over all channels stays under MEAN.
CHANNEL = 48
FRACTION = 0.01
MEAN = 2.0


def find(name, setting):
    path = os.environ.get(setting) or shutil.which(name)
    return path


class Failure(Exception):
    pass


def check(cond, message):
    if not cond:
        raise Failure(message)


class Browser:
    def __init__(self, profile):
        chromium = find("chromium", "PIPIT_CHROMIUM")
        driver = find("chromedriver", "PIPIT_CHROMEDRIVER")
        if not chromium or not driver:
            raise WebDriverException("chromium or chromedriver not found on PATH")
        o = webdriver.ChromeOptions()
        o.binary_location = chromium
        for a in ["--headless=new", "--enable-unsafe-swiftshader", "--use-angle=swiftshader",
                  "--autoplay-policy=no-user-gesture-required", "--disable-background-networking",
                  "--disable-component-update", "--disable-sync", "--no-first-run",
                  "--disable-quic", "--disable-default-apps", "--disable-extensions",
                  "--disable-background-timer-throttling", "--disable-renderer-backgrounding",
                  "--window-size=900,800", "--force-device-scale-factor=1",
                  "--user-data-dir=" + profile]:
            o.add_argument(a)
        # Chromium refuses to start as root without it; it turns the sandbox off, so only then.
        if hasattr(os, "geteuid") and os.geteuid() == 0:
            o.add_argument("--no-sandbox")
        o.set_capability("goog:loggingPrefs", {"browser": "ALL", "performance": "ALL"})
        self.d = webdriver.Chrome(service=Service(driver), options=o)
        self.console = []
        self.requests = []

    def drain(self):
        """Collects console lines and the addresses of every request made so far."""
        for e in self.d.get_log("browser"):
            self.console.append(e)
        for e in self.d.get_log("performance"):
            m = json.loads(e["message"])["message"]
            if m.get("method") == "Network.requestWillBeSent":
                p = m["params"]
                self.requests.append((p["request"]["url"], p.get("documentURL", "")))

    def traces(self):
        """The trace lines seen on the console so far, as dicts."""
        self.drain()
        out = []
        for e in self.console:
            text = e["message"]
            at = text.find('"trace {')
            if at < 0:
                continue
            line = json.loads(text[at:])  # the console quotes the logged string
            out.append(json.loads(line[len("trace "):]))
        return out

    def wait(self, what, timeout, poll=0.25):
        end = time.time() + timeout
        while time.time() < end:
            v = what()
            if v:
                return v
            time.sleep(poll)
        return None

    def page(self, expr):
        return self.d.execute_script("return " + expr)

    def quit(self):
        self.d.quit()


def png(data):
    return np.asarray(Image.open(io.BytesIO(data)).convert("RGBA")).astype(np.int16)


def compare(name, web, ref):
    check(web.shape == ref.shape, f"{name}: browser {web.shape[1]}x{web.shape[0]}, "
          f"headless {ref.shape[1]}x{ref.shape[0]}")
    diff = np.abs(web - ref)[:, :, :3]
    off = float((diff.max(axis=2) > CHANNEL).mean())
    mean = float(diff.mean())
    return off, mean


def test_tour(b, base, args, work):
    ref_dir = os.path.join(work, "headless")
    web_dir = os.path.join(work, "browser")
    os.makedirs(web_dir, exist_ok=True)
    ref_trace = os.path.join(work, "headless-trace.jsonl")
    subprocess.run([args.pipit, "--headless", "--out", ref_dir, "--trace", ref_trace],
                   check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    b.d.get(base + "?script=tour&trace=-")
    done = b.wait(lambda: b.page("window.pipitPage && window.pipitPage.scriptDone"), 300)
    check(done, "the tour did not finish in the browser within 300 s")
    error = b.page("window.pipitPage.scriptError")
    check(not error, f"the tour failed in the browser: {error}")
    shots = b.page("Object.keys(window.pipitPage.shots)")
    expected = sorted(f for f in os.listdir(ref_dir) if f.endswith(".png"))
    check(sorted(shots) == expected, f"screenshots {sorted(shots)} instead of {expected}")
    worst = []
    for name in expected:
        data = base64.b64decode(b.page(f"window.pipitPage.shotBase64({json.dumps(name)})"))
        with open(os.path.join(web_dir, name), "wb") as f:
            f.write(data)
        with open(os.path.join(ref_dir, name), "rb") as f:
            ref = f.read()
        off, mean = compare(name, png(data), png(ref))
        worst.append((name, off, mean))
        check(off <= FRACTION and mean <= MEAN,
              f"{name}: {off:.2%} of pixels differ by more than {CHANNEL}, mean {mean:.2f} "
              f"(allowed {FRACTION:.0%}, {MEAN}); see {web_dir} and {ref_dir}")
    # The same screens at the same frame times.
    with open(ref_trace) as f:
        ref_events = [json.loads(l) for l in f if l.strip()]
    keep = ("start", "screen")
    mine = [e for e in b.traces() if e.get("ev") in keep]
    theirs = [e for e in ref_events if e.get("ev") in keep]
    check(mine == theirs, f"browser screens {mine} differ from headless {theirs}")
    sections = b.page("window.pipitPage.sections")
    print(f"  tour: {len(expected)} screenshots; most pixels off "
          f"{max(w[1] for w in worst):.3%}, largest mean {max(w[2] for w in worst):.2f}")
    for name in sorted(sections):
        st = sections[name]
        print(f"    frames before {name}: {st['samples']}, interval p50 "
              f"{st['interval_p50']} p95 {st['interval_p95']} ms, work p50 {st['work_p50']} "
              f"p95 {st['work_p95']} max {st['work_max']} ms")


def screens(b):
    return [e["name"] for e in b.traces() if e.get("ev") == "screen"]


def test_input(b, base, site):
    b.console.clear()
    b.d.get(base + "?trace=-")
    start = b.wait(lambda: [e for e in b.traces() if e.get("ev") == "start"], 30)
    check(start, "the game did not start")
    first = b.page("window.pipitPage.firstFrameAt")
    # The loading bar showed the whole pack, to its end.
    pack = os.path.getsize(os.path.join(site, "pipit.data"))
    shown = b.page("[window.pipitPage.loaded, window.pipitPage.packBytes]")
    check(shown == [pack, pack], f"the loading bar showed {shown} of a {pack}-byte pack")
    check(b.wait(lambda: "MainScreen" in screens(b), 20), "no main screen after the splash")
    # The mixer plays on SDL's audio device: a Web Audio context, running.
    audio = b.wait(lambda: b.page("window.Module.SDL2 && Module.SDL2.audioContext && "
                                  "Module.SDL2.audioContext.state"), 5)
    check(audio == "running", f"the audio device is not playing (its context: {audio})")
    check(not [e for e in b.console if "no audio device" in e["message"]],
          "the game found no audio device")
    time.sleep(4)  # its entry animation, as in the tour
    s = start[0]
    canvas = b.d.find_element(By.ID, "canvas")
    rect = b.page("(function(r){return [r.width, r.height]})"
                  "(document.getElementById('canvas').getBoundingClientRect())")
    view = b.page("[window.innerWidth, window.innerHeight]")
    # The canvas fills the page at the view's aspect (the window is smaller than the view here),
    # so a click maps to the same point on both axes.
    check(abs(rect[0] / rect[1] - s["w"] / s["h"]) < 0.01 and rect[0] < s["w"]
          and (abs(rect[0] - view[0]) <= 1 or abs(rect[1] - view[1]) <= 1),
          f"canvas shown at {rect} in a page of {view} for a view of {s['w']}x{s['h']}")
    # The play button's centre in design points (y up), to CSS pixels from the canvas's centre.
    scale = s["w"] / s["design"][0]
    px, py = 615.33 * scale, s["h"] - 436.41 * scale
    css = rect[0] / s["w"]
    ActionChains(b.d).move_to_element_with_offset(
        canvas, int((px - s["w"] / 2) * css), int((py - s["h"] / 2) * css)).click().perform()
    check(b.wait(lambda: screens(b)[-1:] == ["LevelScreen"], 10),
          f"a click on play did not open the level screen (screens: {screens(b)})")
    time.sleep(1)
    b.d.back()
    check(b.wait(lambda: screens(b)[-1:] == ["MainScreen"], 10),
          f"the browser's back did not return to the main screen (screens: {screens(b)})")
    check(b.d.current_url.startswith(base), f"the back button left the page: {b.d.current_url}")
    print(f"  input: first frame {first:.0f} ms after the page opened; click and back work")
    return first


def test_background(b, base):
    # The page at the main screen (after test_input). Headless Chromium's page is never hidden,
    # so the page's visibility is made to read "hidden" and the event sent as a browser sends it.
    def loops():
        return [e["running"] for e in b.traces() if e.get("ev") == "loop"]

    before = len(loops())
    b.d.execute_script("Object.defineProperty(document, 'visibilityState', "
                       "{configurable: true, get: function () { return 'hidden'; }});"
                       "document.dispatchEvent(new Event('visibilitychange'));")
    check(b.wait(lambda: loops()[before:] == [False], 5),
          f"a hidden page did not stop the game (loop events {loops()[before:]})")
    b.d.execute_script("delete document.visibilityState;"
                       "document.dispatchEvent(new Event('visibilitychange'));")
    check(b.wait(lambda: loops()[before:] == [False, True], 5),
          f"a shown page did not resume the game (loop events {loops()[before:]})")
    print("  background: hiding the page pauses the game once, showing it resumes it")


def test_storage(b, base):
    # The previous loads ran the game, which writes its settings at launch.
    check(b.wait(lambda: b.page("window.pipitPage && window.pipitPage.persistedDone > 0"), 10),
          "the settings were never written to the browser's storage")
    b.d.get(base)
    had = b.wait(lambda: b.page("window.pipitPage && window.pipitPage.storedAtStart"), 30)
    check(had is not None and had.get("exists"),
          "the stored settings were not there when the page came back")
    check("AdScaleRatio" in had.get("text", ""), f"stored settings lack the game's: {had}")
    print("  storage: the settings written by the game are there on the next visit")


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--site", required=True)
    ap.add_argument("--pipit", required=True)
    ap.add_argument("--work", required=True)
    args = ap.parse_args()
    work = os.path.abspath(args.work)
    shutil.rmtree(work, ignore_errors=True)
    os.makedirs(work)
    port_file = os.path.join(work, "port")
    server = subprocess.Popen([sys.executable, os.path.join(ROOT, "scripts", "web-serve"),
                               args.site, "--port", "0", "--port-file", port_file],
                              env={**os.environ, "PIPIT_WEB_QUIET": "1"},
                              stdout=subprocess.DEVNULL)
    profile = tempfile.mkdtemp(prefix="pipit-chromium-")
    b = None
    try:
        end = time.time() + 10
        while not os.path.exists(port_file) and time.time() < end and server.poll() is None:
            time.sleep(0.05)
        if not os.path.exists(port_file):
            print("browser: the page server did not start")
            return 1
        with open(port_file) as f:
            base = f"http://127.0.0.1:{f.read().strip()}/pipit.html"
        origin = base[: base.index("/", len("http://"))]
        try:
            b = Browser(profile)
        except WebDriverException as e:
            first = (str(e.msg if hasattr(e, "msg") and e.msg else e).strip().splitlines() or ["?"])[0]
            print(f"browser test skipped: Chromium cannot start ({first})")
            return 0
        passed, failed = 0, 0
        for name, run in [("tour", lambda: test_tour(b, base, args, work)),
                          ("input", lambda: test_input(b, base, args.site)),
                          ("background", lambda: test_background(b, base)),
                          ("storage", lambda: test_storage(b, base))]:
            try:
                run()
                passed += 1
            except Failure as e:
                print(f"  FAILED {name}: {e}")
                failed += 1
        b.drain()
        errors = [e["message"] for e in b.console if e["level"] == "SEVERE"]
        # Everything the page asked for, and anything at all that went to the network (the
        # browser's own chrome:// pages are not network requests).
        ours = (origin + "/", "data:", "blob:")
        outside = sorted({u for u, doc in b.requests
                          if (doc.startswith(origin + "/") and not u.startswith(ours))
                          or (u.split(":", 1)[0] in ("http", "https", "ws", "wss", "ftp")
                              and not u.startswith(origin + "/"))})
        for what, bad in [("console errors", errors), ("requests outside the origin", outside)]:
            if bad:
                print(f"  FAILED {what}: " + "; ".join(bad[:5]))
                failed += 1
            else:
                passed += 1
        print(f"browser: {passed} passed, {failed} failed")
        return 1 if failed else 0
    finally:
        if b:
            b.quit()
        server.terminate()
        server.wait(timeout=10)
        shutil.rmtree(profile, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main())
