#!/usr/bin/env python3
"""Splits the asset pack for the browser: the files the first screens need, then the rest.

    split_pack.py --assets DIR --first LIST --first-dir DIR --site DIR

--first LIST names the files (one a line, # comments) the splash, main and level screens read:
they are copied into --first-dir, which the link packs into pipit.data, loaded before the first
frame. Every other file of the pack goes into the part "play": DIR/pipit-play.data (the files one
after another) and DIR/pipit-play.json (each file's name and byte range), which the page fetches
after the first frame. The page's icons (web-icon-*) and hidden files are in neither.
Files are rewritten only when their bytes change, so an unchanged pack relinks nothing.
"""
import argparse
import json
import os
import shutil
import sys

PART = "play"


def names(path):
    with open(path) as f:
        return [l.strip() for l in f if l.strip() and not l.startswith("#")]


def write_if_changed(path, data):
    if os.path.exists(path):
        with open(path, "rb") as f:
            if f.read() == data:
                return
    with open(path + ".tmp", "wb") as f:
        f.write(data)
    os.replace(path + ".tmp", path)


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--assets", required=True)
    ap.add_argument("--first", required=True)
    ap.add_argument("--first-dir", required=True)
    ap.add_argument("--site", required=True)
    a = ap.parse_args()
    pack = sorted(f for f in os.listdir(a.assets)
                  if os.path.isfile(os.path.join(a.assets, f)) and not f.startswith(".")
                  and not f.startswith("web-icon-"))
    first = names(a.first)
    missing = sorted(set(first) - set(pack))
    if missing:
        sys.exit(f"split_pack: {a.first} names files the pack lacks: {', '.join(missing)}")
    os.makedirs(a.first_dir, exist_ok=True)
    for f in os.listdir(a.first_dir):
        if f not in first and f != ".stamp":
            os.remove(os.path.join(a.first_dir, f))
    for f in first:
        with open(os.path.join(a.assets, f), "rb") as src:
            write_if_changed(os.path.join(a.first_dir, f), src.read())
    rest = [f for f in pack if f not in set(first)]
    blob, index = bytearray(), []
    for f in rest:
        with open(os.path.join(a.assets, f), "rb") as src:
            data = src.read()
        index.append([f, len(blob), len(blob) + len(data)])
        blob += data
    os.makedirs(a.site, exist_ok=True)
    write_if_changed(os.path.join(a.site, f"pipit-{PART}.data"), bytes(blob))
    write_if_changed(os.path.join(a.site, f"pipit-{PART}.json"), json.dumps(
        {"part": PART, "bytes": len(blob), "files": index}, separators=(",", ":")).encode())
    with open(os.path.join(a.first_dir, ".stamp"), "w") as f:
        f.write(f"{len(first)} first, {len(rest)} in {PART}\n")


if __name__ == "__main__":
    main()
