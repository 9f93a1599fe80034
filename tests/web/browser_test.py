#!/usr/bin/python3
"""The browser build in headless Chromium, against the headless build.

    tests/web/browser_test.py --site build-web/site --pipit build/pipit --work build/web-test

1. tour: the page plays the built-in tour one frame per animation frame; its screenshots match
   the headless driver's for the same frames (same size; pixels within the tolerance below) and
   its trace shows the same screens at the same times.
2. input: the loading bar showed the pack's size; no audio device before a touch; a real click
   on the canvas's play button opens the level screen and the audio device, which plays; the
   browser's back button brings the main screen back.
3. background: a hidden page sends the game to the background once, showing it brings it back.
4. storage: the settings the game wrote are in the browser's storage on the next visit, before
   the game starts.
5. web-serve site, nginx site: a copy of the site behind scripts/web-serve, then behind Debian's
   nginx with the shipped configuration: the precompressed copies, types and headers, nothing
   outside the site, no listings; (web-serve) the first screens play with the play modes' part
   held back, a mode opened then waits behind the loading bar and opens when it comes; after one
   visit the game starts from the service worker's cache with the server stopped, plays a
   sound and opens a play mode; a second build (two files changed, finished again)
   replaces the first whole at the next launch, its cache the only one left.
Throughout: the console shows no error, and no request leaves the page's origin.

Skipped (one line, exit 0) only when Chromium cannot start. Ends with 'browser: N passed, N failed'.
"""
import argparse
import base64
import gzip
import http.client
import io
import json
import os
import re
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

from servers import Nginx, WebServe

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
        self.origins = []  # the other servers' origins the page was opened from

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


def click_design(b, start, x, y):
    """A real click at design point (x, y) (y up); `start` is the game's start event."""
    canvas = b.d.find_element(By.ID, "canvas")
    left, top, w, h = b.page("(function(r){return [r.left, r.top, r.width, r.height]})"
                             "(document.getElementById('canvas').getBoundingClientRect())")
    cx, cy = design_to_css(b, start, x, y)
    # Selenium's offsets are from the element's centre.
    ActionChains(b.d).move_to_element_with_offset(
        canvas, int(cx - left - w / 2), int(cy - top - h / 2)).click().perform()


def click_play(b, start):
    """A real click on the main screen's play button."""
    click_design(b, start, 615.33, 436.41)


def test_input(b, base, site):
    # The lines of the page before (a tour cut short keeps logging) are read and dropped, so its
    # start line is not taken for this page's.
    b.drain()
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
    # The sound's device waits for the first touch (the start does not carry its long task).
    audio = lambda: b.page("window.Module.SDL2 && Module.SDL2.audioContext && "
                           "Module.SDL2.audioContext.state")
    check(not audio(), f"the audio device was opened before a touch (its context: {audio()})")
    wait_game(b, 4)  # its entry animation, as in the tour
    s = start[0]
    rect = b.page("(function(r){return [r.width, r.height]})"
                  "(document.getElementById('canvas').getBoundingClientRect())")
    view = b.page("[window.innerWidth, window.innerHeight]")
    # The canvas fills the page, and the game started at the page's shape and pixels (a density
    # of 1 here).
    check(rect == view and [s["w"], s["h"]] == view,
          f"canvas shown at {rect} in a page of {view} for a view of {s['w']}x{s['h']}")
    click_play(b, s)
    check(b.wait(lambda: screens(b)[-1:] == ["LevelScreen"], 10),
          f"a click on play did not open the level screen (screens: {screens(b)})")
    # The click opened the mixer's device: a Web Audio context, running.
    state = b.wait(lambda: audio() == "running" and audio(), 5)
    check(state == "running", f"the audio device is not playing (its context: {audio()})")
    check(not [e for e in b.console if "no audio device" in e["message"]],
          "the game found no audio device")
    time.sleep(1)
    b.d.back()
    check(b.wait(lambda: screens(b)[-1:] == ["MainScreen"], 10),
          f"the browser's back did not return to the main screen (screens: {screens(b)})")
    check(b.d.current_url.startswith(base), f"the back button left the page: {b.d.current_url}")
    print(f"  input: first frame {first:.0f} ms after the page opened; click and back work")
    return first


