#!/usr/bin/python3
"""A conference server for tests: its web services, file service and session
transport under /bv/bv.dll/, and the session's UDP side, on loopback only.

Prints its HTTP and UDP ports as its first line ("<http> <udp>"), then one
JSON line per request, per decoded message, per datagram and per control
command (also written to --log). Reads
control commands as JSON lines on standard input and ends when that closes,
or after --max-seconds.

Written from the protocol alone: it shares no code or table with the client.
"""

import argparse
import base64
import email.parser
import email.policy
import email.utils
import hashlib
import http.server
import ipaddress
import json
import mimetypes
import os
import queue
import secrets
import socket
import socketserver
import struct
import sys
import threading
import time
import urllib.parse

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import agenda_side  # noqa: E402
import content_side  # noqa: E402
import datagram  # noqa: E402
import roster_side  # noqa: E402
import session_message as sm  # noqa: E402

BASE = "/bv/bv.dll/"

DEFAULT_SCENARIO = {
    "users": {},                      # user name -> password, for Login
    "enum_services": {"status": 200, "delay": 0.0},
    "authenticate": {"repeat_nonce": None, "cache_control": False},
    "join_reply": {},                 # key -> value over the defaults, null drops a key
    "join_reply_lines": None,         # the whole reply, line by line, instead
    "class": 12,
    "first_user": 34,
    "server_version": "12.0.5.0",
    "aes_key": None,                  # None: a fresh key; "": no key
    "keep_alive_seconds": 1.0,
    "channels": {"refuse": [], "max_packet_size": 65000},
    "files": None,                    # folder of the file service
    "pictures": None,                 # folder of participants' pictures, by id text
    "rsclist_extra_lines": [],
    "answers": [],                    # canned answers to the next requests to a path
    # Faults of the receive side.
    "withhold_command1": False,       # connections are never confirmed
    "groups": {},                     # user id (as text) -> group 0..65535 it joins in
    "roster": False,                  # the participant-id list (40) after command 1, joins and leaves,
                                      # and the whiteboard: markup commands stamped, relayed and kept
    "markup_data_announced": False,   # shape data relayed to the others as one 103, kept for a 106
    "stream": {"content_length": None,  # a Content-Length field on the stream
               "chunked": False},     # the stream in chunks (an end mid-chunk is an error)
    "create_connection": {"partial": False},  # the reply holds part of one message only
    # Faults of the send side.
    "posts": {"status": None,         # every POST answered with this status, unread
              "hold": False},         # every POST left unread and unanswered until a "release"
    # Commands from clients only logged: nothing answered, relayed or kept,
    # the connection's own (channels, probes, leaving) aside.
    "quiet": False,
    # Variables whose adds and sets are taken in silence: kept by no one,
    # answered to no one, as by a server that lost them.
    "unanswered_variables": [],
    # A participant whose stream closed (its program ended) and came not back,
    # or who stopped polling, this long leaves, as on a real server.
    "gone_after_seconds": 10.0,
    "poll_status": None,              # every poll answered with this status
    "echo_probes": True,              # echo probes (29) come back to their sender
    # The UDP side; its faults apply to every datagram the server sends.
    "udp": {"server_list": True,      # command 27 naming this server after command 1
            "answer_probes": True,    # 243 answered with 244
            "reply_from": "main",     # "second": probe replies leave from 127.0.0.2
            "send_from": "main",      # "second": session datagrams leave from 127.0.0.2
            "flip": 0,                # bytes inverted in every block
            "runt": None,             # only the first this many bytes are sent
            "length_delta": 0},       # added to the header length before coding
}

# What the connection itself needs answered, even from a quiet server.
CONNECTION_COMMANDS = {sm.REQUEST_CHANNEL, sm.ECHO_PROBE, sm.LEAVE_SESSION} | set(sm.CHANNEL_FAMILY) | {
    sm.ENCRYPTED_CHANNEL_DATA, sm.ENCRYPTED_CHANNEL_TEXT, sm.ENCRYPTED_NAMED_CHANNEL_DATA}

SECOND_ADDRESS = "127.0.0.2"
# Sharing: the block-grid commands and the registry's, relayed by the
# destination their share's announcement named.
SHARING_INFO = 224
SHARING_FIRST = 224
SHARING_UNUSED = 231
SHARE_INFO = 232
SHARING_LAST = 237
SHARE_METADATA = 238
IMAGE_PARTS = (233, 234)
# The caption commands, relayed to every client.
CAPTION_FIRST = 56
CAPTION_LAST = 60


class EndOfStream:
    """Put in a client's outbox: its stream ends there."""

    def __init__(self, error):
        self.error = error


class Output:
    """The JSON lines of standard output and of the log file, one writer at a time."""

    def __init__(self, log_path):
        self._lock = threading.Lock()
        self._log = open(log_path, "a", encoding="utf-8") if log_path else None

    def line(self, text):
        with self._lock:
            sys.stdout.write(text + "\n")
            sys.stdout.flush()
            if self._log:
                self._log.write(text + "\n")
                self._log.flush()

    def ports(self, http_port, udp_port):
        with self._lock:
            sys.stdout.write("%d %d\n" % (http_port, udp_port))
            sys.stdout.flush()

    def event(self, **fields):
        self.line(json.dumps(fields, sort_keys=True))


def quit_now(code=0):
    sys.stdout.flush()
    os._exit(code)


def parse_query(query):
    """Percent-decoding only: the client's URL library sends "+" as it is."""
    items = []
    for part in query.split("&"):
        if not part:
            continue
        key, _, value = part.partition("=")
        items.append((urllib.parse.unquote(key), urllib.parse.unquote(value)))
    return items


def b64_md5(text):
    return base64.b64encode(hashlib.md5(text.encode("latin-1")).digest()).decode("ascii")


def login_digest(user, password, nonce):
    return b64_md5("%s:%s:%s" % (user, password, nonce))


# --- the session -------------------------------------------------------------------

class Client:
    def __init__(self, user_id, guid, query):
        self.user_id = user_id
        self.guid = guid
        self.query = dict(query)
        self.role = {"l": 4, "a": 2}.get(self.query.get("pwr"), 1)
        self.connection_id = 0
        self.outbox = queue.Queue()
        self.polling = False
        self.announced = False
        self.stream_generation = 0
        self.left = False
        self.udp_address = None       # (host, port) registered by command 28
        self.open_requests = 0
        self.unheard_since = None     # monotonic time from which nothing holds it here


