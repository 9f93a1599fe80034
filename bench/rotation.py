"""The rotation: a long headless run through every screen and sub-screen, again and again, to see
the memory a long session holds. Each cycle leaves the level screen for the songs, each instrument,
each sound board and each character scene, and comes back; the run is as many cycles as make
`screens` visits. The child's resident memory is read every quarter second: its peak, and its
growth (the highest reading of the last fifth of the run less the highest of the second fifth,
when every screen has been seen at least once), tell a leak from a cache that has filled.
"""
import os
import subprocess
import time

START = ["start", "wait 2.5", "tap 615.33 436.41", "wait 2.5"]  # splash, main, level
# (taps from the level screen, the taps that switch its parts, seconds on each part)
CYCLE = (
    ("tap 412.67 200", [], 1.5),  # the song screen
    ("tap 150 540", [f"tap {x} 696" for x in (361, 479, 597, 715)], 1.5),  # instruments
    ("tap 643 540", [f"tap {x} 690" for x in (252, 349, 446, 543, 640, 737, 834, 931)], 1.5),
    ("tap 883 200", [f"tap {x} 687" for x in (255, 365, 475, 585, 695, 805, 915)], 1.5),
)


def script(screens):
    """The rotation's script and the number of screen visits it makes (at least `screens`)."""
    lines, visits = list(START), 1
    while visits < screens:
        for card, parts, seconds in CYCLE:
            lines += [card, f"wait {seconds}"]
            for part in parts:
                lines += [part, f"wait {seconds}"]
            lines += ["key back", "wait 2.5"]
            visits += 2 + len(parts)  # each part, and the level screen again
    return "\n".join(lines) + "\n", visits


def rss_mb(pid):
    try:
        with open(f"/proc/{pid}/status") as f:
            for line in f:
                if line.startswith("VmRSS:"):
                    return int(line.split()[1]) / 1024.0
    except OSError:
        pass
    return None


def run(pipit, renderer, size, work, screens=300):
    """Plays the rotation; returns (visits, peak MB, growth MB)."""
    os.makedirs(work, exist_ok=True)
    text, visits = script(screens)
    path = os.path.join(work, "rotation.txt")
    with open(path, "w") as f:
        f.write(text)
    cmd = [pipit, "--headless", "--profile", "--renderer", renderer, "--size", size,
           "--script", path, "--out", os.path.join(work, "out"),
           "--data", os.path.join(work, "data")]
    samples = []
    with open(os.path.join(work, f"rotation-{renderer}.log"), "w") as log:
        proc = subprocess.Popen(cmd, stdout=log, stderr=subprocess.STDOUT)
        while proc.poll() is None:
            mb = rss_mb(proc.pid)
            if mb is not None:
                samples.append(mb)
            time.sleep(0.25)
    peak = max(samples, default=0.0)
    fifth = max(1, len(samples) // 5)
    growth = max(samples[-fifth:], default=0.0) - max(samples[fifth:2 * fifth], default=0.0)
    return visits, peak, growth
