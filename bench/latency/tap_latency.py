#!/usr/bin/env python3
"""Tap to first sample in the window, measured from outside the game.

build/pipit runs in a window under Xvfb with SDL's disk audio driver writing into a FIFO that this
script reads. The script turns the music off, opens the piano, then taps a key N times through the
X server's test extension, each tap at a random moment once the last note has died away, and
finds each note's first sample in the audio it read. A tap's latency is the time from the moment
the press is sent to the moment that sample is heard on the disk driver's clock (below).

The disk driver's clock. SDL's disk driver runs one loop on its audio thread: the callback fills a
256-frame buffer, the buffer is written to the file, and the thread sleeps 256 * 1000 / 48000 ms,
rounded down to 5 ms, standing for the time the buffer plays. So a buffer "plays" from the moment
it is written until the next callback, and the file runs about 4 % faster than 48 kHz (5.1 ms a
buffer with the loop's own time, not 5.33): a file position read as position / 48000 drifts by
a few hundred milliseconds in ten seconds and cannot be the clock. The writes go through stdio, whose buffer holds 4096
bytes (two buffers) on a FIFO: the first two buffers reach the reader when the third is written,
the fourth and fifth when the sixth is, and so on. This script timestamps every read; the read
that completes buffers 0..2k-1 marks the moment buffer 2k was written (or a later one, when this
script was slow to read: then a later read bounds it), and the other buffers' moments lie between
the nearest two read off. A sample j frames into buffer n is heard at that buffer's moment +
j / 48000 s.

`--probe` checks that clock and the whole chain on bench/latency_probe, which opens the device as
the game does and starts a tone at a known delay after each moment it prints: the clock's error
against the probe's own callback times, and each measured delay against the true one (to the
callback that started the tone, by the probe's clock: between the known delay and the delay plus
one buffer's period).

  bench/latency/tap_latency.py [--renderer gl|software] [--taps N] [--json FILE] [--probe]
                               [--delay-ms D] [--build DIR] [--cpus LIST] [--keep DIR]
"""
import argparse
import array
import bisect
import ctypes
import json
import os
import random
import select
import shutil
import signal
import statistics
import subprocess
import sys
import tempfile
import time

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
RATE, FRAMES, CHANNELS = 48000, 256, 2  # engine/audio/DeviceSink's device
BUFFER_BYTES = FRAMES * CHANNELS * 4
SIZE = (1024, 768)
ONSET = 1e-3   # a sample above this (about -60 dBFS) is sound
MIN_PERIOD_S = 0.005  # the disk driver's sleep between two buffers
QUIET_S = 0.06
HEARD_WITHIN_S = 1.0  # a tap not heard within this is counted as lost  # a tap waits until the last 60 ms of sound were below ONSET
# The way to the piano in window pixels (top-left origin) at 1024 x 768, and the key tapped.
MUSIC_BUTTON, PLAY_BUTTON, PLAY_CARD, PIANO = (167, 48), (615, 332), (150, 228), (361, 72)
KEY = (140, 618)


class Capture:
    """The disk driver's FIFO: every read with its time, and the samples."""

    def __init__(self, path):
        self.fd = os.open(path, os.O_RDONLY | os.O_NONBLOCK)
        self.reads = []  # (monotonic seconds, bytes received so far)
        self.data = bytearray()

    def pump(self, timeout):
        """Reads what arrives within `timeout` seconds; False once the writer has gone."""
        ready, _, _ = select.select([self.fd], [], [], max(0.0, timeout))
        if not ready:
            return True
        try:
            chunk = os.read(self.fd, 1 << 16)
        except BlockingIOError:
            return True
        now = time.monotonic()
        if not chunk:
            # No writer yet, or no writer any more: told apart by whether anything came.
            time.sleep(0.001)
            return not self.data
        self.data += chunk
        self.reads.append((now, len(self.data)))
        return True

    def pump_until(self, deadline):
        while time.monotonic() < deadline:
            if not self.pump(deadline - time.monotonic()):
                return False
        return True

    def frames(self):
        return len(self.data) // (CHANNELS * 4)

    def peak(self, first, last):
        """The largest magnitude over frames [first, last)."""
        s = array.array("f", self.data[first * CHANNELS * 4:last * CHANNELS * 4])
        return max((abs(v) for v in s), default=0.0)

    def onset(self, first, limit):
        """The first frame at or after `first` (and before `limit`) with a sample above ONSET."""
        last = min(limit, self.frames())
        s = array.array("f", self.data[first * CHANNELS * 4:last * CHANNELS * 4])
        for i, v in enumerate(s):
            if abs(v) > ONSET:
                return first + i // CHANNELS
        return None


