#!/usr/bin/env python3
"""A small MSRP endpoint (RFC 4975) on loopback, for the MSRP tests.

  msrp_endpoint.py --record FILE --path URI [--listen PORT] [--seed N]
                   [--answer CODE] [--reports]

Passive with --listen (prints "READY PORT" once listening), active after a
"connect" command. Every frame received is checked against RFC 4975's frame
syntax; the first violation is printed as "VIOLATION: ..." and the endpoint
exits with 2. Each frame, and each message once complete, is written to FILE
as a JSON line with a monotonic stamp ("t"). Requests other than REPORT are
answered with 200 (or --answer's code) unless their Failure-Report is "no"
("partial": only a failure is answered); with --reports a completed message
asking for Success-Report yes gets a REPORT.

Commands come as JSON lines on standard input:
  {"cmd": "connect", "host": "127.0.0.1", "port": P}
  {"cmd": "send", "to": URI, "content_type": T, "text": S | "pattern": N,
   "chunk": N, "end": "$" | "#" | "+", "message_id": ID, "success_report": "yes",
   "offset": N, "total": N | "*",
   "failure_report": "no" | "yes" | "partial", "from": URI, "paced": true}
                                     paced: each chunk after the response to the one
                                     before
  {"cmd": "raw", "text": S}          bytes as they are (garbage, broken frames)
  {"cmd": "answer", "code": C}       the code of later answers
  {"cmd": "close"}                   closes every connection
Frames we write go out in pieces split at random offsets; the seed is printed
("SEED N") so a failing run can be repeated.
"""

import argparse
import hashlib
import json
import os
import random
import re
import selectors
import signal
import socket
import string
import sys
import time

IDENT = rb"[A-Za-z0-9][A-Za-z0-9.\-+%=]{3,31}"
REQUEST_LINE = re.compile(rb"^MSRP (" + IDENT + rb") ([A-Z]+)$")
RESPONSE_LINE = re.compile(rb"^MSRP (" + IDENT + rb") ([0-9]{3})(?: ([^\r\n]*))?$")
HEADER = re.compile(rb"^([A-Za-z0-9!#$%&'*+\-.^_`|~]+): ([^\r\n]*)$")
# RFC 4975's session-id: unreserved, "+", "=" and "/".
URI = re.compile(rb"^msrps?://[^\s/]+/[A-Za-z0-9\-._~%+=/]+;[A-Za-z0-9\-.]+(;[^\s]*)?$")
BYTE_RANGE = re.compile(rb"^([0-9]+)-([0-9]+|\*)/([0-9]+|\*)$")
MEDIA_TYPE = re.compile(rb"^[A-Za-z0-9!#$&.+\-^_]+/[A-Za-z0-9!#$&.+\-^_]+(\s*;.*)?$")
# What can be kept of a body while its end-line is still unknown.
KEEP = 64
REASONS = {200: "OK", 400: "Bad Request", 403: "Forbidden", 408: "Request Timeout",
           413: "Stop sending message", 415: "Unsupported media type",
           481: "Session does not exist", 501: "Unknown method", 506: "Session already bound"}


class Violation(Exception):
    pass


class Recorder:
    def __init__(self, path):
        self.file = open(path, "a", buffering=1)

    def write(self, **fields):
        fields["t"] = time.monotonic()
        self.file.write(json.dumps(fields) + "\n")


def new_id(rng, n=16):
    return "".join(rng.choice(string.ascii_letters + string.digits) for _ in range(n))


def pattern(offset, count):
    return bytes(ord("a") + (i % 26) for i in range(offset, offset + count))


class Message:
    """A message being received, kept as a hash and, while small, its bytes."""

    def __init__(self, content_type):
        self.content_type = content_type
        self.sha1 = hashlib.sha1()
        self.size = 0
        self.data = bytearray()
        self.chunks = 0

    def add(self, data):
        self.sha1.update(data)
        self.size += len(data)
        if len(self.data) < 1 << 20:
            self.data += data[: (1 << 20) - len(self.data)]


