#!/usr/bin/env python3
"""Serves the page's folder as a static web server does, for playing and for the browser
test: the files' types, gzip for a browser that accepts it (each file compressed once and
kept while it stays the same), and answers revalidated at every visit (the service worker
keeps the game for offline play, not the HTTP cache).

    serve.py [--host ADDR] [--port N] [--quiet] FOLDER

The default address is the loopback one: nothing outside this machine reaches it. Port 0
takes a free port; the first line printed names the address served. Each answer carries a
validator (ETag), and a browser that asks again with it is told "not modified" without the
file. --count prints a line "sent BYTES PATH" for every answer (the browser test adds them
up)."""
import argparse
import gzip
import http.server
import os
import sys
import threading

TYPES = {
    ".html": "text/html; charset=utf-8",
    ".js": "text/javascript; charset=utf-8",
    ".json": "application/json",
    ".webmanifest": "application/manifest+json",
    ".wasm": "application/wasm",
    ".data": "application/octet-stream",
    ".png": "image/png",
    ".css": "text/css; charset=utf-8",
}
# Pictures are compressed already.
COMPRESSED = {".png"}


count_lock = threading.Lock()


class Compressed:
    """The gzip form of each file, made once per version of the file."""

    def __init__(self):
        self.lock = threading.Lock()
        self.kept = {}

    def get(self, path, stamp):
        with self.lock:
            hit = self.kept.get(path)
            if hit and hit[0] == stamp:
                return hit[1]
        with open(path, "rb") as f:
            body = gzip.compress(f.read(), compresslevel=9, mtime=0)
        with self.lock:
            self.kept[path] = (stamp, body)
        return body


def make_handler(root, quiet, count):
    compressed = Compressed()

    class Handler(http.server.BaseHTTPRequestHandler):
        server_version = "glimmer-serve"
        sys_version = ""

        def log_message(self, fmt, *args):
            if not quiet:
                sys.stderr.write("serve: %s %s\n" % (self.address_string(), fmt % args))

        def do_HEAD(self):
            self.answer(send_body=False)

        def do_GET(self):
            self.answer(send_body=True)

        def answer(self, send_body):
            path = self.path.split("?", 1)[0].split("#", 1)[0]
            if path.endswith("/"):
                path += "index.html"
            parts = [p for p in path.split("/") if p]
            if any(p in (".", "..") or p.startswith(".") for p in parts):
                self.send_error(404)
                return
            full = os.path.join(root, *parts)
            if not os.path.isfile(full):
                self.send_error(404)
                return
            ext = os.path.splitext(full)[1]
            st = os.stat(full)
            stamp = (st.st_mtime_ns, st.st_size)
            etag = '"%x-%x"' % stamp
            if etag in [t.strip() for t in self.headers.get("If-None-Match", "").split(",")]:
                self.send_response(304)
                self.send_header("ETag", etag)
                self.send_header("Cache-Control", "no-cache")
                self.end_headers()
                self.sent(0, path)
                return
            gz = ext not in COMPRESSED and "gzip" in self.headers.get("Accept-Encoding", "")
            if gz:
                body = compressed.get(full, stamp)
            else:
                with open(full, "rb") as f:
                    body = f.read()
            self.send_response(200)
            self.send_header("Content-Type", TYPES.get(ext, "application/octet-stream"))
            self.send_header("Content-Length", str(len(body)))
            if gz:
                self.send_header("Content-Encoding", "gzip")
            self.send_header("Vary", "Accept-Encoding")
            self.send_header("Cache-Control", "no-cache")
            self.send_header("ETag", etag)
            self.send_header("X-Content-Type-Options", "nosniff")
            self.end_headers()
            if send_body:
                self.wfile.write(body)
            self.sent(len(body) if send_body else 0, path)

        def sent(self, size, path):
            if count:
                with count_lock:
                    print("sent %d %s" % (size, path), flush=True)

    return Handler


def main():
    parser = argparse.ArgumentParser(description="Serve the glimmer page's folder.")
    parser.add_argument("--host", default="127.0.0.1")
    parser.add_argument("--port", type=int, default=8080)
    parser.add_argument("--quiet", action="store_true")
    parser.add_argument("--count", action="store_true")
    parser.add_argument("folder")
    args = parser.parse_args()
    root = os.path.realpath(args.folder)
    if not os.path.isfile(os.path.join(root, "index.html")):
        sys.exit("serve: %s holds no index.html (build it first: bash scripts/web.sh --build-only)" % root)
    server = http.server.ThreadingHTTPServer((args.host, args.port), make_handler(root, args.quiet, args.count))
    host, port = server.server_address[:2]
    shown = "[%s]" % host if ":" in host else host
    print("Glimmer is served on http://%s:%d/ (Ctrl+C stops)" % (shown, port), flush=True)
    try:
        server.serve_forever()
    except KeyboardInterrupt:
        pass


if __name__ == "__main__":
    main()