def test_background(b, base):
    # The page at the main screen (after test_input).
    def loops():
        return [e["running"] for e in b.traces() if e.get("ev") == "loop"]

    before = len(loops())
    set_hidden(b, True)
    check(b.wait(lambda: loops()[before:] == [False], 5),
          f"a hidden page did not stop the game (loop events {loops()[before:]})")
    set_hidden(b, False)
    check(b.wait(lambda: loops()[before:] == [False, True], 5),
          f"a shown page did not resume the game (loop events {loops()[before:]})")
    print("  background: hiding the page pauses the game once, showing it resumes it")


# --- the tablet ---------------------------------------------------------------------------------
# A 4:3 tablet of 1024 x 768 CSS pixels at 2 device pixels each, held in landscape; touches are the
# browser's own touch events, sent through the DevTools protocol.
TABLET = (1024, 768)
SKY = (143, 211, 255)  # the letterbox's bars
MAX_BUFFER_PIXELS = 2048 * 1536


def emulate(b, width, height):
    portrait = height > width
    b.d.execute_cdp_cmd("Emulation.setDeviceMetricsOverride", {
        "width": width, "height": height, "deviceScaleFactor": 2, "mobile": True,
        "screenWidth": width, "screenHeight": height,
        "screenOrientation": {"type": "portraitPrimary" if portrait else "landscapePrimary",
                              "angle": 0 if portrait else 90}})


def touches(b, kind, points):
    b.d.execute_cdp_cmd("Input.dispatchTouchEvent", {
        "type": kind, "touchPoints": [{"x": x, "y": y, "id": i + 1}
                                      for i, (x, y) in enumerate(points)]})


def design_to_css(b, start, x, y):
    """A design point (y up) to the page's CSS pixels, through the letterbox of the canvas now:
    the largest picture of the start's shape that fits the drawing buffer, centred."""
    r = b.page("(function(c){var r=c.getBoundingClientRect();"
               "return [r.left, r.top, r.width, r.height, c.width, c.height]})"
               "(document.getElementById('canvas'))")
    left, top, css_w, css_h, buf_w, buf_h = r
    aspect = start["w"] / start["h"]
    pic_w, pic_h = min(buf_w, buf_h * aspect), min(buf_h, buf_w / aspect)
    px = (buf_w - pic_w) / 2 + x / start["design"][0] * pic_w
    py = (buf_h - pic_h) / 2 + (1 - y / start["design"][1]) * pic_h
    return left + px * css_w / buf_w, top + py * css_h / buf_h


def wait_game(b, seconds, timeout=60):
    """Waits until the game has run `seconds` of its own time (a loaded machine draws fewer frames
    a second than 60, and the game's animations go by its frames)."""
    first = b.page("window.pipitPage.stats().frames")
    check(b.wait(lambda: b.page("window.pipitPage.stats().frames") - first >= seconds * 60,
                 timeout, poll=0.1), f"the game did not run {seconds} s within {timeout} s")


def tap(b, start, x, y, hold=0.05):
    cx, cy = design_to_css(b, start, x, y)
    touches(b, "touchStart", [(cx, cy)])
    time.sleep(hold)
    touches(b, "touchEnd", [])


def set_hidden(b, hidden):
    """Headless Chromium's page is never hidden: its visibility is made to read "hidden" and the
    event sent as a browser sends it."""
    b.d.execute_script(("Object.defineProperty(document, 'visibilityState', "
                        "{configurable: true, get: function () { return 'hidden'; }});"
                        if hidden else "delete document.visibilityState;")
                       + "document.dispatchEvent(new Event('visibilitychange'));")


