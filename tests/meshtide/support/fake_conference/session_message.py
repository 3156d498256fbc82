"""Session messages as the conference server sees them.

A message is 0x6C, a 20-bit big-endian total length (the high four bits of
byte 1 reserved), a command byte and untagged little-endian parameters.
Written from the protocol description alone; shares nothing with the client.
"""

import struct

from cryptography.hazmat.primitives.ciphers import Cipher, algorithms, modes

MARKER = 0x6C
HEADER = 5
MAX_LENGTH = 0xFFFFF

# Command codes the server reads or writes.
RECEIVE_CONNECTION_ID = 1
LEAVE_SESSION = 3
REQUEST_CHANNEL = 4
CHANNEL_OPENED = 5
CHANNEL_REFUSED = 6
CLOSE_CHANNEL = 7
LOCK_SESSION = 13
CHANNEL_DATA = 19
CHANNEL_DATA_ECHO = 20
ENCRYPTED_CHANNEL_DATA = 21
HTTP_FEEDBACK = 25
UDP_AVAILABLE = 26
UDP_SERVER_LIST = 27
UDP_LOCAL_ADDRESS = 28
ECHO_PROBE = 29
CHANNEL_TEXT = 31
CHANNEL_TEXT_ECHO = 32
ENCRYPTED_CHANNEL_TEXT = 33
NAMED_CHANNEL_DATA = 34
NAMED_CHANNEL_DATA_ECHO = 35
ENCRYPTED_NAMED_CHANNEL_DATA = 36
USER_ID_LIST = 40
USER_LEFT_SESSION = 41
USER_JOINED_SESSION = 45
ENCRYPTED_USER_JOINED_SESSION = 46
PARTICIPANT_44 = 44
ENCRYPTED_PARTICIPANT_44 = 47
CAPTION_MODIFIED = 56
CAPTION_SET_NAME = 59
USER_WAS_IN_SESSION = 62
ENCRYPTED_USER_WAS_IN_SESSION = 63
SET_VARIABLE = 144
REMOVE_VARIABLE = 145
REMOVE_VARIABLE_ALL_SCOPES = 146
REMOVE_ALL_VARIABLES = 147
ADD_VARIABLE = 149
CREATE_MARKUP = 96
UPDATE_SHAPE_DATA = 104
SHAPE_DATA_CHANGED = 103
REQUEST_MARKUP_SYNC = 105
REQUEST_MARKUP_DATA = 106
MARKUP_SYNC_DATA_COMPLETE = 107
KEEP_ALIVE = 240
UDP_PROBE = 243
UDP_PROBE_REPLY = 244

NAMES = {
    RECEIVE_CONNECTION_ID: "kCmd_ReceiveConnectionID",
    LEAVE_SESSION: "kCmd_LeaveSession",
    REQUEST_CHANNEL: "kCmd_RequestChannel",
    CHANNEL_OPENED: "kCmd_ChannelOpened",
    CHANNEL_REFUSED: "kCmd_ChannelRefused",
    CLOSE_CHANNEL: "kCmd_CloseChannel",
    LOCK_SESSION: "kCmd_LockSession",
    CHANNEL_DATA: "kCmd_ChannelData",
    CHANNEL_DATA_ECHO: "kCmd_ChannelDataEcho",
    ENCRYPTED_CHANNEL_DATA: "kCmd_EncryptedChannelData",
    HTTP_FEEDBACK: "kCmd_HttpFeedback",
    UDP_AVAILABLE: "kCmd_UdpAvailable",
    UDP_SERVER_LIST: "kCmd_UdpServerList",
    UDP_LOCAL_ADDRESS: "kCmd_UdpLocalAddress",
    ECHO_PROBE: "kCmd_EchoProbe",
    CHANNEL_TEXT: "kCmd_ChannelText",
    CHANNEL_TEXT_ECHO: "kCmd_ChannelTextEcho",
    ENCRYPTED_CHANNEL_TEXT: "kCmd_EncryptedChannelText",
    NAMED_CHANNEL_DATA: "kCmd_NamedChannelData",
    NAMED_CHANNEL_DATA_ECHO: "kCmd_NamedChannelDataEcho",
    ENCRYPTED_NAMED_CHANNEL_DATA: "kCmd_EncryptedNamedChannelData",
    USER_ID_LIST: "kCmd_UserIDList",
    USER_LEFT_SESSION: "kCmd_UserLeftSession",
    USER_JOINED_SESSION: "kCmd_UserJoinedSession",
    ENCRYPTED_USER_JOINED_SESSION: "kCmd_EncryptedUserJoinedSession",
    CAPTION_MODIFIED: "kCmd_CaptionModified",
    CAPTION_SET_NAME: "kCmd_CaptionSetName",
    USER_WAS_IN_SESSION: "kCmd_UserWasInSession",
    ENCRYPTED_USER_WAS_IN_SESSION: "kCmd_EncryptedUserWasInSession",
    SET_VARIABLE: "kCmd_SetVariable",
    REMOVE_VARIABLE: "kCmd_RemoveVariable",
    REMOVE_VARIABLE_ALL_SCOPES: "kCmd_RemoveVariableAllScopes",
    REMOVE_ALL_VARIABLES: "kCmd_RemoveAllVariables",
    ADD_VARIABLE: "kCmd_AddVariable",
    CREATE_MARKUP: "kCmd_CreateMarkup",
    97: "kCmd_DestroyMarkup",
    98: "kCmd_UpdateMarkupAttributes",
    99: "kCmd_UpdateMarkupOrder",
    100: "kCmd_AddMarkupShape",
    101: "kCmd_RemoveMarkupShape",
    102: "kCmd_UpdateShapeAttributes",
    SHAPE_DATA_CHANGED: "kCmd_ShapeDataChanged",
    UPDATE_SHAPE_DATA: "kCmd_UpdateShapeData",
    REQUEST_MARKUP_SYNC: "kCmd_RequestMarkupSync",
    REQUEST_MARKUP_DATA: "kCmd_RequestMarkupData",
    MARKUP_SYNC_DATA_COMPLETE: "kCmd_MarkupSyncDataComplete",
    KEEP_ALIVE: "kCmd_KeepAlive",
    UDP_PROBE: "kCmd_UdpProbe",
    UDP_PROBE_REPLY: "kCmd_UdpProbeReply",
}