class Session:
    """Every client of the one session, their channels and variables."""

    def __init__(self, server):
        self.server = server
        self.lock = threading.RLock()
        self.clients = {}
        self.next_user = None
        self.next_connection = 100
        self.stamp = 0
        self.channels = {}           # name -> (number, packet size)
        self.variables = {}          # (scope, name) -> value
        self.cipher = None
        self.key = None
        self.whiteboard = Whiteboard(self)
        self.roster_side = roster_side.RosterSide(self)
        self.content_side = content_side.ContentSide(self, self.roster_side)
        self.agenda_side = agenda_side.AgendaSide(self)
        self.sharing = SharingRelay(self)

    def roster_on(self):
        return bool(self.server.scenario.get("roster"))

    # Keys, ids and replies.

    def ensure_key(self):
        scenario = self.server.scenario
        if self.key is None:
            configured = scenario.get("aes_key")
            self.key = secrets.token_hex(16) if configured is None else configured
            self.cipher = sm.SessionCipher(self.key) if self.key else None
        return self.key

    def join(self, query):
        scenario = self.server.scenario
        with self.lock:
            self.ensure_key()
            if self.next_user is None:
                self.next_user = int(scenario.get("first_user", 34))
            user_id = self.next_user
            self.next_user += 1
            client = Client(user_id, "g%d-%s" % (user_id, secrets.token_hex(4)), query)
            self.clients[user_id] = client
            group = scenario.get("groups", {}).get(str(user_id))
            if group is not None:
                self.roster_side.groups[user_id] = valid_group(group)
        lines = scenario.get("join_reply_lines")
        if lines is None:
            reply = {"Class": str(scenario.get("class", 12)), "User": str(user_id),
                     "GUID": client.guid}
            if self.key:
                reply["AesKey"] = self.key
            reply["ServerVersion"] = scenario.get("server_version", "12.0.5.0")
            for key, value in scenario.get("join_reply", {}).items():
                if value is None:
                    reply.pop(key, None)
                else:
                    reply[key] = str(value)
            lines = ["%s=%s" % item for item in reply.items()]
        return client, "\r\n".join(lines) + "\r\n"

    def client_by_guid(self, guid):
        with self.lock:
            for client in self.clients.values():
                if client.guid == guid and not client.left:
                    return client
        return None

    def client_by_connection(self, connection_id):
        with self.lock:
            for client in self.clients.values():
                if client.connection_id == connection_id and not client.left:
                    return client
        return None

    def supersede_stream(self, client):
        """A fresh queue for the client's messages, with what waits moved
        over: the thread of an earlier stream, still waiting on the old one,
        ends instead of taking messages meant for the new stream or a poll.
        Answers the new stream generation and queue."""
        with self.lock:
            client.stream_generation += 1
            outbox, old = queue.Queue(), client.outbox
            with old.mutex:
                pending = list(old.queue)
                old.queue.clear()
            for message in pending:
                outbox.put(message)
            client.outbox = outbox
            old.put(None)
            return client.stream_generation, outbox

    def connect(self, client, polling):
        """Command 1 with a fresh connection id; the first time also the
        participant announcements."""
        with self.lock:
            client.connection_id = self.next_connection
            self.next_connection += 1
            client.polling = polling
            if not client.open_requests:
                client.unheard_since = time.monotonic()
            if self.server.scenario.get("withhold_command1"):
                return
            self.send(client, sm.build(sm.RECEIVE_CONNECTION_ID, sm.u16(client.connection_id)))
            udp = self.server.udp
            if udp and self.server.scenario.get("udp", {}).get("server_list", True):
                self.send(client, sm.build(sm.UDP_SERVER_LIST, sm.u16(udp.port) + sm.u32(udp.address_value)))
            if not client.announced:
                client.announced = True
                self.announce_join(client)
                self.send_roster()
            elif self.server.scenario.get("roster"):
                self.send(client, self.roster())

    def roster(self):
        """Command 40: the ids of every present participant."""
        return sm.build(sm.USER_ID_LIST, b"".join(sm.u32(c.user_id) for c in self.clients.values() if not c.left))

    def send_roster(self):
        if not self.server.scenario.get("roster"):
            return
        message = self.roster()
        for client in list(self.clients.values()):
            self.send(client, message)

    def participant(self, command, client):
        q = client.query
        group, role = self.roster_side.group_of(client), client.role
        if self.roster_on():
            role = roster_side.wire_role(client.role)
        params = (sm.u32(client.user_id) + sm.u32(int(q.get("uid", "0") or 0) & 0xFFFFFFFF) +
                  sm.u16(group) + sm.u8(role) + sm.text(q.get("fn", "")) +
                  sm.text(q.get("dn", "")) + sm.text(q.get("ph", "")))
        return sm.build(command, params)

    def announce_join(self, newcomer):
        if self.roster_on():
            self.roster_side.announce_join(newcomer, self.participant)
            return
        for other in list(self.clients.values()):
            if other is newcomer or other.left:
                continue
            self.send(other, self.participant(sm.USER_JOINED_SESSION, newcomer))
            self.send(newcomer, self.participant(sm.USER_WAS_IN_SESSION, other))

    # A request of the participant's in progress (its stream, a poll) holds
    # it here; once none is, it is unheard of from then on.

    def request_began(self, client):
        with self.lock:
            client.open_requests += 1
            client.unheard_since = None

    def request_ended(self, client):
        with self.lock:
            client.open_requests -= 1
            if not client.open_requests:
                client.unheard_since = time.monotonic()

    def leave_the_gone(self):
        """Each participant unheard of for the scenario's time leaves, and
        the others hear of it."""
        limit = float(self.server.scenario.get("gone_after_seconds", 10.0))
        now = time.monotonic()
        with self.lock:
            for client in list(self.clients.values()):
                if not client.left and client.unheard_since is not None and now - client.unheard_since >= limit:
                    self.leave(client, reason="gone")

    def leave(self, client, reason="leave"):
        """reason: "leave" (its command 42), "dropped" (by the server),
        "gone" (its connection closed and did not come back)."""
        with self.lock:
            if client.left:
                return
            client.left = True
            self.server.output.event(event="left", client=client.user_id, reason=reason)
            client.outbox.put(None)
            for other in self.clients.values():
                if not other.left:
                    self.send(other, sm.build(sm.USER_LEFT_SESSION, sm.u32(client.user_id)))
            # The last one out ends the session's state: what a participant
            # announced and never took back (a share of a program that
            # ended) does not wait for the next one to come.
            if all(other.left for other in self.clients.values()):
                self.variables.clear()
            if self.roster_on():
                self.content_side.close_shares_of(client.user_id)
            self.send_roster()

    # Sending.

    def send(self, client, message, encrypt=True):
        """Queues a message for a client; participant commands go encrypted
        when the session has a key."""
        if client.left:
            return
        self.server.log_message("out", client, message)
        if encrypt and self.cipher and message[4] in sm.PARTICIPANT_FAMILY:
            message = self.cipher.encrypt(message)
        client.outbox.put(message)

    def drain(self, client):
        messages = []
        while True:
            try:
                message = client.outbox.get_nowait()
            except queue.Empty:
                return messages
            if message is not None and not isinstance(message, EndOfStream):
                messages.append(message)

    # Scopes: bit 31 clear names one participant; set, the flags choose by
    # role (1 self, 2 leaders, 4 assistants, 8 others) in the group of bits
    # 4..29, or in all groups with bit 30.

    def in_scope(self, scope, client, sender):
        if not scope & 0x80000000:
            return client.user_id == scope
        group = (scope >> 4) & 0x3FFFFFF
        if not scope & 0x40000000 and group != self.roster_side.group_of(client):
            return False
        flags = scope & 0xF
        if client is sender and flags & 1:
            return True
        return bool(flags & {4: 2, 2: 4}.get(client.role, 8))

    # Incoming messages.

    def sender_of(self, message, known):
        if known is not None:
            return known
        try:
            command = message[4]
            if command in sm.CHANNEL_FAMILY or command in sm.PLAIN_OF or command == sm.ECHO_PROBE:
                return self.clients.get(sm.channel_header(message)["user"])
            if command == sm.LEAVE_SESSION:
                return self.clients.get(sm.Reader(message).u32())
            if command == sm.REQUEST_CHANNEL:
                r = sm.Reader(message)
                r.u8()
                return self.client_by_connection(r.u16())
        except IndexError:
            return None
        return None

    def handle(self, message, known_sender=None, connection=None):
        """connection: the client whose connection id the POST named, for
        commands that carry no sender of their own (the whiteboard's)."""
        with self.lock:
            sender = self.sender_of(message, known_sender)
            if sender is None and (sm.CREATE_MARKUP <= message[4] <= sm.REQUEST_MARKUP_DATA or
                                   SHARING_FIRST <= message[4] <= SHARE_METADATA):
                sender = connection
            self.server.log_message("in", sender, message)
            try:
                self.dispatch(message, sender)
            except IndexError:
                self.server.output.event(event="dropped", reason="short message",
                                         client=sender.user_id if sender else None,
                                         code=message[4])

    def dispatch(self, message, sender):
        command = message[4]
        if self.server.scenario.get("quiet") and command not in CONNECTION_COMMANDS:
            return
        if self.roster_on() and (self.roster_side.handle(command, message) or
                                 self.content_side.handle(command, message)):
            return
        if self.agenda_side.handle(command, message):
            return
        if CAPTION_FIRST <= command <= CAPTION_LAST:
            # As sent: a caption text the sender encrypted stays so.
            self.broadcast(message)
            return
        if self.sharing.handle(command, message, sender):
            return
        if command == sm.REQUEST_CHANNEL:
            self.request_channel(message, sender)
        elif command in sm.CHANNEL_FAMILY or command in (sm.ENCRYPTED_CHANNEL_DATA,
                                                          sm.ENCRYPTED_CHANNEL_TEXT,
                                                          sm.ENCRYPTED_NAMED_CHANNEL_DATA):
            self.channel_data(message, sender)
        elif command == sm.ECHO_PROBE:
            if sender and self.server.scenario.get("echo_probes", True):
                self.stamp += 1
                self.send(sender, sm.with_stamp(message, self.stamp))
        elif command in (sm.SET_VARIABLE, sm.ADD_VARIABLE):
            r = sm.Reader(message)
            scope, name, value = r.u32(), r.text(), r.text()
            r.u8()
            if name in self.server.scenario.get("unanswered_variables", []):
                self.server.output.event(event="unanswered", name=name)
                return
            if command == sm.ADD_VARIABLE and (scope, name) in self.variables:
                return
            self.variables[(scope, name)] = value
            self.broadcast(sm.build(sm.SET_VARIABLE, sm.u32(scope) + sm.text(name) + sm.text(value)))
        elif command == sm.REMOVE_VARIABLE:
            r = sm.Reader(message)
            scope, name = r.u32(), r.text()
            self.remove_variables([(scope, name)])
        elif command == sm.REMOVE_VARIABLE_ALL_SCOPES:
            name = sm.Reader(message).text()
            self.remove_variables([key for key in self.variables if key[1] == name])
        elif command == sm.REMOVE_ALL_VARIABLES:
            scope = sm.Reader(message).u32()
            self.remove_variables([key for key in self.variables if key[0] == scope])
        elif command == sm.LEAVE_SESSION:
            sm.Reader(message).u32()
            if sender:
                self.leave(sender)
        elif sm.CREATE_MARKUP <= command <= sm.REQUEST_MARKUP_DATA and self.server.scenario.get("roster"):
            self.whiteboard.handle(message, sender)

    def move_to_group(self, client, group):
        with self.lock:
            self.roster_side.groups[client.user_id] = group
            for other in list(self.clients.values()):
                if not other.left:
                    self.send(other, sm.build(roster_side.USER_GROUP_CHANGE, sm.u32(client.user_id) + sm.u16(group)))

    def broadcast(self, message):
        for client in list(self.clients.values()):
            self.send(client, message)

    def remove_variables(self, keys):
        for scope, name in keys:
            if self.variables.pop((scope, name), None) is not None:
                self.broadcast(sm.build(sm.REMOVE_VARIABLE, sm.u32(scope) + sm.text(name)))

    def request_channel(self, message, sender):
        r = sm.Reader(message)
        r.u8()
        r.u16()
        packet_size, name = r.u16(), r.text()
        if sender is None:
            return
        rules = self.server.scenario.get("channels", {})
        if name in rules.get("refuse", []):
            self.send(sender, sm.build(sm.CHANNEL_REFUSED, sm.text(name)))
            return
        if name not in self.channels:
            size = min(packet_size or 65000, int(rules.get("max_packet_size", 65000)))
            self.channels[name] = (len(self.channels) + 1, size)
        number, size = self.channels[name]
        self.send(sender, sm.build(sm.CHANNEL_OPENED, sm.u8(number) + sm.u16(size) + sm.text(name)))

    ECHO_OF = {sm.CHANNEL_DATA: sm.CHANNEL_DATA_ECHO, sm.ENCRYPTED_CHANNEL_DATA: sm.CHANNEL_DATA_ECHO,
               sm.CHANNEL_TEXT: sm.CHANNEL_TEXT_ECHO, sm.ENCRYPTED_CHANNEL_TEXT: sm.CHANNEL_TEXT_ECHO,
               sm.NAMED_CHANNEL_DATA: sm.NAMED_CHANNEL_DATA_ECHO,
               sm.ENCRYPTED_NAMED_CHANNEL_DATA: sm.NAMED_CHANNEL_DATA_ECHO}

    def channel_data(self, message, sender):
        header = sm.channel_header(message)
        self.stamp += 1
        stamped = sm.with_stamp(message, self.stamp)
        for client in list(self.clients.values()):
            if client.left or not self.in_scope(header["scope"], client, sender):
                continue
            if client is sender:
                self.send(client, sm.echo_of(stamped, self.ECHO_OF[message[4]]))
            else:
                self.send(client, stamped)