def test_tablet(b, base, origin):
    def effects_since(n):
        return [e["file"] for e in b.traces()[n:] if e.get("ev") == "effect"]

    def loops():
        return [e["running"] for e in b.traces() if e.get("ev") == "loop"]

    def canvas():
        return b.page("(function(c){return [c.width, c.height]})(document.getElementById('canvas'))")

    b.d.execute_cdp_cmd("Browser.grantPermissions",
                        {"origin": origin, "permissions": ["wakeLockScreen"]})
    b.d.execute_cdp_cmd("Emulation.setTouchEmulationEnabled", {"enabled": True, "maxTouchPoints": 5})
    # Opened in portrait: the game starts in landscape, paused behind the picture, and plays
    # once the tablet is turned.
    emulate(b, TABLET[1], TABLET[0])
    try:
        b.console.clear()
        b.d.get(base + "?trace=-")
        start = b.wait(lambda: [e for e in b.traces() if e.get("ev") == "start"], 60)
        check(start, "the game did not start on the tablet")
        s = start[0]
        check(b.wait(lambda: loops() == [False], 10),
              f"a game started in portrait is not paused (loop events {loops()})")
        emulate(b, *TABLET)
        check(b.wait(lambda: loops() == [False, True], 10),
              f"turning the tablet did not start the game (loop events {loops()})")
        # The drawing buffer has the tablet's own pixels: twice the page's in each direction.
        check([s["w"], s["h"]] == [2 * TABLET[0], 2 * TABLET[1]] and canvas() == [s["w"], s["h"]],
              f"the game started at {s['w']}x{s['h']} (canvas {canvas()}) on a "
              f"{TABLET[0]}x{TABLET[1]} page at a density of 2")
        check(b.wait(lambda: "MainScreen" in screens(b), 30), "no main screen on the tablet")
        wait_game(b, 4)
        # Taps through the menus to the piano, as a child's fingers.
        for (x, y), screen in [((615.33, 436.41), "LevelScreen"), ((150, 540), "Instrument")]:
            tap(b, s, x, y)
            check(b.wait(lambda: screens(b)[-1:] == [screen], 10),
                  f"a tap at {x},{y} did not open {screen} (screens: {screens(b)})")
            wait_game(b, 2.5)
        tap(b, s, 361, 696)  # the piano's thumbnail
        wait_game(b, 1.5)
        # Two fingers at once on D and A: a chord, each finger its own key.
        def chord(what):
            n = len(b.traces())
            d, a = design_to_css(b, s, 245, 150), design_to_css(b, s, 669, 150)
            touches(b, "touchStart", [d, a])
            time.sleep(0.2)
            touches(b, "touchEnd", [])
            b.wait(lambda: len(effects_since(n)) >= 2, 5)
            check(sorted(effects_since(n)) == ["Piano_white2.mp3", "Piano_white6.mp3"],
                  f"two fingers on D and A {what} sounded {effects_since(n)}, not the chord")
        chord("")
        held = b.wait(lambda: b.page("window.pipitPage.touch.wakeLock") == "held" or None, 5)
        state = b.page("window.pipitPage.touch")
        check(held and state["audio"] == "running",
              f"after the first taps the page holds {state}: the screen is not kept awake or the "
              "sound is not on")
        # A finger down on E as the page hides, lifted while it is hidden: it is ended, so the
        # chord after the page is back has both its fingers (a finger left down would keep its
        # slot, or the game would drop the next began of its number).
        wait_game(b, 0.5)
        n = len(b.traces())
        touches(b, "touchStart", [design_to_css(b, s, 351, 150)])
        check(b.wait(lambda: effects_since(n), 5), "a finger on E sounded nothing")
        set_hidden(b, True)
        gone = b.wait(lambda: b.page("window.pipitPage.touch.wakeLock") == "released" or None, 5)
        touches(b, "touchEnd", [])
        set_hidden(b, False)
        back = b.wait(lambda: b.page("window.pipitPage.touch.wakeLock") == "held" or None, 5)
        check(gone and back, "the wake lock was not let go while hidden and taken back when shown")
        wait_game(b, 0.5)
        chord("after a finger lifted while the page was hidden")

        # Turned to portrait: the picture asks to turn back and the game pauses, until it is.
        before = len(loops())
        emulate(b, TABLET[1], TABLET[0])
        check(b.wait(lambda: loops()[before:] == [False], 5),
              f"turning to portrait did not pause the game (loop events {loops()[before:]})")
        shown = b.page("getComputedStyle(document.getElementById('turn')).display")
        check(shown != "none", "no picture asks to turn the tablet in portrait")
        emulate(b, *TABLET)
        check(b.wait(lambda: loops()[before:] == [False, True], 5),
              f"turning back did not resume the game (loop events {loops()[before:]})")
        check(b.page("getComputedStyle(document.getElementById('turn')).display") == "none",
              "the picture asking to turn stays after the turn back")

        # Another shape: a 1180 x 820 tablet. The buffer follows at the density the pixel cap
        # allows, the picture keeps its 4:3 inside bars of the sky, and touches map through.
        emulate(b, 1180, 820)
        grown = b.wait(lambda: canvas()[0] != 2 * TABLET[0] or None, 5)
        w, h = canvas()
        check(grown and w * h <= MAX_BUFFER_PIXELS and w * h > 0.99 * MAX_BUFFER_PIXELS
              and abs(w / h - 1180 / 820) < 0.01,
              f"a 1180x820 page at a density of 2 has a {w}x{h} drawing buffer, not the "
              f"{MAX_BUFFER_PIXELS}-pixel cap at its shape")
        time.sleep(0.5)
        shot = png(base64.b64decode(b.d.execute_cdp_cmd("Page.captureScreenshot", {})["data"]))
        bar = tuple(int(c) for c in shot[820, 20, :3])
        check(max(abs(p - q) for p, q in zip(bar, SKY)) <= 3, f"the bar is {bar}, not the sky {SKY}")
        # Near the keyboard's edges: with the bars left out of the mapping the first tap would
        # miss the keys and the second would land on B.
        n = len(b.traces())
        tap(b, s, 100, 150)
        wait_game(b, 0.3)
        tap(b, s, 838, 150)
        b.wait(lambda: len(effects_since(n)) >= 2, 5)
        check(effects_since(n) == ["Piano_white1.mp3", "Piano_white8.mp3"],
              f"taps on the low and the high C through the letterbox sounded {effects_since(n)}")
        print(f"  tablet: {s['w']}x{s['h']} buffer, two fingers play a chord, portrait pauses "
              f"and shows the picture, {w}x{h} letterboxed at 1180x820; wake lock held, "
              f"full screen {state['fullscreen']}")
    finally:
        b.d.execute_cdp_cmd("Emulation.clearDeviceMetricsOverride", {})
        b.d.execute_cdp_cmd("Emulation.setTouchEmulationEnabled", {"enabled": False})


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


