#!/usr/bin/env python3
"""Serves the page's folder on this machine only: python3 web/serve.py [FOLDER] [PORT].

An AudioWorklet needs a secure context, which localhost is and a file:// page is not. The page
is sent cross-origin isolated (COOP and COEP), so that the worklet can hand the meter back
through shared memory instead of posting a message for every render quantum.
"""
import functools
import http.server
import sys

folder = sys.argv[1] if len(sys.argv) > 1 else "out/web"
port = int(sys.argv[2]) if len(sys.argv) > 2 else 8000


class Handler(http.server.SimpleHTTPRequestHandler):
    extensions_map = {**http.server.SimpleHTTPRequestHandler.extensions_map,
                      ".js": "text/javascript", ".wasm": "application/wasm", ".ttf": "font/ttf"}

    def end_headers(self):
        self.send_header("Cross-Origin-Opener-Policy", "same-origin")
        self.send_header("Cross-Origin-Embedder-Policy", "require-corp")
        self.send_header("Cache-Control", "no-cache")
        super().end_headers()

    def log_message(self, *args):
        pass


server = http.server.ThreadingHTTPServer(("127.0.0.1", port), functools.partial(Handler, directory=folder))
print(f"Kalmoro: http://127.0.0.1:{server.server_address[1]}/", flush=True)
server.serve_forever()