def command_name(code):
    return NAMES.get(code, "cmd%d" % code)


# --- framing -------------------------------------------------------------------

def build(command, params=b""):
    """The message of a command with its parameter bytes."""
    length = HEADER + len(params)
    if length > MAX_LENGTH:
        raise ValueError("message too long")
    return bytes([MARKER, (length >> 16) & 0x0F, (length >> 8) & 0xFF, length & 0xFF,
                  command]) + bytes(params)


def header_length(data):
    """The length a header announces, or None when data holds no header."""
    if len(data) < HEADER or data[0] != MARKER or data[1] & 0xF0:
        return None
    return ((data[1] & 0x0F) << 16) | (data[2] << 8) | data[3]


def with_length(message, length):
    return bytes([message[0], (message[1] & 0xF0) | ((length >> 16) & 0x0F),
                  (length >> 8) & 0xFF, length & 0xFF]) + message[4:length]


class OutOfStep(Exception):
    """Bytes that cannot begin a message."""


def split(data):
    """Cuts a run of bytes into messages: (messages, rest not yet complete).
    Raises OutOfStep at bytes that cannot start a message."""
    messages = []
    offset = 0
    while len(data) - offset >= HEADER:
        length = header_length(data[offset:])
        if length is None:
            raise OutOfStep(data[offset:offset + HEADER].hex())
        if length < HEADER:
            raise OutOfStep("length %d" % length)
        if len(data) - offset < length:
            break
        messages.append(bytes(data[offset:offset + length]))
        offset += length
    return messages, bytes(data[offset:])


# --- parameters ----------------------------------------------------------------

def u8(value):
    return struct.pack("<B", value & 0xFF)


def u16(value):
    return struct.pack("<H", value & 0xFFFF)


def u32(value):
    return struct.pack("<I", value & 0xFFFFFFFF)


def u64(value):
    return struct.pack("<Q", value & 0xFFFFFFFFFFFFFFFF)


def text(value):
    data = value.encode("utf-8")[:0xFFFF]
    return u16(len(data)) + data


class Reader:
    """Reads parameters front to back; a read past the end raises IndexError."""

    def __init__(self, message, offset=HEADER):
        length = header_length(message)
        self.data = message[:length] if length is not None else b""
        self.offset = offset

    def _take(self, size):
        if self.offset + size > len(self.data):
            raise IndexError("parameter past the end")
        chunk = self.data[self.offset:self.offset + size]
        self.offset += size
        return chunk

    def u8(self):
        return self._take(1)[0]

    def u16(self):
        return struct.unpack("<H", self._take(2))[0]

    def u32(self):
        return struct.unpack("<I", self._take(4))[0]

    def u64(self):
        return struct.unpack("<Q", self._take(8))[0]

    def text(self):
        count = self.u16()
        return self._take(count).split(b"\0", 1)[0].decode("utf-8", "replace")

    def raw(self, size):
        return bytes(self._take(size))

    def rest(self):
        chunk = self.data[self.offset:]
        self.offset = len(self.data)
        return chunk


# --- AES families ----------------------------------------------------------------

CHANNEL_FAMILY = {CHANNEL_DATA: ENCRYPTED_CHANNEL_DATA, CHANNEL_TEXT: ENCRYPTED_CHANNEL_TEXT,
                  NAMED_CHANNEL_DATA: ENCRYPTED_NAMED_CHANNEL_DATA}
