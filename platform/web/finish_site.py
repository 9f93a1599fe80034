#!/usr/bin/env python3
"""Finishes the browser build's site folder after the link.

    finish_site.py --site DIR --worker sw.js [--icons DIR]

1. Copies the home-screen icons (web-icon-*.png, made by the asset generator) from --icons.
2. Writes the service worker DIR/sw.js from its template: the cache name is "pipit-" and a hash
   of every file of the site (names and bytes), and the list of those files, so a new build is
   a new cache and an unchanged build keeps its cache.
3. Writes precompressed copies beside the files that shrink: FILE.gz (gzip -9), and FILE.br when
   Debian's `brotli` is installed. Servers send them to browsers that accept them.
A copy older than its file is rewritten (or removed when it no longer saves), so every .gz and
.br matches its file; one newer than its file is kept, so an unchanged file costs no time.
"""
import argparse
import concurrent.futures
import gzip
import hashlib
import json
import os
import shutil
import subprocess
import sys

COMPRESSED = (".gz", ".br")
# The kinds worth compressing: text and the program. Pictures and sounds are compressed already.
COMPRESSIBLE = (".html", ".js", ".wasm", ".data", ".webmanifest", ".json", ".css", ".svg")
# A copy is kept only when it saves at least this share of the file.
MIN_SAVING = 0.05
WORKER = "sw.js"


def site_files(site):
    """Every file of the site the worker caches, by name, sorted."""
    out = []
    for dirpath, dirnames, filenames in os.walk(site):
        dirnames.sort()
        for f in filenames:
            rel = os.path.relpath(os.path.join(dirpath, f), site).replace(os.sep, "/")
            if rel != WORKER and not rel.endswith(COMPRESSED) and not f.startswith("."):
                out.append(rel)
    return sorted(out)


def build_hash(site, files):
    h = hashlib.sha256()
    for rel in files:
        h.update(rel.encode() + b"\0")
        with open(os.path.join(site, rel), "rb") as f:
            for block in iter(lambda: f.read(1 << 20), b""):
                h.update(block)
        h.update(b"\0")
    return h.hexdigest()[:16]


def write_worker(site, template):
    files = site_files(site)
    with open(template) as f:
        text = f.read()
    text = (text.replace("@PIPIT_CACHE@", "pipit-" + build_hash(site, files))
            .replace("@PIPIT_FILES@", json.dumps(files)))
    path = os.path.join(site, WORKER)
    with open(path + ".tmp", "w") as f:
        f.write(text)
    os.replace(path + ".tmp", path)


def compress_one(path, brotli):
    """Writes or removes path.gz and path.br so they match the file."""
    size = os.path.getsize(path)
    with open(path, "rb") as f:
        data = f.read()
    variants = {".gz": lambda: gzip.compress(data, compresslevel=9, mtime=0)}
    if brotli:
        variants[".br"] = lambda: subprocess.run([brotli, "-c", "-q", "11", "--", path],
                                                 check=True, stdout=subprocess.PIPE).stdout
    for ext in COMPRESSED:
        out = path + ext
        if ext in variants and os.path.exists(out) and os.path.getmtime(out) >= os.path.getmtime(path):
            continue  # made from this very file
        packed = variants[ext]() if ext in variants else None
        if packed is None or len(packed) > size * (1 - MIN_SAVING):
            if os.path.exists(out):
                os.remove(out)
            continue
        with open(out + ".tmp", "wb") as f:
            f.write(packed)
        os.replace(out + ".tmp", out)


def compress(site, jobs):
    brotli = shutil.which("brotli")
    paths = []
    for rel in site_files(site) + [WORKER]:
        path = os.path.join(site, rel)
        if rel.endswith(COMPRESSIBLE):
            paths.append(path)
        else:
            for ext in COMPRESSED:
                if os.path.exists(path + ext):
                    os.remove(path + ext)
    with concurrent.futures.ThreadPoolExecutor(max_workers=jobs) as pool:
        for f in [pool.submit(compress_one, p, brotli) for p in paths]:
            f.result()


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--site", required=True)
    ap.add_argument("--worker", required=True, help="the worker's template")
    ap.add_argument("--icons", help="folder with the generated web-icon-*.png")
    ap.add_argument("--jobs", type=int, default=os.cpu_count() or 2)
    a = ap.parse_args()
    if not os.path.isfile(os.path.join(a.site, "pipit.html")):
        sys.exit(f"finish_site: no pipit.html in {a.site}")
    if a.icons:
        icons = sorted(f for f in os.listdir(a.icons) if f.startswith("web-icon-")
                       and f.endswith(".png"))
        if not icons:
            sys.exit(f"finish_site: no web-icon-*.png in {a.icons}")
        for f in icons:
            shutil.copyfile(os.path.join(a.icons, f), os.path.join(a.site, f))
    write_worker(a.site, a.worker)
    compress(a.site, max(1, a.jobs))


if __name__ == "__main__":
    main()
