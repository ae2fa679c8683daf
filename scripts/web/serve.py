#!/usr/bin/env python3
"""Serves the web build to a browser, its precompressed files compressed.

    python3 scripts/web/serve.py [--bind ADDRESS] [--port PORT] [FOLDER]

FOLDER defaults to build-web/ beside the repository. Only the files at the top of that folder
are served (the page, its script, its wasm and data, the manifest, the service worker and the
icons), never its sub-folders (the libraries built for the web, puppeteer) nor anything a link
inside it points out to. A file's `.gz` beside it, as the build writes them, goes out with
`Content-Encoding: gzip` to a browser that takes gzip. It listens on 127.0.0.1 unless told
otherwise: `--bind 0.0.0.0` lets a phone on the same network play (anyone there can, too).
Port 0 picks a free port. The first line printed names the address, for scripts to read.
"""

import argparse
import email.utils
import http.server
import os
import re
import sys
import urllib.parse

TYPES = {
    ".html": "text/html; charset=utf-8",
    ".js": "text/javascript; charset=utf-8",
    ".wasm": "application/wasm",
    ".data": "application/octet-stream",
    ".webmanifest": "application/manifest+json",
    ".json": "application/json",
    ".png": "image/png",
    ".svg": "image/svg+xml",
    ".ico": "image/x-icon",
    ".txt": "text/plain; charset=utf-8",
}

# A served name: letters, digits, '-', '_' and dots, never starting with a dot.
NAME = re.compile(r"[A-Za-z0-9_-][A-Za-z0-9_.-]*\Z")


def accepts_gzip(header):
    """Whether an Accept-Encoding header value allows gzip (a q of 0 refuses it)."""
    allowed = None
    for part in (header or "").split(","):
        fields = [f.strip() for f in part.split(";")]
        coding = fields[0].lower()
        if coding not in ("gzip", "*"):
            continue
        q = 1.0
        for f in fields[1:]:
            if f.lower().startswith("q="):
                try:
                    q = float(f[2:])
                except ValueError:
                    q = 0.0
        # An explicit gzip entry outranks the wildcard.
        if coding == "gzip" or allowed is None:
            allowed = q > 0
            if coding == "gzip":
                break
    return bool(allowed)


def resolve(root, url_path, accept_encoding):
    """The file to send for a request path: (file, content type, gzip or None), or None when
    the path names nothing that may be served. `root` is an absolute, resolved folder."""
    path = urllib.parse.unquote(url_path.split("?", 1)[0].split("#", 1)[0])
    if path == "/":
        path = "/index.html"
    if not path.startswith("/"):
        return None
    name = path[1:]
    if not NAME.match(name):
        return None  # a sub-folder, a parent, a hidden file, a stray character
    kind = TYPES.get(os.path.splitext(name)[1])
    if kind is None:
        return None
    file = os.path.join(root, name)
    # A link inside the folder may point anywhere: what it resolves to must stay inside too.
    real = os.path.realpath(file)
    if os.path.dirname(real) != root or not os.path.isfile(real):
        return None
    if accepts_gzip(accept_encoding):
        packed = os.path.realpath(file + ".gz")
        # A .gz older than its file is left over from an earlier build.
        if (os.path.dirname(packed) == root and os.path.isfile(packed) and
                os.path.getmtime(packed) >= os.path.getmtime(real)):
            return packed, kind, "gzip"
    return real, kind, None


def etag(stat):
    """The validator of one version of a served file (its compressed copy has its own)."""
    return '"%x-%x"' % (stat.st_size, stat.st_mtime_ns)


class Handler(http.server.BaseHTTPRequestHandler):
    root = ""
    server_version = "carsoccer-serve"
    sys_version = ""

    def do_GET(self):
        self.send(with_body=True)

    def do_HEAD(self):
        self.send(with_body=False)

    def send(self, with_body):
        found = resolve(self.root, self.path, self.headers.get("Accept-Encoding"))
        if found is None:
            self.send_error(404)
            return
        file, kind, encoding = found
        try:
            with open(file, "rb") as f:
                body = f.read()
                stat = os.fstat(f.fileno())
        except OSError:
            self.send_error(404)
            return
        tag = etag(stat)
        unchanged = tag in [t.strip() for t in self.headers.get("If-None-Match", "").split(",")]
        self.send_response(304 if unchanged else 200)
        self.send_header("ETag", tag)
        self.send_header("Vary", "Accept-Encoding")
        # Always asked again, which an unchanged build answers in a few bytes; the service
        # worker keeps the copy played offline.
        self.send_header("Cache-Control", "no-cache")
        self.send_header("Last-Modified", email.utils.formatdate(stat.st_mtime, usegmt=True))
        if unchanged:
            self.end_headers()
            return
        self.send_header("Content-Type", kind)
        self.send_header("Content-Length", str(len(body)))
        if encoding:
            self.send_header("Content-Encoding", encoding)
        self.send_header("X-Content-Type-Options", "nosniff")
        self.end_headers()
        if with_body:
            self.wfile.write(body)

    def log_message(self, format, *args):
        sys.stderr.write("serve: %s %s\n" % (self.address_string(), format % args))


def main(argv):
    here = os.path.dirname(os.path.abspath(__file__))
    parser = argparse.ArgumentParser(description="Serves the carsoccer web build.")
    parser.add_argument("folder", nargs="?",
                        default=os.path.join(here, "..", "..", "build-web"))
    parser.add_argument("--bind", default="127.0.0.1", help="address to listen on")
    parser.add_argument("--port", type=int, default=8000, help="port (0: any free one)")
    parser.add_argument("--quiet", action="store_true", help="no line per request")
    args = parser.parse_args(argv)
    root = os.path.realpath(args.folder)
    if not os.path.isfile(os.path.join(root, "index.html")):
        parser.error("no index.html in %s (build it with bash scripts/web.sh)" % root)
    Handler.root = root
    if args.quiet:
        Handler.log_message = lambda *a: None
    server = http.server.ThreadingHTTPServer((args.bind, args.port), Handler)
    host, port = server.server_address[:2]
    shown = "[%s]" % host if ":" in host else host
    print("serving %s at http://%s:%d/" % (root, shown, port), flush=True)
    try:
        server.serve_forever()
    except KeyboardInterrupt:
        pass
    finally:
        server.server_close()
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