# --- The whiteboard --------------------------------------------------------------

class SharingRelay:
    """Sharing commands 224 to 238. A message's scope does not travel, so the
    destination is the one inside the share's announcement (the scope of a
    224, parameter 10 of a 232), kept per share id: the announcement and
    every later message of that share go, unchanged, to the participants it
    names, the sender only when it names the sender. A 231 is dropped; a 238
    goes to everybody else in the sender's group."""

    def __init__(self, session):
        self.session = session
        self.destinations = {}   # share id -> scope parameter

    def handle(self, command, message, sender):
        if not SHARING_FIRST <= command <= SHARE_METADATA:
            return False
        if command == SHARING_UNUSED:
            return True
        if command == SHARE_METADATA:
            self.to_group(message, sender)
            return True
        r = sm.Reader(message)
        if command in IMAGE_PARTS:
            # Flags and version come first.
            r.u8()
            r.u32()
        share = r.text()
        if command in (SHARING_INFO, SHARE_INFO):
            content = r.text()
            scope = self.announced_scope(command, r, bool(content))
            if content:
                self.destinations[share] = scope
            else:
                scope = self.destinations.pop(share, scope)
        else:
            scope = self.destinations.get(share)
        if scope is None:
            return True
        for client in list(self.session.clients.values()):
            if not client.left and self.session.in_scope(scope, client, sender):
                self.session.send(client, message)
        return True

    @staticmethod
    def announced_scope(command, r, announcing):
        if command == SHARING_INFO:
            for _ in range(4):
                r.u32()
            return r.u32()
        if not announcing:
            # An end reads only its id and content id; the kept scope holds.
            return None
        for _ in range(4):
            r.u32()
        r.u16()
        r.u16()
        r.u8()
        return r.u32()

    def to_group(self, message, sender):
        session = self.session
        group = session.roster_side.group_of(sender) if sender else 0
        for client in list(session.clients.values()):
            if client is sender or client.left:
                continue
            if session.roster_side.group_of(client) == group:
                session.send(client, message)


