#!/usr/bin/env python3
"""Runs baresip 1.0 registered to a loopback registrar until SIGTERM.

  baresip_ua.py --folder F --user USER --domain DOMAIN --registrar PORT
                [--answermode auto|manual] [--mediaenc srtp-mand] [--console]
                [--audio-source aufile,IN.wav] [--record-to FOLDER]

Claims a port block of its own for baresip (peers/portblock.py), writes an
account "<sip:USER@DOMAIN>" whose REGISTERs go to 127.0.0.1:PORT (never to
the domain's name), starts baresip through the launcher and prints
"READY <sip port>". The registration itself is the caller's to check.
With --record-to, what baresip decodes of each call is written as WAV
files into FOLDER (its sndfile filter, "dump-...-dec.wav"), played to an
audio bridge in place of a sound card.
With --console each line of standard input goes to baresip's console
("/dial ...", "/hold", "/resume") and "sent <line>" is printed; the end of
the input stops baresip.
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
    parser.add_argument("--answermode", default="manual")
    parser.add_argument("--mediaenc", default=None)
    # A registrar that asks for a digest: the password is read from a file,
    # so that it shows on no command line.
    parser.add_argument("--password-file", default=None)
    parser.add_argument("--console", action="store_true")
    parser.add_argument("--audio-source", default="ausine,440")
    parser.add_argument("--record-to", default=None)
    args = parser.parse_args()
    stopping = []
    signal.signal(signal.SIGTERM, lambda *_: stopping.append(True))
    first, lock = portblock.claim()
    account = ("<sip:%s@%s>;outbound=\"sip:127.0.0.1:%d\";regint=600;answermode=%s"
               % (args.user, args.domain, args.registrar, args.answermode))
    if args.mediaenc:
        account += ";mediaenc=%s" % args.mediaenc
    if args.password_file:
        with open(args.password_file) as f:
            account += ";auth_pass=%s" % f.read().strip()
    # ausine makes 48 kHz stereo only; a call in PCMU fails to start its
    # source unless that is resampled.
    extra = ["ausrc_srate 48000", "ausrc_channels 2"]
    player = "aufile,/dev/null"
    modules = []
    if args.record_to:
        # baresip 1.0's aufile only plays files; sndfile records, and a
        # player must run for anything to be decoded.
        extra.append("snd_path %s" % args.record_to)
        player = "aubridge,recorder"
        modules = ["sndfile", "aubridge"]
    try:
        with Baresip(args.folder, first, user=args.user, account=account, extra_config=extra,
                     audio_source=args.audio_source, audio_player=player, extra_modules=modules) as ua:
            print("READY %d" % first, flush=True)
            if args.console:
                for line in sys.stdin:
                    line = line.strip()
                    if stopping:
                        break
                    if line:
                        ua.command(line)
                        print("sent " + line, flush=True)
                return 0
            while not stopping:
                time.sleep(0.05)
    except Failure as failure:
        print("FAILED: %s" % failure, flush=True)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
