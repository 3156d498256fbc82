#!/usr/bin/env python3
"""Sends one SIP request (MESSAGE unless told) over UDP on loopback and waits
for its final answer.

  sip_message.py --to PORT (--user USER | --uri URI) --body-hex HEX
                 [--method NAME] [--content-type TYPE] [--host HOST]
                 [--header "Name: value"]...

The request goes to 127.0.0.1:PORT, addressed to URI, else to sip:USER@HOST,
HOST being 127.0.0.1:PORT unless given (a domain the peer serves). The body
goes out as the octets of HEX (binary bodies, NUL octets included, which sipp
cannot carry), typed TYPE ("application/vnd.3gpp.sms" unless told). Prints
the status line and the Call-ID (and the SIP-ETag of the answer when it has
one); exits 0 on a 2xx, 1 on any other final answer and 2 when none comes
within the deadline.
"""

import argparse
import binascii
import secrets
import socket
import sys
import time

DEADLINE_SECONDS = 10
RETRANSMIT_SECONDS = 0.5


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--to", type=int, required=True)
    parser.add_argument("--user")
    parser.add_argument("--uri")
    parser.add_argument("--method", default="MESSAGE")
    parser.add_argument("--content-type", default="application/vnd.3gpp.sms")
    parser.add_argument("--body-hex", default="")
    parser.add_argument("--header", action="append", default=[])
    parser.add_argument("--host", default="")
    args = parser.parse_args()
    if not args.user and not args.uri:
        parser.error("--user or --uri is needed")

    body = binascii.unhexlify(args.body_hex)
    sock = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
    sock.bind(("127.0.0.1", 0))
    port = sock.getsockname()[1]
    call_id = secrets.token_hex(8) + "@127.0.0.1"
    branch = "z9hG4bK" + secrets.token_hex(8)
    target = args.uri or "sip:%s@%s" % (args.user, args.host or "127.0.0.1:%d" % args.to)
    head = ["%s %s SIP/2.0" % (args.method, target),
            "Via: SIP/2.0/UDP 127.0.0.1:%d;branch=%s;rport" % (port, branch),
            "Max-Forwards: 70",
            "From: <sip:peer@127.0.0.1:%d>;tag=%s" % (port, secrets.token_hex(4)),
            "To: <%s>" % target,
            "Call-ID: " + call_id,
            "CSeq: 1 " + args.method,
            "Content-Type: " + args.content_type] + args.header + [
            "Content-Length: %d" % len(body), "", ""]
    request = "\r\n".join(head).encode() + body

    deadline = time.monotonic() + DEADLINE_SECONDS
    sock.settimeout(RETRANSMIT_SECONDS)
    while time.monotonic() < deadline:
        sock.sendto(request, ("127.0.0.1", args.to))
        try:
            data, _ = sock.recvfrom(65535)
        except socket.timeout:
            continue
        status = data.split(b"\r\n", 1)[0].decode(errors="replace")
        code = int(status.split(" ")[1])
        if code < 200:
            continue
        print(status)
        print("Call-ID: " + call_id)
        for line in data.split(b"\r\n\r\n", 1)[0].split(b"\r\n")[1:]:
            name, _, value = line.partition(b":")
            if name.strip().lower() == b"sip-etag":
                print("SIP-ETag: " + value.strip().decode(errors="replace"))
        return 0 if code < 300 else 1
    print("no final answer within %d s" % DEADLINE_SECONDS)
    return 2


if __name__ == "__main__":
    sys.exit(main())