# --- The site as installed: its servers' answers, offline play and a new build.

def http_get(origin, path, accept=""):
    """Status, headers (lower-case names) and body of a GET sent with the path as it stands."""
    c = http.client.HTTPConnection(origin[len("http://"):], timeout=10)
    try:
        c.request("GET", path, headers={"Accept-Encoding": accept} if accept else {})
        r = c.getresponse()
        return r.status, {k.lower(): v for k, v in r.getheaders()}, r.read()
    finally:
        c.close()


def test_answers(server, site):
    """The server sends the precompressed copies a browser accepts, the right types, the page for
    the folder, and nothing outside the site or any listing."""
    br = os.path.exists(os.path.join(site, "pipit.wasm.br"))
    with open(os.path.join(site, "pipit.wasm"), "rb") as f:
        wasm = f.read()
    with open(os.path.join(site, "pipit.html"), "rb") as f:
        html = f.read()
    os.makedirs(os.path.join(site, "folder"), exist_ok=True)
    with open(os.path.join(site, "folder", "inside.txt"), "w") as f:
        f.write("x")
    with open(os.path.join(site, ".hidden"), "w") as f:
        f.write("inside.txt")
    outside = os.path.join(os.path.dirname(site), "outside.txt")
    with open(outside, "w") as f:
        f.write("inside.txt")
    os.symlink(outside, os.path.join(site, "outside.txt"))
    # path, Accept-Encoding, status, Content-Encoding, type, body
    cases = [("/pipit.wasm", "gzip, deflate, br", 200, "br" if br else "gzip", "application/wasm", None),
             ("/pipit.wasm", "gzip", 200, "gzip", "application/wasm", wasm),
             ("/pipit.wasm", "br;q=0, gzip;q=0.5", 200, "gzip", "application/wasm", wasm),
             ("/pipit.wasm", "", 200, None, "application/wasm", wasm),
             ("/pipit.webmanifest", "", 200, None, "application/manifest+json", None),
             ("/web-icon-192.png", "gzip", 200, None, "image/png", None),
             ("/", "", 200, None, "text/html", html),
             ("/pipit.html?script=tour", "", 200, None, "text/html", html),
             ("/missing.js", "", 404, None, None, None),
             ("/../" + os.path.basename(site) + "/pipit.html", "", (400, 404), None, None, None),
             ("/%2e%2e/" + os.path.basename(site) + "/pipit.html", "", (400, 404), None, None, None),
             ("/folder/", "", (403, 404), None, None, None),
             ("/.hidden", "", (403, 404), None, None, None),
             ("/outside.txt", "", (403, 404), None, None, None)]
    for path, accept, status, encoding, kind, body in cases:
        got, headers, data = http_get(server.origin, path, accept)
        what = f"{server.name} {path} ({accept or 'no encoding'})"
        check(got in (status if isinstance(status, tuple) else (status,)),
              f"{what}: status {got}, expected {status}")
        check(b"inside.txt" not in data, f"{what}: a folder's listing")
        if got != 200:
            continue
        check(headers.get("content-encoding") == encoding,
              f"{what}: Content-Encoding {headers.get('content-encoding')}, expected {encoding}")
        check(headers.get("content-type", "").split(";")[0] == kind,
              f"{what}: Content-Type {headers.get('content-type')}, expected {kind}")
        if encoding:
            check("accept-encoding" in headers.get("vary", "").lower(),
                  f"{what}: no Vary: Accept-Encoding on a compressed answer")
        if body is not None:
            check((gzip.decompress(data) if encoding == "gzip" else data) == body,
                  f"{what}: the answer is not the file")
        check("max-age" not in headers.get("cache-control", "") and
              "default-src 'self'" in headers.get("content-security-policy", ""),
              f"{what}: headers {headers}")
    _, headers, _ = http_get(server.origin, "/sw.js")
    check(headers.get("cache-control") in ("no-cache", "no-store"),
          f"{server.name}: the worker script may be kept ({headers.get('cache-control')})")
    shutil.rmtree(os.path.join(site, "folder"))
    os.remove(os.path.join(site, ".hidden"))
    os.remove(os.path.join(site, "outside.txt"))


