"""The servers the browser test puts a site folder behind, each on 127.0.0.1 at a port the test
picks, started and stopped by the test: scripts/web-serve, and Debian's nginx with the shipped
configuration (platform/web/nginx/) under its own prefix and temporary folders, so it needs no
system configuration and writes nothing outside the test's folder."""
import os
import shutil
import socket
import subprocess
import sys
import time

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
BROTLI_MODULE = "/usr/lib/nginx/modules/ngx_http_brotli_static_module.so"


def free_port():
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


def wait_listening(port, proc, timeout=10):
    end = time.time() + timeout
    while time.time() < end and proc.poll() is None:
        try:
            with socket.create_connection(("127.0.0.1", port), timeout=0.5):
                return True
        except OSError:
            time.sleep(0.05)
    return False


class Server:
    name = "?"

    def __init__(self, site, work):
        self.site, self.work = site, work
        self.port = free_port()
        self.origin = f"http://127.0.0.1:{self.port}"
        self.proc = None
        os.makedirs(work, exist_ok=True)

    def command(self):
        raise NotImplementedError

    def start(self):
        self.proc = subprocess.Popen(self.command(), stdout=subprocess.DEVNULL,
                                     env={**os.environ, "PIPIT_WEB_QUIET": "1"})
        if not wait_listening(self.port, self.proc):
            self.stop()
            raise RuntimeError(f"{self.name} did not start on port {self.port}")

    def stop(self):
        if self.proc and self.proc.poll() is None:
            self.proc.terminate()
            try:
                self.proc.wait(timeout=10)
            except subprocess.TimeoutExpired:
                self.proc.kill()
                self.proc.wait()
        self.proc = None


class WebServe(Server):
    name = "web-serve"

    def command(self):
        return [sys.executable, os.path.join(ROOT, "scripts", "web-serve"), self.site,
                "--port", str(self.port)]


class Nginx(Server):
    name = "nginx"

    @staticmethod
    def binary():
        return shutil.which("nginx") or next(
            (p for p in ("/usr/sbin/nginx",) if os.access(p, os.X_OK)), None)

    def command(self):
        temp = os.path.join(self.work, "temp")
        os.makedirs(temp, exist_ok=True)
        brotli = os.path.exists(BROTLI_MODULE)
        conf = os.path.join(self.work, "nginx.conf")
        snippets = os.path.join(ROOT, "platform", "web", "nginx")
        lines = [f"load_module {BROTLI_MODULE};" if brotli else "",
                 # One process, no switch of user: the test's own files, readable as they are.
                 "daemon off;", "master_process off;",
                 f"pid {self.work}/nginx.pid;", f"error_log {self.work}/error.log warn;",
                 "events { worker_connections 256; }",
                 "http {", "  access_log off;",
                 *[f"  {k}_temp_path {temp}/{k};" for k in
                   ("client_body", "proxy", "fastcgi", "uwsgi", "scgi")],
                 "  server {", f"    listen 127.0.0.1:{self.port};", f"    root {self.site};",
                 f"    include {snippets}/site.conf;",
                 f"    include {snippets}/brotli.conf;" if brotli else "",
                 "  }", "}"]
        with open(conf, "w") as f:
            f.write("\n".join(lines) + "\n")
        return [self.binary(), "-p", self.work + "/", "-e", f"{self.work}/error.log", "-c", conf]