PARTICIPANT_FAMILY = {PARTICIPANT_44: ENCRYPTED_PARTICIPANT_44,
                      USER_JOINED_SESSION: ENCRYPTED_USER_JOINED_SESSION,
                      USER_WAS_IN_SESSION: ENCRYPTED_USER_WAS_IN_SESSION}
CAPTIONS = (CAPTION_MODIFIED, CAPTION_SET_NAME)
PLAIN_OF = {v: k for k, v in list(CHANNEL_FAMILY.items()) + list(PARTICIPANT_FAMILY.items())}


class SessionCipher:
    """AES on single 16-byte blocks, no chaining, with the session's key."""

    def __init__(self, hex_key):
        key = bytes.fromhex(hex_key)
        if len(key) not in (16, 24, 32):
            raise ValueError("an AES key has 32, 48 or 64 hexadecimal digits")
        self._cipher = Cipher(algorithms.AES(key), modes.ECB())

    def _blocks(self, data, start, count, encrypt):
        end = start + 16 * count
        work = self._cipher.encryptor() if encrypt else self._cipher.decryptor()
        return data[:start] + work.update(bytes(data[start:end])) + work.finalize() + data[end:]

    def encrypt(self, message):
        """The encrypted form, or None for a message that stays plain."""
        length = header_length(message)
        if length is None:
            return None
        message = message[:length]
        command = message[4]
        if command in CHANNEL_FAMILY:
            if (length & 0xFFFF) < 29:
                return None
            count = -(-(length - 28) // 16)
            body = message + bytes(28 + 16 * count - length) + u16(length)
            body = bytearray(with_length(body, len(body)))
            body[4] = CHANNEL_FAMILY[command]
            return bytes(self._blocks(bytes(body), 28, count, True))
        if command in PARTICIPANT_FAMILY:
            count = max(1, -(-(length - 5) // 16))
            body = message + bytes(5 + 16 * count - length)
            body = bytearray(with_length(body, len(body)))
            body[4] = PARTICIPANT_FAMILY[command]
            return bytes(self._blocks(bytes(body), 5, count, True))
        if command in CAPTIONS:
            if (length & 0xFFFF) < 11 or message[9]:
                return None
            count = -(-(length - 10) // 16)
            body = bytearray(message + bytes(10 + 16 * count - length) + u16(length))
            body[9] = 1
            body = with_length(bytes(body), len(body))
            return bytes(self._blocks(body, 10, count, True))
        return None

    def decrypt(self, message):
        """The plain form, or None for a message that is not an encrypted form
        or cannot be one (too short, a trailer past its end)."""
        length = header_length(message)
        if length is None:
            return None
        message = message[:length]
        command = message[4]
        if command in (ENCRYPTED_CHANNEL_DATA, ENCRYPTED_CHANNEL_TEXT, ENCRYPTED_NAMED_CHANNEL_DATA):
            if length < 46:
                return None
            count = (length - 30) // 16
            plain = self._blocks(message, 28, count, False)
            original = struct.unpack("<H", plain[28 + 16 * count:30 + 16 * count])[0]
            if original > length or original < 28:
                return None
            plain = bytearray(with_length(plain, original))
            plain[4] = PLAIN_OF[command]
            return bytes(plain)
        if command in (ENCRYPTED_PARTICIPANT_44, ENCRYPTED_USER_JOINED_SESSION,
                       ENCRYPTED_USER_WAS_IN_SESSION):
            if length < 21:
                return None
            plain = bytearray(self._blocks(message, 5, (length - 5) // 16, False))
            plain[4] = PLAIN_OF[command]
            return bytes(plain)
        if command in CAPTIONS:
            if length < 28 or not message[9]:
                return None
            count = (length - 12) // 16
            plain = self._blocks(message, 10, count, False)
            original = struct.unpack("<H", plain[10 + 16 * count:12 + 16 * count])[0]
            if original > length or original < 10:
                return None
            plain = bytearray(with_length(plain, original))
            plain[9] = 0
            return bytes(plain)
        return None


# --- channel-data header -----------------------------------------------------------

CHANNEL_HEADER_END = 28
STAMP_OFFSET = 24


def channel_header(message):
    r = Reader(message)
    return {"channel": r.u8(), "scope": r.u32(), "class": r.u32(), "user": r.u32(),
            "counter": r.u16(), "part": r.u16(), "parts": r.u16(), "stamp": r.u32()}


def with_stamp(message, stamp):
    return message[:STAMP_OFFSET] + u32(stamp) + message[STAMP_OFFSET + 4:]


def echo_of(message, command):
    """An echo: offsets 5 to 27 of the channel-data header, no payload."""
    return build(command, message[HEADER:CHANNEL_HEADER_END])
