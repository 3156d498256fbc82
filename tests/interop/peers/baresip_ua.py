#!/usr/bin/env python3
"""Runs baresip 1.0 registered to a loopback registrar until SIGTERM.

  baresip_ua.py --folder F --user USER --domain DOMAIN --registrar PORT

Claims a port block of its own for baresip (peers/portblock.py), writes an
account "<sip:USER@DOMAIN>" whose REGISTERs go to 127.0.0.1:PORT (never to
the domain's name), starts baresip through the launcher and prints
"READY <sip port>". The registration itself is the caller's to check.
"""

import argparse
import signal
import sys
import time

import portblock
from baresip import Baresip, Failure


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--folder", required=True)
    parser.add_argument("--user", required=True)
    parser.add_argument("--domain", required=True)
    parser.add_argument("--registrar", type=int, required=True)
    args = parser.parse_args()
    stopping = []
    signal.signal(signal.SIGTERM, lambda *_: stopping.append(True))
    first, lock = portblock.claim()
    account = ("<sip:%s@%s>;outbound=\"sip:127.0.0.1:%d\";regint=600;answermode=manual"
               % (args.user, args.domain, args.registrar))
    try:
        with Baresip(args.folder, first, user=args.user, account=account):
            print("READY %d" % first, flush=True)
            while not stopping:
                time.sleep(0.05)
    except Failure as failure:
        print("FAILED: %s" % failure, flush=True)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