def test_part_wait(b, server, site):
    """The first screens play from pipit.data alone; a mode opened before the part "play" is
    there waits behind the loading bar, and opens once the part arrives."""
    held = [n for n in os.listdir(site) if n.startswith("pipit-play.data")]
    for n in held:
        os.rename(os.path.join(site, n), os.path.join(site, n + ".held"))
    server.start()
    try:
        seen = len(b.traces())
        ev = lambda: b.traces()[seen:]
        names = lambda: [e["name"] for e in ev() if e.get("ev") == "screen"]
        b.d.get(server.origin + "/pipit.html?trace=-")
        start = b.wait(lambda: [e for e in ev() if e.get("ev") == "start"], 30)
        check(start, "without the play part the game did not start")
        check(b.wait(lambda: "MainScreen" in names(), 20), "without the play part, no main screen")
        time.sleep(4)
        click_play(b, start[0])
        check(b.wait(lambda: names()[-1:] == ["LevelScreen"], 10),
              f"without the play part, play did not open the level screen ({names()})")
        time.sleep(2.5)  # the cards fly in
        click_design(b, start[0], 412.67, 200)  # the songs card
        check(b.wait(lambda: b.page("window.pipitPage.part.waiting"), 5),
              "a mode opened before its part came shows no wait")
        time.sleep(1.5)
        shown = b.page("[getComputedStyle(document.getElementById('loading')).display,"
                       " document.getElementById('status').textContent]")
        check(shown[0] != "none" and "ready" in shown[1], f"the wait is not shown: {shown}")
        check(names()[-1:] == ["LevelScreen"] and not b.page("window.pipitPage.part.arrived"),
              f"the mode opened without its part ({names()})")
        for n in held:
            os.rename(os.path.join(site, n + ".held"), os.path.join(site, n))
        held = []
        check(b.wait(lambda: names()[-1] not in ("LevelScreen", "MainScreen"), 30),
              f"the mode did not open once its part came ({names()})")
        check(not b.page("window.pipitPage.part.waiting") and
              b.page("getComputedStyle(document.getElementById('loading')).display") == "none",
              "the wait stayed up after the part came")
        errors = [e for e in ev() if e.get("ev") == "asset_error"]
        check(not errors, f"files missing without the play part: {errors[:3]}")
        tries = b.page("window.pipitPage.part.tries")
    finally:
        server.stop()
        for n in held:
            os.rename(os.path.join(site, n + ".held"), os.path.join(site, n))
    # The fetches of the part held back failed on purpose: their console lines are expected.
    b.drain()
    b.console = [e for e in b.console
                 if not (e["level"] == "SEVERE" and "pipit-play.data" in e["message"])]
    print(f"  {server.name}: the first screens play without the play part; the songs card waited "
          f"and opened when it came ({tries} fetches)")


