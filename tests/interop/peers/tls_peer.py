#!/usr/bin/env python3
"""A TLS server peer that holds its side of each handshake back.

  tls_peer.py --port P --cert FILE --key FILE --record FILE [--delay-ms N]

Accepts TCP connections on 127.0.0.1:P at once, waits N ms before it answers
the client's handshake, then records every decrypted piece as a JSON line
("t", "from": the client's port, "data") in FILE. Prints "READY P" once it
listens. Runs until SIGTERM.
"""

import argparse
import json
import signal
import socket
import ssl
import sys
import threading
import time


def serve(connection, context, delay, record, lock):
    peer = connection.getpeername()[1]
    time.sleep(delay / 1000.0)
    try:
        tls = context.wrap_socket(connection, server_side=True)
    except (ssl.SSLError, OSError) as error:
        print("handshake with %d failed: %s" % (peer, error), flush=True)
        return
    while True:
        try:
            data = tls.recv(65536)
        except (ssl.SSLError, OSError):
            break
        if not data:
            break
        with lock:
            record.write(json.dumps({"t": time.monotonic(), "from": peer,
                                     "data": data.decode("latin-1")}) + "\n")


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--port", type=int, required=True)
    parser.add_argument("--cert", required=True)
    parser.add_argument("--key", required=True)
    parser.add_argument("--record", required=True)
    parser.add_argument("--delay-ms", type=int, default=0)
    args = parser.parse_args()
    signal.signal(signal.SIGTERM, lambda *_: sys.exit(0))

    context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
    context.load_cert_chain(args.cert, args.key)
    record = open(args.record, "a", buffering=1)
    lock = threading.Lock()
    server = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
    server.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
    server.bind(("127.0.0.1", args.port))
    server.listen(8)
    print("READY %d" % args.port, flush=True)
    while True:
        connection, _ = server.accept()
        threading.Thread(target=serve, args=(connection, context, args.delay_ms, record, lock),
                         daemon=True).start()


if __name__ == "__main__":
    main()