class Whiteboard:
    """The session's side of the markup commands. Every command 96-104 from
    a client is stamped with the session's next state number, relayed to
    every client (the sender too) and kept; 105 with n answers the kept
    commands above n, 106 with n and a markup the data pieces of that markup
    from n on and then 107. Told so, it relays a shape's data to the others
    as one 103 once the last piece is in, all pieces keeping that 103's
    number, so that the data a 106 brings clears the announcement."""

    MARKUP = slice(9, 25)

    def __init__(self, session):
        self.session = session
        self.state = 0
        self.log = []        # (state, message) as relayed, for 105
        self.pieces = []     # (state, markup uuid bytes, message), for 106
        self.collecting = {}  # shape uuid bytes -> the pieces of an announced transfer so far

    def stamp(self, message, state):
        return message[:5] + sm.u32(state) + message[9:]

    def handle(self, message, sender):
        command = message[4]
        if command == sm.REQUEST_MARKUP_SYNC:
            since = sm.Reader(message).u32()
            for state, kept in self.log:
                if state > since and sender:
                    self.session.send(sender, kept)
            return
        if command == sm.REQUEST_MARKUP_DATA:
            r = sm.Reader(message)
            since, markup = r.u32(), r.raw(16)
            if not sender:
                return
            for state, owner, kept in self.pieces:
                if owner == markup and state >= since:
                    self.session.send(sender, kept)
            self.session.send(sender, sm.build(sm.MARKUP_SYNC_DATA_COMPLETE, markup))
            return
        if command == sm.UPDATE_SHAPE_DATA and self.session.server.scenario.get("markup_data_announced"):
            self.announce_piece(message, sender)
            return
        self.state += 1
        stamped = self.stamp(message, self.state)
        self.log.append((self.state, stamped))
        if command == sm.UPDATE_SHAPE_DATA:
            self.pieces.append((self.state, message[self.MARKUP], stamped))
        self.session.broadcast(stamped)

    def announce_piece(self, message, sender):
        r = sm.Reader(message)
        r.u32()
        markup, shape, setter, sequence = r.raw(16), r.raw(16), r.u32(), r.u16()
        total, offset, length = r.u32(), r.u32(), r.u16()
        pieces = self.collecting.setdefault(shape, [])
        if offset == 0:
            pieces.clear()
        pieces.append(message)
        if offset + length < total:
            return
        del self.collecting[shape]
        self.state += 1
        for piece in pieces:
            self.pieces.append((self.state, markup, self.stamp(piece, self.state)))
        announcement = sm.build(sm.SHAPE_DATA_CHANGED,
                                sm.u32(self.state) + markup + shape + sm.u32(setter) + sm.u16(sequence))
        self.log.append((self.state, announcement))
        for client in list(self.session.clients.values()):
            if client is not sender:
                self.session.send(client, announcement)


# --- UDP -------------------------------------------------------------------------

