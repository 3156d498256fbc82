#!/usr/bin/python3
"""A scripted HTTP server for raw-byte cases, one connection at a time.

usage: raw_http_peer.py SCRIPT FOLDER PORT

SCRIPT is a JSON file: {"connections": [[step, ...], ...]}. Connection i runs
list i; connections beyond the lists are closed at once. Steps:
  {"read_head": true, "body": true}  bytes up to the blank line, then the
                                     Content-Length body unless body is false
  {"read": n}                        n bytes
  {"send": text}                     text as Latin-1 bytes
  {"send": text, "repeat": n}        n times; n < 0: until the client closes
  {"send_bytewise": text}            the same, one byte per write
  {"pause_ms": n}
  {"wait_file": name}                until FOLDER/name exists
  {"close": true}
  {"drain": true}                    until the client closes; writes conn-i.eof
Everything read on connection i is appended to FOLDER/conn-i.raw before the
next step runs; FOLDER/connections holds the count of accepted connections.
Prints "READY <port>" once listening; ends when its standard input closes.
"""

import json
import os
import socket
import sys
import threading
import time


def main():
    script_path, folder, port = sys.argv[1], sys.argv[2], int(sys.argv[3])
    with open(script_path) as f:
        script = json.load(f)
    server = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
    server.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
    server.bind(("127.0.0.1", port))
    server.listen(8)
    print("READY %d" % server.getsockname()[1], flush=True)

    def watch_stdin():
        sys.stdin.read()
        os._exit(0)

    threading.Thread(target=watch_stdin, daemon=True).start()

    count = 0
    while True:
        conn, _ = server.accept()
        conn.setsockopt(socket.IPPROTO_TCP, socket.TCP_NODELAY, 1)
        index = count
        count += 1
        with open(os.path.join(folder, "connections"), "w") as f:
            f.write(str(count))
        steps = script["connections"][index] if index < len(script["connections"]) else []
        try:
            run(conn, steps, folder, index)
        except OSError:
            pass
        conn.close()


def run(conn, steps, folder, index):
    record = os.path.join(folder, "conn-%d.raw" % index)
    pending = bytearray()

    def keep(data):
        with open(record, "ab") as f:
            f.write(data)

    def receive():
        data = conn.recv(65536)
        if not data:
            raise EOFError
        keep(data)
        pending.extend(data)

    def take(n):
        while len(pending) < n:
            receive()
        part = bytes(pending[:n])
        del pending[:n]
        return part

    open(record, "ab").close()
    for step in steps:
        try:
            if "read_head" in step:
                while b"\r\n\r\n" not in pending:
                    receive()
                end = pending.index(b"\r\n\r\n") + 4
                head = take(end).decode("latin-1")
                length = 0
                for line in head.split("\r\n"):
                    name, _, value = line.partition(":")
                    if name.strip().lower() == "content-length":
                        length = int(value.strip())
                if step.get("body", True) and length:
                    take(length)
            elif "read" in step:
                take(step["read"])
            elif "send" in step:
                data = step["send"].encode("latin-1")
                times = step.get("repeat", 1)
                while times != 0:
                    conn.sendall(data)
                    times -= 1
            elif "send_bytewise" in step:
                for byte in step["send_bytewise"].encode("latin-1"):
                    conn.sendall(bytes([byte]))
                    time.sleep(0.001)
            elif "pause_ms" in step:
                time.sleep(step["pause_ms"] / 1000.0)
            elif "wait_file" in step:
                while not os.path.exists(os.path.join(folder, step["wait_file"])):
                    time.sleep(0.01)
            elif "close" in step:
                return
            elif "drain" in step:
                try:
                    while True:
                        receive()
                except EOFError:
                    pass
                open(os.path.join(folder, "conn-%d.eof" % index), "w").close()
                return
        except (EOFError, ConnectionError):
            open(os.path.join(folder, "conn-%d.eof" % index), "w").close()
            return


if __name__ == "__main__":
    main()