class Connection:
    def __init__(self, endpoint, sock, number):
        self.endpoint = endpoint
        self.sock = sock
        self.number = number
        self.buffer = bytearray()
        self.frame = None
        self.messages = {}
        # Paced sending: the chunks still to write, and the answer awaited.
        self.paced = []
        self.awaiting = None

    # -- reading --------------------------------------------------------

    def feed(self, data):
        self.buffer += data
        while self.step():
            pass

    def step(self):
        if self.frame is None or self.frame["phase"] == "headers":
            return self.read_line()
        return self.read_body()

    def read_line(self):
        end = self.buffer.find(b"\r\n")
        if end < 0:
            if b"\n" in self.buffer:
                raise Violation("bare LF in a start line or header")
            if len(self.buffer) > 65536:
                raise Violation("header line longer than 64 KiB")
            return False
        line = bytes(self.buffer[:end])
        del self.buffer[: end + 2]
        if self.frame is None:
            self.start_frame(line)
        else:
            self.header_line(line)
        return True

    def start_frame(self, line):
        m = REQUEST_LINE.match(line)
        if m:
            self.frame = {"kind": "request", "tid": m.group(1), "method": m.group(2),
                          "headers": [], "phase": "headers"}
            return
        m = RESPONSE_LINE.match(line)
        if m:
            self.frame = {"kind": "response", "tid": m.group(1), "code": int(m.group(2)),
                          "comment": (m.group(3) or b"").decode("utf-8", "replace"),
                          "headers": [], "phase": "headers"}
            return
        raise Violation("bad start line %r" % line[:200])

    def header(self, name):
        for n, v in self.frame["headers"]:
            if n.lower() == name.lower():
                return v
        return None

    def header_line(self, line):
        frame = self.frame
        endline = b"-------" + frame["tid"]
        if line.startswith(b"-------"):
            if line[:-1] != endline or line[-1:] not in (b"$", b"+", b"#"):
                raise Violation("end-line %r does not end transaction %r" % (line, frame["tid"]))
            self.check_headers(False)
            self.complete(line[-1:].decode(), b"")
            return
        if line == b"":
            self.check_headers(True)
            frame["phase"] = "body"
            frame["sha1"] = hashlib.sha1()
            frame["length"] = 0
            frame["content"] = bytearray()
            return
        m = HEADER.match(line)
        if not m:
            raise Violation("bad header line %r" % line[:200])
        name, value = m.group(1).decode(), m.group(2)
        count = len(frame["headers"])
        if count == 0 and name != "To-Path":
            raise Violation("first header is %s, not To-Path" % name)
        if count == 1 and name != "From-Path":
            raise Violation("second header is %s, not From-Path" % name)
        if name in ("To-Path", "From-Path"):
            for uri in value.split(b" "):
                if not URI.match(uri):
                    raise Violation("bad URI %r in %s" % (uri, name))
        if name == "Byte-Range" and not BYTE_RANGE.match(value):
            raise Violation("bad Byte-Range %r" % value)
        if name == "Message-ID" and not re.match(rb"^" + IDENT + rb"$", value):
            raise Violation("bad Message-ID %r" % value)
        if name in ("Failure-Report", "Success-Report") and value not in (b"yes", b"no",
                                                                       b"partial"):
            raise Violation("bad %s %r" % (name, value))
        if name == "Content-Type" and not MEDIA_TYPE.match(value):
            raise Violation("bad Content-Type %r" % value)
        frame["headers"].append((name, value.decode("utf-8", "replace")))

    def check_headers(self, has_body):
        frame = self.frame
        if len(frame["headers"]) < 2:
            raise Violation("frame without To-Path and From-Path")
        if frame["kind"] == "response" and has_body:
            raise Violation("a response with a body")
        if has_body and self.header("Content-Type") is None:
            raise Violation("a body without Content-Type")
        if not has_body and self.header("Content-Type") is not None:
            raise Violation("Content-Type without a body")
        if frame["kind"] == "request" and frame["method"] == b"SEND":
            if self.header("Message-ID") is None:
                raise Violation("SEND without Message-ID")
            if has_body and self.header("Byte-Range") is None:
                pass  # optional: the whole message in one chunk

    def read_body(self):
        frame = self.frame
        endline = b"\r\n-------" + frame["tid"]
        at = self.buffer.find(endline)
        while at >= 0:
            tail = self.buffer[at + len(endline): at + len(endline) + 3]
            if len(tail) < 3:
                break
            if tail[:1] in (b"$", b"+", b"#") and tail[1:] == b"\r\n":
                self.body_piece(bytes(self.buffer[:at]))
                del self.buffer[: at + len(endline) + 3]
                self.complete(tail[:1].decode(), None)
                return True
            at = self.buffer.find(endline, at + 1)
        keep = len(endline) + 3
        if len(self.buffer) > keep + KEEP:
            cut = len(self.buffer) - keep
            if at >= 0:
                cut = min(cut, at)
            self.body_piece(bytes(self.buffer[:cut]))
            del self.buffer[:cut]
        return False

    def body_piece(self, data):
        frame = self.frame
        frame["sha1"].update(data)
        frame["length"] += len(data)
        if len(frame["content"]) < 65536:
            frame["content"] += data[: 65536 - len(frame["content"])]
        message = self.current_message()
        if message is not None:
            message.add(data)

    def current_message(self):
        frame = self.frame
        if frame["kind"] != "request" or frame["method"] != b"SEND":
            return None
        mid = self.header("Message-ID")
        if mid not in self.messages:
            self.messages[mid] = Message(self.header("Content-Type"))
        return self.messages[mid]

    def complete(self, flag, _):
        frame = self.frame
        length = frame.get("length", 0)
        byte_range = self.header("Byte-Range")
        if byte_range and flag in ("$", "+") and frame.get("method") == b"SEND":
            m = BYTE_RANGE.match(byte_range.encode())
            if m.group(2) != b"*":
                start, end = int(m.group(1)), int(m.group(2))
                if end - start + 1 != length:
                    raise Violation("Byte-Range %s closed at %d bytes, the chunk holds %d"
                                    % (byte_range, end - start + 1, length))
        record = {"dir": "in", "conn": self.number, "kind": frame["kind"],
                  "tid": frame["tid"].decode(), "headers": frame["headers"], "flag": flag,
                  "length": length}
        if frame["kind"] == "request":
            record["method"] = frame["method"].decode()
        else:
            record["code"] = frame["code"]
            record["comment"] = frame["comment"]
        if "sha1" in frame:
            record["sha1"] = frame["sha1"].hexdigest()
            record["content"] = bytes(frame["content"]).decode("latin-1")
        self.endpoint.recorder.write(**record)
        if frame["kind"] == "request":
            self.after_request(flag)
        elif self.awaiting is not None and frame["tid"].decode() == self.awaiting:
            self.write_paced()
        self.frame = None

    def after_request(self, flag):
        frame = self.frame
        method = frame["method"]
        if method == b"SEND":
            mid = self.header("Message-ID")
            message = self.messages.get(mid)
            if message is None:
                message = self.messages[mid] = Message(self.header("Content-Type"))
            message.chunks += 1
        if method != b"REPORT":
            self.answer()
        if method == b"SEND" and flag in ("$", "#"):
            mid = self.header("Message-ID")
            message = self.messages.pop(mid)
            self.endpoint.recorder.write(
                event="message", conn=self.number, message_id=mid, flag=flag,
                content_type=message.content_type, size=message.size,
                sha1=message.sha1.hexdigest(), chunks=message.chunks,
                content=bytes(message.data[:65536]).decode("latin-1"))
            if flag == "$" and self.endpoint.reports and self.header("Success-Report") == "yes":
                self.report(mid, message.size)

    def answer(self):
        mode = self.header("Failure-Report") or "yes"
        code = self.endpoint.code
        if mode == "no" or (mode == "partial" and code == 200):
            return
        frame = self.frame
        text = ("MSRP %s %d %s\r\nTo-Path: %s\r\nFrom-Path: %s\r\n-------%s$\r\n"
                % (frame["tid"].decode(), code, REASONS.get(code, "Answer"),
                   self.header("From-Path").split(" ")[-1], self.header("To-Path").split(" ")[-1],
                   frame["tid"].decode()))
        self.write(text.encode())

    def report(self, mid, size):
        tid = new_id(self.endpoint.rng)
        text = ("MSRP %s REPORT\r\nTo-Path: %s\r\nFrom-Path: %s\r\nMessage-ID: %s\r\n"
                "Byte-Range: 1-%d/%d\r\nStatus: 000 200 OK\r\n-------%s$\r\n"
                % (tid, self.header("From-Path").split(" ")[-1],
                   self.header("To-Path").split(" ")[-1], mid, size, size, tid))
        self.write(text.encode())

    # -- writing --------------------------------------------------------

    def write(self, data):
        """One frame, in up to four pieces split at random offsets."""
        rng = self.endpoint.rng
        cuts = sorted(rng.randrange(1, len(data)) for _ in range(rng.randrange(0, 4))) \
            if len(data) > 1 else []
        start = 0
        for cut in cuts + [len(data)]:
            if cut > start:
                try:
                    self.sock.sendall(data[start:cut])
                except ConnectionError:
                    # The peer has gone (an answer to its last chunk after
                    # its close): nothing more to write; reading ends it.
                    return
                start = cut
        head = data[:data.find(b"\r\n")].decode("latin-1")
        self.endpoint.recorder.write(dir="out", conn=self.number, start=head, length=len(data))

    def send(self, command):
        rng = self.endpoint.rng
        # The part of a larger message that this command sends: the bytes
        # before it ("offset") and the message's size ("total").
        before = int(command.get("offset", 0))
        if "text" in command:
            body = command["text"].encode("utf-8")
        elif "latin1" in command:
            body = command["latin1"].encode("latin-1")
        else:
            body = pattern(before, int(command.get("pattern", 0)))
        # "*": a total the sender does not know yet.
        total = command.get("total", before + len(body))
        total = total if total == "*" else int(total)
        chunk = int(command.get("chunk", 0)) or max(len(body), 1)
        mid = command.get("message_id") or new_id(rng)
        to_path = command["to"]
        from_path = command.get("from", self.endpoint.path)
        end = command.get("end", "$")
        pieces = [body[i:i + chunk] for i in range(0, len(body), chunk)] or [b""]
        offset = before
        frames = []
        for index, piece in enumerate(pieces):
            last = index == len(pieces) - 1
            tid = new_id(rng)
            lines = ["MSRP %s SEND" % tid, "To-Path: %s" % to_path, "From-Path: %s" % from_path,
                     "Message-ID: %s" % mid]
            if piece or len(pieces) > 1 or before:
                lines.append("Byte-Range: %d-%d/%s" % (offset + 1, offset + len(piece), total))
            if "failure_report" in command:
                lines.append("Failure-Report: %s" % command["failure_report"])
            if "success_report" in command:
                lines.append("Success-Report: %s" % command["success_report"])
            head = "\r\n".join(lines) + "\r\n"
            if piece:
                head += "Content-Type: %s\r\n\r\n" % command.get("content_type", "text/plain")
                frame = head.encode() + piece + b"\r\n"
            else:
                frame = head.encode()
            flag = end if last else "+"
            frame += ("-------%s%s\r\n" % (tid, flag)).encode()
            frames.append((tid, frame))
            offset += len(piece)
        if command.get("paced"):
            self.paced = frames
            self.write_paced()
            return
        for _, frame in frames:
            self.write(frame)

    def write_paced(self):
        if not self.paced:
            self.awaiting = None
            self.endpoint.recorder.write(event="paced_done", conn=self.number)
            return
        tid, frame = self.paced.pop(0)
        self.awaiting = tid
        self.write(frame)