class UdpSide:
    """The session's UDP server: answers probes (243 with 244), records the
    clients' local addresses (28) and sends them coded session messages.
    Every datagram, in and out, is one "datagram" event (never a "message"
    event, so HTTP counts stay apart)."""

    def __init__(self, app, address):
        self.app = app
        self.codec = datagram.ReedSolomon()
        self.main = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
        self.main.bind((address, 0))
        self.address = address
        self.address_value = int(ipaddress.IPv4Address(address))
        self.port = self.main.getsockname()[1]
        self._second = None
        self._lock = threading.Lock()
        threading.Thread(target=self._serve, args=(self.main,), daemon=True).start()

    def second(self):
        """The socket on 127.0.0.2, a server the client was never told of."""
        with self._lock:
            if self._second is None:
                self._second = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
                self._second.bind((SECOND_ADDRESS, 0))
                threading.Thread(target=self._serve, args=(self._second,), daemon=True).start()
            return self._second

    def faults(self, overrides=None):
        faults = dict(self.app.scenario.get("udp", {}))
        faults.update({k: v for k, v in (overrides or {}).items() if v is not None})
        return faults

    def _serve(self, sock):
        while True:
            try:
                data, sender = sock.recvfrom(65536)
            except OSError:
                return
            try:
                self.received(data, sender, sock)
            except Exception as fault:  # a bad datagram must not end the server
                self.app.output.event(event="datagram-error", error=repr(fault))

    def received(self, data, sender, sock):
        decoded = self.codec.decode(data)
        length = sm.header_length(decoded)
        valid = length is not None and length == len(decoded) and length >= sm.HEADER and decoded[4] != 0
        fields = describe(decoded, self.app.session.cipher) if valid else {}
        if valid and decoded[4] == sm.UDP_LOCAL_ADDRESS and "user" in fields:
            # Registered before the event, so a push that follows it finds the address.
            client = self.app.session.clients.get(fields["user"])
            if client is not None:
                client.udp_address = (fields["address"], fields["port"])
        self.app.output.event(event="datagram", dir="in", at=time.monotonic(), peer=list(sender),
                              local=list(sock.getsockname()), size=len(data),
                              hex=data.hex() if len(data) <= 1024 else None, valid=valid,
                              code=decoded[4] if valid else None,
                              command=command_name(decoded[4]) if valid else None, fields=fields)
        if valid and decoded[4] == sm.UDP_PROBE:
            faults = self.faults()
            if faults.get("answer_probes", True):
                self.send(sm.build(sm.UDP_PROBE_REPLY), sender, faults, faults.get("reply_from"))

    def send(self, message, target, faults, origin=None):
        if faults.get("length_delta"):
            message = sm.with_length(message, len(message) + int(faults["length_delta"]))[:4] + message[4:]
        coded = self.codec.encode(message)
        if faults.get("flip"):
            coded = datagram.flip(coded, int(faults["flip"]))
        if faults.get("runt") is not None:
            coded = coded[:int(faults["runt"])]
        sock = self.second() if origin == "second" else self.main
        sock.sendto(coded, target)
        self.app.output.event(event="datagram", dir="out", at=time.monotonic(), peer=list(target),
                              local=list(sock.getsockname()), size=len(coded),
                              hex=coded.hex() if len(coded) <= 1024 else None,
                              code=message[4], command=command_name(message[4]))

    def push(self, client, message, overrides):
        if client.udp_address is None:
            raise ValueError("client %d registered no UDP address" % client.user_id)
        faults = self.faults(overrides)
        self.send(message, client.udp_address, faults, faults.get("send_from"))


# --- HTTP ------------------------------------------------------------------------

