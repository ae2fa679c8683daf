"""The web build's static server: which request paths it serves, and when compressed."""

import os
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(__file__), "..", "..", "..", "scripts", "web"))
import serve  # noqa: E402


class ServedFiles(unittest.TestCase):
    def setUp(self):
        self.tmp = tempfile.TemporaryDirectory()
        base = os.path.realpath(self.tmp.name)
        self.root = os.path.join(base, "build-web")
        os.makedirs(os.path.join(self.root, "deps"))
        for name in ["index.html", "index.wasm", "index.wasm.gz", "index.js", "index.js.gz",
                     "manifest.webmanifest", ".hidden.js", "deps/secret.js", "notes.gz"]:
            with open(os.path.join(self.root, name), "w") as f:
                f.write(name)
        with open(os.path.join(base, "outside.js"), "w") as f:
            f.write("outside")
        os.symlink(os.path.join(base, "outside.js"), os.path.join(self.root, "link.js"))
        # The script's .gz is older than the script: left over from an earlier build.
        os.utime(os.path.join(self.root, "index.js.gz"), (1000, 1000))

    def tearDown(self):
        self.tmp.cleanup()

    def served(self, path, accept="gzip, deflate, br"):
        found = serve.resolve(self.root, path, accept)
        if found is None:
            return None
        file, kind, encoding = found
        return os.path.relpath(file, self.root), kind, encoding

    def test_top_level_files_are_served_with_their_type(self):
        cases = [
            ("/", ("index.html", "text/html; charset=utf-8", None)),
            ("/index.html?v=2#top", ("index.html", "text/html; charset=utf-8", None)),
            ("/manifest.webmanifest", ("manifest.webmanifest", "application/manifest+json", None)),
            ("/index.wasm", ("index.wasm.gz", "application/wasm", "gzip")),
            ("/index%2Ewasm", ("index.wasm.gz", "application/wasm", "gzip")),
        ]
        for path, want in cases:
            with self.subTest(path=path):
                self.assertEqual(self.served(path), want)

    def test_nothing_outside_the_top_of_the_folder_is_served(self):
        for path in ["/../outside.js", "/%2e%2e/outside.js", "/..%2foutside.js", "/deps/secret.js",
                     "/deps%2fsecret.js", "/.hidden.js", "/link.js", "/missing.js", "/notes.gz",
                     "/index.wasm.gz", "//etc/passwd", "/index.html%00.js", "/deps",
                     "index.html", "/..\\outside.js"]:
            with self.subTest(path=path):
                self.assertIsNone(self.served(path))

    def test_the_compressed_copy_goes_only_to_a_browser_that_takes_gzip_and_only_when_fresh(self):
        cases = [
            ("gzip", "gzip"), ("br, GZIP;q=0.5", "gzip"), ("*", "gzip"), ("", None),
            ("identity", None), ("gzip;q=0", None), ("gzip;q=0, *", None), ("*;q=0", None),
            ("*;q=0, gzip", "gzip"), ("deflate", None), (None, None),
        ]
        for accept, want in cases:
            with self.subTest(accept=accept):
                self.assertEqual(self.served("/index.wasm", accept)[2], want)
        self.assertEqual(self.served("/index.js"), ("index.js", "text/javascript; charset=utf-8",
                                                   None), "a stale .gz is not sent")


if __name__ == "__main__":
    unittest.main()
