#!/usr/bin/env python3
"""Sends one SIP request (MESSAGE unless told) over UDP on loopback and waits
for its final answer.

  sip_message.py --to PORT (--user USER | --uri URI) --body-hex HEX
                 [--method NAME] [--content-type TYPE] [--host HOST]
                 [--header "Name: value"]... [--from-user USER --password SECRET]

The request goes to 127.0.0.1:PORT, addressed to URI, else to sip:USER@HOST,
HOST being 127.0.0.1:PORT unless given (a domain the peer serves). With
--from-user the request comes from sip:USER@HOST and answers a 401 or 407
challenge once with an RFC 2617 digest (MD5, no qop) of SECRET. The body
goes out as the octets of HEX (binary bodies, NUL octets included, which sipp
cannot carry), typed TYPE ("application/vnd.3gpp.sms" unless told). Prints
the status line and the Call-ID (and the SIP-ETag of the answer when it has
one); exits 0 on a 2xx, 1 on any other final answer and 2 when none comes
within the deadline.
"""

import argparse
import binascii
import hashlib
import re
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
    parser.add_argument("--from-user")
    parser.add_argument("--password", default="")
    args = parser.parse_args()
    if not args.user and not args.uri:
        parser.error("--user or --uri is needed")

    body = binascii.unhexlify(args.body_hex)
    sock = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
    sock.bind(("127.0.0.1", 0))
    port = sock.getsockname()[1]
    call_id = secrets.token_hex(8) + "@127.0.0.1"
    target = args.uri or "sip:%s@%s" % (args.user, args.host or "127.0.0.1:%d" % args.to)
    host = args.host or "127.0.0.1:%d" % args.to
    sender = "sip:%s@%s" % (args.from_user, host) if args.from_user else "sip:peer@127.0.0.1:%d" % port
    from_tag = secrets.token_hex(4)

    def request(cseq, extra):
        head = ["%s %s SIP/2.0" % (args.method, target),
                "Via: SIP/2.0/UDP 127.0.0.1:%d;branch=z9hG4bK%s;rport" % (port, secrets.token_hex(8)),
                "Max-Forwards: 70",
                "From: <%s>;tag=%s" % (sender, from_tag),
                "To: <%s>" % target,
                "Call-ID: " + call_id,
                "CSeq: %d %s" % (cseq, args.method),
                "Content-Type: " + args.content_type] + args.header + extra + [
                "Content-Length: %d" % len(body), "", ""]
        return "\r\n".join(head).encode() + body

    def answer_challenge(data, code):
        wanted = "proxy-authenticate" if code == 407 else "www-authenticate"
        for line in data.split(b"\r\n\r\n", 1)[0].split(b"\r\n")[1:]:
            name, _, value = line.decode(errors="replace").partition(":")
            if name.strip().lower() != wanted:
                continue
            fields = dict(re.findall(r'(\w+)="?([^",]*)"?', value))
            realm, nonce = fields.get("realm", ""), fields.get("nonce", "")
            ha1 = hashlib.md5(("%s:%s:%s" % (args.from_user, realm, args.password)).encode()).hexdigest()
            ha2 = hashlib.md5(("%s:%s" % (args.method, target)).encode()).hexdigest()
            response = hashlib.md5(("%s:%s:%s" % (ha1, nonce, ha2)).encode()).hexdigest()
            header = "Proxy-Authorization" if code == 407 else "Authorization"
            return ['%s: Digest username="%s", realm="%s", nonce="%s", uri="%s", response="%s", '
                    'algorithm=MD5' % (header, args.from_user, realm, nonce, target, response)]
        return None

    message = request(1, [])
    challenged = False
    deadline = time.monotonic() + DEADLINE_SECONDS
    sock.settimeout(RETRANSMIT_SECONDS)
    while time.monotonic() < deadline:
        sock.sendto(message, ("127.0.0.1", args.to))
        try:
            data, _ = sock.recvfrom(65535)
        except socket.timeout:
            continue
        status = data.split(b"\r\n", 1)[0].decode(errors="replace")
        code = int(status.split(" ")[1])
        if code < 200:
            continue
        if code in (401, 407) and args.from_user and not challenged:
            extra = answer_challenge(data, code)
            if extra:
                challenged = True
                message = request(2, extra)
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
