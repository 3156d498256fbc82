"""A small session client for the fake server's own tests: join, receive by
stream or by polling, send posts. Not a model of the library's client."""

import http.client
import queue
import socket
import threading
import urllib.parse

import session_message as sm

BASE = "/bv/bv.dll/"


class FakeClient:
    def __init__(self, port, name, polling=False, role="p"):
        self.port = port
        self.name = name
        self.polling = polling
        self.role = role
        self.received = queue.Queue()
        self.reply = {}
        self.connection_id = None
        self._stream = None
        self.cipher = None
        self.udp_servers = queue.Queue()   # (port, [addresses]) of each command 27

    def _request(self, method, path, query, body=b""):
        connection = http.client.HTTPConnection("127.0.0.1", self.port, timeout=10)
        connection.request(method, path + "?" + urllib.parse.urlencode(query), body)
        response = connection.getresponse()
        data = response.read()
        connection.close()
        return response.status, data

    def join(self):
        status, body = self._request("POST", BASE + "JoinSession",
                                     [("cn", "room"), ("uid", "7"), ("dn", self.name),
                                      ("fn", self.name.title()), ("pwr", self.role)],
                                     b"Type=7&Name=RG9j&Path=YS9i\n")
        assert status == 200, status
        for line in body.decode("utf-8").split():
            key, _, value = line.partition("=")
            self.reply[key] = value
        if self.reply.get("AesKey"):
            self.cipher = sm.SessionCipher(self.reply["AesKey"])
        self.user_id = int(self.reply["User"])
        self.class_id = int(self.reply["Class"])

    def connect(self):
        query = [("c", self.reply["Class"]), ("guid", self.reply["GUID"])]
        if self.polling:
            status, body = self._request("GET", BASE + "CreateConnection", query)
            assert status == 200, status
            self._take(body)
        else:
            self._stream = socket.create_connection(("127.0.0.1", self.port), timeout=10)
            self._stream.sendall(("GET %sr?%s HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n" % (
                BASE, urllib.parse.urlencode(query))).encode("ascii"))
            threading.Thread(target=self._read_stream, daemon=True).start()
        first = self.next_message()
        assert first[4] == sm.RECEIVE_CONNECTION_ID, first.hex()
        self.connection_id = sm.Reader(first).u16()

    def _read_stream(self):
        data = b""
        while b"\r\n\r\n" not in data:
            chunk = self._stream.recv(4096)
            if not chunk:
                return
            data += chunk
        head, _, data = data.partition(b"\r\n\r\n")
        assert head.startswith(b"HTTP/1.1 200"), head
        assert b"content-length" not in head.lower(), head
        while True:
            messages, data = sm.split(data)
            for message in messages:
                self._deliver(message)
            try:
                chunk = self._stream.recv(4096)
            except OSError:
                return
            if not chunk:
                return
            data += chunk

    def _take(self, body):
        messages, _ = sm.split(body)
        for message in messages:
            self._deliver(message)

    def _deliver(self, message):
        if message[4] == sm.KEEP_ALIVE:
            return
        if message[4] == sm.UDP_SERVER_LIST:
            r = sm.Reader(message)
            port = r.u16()
            self.udp_servers.put((port, [r.u32() for _ in range((len(message) - 7) // 4)]))
            return
        if self.cipher and message[4] in sm.PLAIN_OF:
            message = self.cipher.decrypt(message) or message
        self.received.put(message)

    def send(self, *messages):
        body = b"".join(self.cipher.encrypt(m) or m if self.cipher else m for m in messages)
        if self.polling:
            status, reply = self._request("POST", BASE + "t", [("c", self.reply["Class"]),
                                                               ("id", str(self.connection_id))], body)
            assert status == 200, status
            self._take(reply)
        else:
            status, _ = self._request("POST", BASE + "s", [("c", self.reply["Class"])], body)
            assert status == 200, status

    def poll(self):
        if self.polling:
            self.send()

    def next_message(self, timeout=5.0):
        deadline_step = 0.05
        waited = 0.0
        while True:
            try:
                return self.received.get(timeout=deadline_step)
            except queue.Empty:
                waited += deadline_step
                if waited >= timeout:
                    raise AssertionError("%s received nothing" % self.name)
                self.poll()

    def close(self):
        if self._stream:
            self._stream.close()
