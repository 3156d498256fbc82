"""Port blocks shared with the C++ tests (tests/support/port_block.h).

A block is 32 consecutive ports between 20000 and 32767; an exclusive flock
on "pondrel-port-block-<first>.lock" in the temporary folder claims it. The
lock lives as long as its file is open in some process, so a launcher hands
the open file to the peer it starts and the claim lasts as long as the peer.
"""

import fcntl
import os
import random
import socket
import tempfile

SIZE = 32
LOWEST = 20000
HIGHEST = 32767
BLOCKS = (HIGHEST - LOWEST + 1) // SIZE


def _bindable(kind, port):
    s = socket.socket(socket.AF_INET, kind)
    try:
        s.bind(("127.0.0.1", port))
        return True
    except OSError:
        return False
    finally:
        s.close()


def _free(first):
    return all(_bindable(socket.SOCK_DGRAM, p) and _bindable(socket.SOCK_STREAM, p)
               for p in range(first, first + SIZE))


def claim():
    """(first port, open lock file descriptor), or raises RuntimeError."""
    start = random.randrange(BLOCKS)
    for i in range(BLOCKS):
        first = LOWEST + ((start + i) % BLOCKS) * SIZE
        name = os.path.join(tempfile.gettempdir(), "pondrel-port-block-%d.lock" % first)
        fd = os.open(name, os.O_RDWR | os.O_CREAT, 0o666)
        try:
            fcntl.flock(fd, fcntl.LOCK_EX | fcntl.LOCK_NB)
        except OSError:
            os.close(fd)
            continue
        if not _free(first):
            os.close(fd)
            continue
        return first, fd
    raise RuntimeError("no free port block between %d and %d" % (LOWEST, HIGHEST))


def claim_block(first, seconds):
    """The lock of that block again (its last holder just ended), waiting
    up to seconds; the open file descriptor, or raises RuntimeError."""
    import time
    name = os.path.join(tempfile.gettempdir(), "pondrel-port-block-%d.lock" % first)
    fd = os.open(name, os.O_RDWR | os.O_CREAT, 0o666)
    deadline = time.monotonic() + seconds
    while True:
        try:
            fcntl.flock(fd, fcntl.LOCK_EX | fcntl.LOCK_NB)
            return fd
        except OSError:
            if time.monotonic() > deadline:
                os.close(fd)
                raise RuntimeError("port block %d is still held" % first)
            time.sleep(0.05)
