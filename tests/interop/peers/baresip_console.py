#!/usr/bin/env python3
"""baresip 1.0 as a peer process of a C++ test.

  baresip_console.py [--reflect] FOLDER FIRST_PORT [USER [RTP_FIRST RTP_LAST]]

Starts baresip through the launcher (plain RTP, answermode=auto) with SIP on
FIRST_PORT, prints "ready" and passes each line of standard input to the
console ("/transfer sip:...", "/hangup"). With an RTP range of its own it
takes up to 200 calls at once (a load of many calls). SIGTERM or the end of
the input stops baresip; its log is FOLDER/baresip.log. With --reflect,
what baresip hears is sent back (its audio bridge joins its player to its
source). The ready line names baresip's pid, the group of its processes.
"""

import signal
import sys

from baresip import Baresip, Failure


def main():
    args = sys.argv[1:]
    reflect = "--reflect" in args
    args = [a for a in args if a != "--reflect"]
    folder, first = args[0], int(args[1])
    user = args[2] if len(args) > 2 else "bob"
    rtp = (int(args[3]), int(args[4])) if len(args) > 4 else None
    many = ["call_max_calls 200"] if rtp else []
    # baresip runs in a session of its own: stop it by the launcher's exit.
    signal.signal(signal.SIGTERM, lambda *_: sys.exit(0))
    # ausine makes 48 kHz stereo only; a call in PCMU fails to start its
    # source unless that is resampled.
    audio = {}
    if reflect:
        # The bridge hands over at one format: the player's as the source's.
        many += ["auplay_srate 48000", "auplay_channels 2"]
        audio = dict(audio_source="aubridge,reflect", audio_player="aubridge,reflect",
                     extra_modules=["aubridge"])
    with Baresip(folder, first, user=user, mediaenc=None, rtp_ports=rtp,
                 extra_config=["ausrc_srate 48000", "ausrc_channels 2"] + many, **audio) as ua:
        print("ready pid=%d" % ua.process.pid, flush=True)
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
