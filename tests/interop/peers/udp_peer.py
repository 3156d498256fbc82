#!/usr/bin/env python3
"""A loopback peer that records what it receives, time-stamped.

  udp_peer.py --port P --record FILE [--answer CODE] [--tcp] [--send-to Q --send FILE]

Binds 127.0.0.1:P (UDP, or TCP with --tcp), prints "READY P" and then writes
one JSON line per datagram or received piece to FILE: the monotonic time in
seconds ("t"), the sender's port ("from") and the bytes as Latin-1 text
("data"). With --answer, each SIP request that arrives over UDP is answered
with that status code, as a user agent server would. With --send-to, the
bytes of the --send file go once from the bound socket to 127.0.0.1:Q after
READY (a watcher's SUBSCRIBE, say). Runs until SIGTERM.
"""

import argparse
import json
import selectors
import signal
import socket
import sys
import time

REASONS = {200: "OK", 480: "Temporarily Unavailable", 486: "Busy Here"}


def answer(request, code):
    lines = request.split("\r\n")
    if not lines or lines[0].startswith("SIP/2.0"):
        return None
    copied = []
    for line in lines[1:]:
        name = line.split(":", 1)[0].strip().lower()
        if name in ("via", "v", "from", "f", "call-id", "i", "cseq"):
            copied.append(line)
        elif name in ("to", "t"):
            copied.append(line if ";tag=" in line else line + ";tag=peer%d" % code)
    return ("SIP/2.0 %d %s\r\n" % (code, REASONS.get(code, "Answer")) + "\r\n".join(copied) +
            "\r\nContent-Length: 0\r\n\r\n")


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--port", type=int, required=True)
    parser.add_argument("--record", required=True)
    parser.add_argument("--answer", type=int, default=0)
    parser.add_argument("--tcp", action="store_true")
    parser.add_argument("--send-to", type=int, default=0)
    parser.add_argument("--send", default="")
    args = parser.parse_args()

    signal.signal(signal.SIGTERM, lambda *_: sys.exit(0))
    record = open(args.record, "a", buffering=1)

    def note(sender, data):
        record.write(json.dumps({"t": time.monotonic(), "from": sender,
                                 "data": data.decode("latin-1")}) + "\n")

    selector = selectors.DefaultSelector()
    if args.tcp:
        server = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
        server.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
        server.bind(("127.0.0.1", args.port))
        server.listen(8)
    else:
        server = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
        server.bind(("127.0.0.1", args.port))
    selector.register(server, selectors.EVENT_READ)
    print("READY %d" % args.port, flush=True)
    if args.send_to and not args.tcp:
        with open(args.send, "rb") as f:
            server.sendto(f.read(), ("127.0.0.1", args.send_to))

    while True:
        for key, _ in selector.select():
            sock = key.fileobj
            if args.tcp and sock is server:
                connection, _ = server.accept()
                selector.register(connection, selectors.EVENT_READ)
            elif args.tcp:
                data = sock.recv(65536)
                if not data:
                    selector.unregister(sock)
                    sock.close()
                    continue
                note(sock.getpeername()[1], data)
            else:
                data, sender = sock.recvfrom(65536)
                note(sender[1], data)
                if args.answer:
                    reply = answer(data.decode("latin-1"), args.answer)
                    if reply:
                        sock.sendto(reply.encode("latin-1"), sender)


if __name__ == "__main__":
    main()
