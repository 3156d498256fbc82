#!/usr/bin/env python3
"""Captures the SDP offer of baresip 1.0 dialling a loopback listener.

  capture_baresip_offer.py OUTPUT

Claims a port block, starts baresip (srtp-mand, audio and video) through the
launcher, listens for SIP over UDP on a port of the block, has baresip dial
it, answers nothing and writes the body of the first INVITE to OUTPUT.
baresip-1.0-offer.sdp beside this script is such a capture.
"""

import os
import socket
import sys
import tempfile

import portblock
from baresip import Baresip, Failure

WAIT_SECONDS = 20


def body_of(datagram):
    head, _, body = datagram.partition(b"\r\n\r\n")
    if not head.startswith(b"INVITE "):
        return None
    return body


def main():
    output = sys.argv[1]
    first, lock = portblock.claim()
    try:
        listener = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
        listen_port = first + 6
        listener.bind(("127.0.0.1", listen_port))
        listener.settimeout(WAIT_SECONDS)
        with tempfile.TemporaryDirectory(prefix="baresip-") as folder:
            with Baresip(folder, first) as ua:
                ua.command("/dial sip:alice@127.0.0.1:%d" % listen_port)
                while True:
                    try:
                        data, _ = listener.recvfrom(65536)
                    except socket.timeout:
                        raise Failure("no INVITE from baresip within %d s" % WAIT_SECONDS)
                    body = body_of(data)
                    if body:
                        break
        with open(output, "wb") as f:
            f.write(body)
    finally:
        os.close(lock)


if __name__ == "__main__":
    try:
        main()
    except Failure as e:
        print(e, file=sys.stderr)
        sys.exit(1)