class Endpoint:
    def __init__(self, args):
        self.recorder = Recorder(args.record)
        self.path = args.path
        self.code = args.answer
        self.reports = args.reports
        seed = args.seed if args.seed is not None else random.randrange(1 << 30)
        print("SEED %d" % seed, flush=True)
        self.rng = random.Random(seed)
        self.selector = selectors.DefaultSelector()
        self.connections = []
        self.numbers = 0
        self.stdin_buffer = b""
        if args.listen:
            self.server = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
            self.server.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
            self.server.bind(("127.0.0.1", args.listen))
            self.server.listen(8)
            self.selector.register(self.server, selectors.EVENT_READ, "server")
            print("READY %d" % args.listen, flush=True)
        self.selector.register(sys.stdin.fileno(), selectors.EVENT_READ, "stdin")

    def add(self, sock):
        sock.setsockopt(socket.IPPROTO_TCP, socket.TCP_NODELAY, 1)
        self.numbers += 1
        connection = Connection(self, sock, self.numbers)
        self.connections.append(connection)
        self.selector.register(sock, selectors.EVENT_READ, connection)
        self.recorder.write(event="connected", conn=connection.number,
                            port=sock.getsockname()[1])
        return connection

    def drop(self, connection, event):
        self.selector.unregister(connection.sock)
        connection.sock.close()
        self.connections.remove(connection)
        self.recorder.write(event=event, conn=connection.number)

    def command(self, line):
        command = json.loads(line)
        name = command["cmd"]
        if name == "connect":
            sock = socket.create_connection((command["host"], int(command["port"])))
            self.add(sock)
            print("CONNECTED", flush=True)
        elif name == "send":
            self.connections[-1].send(command)
        elif name == "raw":
            self.connections[-1].sock.sendall(command["text"].encode("latin-1"))
        elif name == "answer":
            self.code = int(command["code"])
        elif name == "close":
            for connection in list(self.connections):
                self.drop(connection, "closed_by_us")
        else:
            raise Violation("unknown command %r" % name)
        self.recorder.write(event="done", cmd=name)

    def run(self):
        while True:
            for key, _ in self.selector.select():
                if key.data == "server":
                    sock, _ = self.server.accept()
                    self.add(sock)
                elif key.data == "stdin":
                    data = os.read(sys.stdin.fileno(), 65536)
                    if not data:
                        self.selector.unregister(sys.stdin.fileno())
                        continue
                    self.stdin_buffer += data
                    while b"\n" in self.stdin_buffer:
                        line, self.stdin_buffer = self.stdin_buffer.split(b"\n", 1)
                        if line.strip():
                            self.command(line)
                else:
                    connection = key.data
                    try:
                        data = connection.sock.recv(1 << 20)
                    except ConnectionError:
                        data = b""
                    if not data:
                        self.drop(connection, "closed")
                        continue
                    connection.feed(data)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--record", required=True)
    parser.add_argument("--path", required=True)
    parser.add_argument("--listen", type=int, default=0)
    parser.add_argument("--seed", type=int)
    parser.add_argument("--answer", type=int, default=200)
    parser.add_argument("--reports", action="store_true")
    args = parser.parse_args()
    signal.signal(signal.SIGTERM, lambda *_: sys.exit(0))
    try:
        Endpoint(args).run()
    except Violation as violation:
        print("VIOLATION: %s" % violation, flush=True)
        sys.exit(2)


if __name__ == "__main__":
    main()
