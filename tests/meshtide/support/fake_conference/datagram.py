"""UDP datagrams as the conference server codes them: one session message,
Reed-Solomon RS(255,249) over GF(2^8) (polynomial 0x11D, first root alpha^1)
in blocks of up to 249 data bytes, each block sent as its six check bytes
followed by its data, the last block unpadded.

The code itself is Debian's libfec (package libfec0), through ctypes. libfec
keeps a codeword highest degree first (data, then check bytes); on the wire
byte j of a block is the coefficient of x^j, so data and check bytes are
reversed around encode_rs_char and the whole block around decode_rs_char.
"""

import ctypes
import threading

BLOCK = 255
CHECK = 6
DATA = BLOCK - CHECK

LIBRARY = "libfec.so.0"


class MissingLibrary(Exception):
    pass


class ReedSolomon:
    def __init__(self):
        try:
            self._lib = ctypes.CDLL(LIBRARY)
        except OSError as fault:
            raise MissingLibrary("%s is missing (Debian package libfec0): %s" % (LIBRARY, fault))
        self._lib.init_rs_char.restype = ctypes.c_void_p
        self._lib.init_rs_char.argtypes = [ctypes.c_int] * 6
        self._lib.encode_rs_char.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_char_p]
        self._lib.encode_rs_char.restype = None
        self._lib.decode_rs_char.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_void_p,
                                             ctypes.c_int]
        self._lib.decode_rs_char.restype = ctypes.c_int
        self._codecs = {}
        self._lock = threading.Lock()

    def _codec(self, data_bytes):
        """The codec shortened to blocks of that many data bytes (1..249)."""
        pad = DATA - data_bytes
        with self._lock:
            codec = self._codecs.get(pad)
            if codec is None:
                codec = self._lib.init_rs_char(8, 0x11D, 1, 1, CHECK, pad)
                if not codec:
                    raise ValueError("libfec refused a block of %d data bytes" % data_bytes)
                self._codecs[pad] = codec
            return codec

    def encode(self, data):
        out = bytearray()
        for start in range(0, len(data), DATA):
            chunk = bytes(data[start:start + DATA])
            parity = ctypes.create_string_buffer(CHECK)
            self._lib.encode_rs_char(self._codec(len(chunk)), chunk[::-1], parity)
            out += parity.raw[::-1] + chunk
        return bytes(out)

    def decode(self, coded):
        """The data bytes of every piece of 255 (the last may be shorter),
        corrected where libfec can; a piece of six bytes or fewer gives none."""
        out = bytearray()
        for start in range(0, len(coded), BLOCK):
            piece = bytes(coded[start:start + BLOCK])
            if len(piece) <= CHECK:
                continue
            block = ctypes.create_string_buffer(piece[::-1], len(piece))
            self._lib.decode_rs_char(self._codec(len(piece) - CHECK), block, None, 0)
            out += block.raw[::-1][CHECK:]
        return bytes(out)


def flip(coded, per_block):
    """The datagram with that many bytes of every block inverted, spread over
    the block (check and data bytes alike)."""
    out = bytearray(coded)
    for start in range(0, len(out), BLOCK):
        size = min(BLOCK, len(out) - start)
        count = min(per_block, size)
        for i in range(count):
            out[start + (i * size) // count] ^= 0xFF
    return bytes(out)
