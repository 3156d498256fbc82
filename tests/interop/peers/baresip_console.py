#!/usr/bin/env python3
"""baresip 1.0 as a peer process of a C++ test.

  baresip_console.py FOLDER FIRST_PORT [USER [RTP_FIRST RTP_LAST]]

Starts baresip through the launcher (plain RTP, answermode=auto) with SIP on
FIRST_PORT, prints "ready" and passes each line of standard input to the
console ("/transfer sip:...", "/hangup"). With an RTP range of its own it
takes up to 200 calls at once (a load of many calls). SIGTERM or the end of
the input stops baresip; its log is FOLDER/baresip.log.
"""

import signal
import sys

from baresip import Baresip, Failure


def main():
    folder, first = sys.argv[1], int(sys.argv[2])
    user = sys.argv[3] if len(sys.argv) > 3 else "bob"
    rtp = (int(sys.argv[4]), int(sys.argv[5])) if len(sys.argv) > 5 else None
    many = ["call_max_calls 200"] if rtp else []
    # baresip runs in a session of its own: stop it by the launcher's exit.
    signal.signal(signal.SIGTERM, lambda *_: sys.exit(0))
    # ausine makes 48 kHz stereo only; a call in PCMU fails to start its
    # source unless that is resampled.
    with Baresip(folder, first, user=user, mediaenc=None, rtp_ports=rtp,
                 extra_config=["ausrc_srate 48000", "ausrc_channels 2"] + many) as ua:
        print("ready", flush=True)
        for line in sys.stdin:
            line = line.strip()
            if line:
                ua.command(line)
                print("sent " + line, flush=True)


if __name__ == "__main__":
    try:
        main()
    except Failure as e:
        print(e, file=sys.stderr)
        sys.exit(1)