class Handler(http.server.BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"
    # Each message of a stream leaves as written, not after the viewer's
    # delayed acknowledgement of the one before.
    disable_nagle_algorithm = True
    server_version = "FakeConference/1.0"

    def log_message(self, *args):  # our own JSON lines instead
        pass

    @property
    def app(self):
        return self.server.app

    def do_GET(self):
        self.serve(b"")

    def do_POST(self):
        length = int(self.headers.get("Content-Length") or 0)
        # The head acknowledged at once: a client that writes the body apart
        # (Nagle's algorithm on) sends it only then.
        if length and hasattr(socket, "TCP_QUICKACK"):
            self.connection.setsockopt(socket.IPPROTO_TCP, socket.TCP_QUICKACK, 1)
        self.serve(self.rfile.read(length) if length else b"")

    def reply(self, status, body=b"", fields=None, reason=None):
        self.send_response(status, reason)
        for key, value in (fields or {}).items():
            self.send_header(key, value)
        self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        if self.command != "HEAD":
            self.wfile.write(body)

    def serve(self, body):
        url = urllib.parse.urlsplit(self.path)
        query = parse_query(url.query)
        path = urllib.parse.unquote(url.path)
        method = path[len(BASE):] if path.startswith(BASE) else None
        posted = method is not None and method.rpartition("/")[2] in ("s", "t")
        self.app.output.event(event="request", http=self.command, path=path, query=query,
                              fields={k: v for k, v in self.headers.items()},
                              body_lines=body.decode("latin-1").split("\n") if body and
                              method is not None and method.endswith("JoinSession") else None,
                              body_size=len(body),
                              body_messages=describe_body(body) if posted else None,
                              parts=describe_upload(self.headers.get("Content-Type", ""), body)
                              if method is not None and method.rpartition("/")[2] == "Put" else None)
        canned = self.app.take_answer(method, dict(query))
        if canned is not None:
            time.sleep(float(canned.get("delay", 0)))
            if not canned.get("serve_file"):
                self.reply(int(canned.get("status", 200)), canned.get("body", "").encode("utf-8"),
                           canned.get("fields", {}))
                return
        if method is None:
            self.reply(404, b"not a conference server path")
            return
        prefix, _, last = method.rpartition("/")
        handlers = {"EnumServices": self.enum_services, "Authenticate": self.authenticate,
                    "Login": self.login, "Logout": self.logout, "JoinSession": self.join_session,
                    "r": self.stream, "CreateConnection": self.create_connection,
                    "s": self.post_streaming, "t": self.post_polling, "Get": self.file_get,
                    "CreateResource": self.create_resource, "Put": self.file_put}
        handler = handlers.get(last)
        if handler is None:
            self.reply(404, b"unknown method")
            return
        handler(dict(query), query, body, prefix)

    # Web services.

    def enum_services(self, query, items, body, prefix):
        settings = self.app.scenario.get("enum_services", {})
        time.sleep(float(settings.get("delay", 0)))
        self.reply(int(settings.get("status", 200)), b"Services=F\r\n")

    def authenticate(self, query, items, body, prefix):
        settings = self.app.scenario.get("authenticate", {})
        with self.app.lock:
            repeat = settings.get("repeat_nonce")
            if repeat is True and self.app.last_nonce:
                nonce = self.app.last_nonce
            elif isinstance(repeat, str) and repeat:
                nonce = repeat
            else:
                nonce = secrets.token_hex(8)
            self.app.last_nonce = nonce
            self.app.nonces.add(nonce)
        fields = {"Cache-Control": "max-age=60"} if settings.get("cache_control") else {}
        self.reply(200, nonce.encode("ascii"), fields)

    def login(self, query, items, body, prefix):
        user, nonce, digest = query.get("u", ""), query.get("n", ""), query.get("d", "")
        password = self.app.scenario.get("users", {}).get(user)
        with self.app.lock:
            known = nonce in self.app.nonces
        if password is None or not known or digest != login_digest(user, password, nonce):
            self.reply(403, b"login refused")
            return
        self.reply(200, ("S" + hashlib.md5(user.encode("utf-8")).hexdigest()[:8]).encode("ascii"))

    def logout(self, query, items, body, prefix):
        self.reply(200, b"")

    # Session.

    def join_session(self, query, items, body, prefix):
        client, text = self.app.session.join(items)
        self.app.output.event(event="joined", client=client.user_id, guid=client.guid)
        self.reply(200, text.encode("utf-8"), {"Content-Type": "text/plain"})

    def stream(self, query, items, body, prefix):
        client = self.app.session.client_by_guid(query.get("guid", ""))
        if client is None:
            self.reply(404, b"no such client")
            return
        generation, outbox = self.app.session.supersede_stream(client)
        faults = self.app.scenario.get("stream", {})
        chunked = bool(faults.get("chunked"))
        self.send_response(200)
        self.send_header("Content-Type", "application/octet-stream")
        self.send_header("Connection", "close")
        if faults.get("content_length") is not None:
            self.send_header("Content-Length", str(int(faults["content_length"])))
        if chunked:
            self.send_header("Transfer-Encoding", "chunked")
        self.end_headers()
        self.close_connection = True
        self.app.session.request_began(client)
        try:
            ending = self.send_stream(client, generation, outbox, chunked)
        finally:
            self.app.session.request_ended(client)
        self.app.output.event(event="stream-closed", client=client.user_id, ending=ending)
        try:
            self.connection.shutdown(socket.SHUT_RDWR)
        except OSError:
            pass

    def send_stream(self, client, generation, outbox, chunked):
        """The stream's messages and keep-alives until it ends; how it ended."""
        self.app.session.connect(client, polling=False)
        interval = float(self.app.scenario.get("keep_alive_seconds", 1.0))

        def write(data):
            self.wfile.write(b"%x\r\n%s\r\n" % (len(data), data) if chunked else data)
            self.wfile.flush()

        try:
            while True:
                try:
                    message = outbox.get(timeout=interval)
                except queue.Empty:
                    message = sm.build(sm.KEEP_ALIVE)
                if message is None or client.stream_generation != generation:
                    return "closed"
                if isinstance(message, EndOfStream):
                    return self.end_stream(message.error, chunked)
                write(message)
        except OSError:
            return "closed"

    def end_stream(self, error, chunked):
        """Without error the body ends as HTTP says; with one, a chunked
        stream stops mid-chunk (its bytes so far the head of a message) and a
        plain one is reset."""
        if not error:
            if chunked:
                self.wfile.write(b"0\r\n\r\n")
                self.wfile.flush()
            return "end"
        if chunked:
            # A chunk of 16 that stops after the head of a 16-byte message.
            self.wfile.write(b"10\r\n" + bytes.fromhex("6c00001003"))
            self.wfile.flush()
        else:
            self.connection.setsockopt(socket.SOL_SOCKET, socket.SO_LINGER, struct.pack("ii", 1, 0))
        self.connection.close()
        return "error"

    def create_connection(self, query, items, body, prefix):
        client = self.app.session.client_by_guid(query.get("guid", ""))
        if client is None:
            self.reply(404, b"no such client")
            return
        self.app.session.supersede_stream(client)
        self.app.session.connect(client, polling=True)
        body = b"".join(self.app.session.drain(client))
        if self.app.scenario.get("create_connection", {}).get("partial"):
            body = sm.build(sm.RECEIVE_CONNECTION_ID, sm.u16(client.connection_id))[:-1]
        elif not body:
            body = sm.build(sm.KEEP_ALIVE)
        self.reply(200, body, {"Content-Type": "application/octet-stream"})

    def take_messages(self, body, sender, connection=None):
        try:
            messages, rest = sm.split(body)
        except sm.OutOfStep as fault:
            self.app.output.event(event="out-of-step", detail=str(fault))
            return False
        for message in messages:
            self.app.session.handle(message, sender, connection)
        if rest:
            self.app.output.event(event="partial", size=len(rest))
        return True

    def post_fault(self):
        """The scenario's answer to every POST, when it sets one."""
        faults = self.app.scenario.get("posts", {})
        if faults.get("hold"):
            self.app.output.event(event="held", path=self.path)
            self.app.released.wait(3600)
            faults = self.app.scenario.get("posts", {})
        if faults.get("status"):
            self.reply(int(faults["status"]), b"")
            return True
        return False

    def post_streaming(self, query, items, body, prefix):
        if self.post_fault():
            return
        try:
            connection = self.app.session.client_by_connection(int(query.get("id", "")))
        except ValueError:
            connection = None
        ok = self.take_messages(body, None, connection)
        self.reply(200 if ok else 400, b"")

    def post_polling(self, query, items, body, prefix):
        try:
            client = self.app.session.client_by_connection(int(query.get("id", "")))
        except ValueError:
            client = None
        if client is not None:
            self.app.session.request_began(client)
        try:
            self.answer_poll(client, body)
        finally:
            if client is not None:
                self.app.session.request_ended(client)

    def answer_poll(self, client, body):
        if self.post_fault():
            return
        if self.app.scenario.get("poll_status"):
            self.reply(int(self.app.scenario["poll_status"]), b"")
            return
        if client is None:
            self.reply(400, b"no such connection")
            return
        ok = self.take_messages(body, client)
        self.reply(200 if ok else 400, b"".join(self.app.session.drain(client)),
                   {"Content-Type": "application/octet-stream"})

    # The file service.

    def file_get(self, query, items, body, prefix):
        folder = self.app.scenario.get("files")
        kind = query.get("t")
        if kind == "rsclist":
            self.reply(200, self.resource_list(folder).encode("utf-8"),
                       {"Content-Type": "text/plain"})
            return
        if kind == "p":
            self.picture_get(query.get("id", ""))
            return
        if kind != "rsc" or not folder:
            self.reply(404, b"Unable to locate")
            return
        found = self.find_resource(folder, query.get("n", ""))
        if found is None:
            self.reply(404, b"Unable to locate")
            return
        relative = os.path.relpath(os.path.dirname(found), folder)
        self.file_reply(found, {"X-Found-Path": "RSC-ROOT" if relative == "." else
                                urllib.parse.quote(relative + "/")})

    def create_resource(self, query, items, body, prefix):
        """An agenda item's resource: the scenario's "create_resource" reply
        text, else its "id" and, when given, "pvr" as "ID=" lines."""
        settings = self.app.scenario.get("create_resource") or {}
        if "reply" in settings:
            reply = settings["reply"]
        elif settings.get("pvr") is not None:
            reply = "ID=%s\nPvrID=%s\n" % (settings.get("id", 41), settings["pvr"])
        else:
            reply = str(settings.get("id", 41))
        self.reply(200, reply.encode("utf-8"), {"Content-Type": "text/plain"})

    def file_put(self, query, items, body, prefix):
        """An upload, answered with the redirect page whose link carries the
        scenario's "upload" items "e", "r" and "pvr" (null leaves one out)."""
        settings = dict({"e": 0, "r": 16, "pvr": 0}, **(self.app.scenario.get("upload") or {}))
        link = urllib.parse.urlencode([(k, settings[k]) for k in ("e", "r", "pvr") if settings[k] is not None])
        page = ('<html><body><a href="http://127.0.0.1/cgi-bin/upload_redirect.pl?%s">Done</a></body></html>'
                % link)
        self.reply(200, page.encode("utf-8"), {"Content-Type": "text/html"})

    def picture_get(self, picture_id):
        """A participant's picture: the file of the "pictures" folder named
        by the id text."""
        folder = self.app.scenario.get("pictures")
        found = os.path.join(folder, picture_id) if folder else None
        if (not found or picture_id in ("", ".", "..") or "/" in picture_id or
                not os.path.isfile(found)):
            self.reply(404, b"Unable to locate")
            return
        self.file_reply(found, {}, picture_type(found))

    def file_reply(self, found, fields, content_type=None):
        """The file, or 304 when If-Modified-Since is not older than it;
        its type guessed from its name unless given."""
        modified = int(os.path.getmtime(found))
        since = self.headers.get("If-Modified-Since")
        if since:
            parsed = email.utils.parsedate_tz(since)
            if parsed and email.utils.mktime_tz(parsed) >= modified:
                self.send_response(304)
                self.send_header("Content-Length", "0")
                self.end_headers()
                return
        with open(found, "rb") as data:
            content = data.read()
        self.reply(200, content, dict(fields, **{
            "Content-Type": content_type or mimetypes.guess_type(found)[0] or "application/octet-stream",
            "Last-Modified": email.utils.formatdate(modified, usegmt=True)}))

    @staticmethod
    def files_below(folder):
        for root, _, names in os.walk(folder):
            for name in sorted(names):
                yield os.path.join(root, name)

    def find_resource(self, folder, name):
        if not name:
            return None
        for path in self.files_below(folder):
            base = os.path.basename(path)
            if base == name or os.path.splitext(base)[0] == name:
                return path
        return None

    def resource_list(self, folder):
        lines = []
        for path in (self.files_below(folder) if folder else []):
            with open(path, "rb") as data:
                digest = hashlib.md5(data.read()).hexdigest()
            relative = os.path.relpath(path, folder).replace(os.sep, "/")
            lines.append("n=%s&d=%s&h=%s" % (urllib.parse.quote(relative),
                                            email.utils.formatdate(int(os.path.getmtime(path)),
                                                                   usegmt=True), digest))
        lines.extend(self.app.scenario.get("rsclist_extra_lines", []))
        return "\n".join(lines)


def describe_upload(content_type, body):
    """The parts of a multipart form body as Python's email package reads
    them: name, file name, type, size and bytes in hex."""
    message = email.parser.BytesParser(policy=email.policy.HTTP).parsebytes(
        b"Content-Type: " + content_type.encode("latin-1") + b"\r\n\r\n" + body)
    if not message.is_multipart():
        return []
    parts = []
    for part in message.iter_parts():
        data = part.get_payload(decode=True) or b""
        parts.append({"name": part.get_param("name", header="content-disposition"),
                      "filename": part.get_filename(), "content_type": part.get("Content-Type"),
                      "size": len(data), "hex": data.hex()})
    return parts


def picture_type(path):
    """A stored picture's type from its first bytes, as a file server that
    knows its pictures answers; None for anything else."""
    with open(path, "rb") as data:
        head = data.read(8)
    if head.startswith(b"\x89PNG"):
        return "image/png"
    if head.startswith(b"\xff\xd8"):
        return "image/jpeg"
    return None


class LoopbackServer(socketserver.ThreadingMixIn, http.server.HTTPServer):
    daemon_threads = True
    allow_reuse_address = True


class App:
    def __init__(self, scenario, output):
        self.scenario = dict(DEFAULT_SCENARIO)
        self.merge(scenario)
        self.output = output
        # Held posts go on once set.
        self.released = threading.Event()
        self.lock = threading.Lock()
        self.last_nonce = None
        self.nonces = set()
        self.session = Session(self)
        self.udp = None

    def merge(self, changes):
        for key, value in changes.items():
            if isinstance(value, dict) and isinstance(self.scenario.get(key), dict):
                merged = dict(self.scenario[key])
                merged.update(value)
                self.scenario[key] = merged
            else:
                self.scenario[key] = value

    def take_answer(self, method, query):
        """The first answer set for the path and, when it names one, the
        query item "n"; one with "serve_file" only delays the usual answer."""
        if method is None:
            return None
        with self.lock:
            for answer in self.scenario.get("answers", []):
                if "n" in answer and query.get("n") != answer["n"]:
                    continue
                if method == answer.get("path") or method.endswith("/" + answer.get("path", "")):
                    answers = list(self.scenario["answers"])
                    answers.remove(answer)
                    self.scenario["answers"] = answers
                    return answer
        return None

    def log_message(self, direction, client, message):
        fields = describe(message, self.session.cipher)
        self.output.event(event="message", dir=direction,
                          client=client.user_id if client else None,
                          code=message[4], command=command_name(message[4]), fields=fields)

    # Control commands.

    def control(self, line):
        try:
            command = json.loads(line)
            name = command.get("cmd")
            if name == "push":
                self.push(command)
            elif name == "answer":
                with self.lock:
                    self.scenario["answers"] = list(self.scenario.get("answers", [])) + [
                        {k: v for k, v in command.items() if k != "cmd"}]
            elif name == "scenario":
                with self.lock:
                    self.merge(command.get("set", {}))
                    if self.scenario.get("posts", {}).get("hold"):
                        self.released.clear()
            elif name == "release":
                # The held posts go on as if never held; new ones pass.
                with self.lock:
                    self.merge({"posts": {"hold": False}})
                self.released.set()
            elif name == "end_stream":
                self.session.clients[int(command["client"])].outbox.put(
                    EndOfStream(bool(command.get("error"))))
            elif name == "drop":
                # For real: the stream is reset, the others hear of the
                # leave and the client's id and connection are no more, so
                # the client must notice and join again.
                client = self.session.clients.get(int(command["client"]))
                if client:
                    with self.session.lock:
                        client.outbox.put(EndOfStream(True))
                        self.session.leave(client, reason="dropped")
            elif name == "group":
                # Moves a client to a group, as the server's own 120 tells everyone.
                self.session.move_to_group(self.session.clients[int(command["client"])],
                                           valid_group(command["group"]))
            else:
                raise ValueError("unknown command %r" % name)
            self.output.event(event="control", cmd=name, ok=True)
        except (ValueError, KeyError, TypeError, AttributeError) as fault:
            self.output.event(event="control", ok=False, error=str(fault))

    def push(self, command):
        if "hex" in command:
            message = bytes.fromhex(command["hex"])
        else:
            message = sm.build(int(command["command"]), encode_params(command.get("params", [])))
        targets = list(self.session.clients.values())
        if command.get("client", "all") != "all":
            targets = [self.session.clients[int(command["client"])]]
        with self.session.lock:
            for client in targets:
                if command.get("udp"):
                    self.udp.push(client, message, {key: command.get(key) for key in
                                                    ("flip", "runt", "length_delta", "send_from")})
                    continue
                if command.get("raw"):
                    # Bytes as they stand, even a piece of a message.
                    client.outbox.put(message)
                    continue
                out = message
                if command.get("encrypt") and self.session.cipher:
                    out = self.session.cipher.encrypt(message) or message
                self.session.send(client, out, encrypt=False)


def valid_group(group):
    """A group id of the wire: 16 bits."""
    if not isinstance(group, int) or isinstance(group, bool) or not 0 <= group <= 0xFFFF:
        raise ValueError("group %r is not 0..65535" % (group,))
    return group


def encode_params(params):
    out = b""
    for param in params:
        (kind, value), = param.items()
        if kind == "raw":
            out += bytes.fromhex(value)
        elif kind == "str":
            out += sm.text(value)
        else:
            out += getattr(sm, kind)(int(value))
    return out


def command_name(code):
    """The session messages' names and the roster side's own."""
    return (roster_side.NAMES.get(code) or content_side.NAMES.get(code) or agenda_side.NAMES.get(code) or
            sm.command_name(code))


def describe_body(body):
    """The (code, length) of each whole message of a posted body, in order."""
    try:
        messages, rest = sm.split(body)
    except sm.OutOfStep:
        return [["out-of-step", len(body)]]
    return [[m[4], len(m)] for m in messages] + ([["partial", len(rest)]] if rest else [])


def describe(message, cipher):
    """The decoded fields of a message for the log; encrypted forms decrypted."""
    plain = message
    if cipher and (message[4] in sm.PLAIN_OF or message[4] in sm.CAPTIONS):
        plain = cipher.decrypt(message) or message
    command = plain[4]
    fields = {"length": len(message)}
    if plain is not message:
        fields["decrypted"] = command_name(command)
    try:
        r = sm.Reader(plain)
        if command == sm.RECEIVE_CONNECTION_ID:
            fields["connection"] = r.u16()
        elif command in (sm.LEAVE_SESSION, sm.USER_LEFT_SESSION):
            fields["user"] = r.u32()
        elif command == sm.USER_ID_LIST:
            fields["users"] = [r.u32() for _ in range((len(r.data) - r.offset) // 4)]
        elif command == sm.REQUEST_CHANNEL:
            fields.update(priority=r.u8(), connection=r.u16(), packet_size=r.u16(), name=r.text())
        elif command == sm.CHANNEL_OPENED:
            fields.update(channel=r.u8(), packet_size=r.u16(), name=r.text())
        elif command == sm.CHANNEL_REFUSED:
            fields["name"] = r.text()
        elif command in sm.CHANNEL_FAMILY or command in (sm.CHANNEL_DATA_ECHO, sm.CHANNEL_TEXT_ECHO,
                                                          sm.NAMED_CHANNEL_DATA_ECHO, sm.ECHO_PROBE):
            fields.update(sm.channel_header(plain))
            if command in sm.CHANNEL_FAMILY:
                fields["payload"] = plain[sm.CHANNEL_HEADER_END:].hex()
        elif command in (sm.USER_JOINED_SESSION, sm.USER_WAS_IN_SESSION):
            fields.update(user=r.u32(), database_id=r.u32(), group=r.u16(), role=r.u8(),
                          display_name=r.text(), user_name=r.text(), phone=r.text())
        elif command in (sm.SET_VARIABLE, sm.ADD_VARIABLE):
            fields.update(scope=r.u32(), name=r.text(), value=r.text())
        elif command == sm.REMOVE_VARIABLE:
            fields.update(scope=r.u32(), name=r.text())
        elif command == sm.REMOVE_VARIABLE_ALL_SCOPES:
            fields["name"] = r.text()
        elif command == sm.REMOVE_ALL_VARIABLES:
            fields["scope"] = r.u32()
        elif command == sm.UDP_SERVER_LIST:
            fields["port"] = r.u16()
            fields["servers"] = [str(ipaddress.IPv4Address(struct.unpack("<I", r._take(4))[0]))
                                 for _ in range((len(r.data) - r.offset) // 4)]
        elif command == sm.UDP_LOCAL_ADDRESS:
            fields["address"] = str(ipaddress.IPv4Address(r.u32()))
            fields["port"] = r.u16()
            fields["class"] = r.u32()
            fields["user"] = r.u32()
        elif command in roster_side.NAMES or command in content_side.NAMES:
            start = r.offset
            side = roster_side if command in roster_side.NAMES else content_side
            fields.update(side.describe(command, r))
            fields["params"] = r.data[start:].hex()
        elif command in agenda_side.NAMES:
            start = r.offset
            fields.update(agenda_side.describe(command, r) or {})
            r.offset = start
            fields["params"] = r.rest().hex()
        elif command != sm.KEEP_ALIVE:
            fields["params"] = r.rest().hex()
    except IndexError:
        fields["truncated"] = True
    return fields


def loopback(address):
    try:
        return ipaddress.ip_address(address) in ipaddress.ip_network("127.0.0.0/8")
    except ValueError:
        return False


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("--bind", default="127.0.0.1")
    parser.add_argument("--port", type=int, default=0)
    parser.add_argument("--scenario")
    parser.add_argument("--log")
    parser.add_argument("--max-seconds", type=float, default=300.0)
    args = parser.parse_args()
    if not loopback(args.bind):
        sys.stderr.write("refusing to listen on %s: loopback (127.0.0.0/8) only\n" % args.bind)
        return 2

    scenario = {}
    if args.scenario:
        with open(args.scenario, encoding="utf-8") as data:
            scenario = json.load(data)
    output = Output(args.log)
    app = App(scenario, output)
    try:
        app.udp = UdpSide(app, args.bind)
    except datagram.MissingLibrary as fault:
        sys.stderr.write("%s\n" % fault)
        return 3
    server = LoopbackServer((args.bind, args.port), Handler)
    server.app = app

    output.ports(server.server_address[1], app.udp.port)

    # Whatever happens to the test, the server does not outlive it.
    deadline = threading.Timer(args.max_seconds, quit_now)
    deadline.daemon = True
    deadline.start()

    def read_controls():
        for line in sys.stdin:
            if line.strip():
                app.control(line)
        quit_now()

    threading.Thread(target=read_controls, daemon=True).start()

    def leave_the_gone():
        while True:
            time.sleep(0.5)
            app.session.leave_the_gone()

    threading.Thread(target=leave_the_gone, daemon=True).start()
    server.serve_forever()
    return 0


if __name__ == "__main__":
    sys.exit(main())