def cache_name(site):
    with open(os.path.join(site, "sw.js")) as f:
        return re.search(r"const CACHE = '([^']+)'", f.read()).group(1)


def load(b, url, timeout=60):
    """Opens the page; returns the caches the service worker holds once it is ready."""
    b.d.get(url)
    state = b.wait(lambda: b.page("window.pipitPage && window.pipitPage.offline"), timeout)
    check(state and "caches" in state, f"the service worker is not ready at {url}: {state}")
    return state["caches"]


def relaunch(b):
    """Closes the page's tab and opens a new one, as a child closing and opening the game does.
    Going to another address in the same tab is not the same: the browser keeps the old page in
    its back-forward cache, still a page of the old build, so the new build may not take over."""
    old = b.d.current_window_handle
    b.d.switch_to.new_window("tab")
    new = b.d.current_window_handle
    b.d.switch_to.window(old)
    b.d.close()
    b.d.switch_to.window(new)


def build_of(b):
    """The build the page runs: from its page and from its script, which must agree."""
    return b.page("[(document.querySelector('meta[name=pipit-build]') || {}).content || 'first',"
                  " window.pipitBuildMark || 'first']")


def test_offline_and_update(b, server, site):
    """After one visit the game starts and plays with the server gone; a second build served
    later replaces the first whole at the next launch, its cache the only one left."""
    base = server.origin + "/pipit.html"
    first = cache_name(site)
    server.start()
    try:
        check(load(b, base) == [first], f"{server.name}: caches after the first visit")
    finally:
        server.stop()
    seen = len(b.traces())
    b.d.get(base + "?trace=-")
    ev = lambda: b.traces()[seen:]
    start = b.wait(lambda: [e for e in ev() if e.get("ev") == "start"], 30)
    check(start, f"{server.name}: offline, the game did not start from the cache")
    check(b.wait(lambda: [e for e in ev() if e.get("ev") == "screen"
                          and e["name"] == "MainScreen"], 20),
          f"{server.name}: offline, no main screen")
    time.sleep(4)
    before = len(ev())
    click_play(b, start[0])
    check(b.wait(lambda: [e for e in ev()[before:] if e.get("ev") == "effect"], 10),
          f"{server.name}: offline, a click on play played no sound ({ev()[before:][:5]})")
    check(b.page("Module.SDL2 && Module.SDL2.audioContext && Module.SDL2.audioContext.state")
          == "running", f"{server.name}: offline, the audio device is not playing")
    # The play modes' part comes from the cache too: a mode opens.
    names = lambda: [e["name"] for e in ev() if e.get("ev") == "screen"]
    check(b.wait(lambda: names()[-1:] == ["LevelScreen"], 10) and
          b.wait(lambda: b.page("window.pipitPage.part.arrived"), 20),
          f"{server.name}: offline, no level screen or no play modes ({names()})")
    time.sleep(2.5)  # the cards fly in
    click_design(b, start[0], 412.67, 200)  # the songs card
    check(b.wait(lambda: names()[-1] not in ("LevelScreen", "MainScreen"), 10),
          f"{server.name}: offline, the songs card opened nothing ({names()})")
    errors = [e for e in ev() if e.get("ev") == "asset_error"]
    check(not errors, f"{server.name}: offline, files missing from the cache: {errors[:3]}")

    # A second build: the page and its script changed, finished by the build's own step.
    for name, text in [("pipit.html", "<meta name=\"pipit-build\" content=\"second\">\n"),
                       ("page.js", "\nwindow.pipitBuildMark = 'second';\n")]:
        with open(os.path.join(site, name), "a") as f:
            f.write(text)
    subprocess.run([sys.executable, os.path.join(ROOT, "platform", "web", "finish_site.py"),
                    "--site", site, "--worker", os.path.join(ROOT, "platform", "web", "sw.js")],
                   check=True)
    second = cache_name(site)
    check(second != first, "a changed file did not change the cache's name")
    server.start()
    try:
        # The running page keeps its build; the next launch (no page of the site open in
        # between) runs the second, and only its cache is left. Every launch is one build.
        builds = []
        end = time.time() + 60
        while time.time() < end:
            caches = load(b, base)
            builds.append(build_of(b))
            check(builds[-1][0] == builds[-1][1], f"{server.name}: a page of two builds "
                  f"(page {builds[-1][0]}, script {builds[-1][1]})")
            if builds[-1][0] == "second" and caches == [second]:
                break
            relaunch(b)
            time.sleep(0.5)
        check(builds and builds[-1] == ["second", "second"] and caches == [second],
              f"{server.name}: the second build did not replace the first "
              f"(launches {builds}, caches {caches}, expected {second})")
    finally:
        server.stop()
    print(f"  {server.name}: offline start and sound from the cache; the second build "
          f"replaced the first after {len(builds)} launches")