class DiskClock:
    """When each buffer was written (see the module's comment), from the reads' times."""

    def __init__(self, reads):
        written = {}
        for t, total in reads:
            if total % (2 * BUFFER_BYTES) == 0:
                # Two buffers' bytes arrive when the next buffer is written.
                written.setdefault(total // BUFFER_BYTES, t)
        # A read comes at or after its write, later when this script was not running at once
        # (then one read may bring several flushes); the driver's sleep puts at least
        # MIN_PERIOD_S between two writes, so a later read that came at once bounds an earlier
        # write too.
        self.known = sorted(written)
        for later, n in zip(reversed(self.known), reversed(self.known[:-1])):
            written[n] = min(written[n], written[later] - (later - n) * MIN_PERIOD_S)
        self.even = written
        self.count = self.known[-1] if self.known else 0

    def buffer_time(self, n):
        """Buffer n's write: read off, or between the nearest two read off (None outside)."""
        if n in self.even:
            return self.even[n]
        i = bisect.bisect_left(self.known, n)
        if i == 0 or i == len(self.known):
            return None
        a, b = self.known[i - 1], self.known[i]
        return self.even[a] + (self.even[b] - self.even[a]) * (n - a) / (b - a)

    def heard(self, frame):
        t = self.buffer_time(frame // FRAMES)
        return None if t is None else t + (frame % FRAMES) / RATE

    def first_buffer_after(self, t):
        """The first buffer written at or after `t`: where a sound started at `t` can begin."""
        for n in range(0, self.count + 1):
            bt = self.buffer_time(n)
            if bt is not None and bt >= t:
                return n
        return None


def latencies(capture, taps):
    """Each tap's delay to its first sample (ms), or None where no sound followed it within
    HEARD_WITHIN_S."""
    clock = DiskClock(capture.reads)
    out = []
    for t in taps:
        # Start one buffer early: a buffer written just before the press cannot hold the note,
        # but the clock's midpoints may be a fraction of a millisecond off.
        n = clock.first_buffer_after(t)
        if n is None:
            out.append(None)
            continue
        first = max(0, n - 1) * FRAMES
        frame = capture.onset(first, first + int(HEARD_WITHIN_S * RATE))
        heard = None if frame is None else clock.heard(frame)
        out.append(None if heard is None else (heard - t) * 1000.0)
    return clock, out


class Pointer:
    """The X server's pointer through its test extension (libXtst, which xdotool uses too)."""

    def __init__(self, display):
        self.x11 = ctypes.CDLL("libX11.so.6")
        self.xtst = ctypes.CDLL("libXtst.so.6")
        self.x11.XOpenDisplay.restype = ctypes.c_void_p
        self.x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
        self.x11.XSync.argtypes = [ctypes.c_void_p, ctypes.c_int]
        self.xtst.XTestFakeMotionEvent.argtypes = [ctypes.c_void_p, ctypes.c_int, ctypes.c_int,
                                                  ctypes.c_int, ctypes.c_ulong]
        self.xtst.XTestFakeButtonEvent.argtypes = [ctypes.c_void_p, ctypes.c_uint, ctypes.c_int,
                                                  ctypes.c_ulong]
        self.dpy = self.x11.XOpenDisplay(display.encode())
        if not self.dpy:
            raise RuntimeError(f"cannot open display {display}")

    def move(self, x, y):
        self.xtst.XTestFakeMotionEvent(self.dpy, -1, x, y, 0)
        self.x11.XSync(self.dpy, 0)

    def button(self, down):
        """Presses or releases the left button; the time just before the request went out."""
        t = time.monotonic()
        self.xtst.XTestFakeButtonEvent(self.dpy, 1, 1 if down else 0, 0)
        self.x11.XSync(self.dpy, 0)
        return t


def start_xvfb():
    read, write = os.pipe()
    proc = subprocess.Popen(["Xvfb", "-displayfd", str(write), "-nolisten", "tcp", "-screen", "0",
                             f"{SIZE[0]}x{SIZE[1]}x24"], pass_fds=[write],
                            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    os.close(write)
    number = b""
    while not number.endswith(b"\n"):
        ready, _, _ = select.select([read], [], [], 10)
        chunk = os.read(read, 16) if ready else b""
        if not chunk:
            proc.kill()
            raise RuntimeError("Xvfb did not start")
        number += chunk
    os.close(read)
    return proc, ":" + number.decode().strip()


def stop(proc):
    if proc.poll() is None:
        proc.terminate()
        try:
            proc.wait(10)
        except subprocess.TimeoutExpired:
            proc.kill()
            proc.wait()


def audio_env(fifo, display=None):
    env = dict(os.environ, SDL_AUDIODRIVER="disk", SDL_DISKAUDIOFILE=fifo)
    if display:
        env["DISPLAY"] = display
    return env


def pinned(cmd, cpus):
    return (["taskset", "-c", cpus] if cpus else []) + cmd


def run_probe(args, work, fifo):
    capture = Capture(fifo)
    cmd = [os.path.join(args.build, "bench", "latency_probe"), "--taps", str(args.taps),
           "--delay-ms", str(args.delay_ms), "--callbacks", os.path.join(work, "callbacks.txt")]
    proc = subprocess.Popen(pinned(cmd, args.cpus), env=audio_env(fifo), stdout=subprocess.PIPE,
                            stderr=subprocess.DEVNULL)
    out = proc.stdout.fileno()
    os.set_blocking(out, False)
    printed = bytearray()

    def take():
        try:
            while chunk := os.read(out, 4096):
                printed.extend(chunk)
        except BlockingIOError:
            pass

    while capture.pump(0.002):
        take()
    proc.wait()
    take()
    taps = [float(l.split()[1]) for l in printed.decode().split("\n") if l.startswith("tap ")]
    clock, delays = latencies(capture, taps)
    with open(os.path.join(work, "callbacks.txt")) as f:
        lines = [l.split() for l in f]
    truth = [float(l[0]) for l in lines]
    starts = [n for n, l in enumerate(lines) if l[1] == "1"]
    # The last flush comes when the file is closed, not at a write: its buffers are left out.
    errors = [abs(clock.buffer_time(n) - truth[n]) * 1000.0 for n in range(1, clock.count - 2)
              if clock.buffer_time(n) is not None and n < len(truth)]
    # What each delay truly was: from the moment to the callback that started its tone, by the
    # probe's own clock; the tone starts at that callback's first frame.
    true_delays = [(truth[n] - t) * 1000.0 for t, n in zip(taps, starts)]
    misses = [d - e for d, e in zip(delays, true_delays) if d is not None]
    period = (truth[-1] - truth[0]) / (len(truth) - 1) * 1000.0
    naive = (capture.frames() / RATE - (truth[-1] - truth[0])) * 1000.0
    report = {
        "clock_error_ms": {"median": statistics.median(errors), "worst": max(errors)},
        "period_ms": period,
        "position_clock_drift_ms": naive,
        "known_delay_ms": args.delay_ms,
        "delay_error_ms": {"median": statistics.median(abs(m) for m in misses),
                           "most_over": max(misses), "most_under": min(misses)},
        "true_delays_ms": {"best": min(true_delays), "worst": max(true_delays)},
    }
    return delays, report


def run_game(args, work, fifo):
    capture = Capture(fifo)
    xvfb, display = start_xvfb()
    log = open(os.path.join(work, "pipit.log"), "w")
    game = None
    try:
        cmd = [os.path.join(args.build, "pipit"), "--renderer", args.renderer,
               "--size", f"{SIZE[0]}x{SIZE[1]}", "--data", os.path.join(work, "data"),
               "--assets", os.path.join(args.build, "assets")]
        if args.keep:
            cmd += ["--trace", os.path.join(args.keep, "pipit.trace")]
        game = subprocess.Popen(pinned(cmd, args.cpus), env=audio_env(fifo, display),
                                stdout=log, stderr=subprocess.STDOUT)
        pointer = Pointer(display)
        subprocess.run(["xdotool", "search", "--sync", "--onlyvisible", "--name", "Pipit"],
                       env=dict(os.environ, DISPLAY=display), stdout=subprocess.DEVNULL,
                       timeout=30, check=True)

        def tap(at, hold=0.05, until_heard=False):
            """Presses and releases at `at`; with `until_heard` the press is held until sound
            comes (at most a second), so a slow frame never sees the press and the release
            together and the next tap waits for this one's note."""
            pointer.move(*at)
            scanned = capture.frames()
            t = pointer.button(True)
            deadline = time.monotonic() + (HEARD_WITHIN_S if until_heard else hold)
            while time.monotonic() < deadline and capture.pump(deadline - time.monotonic()):
                end = capture.frames()
                if until_heard and capture.onset(scanned, end) is not None:
                    break
                scanned = end
            pointer.button(False)
            return t

        quiet = int(QUIET_S * RATE)

        def fall_quiet(within):
            deadline = time.monotonic() + within
            while time.monotonic() < deadline:
                capture.pump(0.01)
                end = capture.frames()
                if end > quiet and capture.peak(end - quiet, end) <= ONSET:
                    return True
            return False

        # The music button takes taps once it has dropped in, which a busy machine's first
        # frames may delay: tapped until the music stops.
        capture.pump_until(time.monotonic() + 4.0)
        for _ in range(4):
            tap(MUSIC_BUTTON)
            if fall_quiet(5.0):
                break
        else:
            raise RuntimeError("the music did not stop at the music button")
        for at in (PLAY_BUTTON, PLAY_CARD, PIANO):
            tap(at)
            capture.pump_until(time.monotonic() + 2.5)
        rng = random.Random(args.seed)
        taps = []
        for _ in range(args.taps):
            if not fall_quiet(5.0):
                raise RuntimeError("the game's audio never fell quiet (is the music off?)")
            # A random moment against the game's frames and the device's buffers.
            capture.pump_until(time.monotonic() + rng.uniform(0.0, 0.05))
            taps.append(tap(KEY, until_heard=True))
            capture.pump_until(time.monotonic() + 0.1)
        game.send_signal(signal.SIGTERM)
        while capture.pump(0.1) and game.poll() is None:
            pass
        game.wait(10)
    finally:
        if game:
            stop(game)
        log.close()
        stop(xvfb)
    _, delays = latencies(capture, taps)
    if args.keep:
        with open(os.path.join(args.keep, "audio.f32"), "wb") as f:
            f.write(capture.data)
        with open(os.path.join(args.keep, "taps.txt"), "w") as f:
            f.writelines(f"{t:.6f} {d}\n" for t, d in zip(taps, delays))
    report = {}
    with open(os.path.join(work, "pipit.log")) as f:
        device = [l.strip() for l in f if "device:" in l]
    if device:
        report["device"] = device[-1]
    return delays, report


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--renderer", choices=("gl", "software"), default="gl")
    parser.add_argument("--taps", type=int, default=24)
    parser.add_argument("--probe", action="store_true", help="measure the known-delay probe")
    parser.add_argument("--delay-ms", type=float, default=0.0, help="the probe's known delay")
    parser.add_argument("--build", default=os.path.join(ROOT, "build"))
    parser.add_argument("--cpus", default="", help="taskset the measured program to these CPUs")
    parser.add_argument("--seed", type=int, default=1)
    parser.add_argument("--json", default="", help="write the figures to this file too")
    parser.add_argument("--keep", default="", help="keep the game's log, trace and audio here")
    args = parser.parse_args()
    if not args.probe and not (shutil.which("Xvfb") and shutil.which("xdotool")):
        print("tap_latency: needs Xvfb and xdotool (scripts/install-deps)", file=sys.stderr)
        return 2
    if args.keep:
        os.makedirs(args.keep, exist_ok=True)
    work = tempfile.mkdtemp(prefix="pipit-tap-")
    try:
        fifo = os.path.join(work, "audio.fifo")
        os.mkfifo(fifo)
        delays, report = (run_probe if args.probe else run_game)(args, work, fifo)
        if args.keep and os.path.exists(os.path.join(work, "pipit.log")):
            shutil.copy(os.path.join(work, "pipit.log"), args.keep)
    finally:
        shutil.rmtree(work, ignore_errors=True)
    heard = [d for d in delays if d is not None]
    what = f"probe, known delay {args.delay_ms:g} ms" if args.probe else args.renderer
    report.update({"what": what, "taps": len(delays), "heard": len(heard),
                   "delays_ms": [None if d is None else round(d, 3) for d in delays]})
    if heard:
        report.update({"median_ms": statistics.median(heard), "worst_ms": max(heard),
                       "best_ms": min(heard)})
        print(f"tap to first sample, {what}: median {report['median_ms']:.1f} ms, worst "
              f"{report['worst_ms']:.1f} ms, best {report['best_ms']:.1f} ms "
              f"({len(heard)} of {len(delays)} taps heard)")
    else:
        print(f"tap to first sample, {what}: no tap was heard", file=sys.stderr)
    for key in ("clock_error_ms", "delay_error_ms", "true_delays_ms", "period_ms",
                "position_clock_drift_ms", "device"):
        if key in report:
            print(f"  {key}: {report[key]}")
    if args.json:
        with open(args.json, "w") as f:
            json.dump(report, f, indent=1)
    # A lost tap is reported (its count, None among the delays), not taken for a failed run: on a
    # machine busy enough to stall the game for a second the figures say so already.
    return 0 if heard else 1


if __name__ == "__main__":
    sys.exit(main())
