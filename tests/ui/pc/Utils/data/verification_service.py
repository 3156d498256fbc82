#!/usr/bin/env python3
"""A stand-in of the emergency address verification service for the tests.

Usage: verification_service.py <config.json> <port> <requests.jsonl>

The configuration maps paths to the answers given in turn (the last one
repeats): {"routes": {"/session": [answer, ...]}, "tls": {"cert": .., "key": ..}}.
An answer: "status" (200), "type" (application/json), "pieces" (texts written
one by one with a flush and "pause" seconds between them), "chunked" or
"close" (else a Content-Length), "auth" ("user:password", answered with a
Basic challenge until the request carries them). Every request is recorded
as one JSON line: path, headers and the monotonic time.
"""
import base64
import http.server
import json
import ssl
import sys
import threading
import time

config_path, port, record_path = sys.argv[1], int(sys.argv[2]), sys.argv[3]
with open(config_path) as f:
    config = json.load(f)
served = {}
lock = threading.Lock()


class Handler(http.server.BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"

    def record(self):
        entry = {"path": self.path, "headers": dict(self.headers.items()), "time": time.monotonic()}
        with lock, open(record_path, "a") as f:
            f.write(json.dumps(entry) + "\n")

    def empty(self, status, headers=()):
        self.send_response(status)
        for name, value in headers:
            self.send_header(name, value)
        self.send_header("Content-Length", "0")
        self.end_headers()

    def do_GET(self):
        self.record()
        path = self.path.split("?")[0]
        answers = config["routes"].get(path)
        if not answers:
            self.empty(404)
            return
        with lock:
            turn = served.get(path, 0)
            served[path] = turn + 1
        answer = answers[min(turn, len(answers) - 1)]
        if answer.get("auth"):
            expected = "Basic " + base64.b64encode(answer["auth"].encode()).decode()
            if self.headers.get("Authorization") != expected:
                with lock:
                    served[path] = turn
                self.empty(401, [("WWW-Authenticate", 'Basic realm="verification"')])
                return
        pieces = [piece.encode() for piece in answer.get("pieces", [])]
        chunked = answer.get("chunked", False)
        close = answer.get("close", False)
        self.send_response(answer.get("status", 200))
        self.send_header("Content-Type", answer.get("type", "application/json"))
        if chunked:
            self.send_header("Transfer-Encoding", "chunked")
        elif close:
            self.send_header("Connection", "close")
            self.close_connection = True
        else:
            self.send_header("Content-Length", str(sum(len(p) for p in pieces)))
        self.end_headers()
        try:
            for piece in pieces:
                self.wfile.write(b"%x\r\n%s\r\n" % (len(piece), piece) if chunked else piece)
                self.wfile.flush()
                time.sleep(answer.get("pause", 0.1))
            if chunked:
                self.wfile.write(b"0\r\n\r\n")
                self.wfile.flush()
        except (BrokenPipeError, ConnectionResetError):
            self.close_connection = True

    def log_message(self, *args):
        pass


server = http.server.ThreadingHTTPServer(("127.0.0.1", port), Handler)
server.daemon_threads = True
if config.get("tls"):
    context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
    context.load_cert_chain(config["tls"]["cert"], config["tls"]["key"])
    server.socket = context.wrap_socket(server.socket, server_side=True)
print("serving", flush=True)
server.serve_forever()