def site_checks(b, kind, site, work):
    """The answers, offline play and a new build on a fresh copy of the site behind `kind`."""
    copy = os.path.join(work, kind.name + "-site")
    shutil.copytree(site, copy)
    server = kind(copy, os.path.join(work, kind.name))
    b.origins.append(server.origin)
    started = time.time()
    try:
        server.start()
        try:
            test_answers(server, copy)
        finally:
            server.stop()
        if kind is WebServe:  # the page's own behaviour: one server shows it
            test_part_wait(b, server, copy)
        test_offline_and_update(b, server, copy)
    except RuntimeError as e:
        raise Failure(str(e)) from e
    print(f"  {server.name}: {time.time() - started:.0f} s")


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
                          ("storage", lambda: test_storage(b, base)),
                          ("tablet", lambda: test_tablet(b, base, origin)),
                          ("web-serve site", lambda: site_checks(b, WebServe, args.site, work)),
                          ("nginx site", lambda: site_checks(b, Nginx, args.site, work))]:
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
        origins = tuple(o + "/" for o in [origin] + b.origins)
        ours = origins + ("data:", "blob:")
        outside = sorted({u for u, doc in b.requests
                          if (doc.startswith(origins) and not u.startswith(ours))
                          or (u.split(":", 1)[0] in ("http", "https", "ws", "wss", "ftp")
                              and not u.startswith(origins))})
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
