"""The fake conference server's own tests: the protocol's vectors from its
own code, its life cycle and a scripted session in both receive modes."""

import hashlib
import http.client
import json
import os
import queue
import signal
import socket
import subprocess
import sys
import tempfile
import threading
import time
import unittest
import urllib.parse

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)

import datagram  # noqa: E402
import session_message as sm  # noqa: E402
from client import FakeClient  # noqa: E402
import content_side  # noqa: E402
import roster_side  # noqa: E402
import server  # noqa: E402

PYTHON = "/usr/bin/python3"
SERVER = os.path.join(HERE, "server.py")


def wait_until(condition, seconds=5.0):
    deadline = time.monotonic() + seconds
    while time.monotonic() < deadline:
        if condition():
            return True
        time.sleep(0.01)
    return condition()


def alive(pid):
    try:
        os.kill(pid, 0)
    except ProcessLookupError:
        return False
    # A child that ended but was not reaped yet counts as gone.
    try:
        with open("/proc/%d/stat" % pid) as stat:
            return stat.read().split(")")[-1].split()[0] != "Z"
    except OSError:
        return False


def logged(running):
    """Every event the server has logged so far."""
    with open(running.log, encoding="utf-8") as log:
        return [json.loads(line) for line in log if line.strip()]


class RunningServer:
    """The server as a child, with its events read into a queue."""

    def __init__(self, scenario=None, extra=()):
        self.folder = tempfile.TemporaryDirectory()
        self.log = os.path.join(self.folder.name, "server.log")
        arguments = [PYTHON, SERVER, "--log", self.log, "--max-seconds", "60"] + list(extra)
        if scenario is not None:
            path = os.path.join(self.folder.name, "scenario.json")
            with open(path, "w") as out:
                json.dump(scenario, out)
            arguments += ["--scenario", path]
        self.process = subprocess.Popen(arguments, stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                                        text=True, bufsize=1)
        self.port, self.udp_port = (int(port) for port in self.process.stdout.readline().split())
        self.events = queue.Queue()
        threading.Thread(target=self._read, daemon=True).start()

    def _read(self):
        for line in self.process.stdout:
            self.events.put(json.loads(line))

    def control(self, **command):
        self.process.stdin.write(json.dumps(command) + "\n")
        self.process.stdin.flush()
        event = self.next_event(lambda e: e.get("event") == "control")
        assert event["ok"], event

    def next_event(self, match, seconds=5.0):
        deadline = time.monotonic() + seconds
        while True:
            left = deadline - time.monotonic()
            if left <= 0:
                raise AssertionError("no such event")
            try:
                event = self.events.get(timeout=left)
            except queue.Empty:
                continue
            if match(event):
                return event

    def get(self, path, headers=None):
        connection = http.client.HTTPConnection("127.0.0.1", self.port, timeout=10)
        connection.request("GET", path, headers=headers or {})
        response = connection.getresponse()
        body = response.read()
        connection.close()
        return response, body

    def stop(self):
        self.process.stdin.close()
        self.process.wait(5)
        self.process.stdout.close()
        self.folder.cleanup()


class Vectors(unittest.TestCase):
    def test_keep_alive(self):
        self.assertEqual(sm.build(sm.KEEP_ALIVE).hex(" "), "6c 00 00 05 f0")

    def test_text_parameter(self):
        self.assertEqual(sm.build(13, sm.text("abc")).hex(" "), "6c 00 00 0a 0d 03 00 61 62 63")

    def test_leave_of_user_34(self):
        self.assertEqual(sm.build(sm.LEAVE_SESSION, sm.u32(34)).hex(" "),
                         "6c 00 00 09 03 22 00 00 00")

    def test_encrypted_sizes(self):
        cipher = sm.SessionCipher("00112233445566778899aabbccddeeff")
        cases = [(sm.CHANNEL_DATA, 29, 46, sm.ENCRYPTED_CHANNEL_DATA),
                 (sm.CHANNEL_DATA, 44, 46, sm.ENCRYPTED_CHANNEL_DATA),
                 (sm.CHANNEL_DATA, 61, 78, sm.ENCRYPTED_CHANNEL_DATA),
                 (sm.USER_JOINED_SESSION, 5, 21, sm.ENCRYPTED_USER_JOINED_SESSION),
                 (sm.USER_JOINED_SESSION, 22, 37, sm.ENCRYPTED_USER_JOINED_SESSION),
                 (sm.CAPTION_MODIFIED, 11, 28, sm.CAPTION_MODIFIED),
                 (sm.CAPTION_SET_NAME, 27, 44, sm.CAPTION_SET_NAME)]
        for command, size, encrypted_size, encrypted_command in cases:
            # Offset 9 clear: a caption with it set counts as encrypted.
            plain = sm.build(command, bytes(0 if i == 4 else i + 1 for i in range(size - 5)))
            encrypted = cipher.encrypt(plain)
            self.assertEqual(len(encrypted), encrypted_size, (command, size))
            self.assertEqual(sm.header_length(encrypted), encrypted_size)
            self.assertEqual(encrypted[4], encrypted_command)
            back = cipher.decrypt(encrypted)
            if command in sm.PARTICIPANT_FAMILY:
                # No copy of the length travels: the filler stays.
                self.assertEqual(sm.header_length(back), encrypted_size)
                self.assertEqual(back[4:size], plain[4:], (command, size))
            else:
                self.assertEqual(back[:size], plain, (command, size))
        self.assertIsNone(cipher.encrypt(sm.build(sm.CHANNEL_DATA, bytes(23))))  # 28 bytes
        caption = cipher.encrypt(sm.build(sm.CAPTION_MODIFIED, bytes(6)))
        self.assertIsNone(cipher.encrypt(caption))
        self.assertIsNone(cipher.decrypt(sm.build(sm.KEEP_ALIVE)))

    def test_login_digest(self):
        self.assertEqual(server.login_digest("u1", "pw1", "N1"), "dJzEXDeyS5yJXa+/sCHWUQ==")

    def test_split_waits_for_whole_messages_and_refuses_bytes_out_of_step(self):
        messages, rest = sm.split(sm.build(1, sm.u16(5)) + sm.build(13, sm.text("abc"))[:6])
        self.assertEqual(len(messages), 1)
        self.assertEqual(len(rest), 6)
        with self.assertRaises(sm.OutOfStep):
            sm.split(b"\x6c\x10\x00\x05\xf0")


class LifeCycle(unittest.TestCase):
    def test_refuses_addresses_outside_loopback(self):
        for address in ("10.0.0.1", "0.0.0.0", "::1", "localhost"):
            result = subprocess.run([PYTHON, SERVER, "--bind", address], stdin=subprocess.DEVNULL,
                                    capture_output=True, text=True, timeout=20)
            self.assertEqual(result.returncode, 2, address)
            self.assertIn("loopback", result.stderr)
            self.assertEqual(result.stdout, "")

    def test_prints_its_port_first_and_listens_on_another_loopback_address(self):
        running = RunningServer(extra=["--bind", "127.0.0.2"])
        try:
            connection = http.client.HTTPConnection("127.0.0.2", running.port, timeout=5)
            connection.request("GET", "/bv/bv.dll/EnumServices")
            self.assertEqual(connection.getresponse().status, 200)
        finally:
            running.stop()

    def test_ends_when_its_standard_input_closes(self):
        running = RunningServer()
        pid = running.process.pid
        running.process.stdin.close()
        started = time.monotonic()
        running.process.wait(30)
        self.assertLess(time.monotonic() - started, 30.0)  # far below --max-seconds' 300 s
        self.assertFalse(alive(pid))

    def test_ends_at_max_seconds(self):
        process = subprocess.Popen([PYTHON, SERVER, "--max-seconds", "0.5"], stdin=subprocess.PIPE,
                                   stdout=subprocess.PIPE, text=True)
        ports = process.stdout.readline().split()
        self.assertEqual(len(ports), 2)
        self.assertTrue(all(port.isdigit() for port in ports))
        process.wait(5)
        process.stdin.close()

    def test_is_gone_when_the_process_that_started_it_is_killed(self):
        starter = subprocess.Popen(
            [PYTHON, "-c",
             "import subprocess, sys, time\n"
             "p = subprocess.Popen([%r, %r], stdin=subprocess.PIPE, stdout=subprocess.PIPE)\n"
             "print(p.pid, flush=True)\n"
             "time.sleep(60)\n" % (PYTHON, SERVER)],
            stdout=subprocess.PIPE, text=True)
        pid = int(starter.stdout.readline())
        self.assertTrue(alive(pid))
        os.kill(starter.pid, signal.SIGKILL)
        starter.wait(5)
        # The orphan may still be starting up on a loaded machine; what counts is that it goes.
        self.assertTrue(wait_until(lambda: not alive(pid), 15.0))


class CannedReplies(unittest.TestCase):
    """Each canned reply, set once by the scenario file and once by a command."""

    def both_ways(self, changes, check, command=None):
        running = RunningServer(scenario=changes)
        try:
            check(running)
        finally:
            running.stop()
        running = RunningServer()
        try:
            running.control(**(command or {"cmd": "scenario", "set": changes}))
            check(running)
        finally:
            running.stop()

    def test_enum_services_status_and_delay(self):
        def check(running):
            started = time.monotonic()
            response, _ = running.get("/bv/bv.dll/EnumServices")
            self.assertEqual(response.status, 503)
            self.assertGreaterEqual(time.monotonic() - started, 0.3)
        self.both_ways({"enum_services": {"status": 503, "delay": 0.3}}, check)

    def test_repeated_nonce_and_cache_control(self):
        def check(running):
            first, body1 = running.get("/bv/bv.dll/Authenticate")
            _, body2 = running.get("/bv/bv.dll/Authenticate")
            self.assertEqual(body1, b"N1")
            self.assertEqual(body2, b"N1")
            self.assertEqual(first.getheader("Cache-Control"), "max-age=60")
        self.both_ways({"authenticate": {"repeat_nonce": "N1", "cache_control": True}}, check)

    def test_fresh_nonces_by_default_and_login(self):
        running = RunningServer(scenario={"users": {"u1": "pw1"}})
        try:
            _, nonce1 = running.get("/bv/bv.dll/Authenticate")
            _, nonce2 = running.get("/bv/bv.dll/Authenticate")
            self.assertNotEqual(nonce1, nonce2)
            digest = server.login_digest("u1", "pw1", nonce1.decode())
            # "+" in the digest travels as it is and must not read as a blank.
            query = "u=u1&n=%s&d=%s" % (nonce1.decode(), digest.replace("/", "%2F"))
            response, prefix = running.get("/bv/bv.dll/Login?" + query)
            self.assertEqual(response.status, 200)
            self.assertTrue(prefix.startswith(b"S"))
            response, _ = running.get("/bv/bv.dll/Login?u=u1&n=%s&d=wrong" % nonce1.decode())
            self.assertEqual(response.status, 403)
            response, _ = running.get("/bv/bv.dll/%s/Logout" % prefix.decode())
            self.assertEqual(response.status, 200)
        finally:
            running.stop()

    def test_join_reply_lines(self):
        def check(running):
            client = FakeClient(running.port, "ann")
            client.join()
            self.assertEqual(client.reply["Class"], "99")
            self.assertEqual(client.reply["Extra"], "1")
            self.assertNotIn("AesKey", client.reply)
            self.assertEqual(client.reply["ServerVersion"], "12.0.5.0")
        self.both_ways({"join_reply": {"Class": "99", "AesKey": None, "Extra": "1"}}, check)

    def test_answer_to_the_next_request_to_a_path(self):
        answer = {"path": "EnumServices", "status": 302, "fields": {"Location": "/x"},
                  "body": "moved"}

        def check(running):
            response, body = running.get("/bv/bv.dll/EnumServices")
            self.assertEqual(response.status, 302)
            self.assertEqual(response.getheader("Location"), "/x")
            self.assertEqual(body, b"moved")
            response, _ = running.get("/bv/bv.dll/EnumServices")
            self.assertEqual(response.status, 200)

        self.both_ways({"answers": [answer]}, check, dict(answer, cmd="answer"))


    def test_delayed_answer_for_one_resource_name_serves_its_file(self):
        with tempfile.TemporaryDirectory() as files:
            for name in ("a", "b"):
                with open(os.path.join(files, name + ".png"), "wb") as out:
                    out.write(name.encode())
            answer = {"path": "@F/Get", "n": "a", "delay": 0.3, "serve_file": True}

            def check(running):
                started = time.monotonic()
                response, body = running.get("/bv/bv.dll/@F/Get?t=rsc&n=b")
                self.assertEqual((response.status, body), (200, b"b"))
                self.assertLess(time.monotonic() - started, 0.3)
                response, body = running.get("/bv/bv.dll/@F/Get?t=rsc&n=a")
                self.assertEqual((response.status, body), (200, b"a"))
                self.assertGreaterEqual(time.monotonic() - started, 0.3)

            running = RunningServer(scenario={"files": files})
            try:
                running.control(**dict(answer, cmd="answer"))
                check(running)
            finally:
                running.stop()

class FileService(unittest.TestCase):
    def test_resources_and_the_resource_list(self):
        files = tempfile.TemporaryDirectory()
        os.makedirs(os.path.join(files.name, "7", "a"))
        with open(os.path.join(files.name, "7", "a", "logo.png"), "wb") as out:
            out.write(b"\x89PNG image")
        with open(os.path.join(files.name, "top.jpg"), "wb") as out:
            out.write(b"jpeg")
        os.utime(os.path.join(files.name, "top.jpg"), (784111777, 784111777))
        running = RunningServer(scenario={"files": files.name, "rsclist_extra_lines": ["odd"]})
        try:
            response, body = running.get("/bv/bv.dll/@F/Get?t=rsc&n=logo")
            self.assertEqual(response.status, 200)
            self.assertEqual(body, b"\x89PNG image")
            self.assertEqual(response.getheader("Content-Type"), "image/png")
            self.assertEqual(response.getheader("X-Found-Path"), "7/a/")
            response, _ = running.get("/bv/bv.dll/@F/Get?t=rsc&n=top")
            self.assertEqual(response.getheader("X-Found-Path"), "RSC-ROOT")
            self.assertEqual(response.getheader("Last-Modified"), "Sun, 06 Nov 1994 08:49:37 GMT")
            response, _ = running.get("/bv/bv.dll/@F/Get?t=rsc&n=top", {
                "If-Modified-Since": "Sun, 06 Nov 1994 08:49:37 GMT"})
            self.assertEqual(response.status, 304)
            response, _ = running.get("/bv/bv.dll/@F/Get?t=rsc&n=missing")
            self.assertEqual(response.status, 404)
            response, body = running.get("/bv/bv.dll/@F/Get?t=rsclist&cid=1")
            lines = body.decode().split("\n")
            self.assertEqual(lines[-1], "odd")
            logo = next(line for line in lines if line.startswith("n=7/a/logo.png&d="))
            self.assertTrue(logo.endswith("&h=" + hashlib.md5(b"\x89PNG image").hexdigest()))
            self.assertIn("n=top.jpg&d=Sun, 06 Nov 1994 08:49:37 GMT&h=" +
                          hashlib.md5(b"jpeg").hexdigest(), lines)
        finally:
            running.stop()
            files.cleanup()

    def test_pictures_by_id_text_under_any_prefix(self):
        pictures = tempfile.TemporaryDirectory()
        with open(os.path.join(pictures.name, "KQ"), "wb") as out:
            out.write(b"\x89PNG picture")
        os.utime(os.path.join(pictures.name, "KQ"), (784111777, 784111777))
        with open(os.path.join(pictures.name, "..hidden"), "wb") as out:
            out.write(b"x")
        running = RunningServer(scenario={"pictures": pictures.name})
        try:
            response, body = running.get("/bv/bv.dll/S1a2b/@F/Get?t=p&id=KQ&l=Y")
            self.assertEqual((response.status, body), (200, b"\x89PNG picture"))
            self.assertEqual(response.getheader("Content-Type"), "image/png")
            self.assertEqual(response.getheader("Last-Modified"), "Sun, 06 Nov 1994 08:49:37 GMT")
            response, _ = running.get("/bv/bv.dll/@F/Get?t=p&id=KQ&l=Y", {
                "If-Modified-Since": "Sun, 06 Nov 1994 08:49:37 GMT"})
            self.assertEqual(response.status, 304)
            for missing in ("NO", "..", "../KQ", ""):
                response, _ = running.get("/bv/bv.dll/@F/Get?t=p&id=%s&l=Y" % urllib.parse.quote(missing))
                self.assertEqual(response.status, 404, missing)
            request = running.next_event(lambda e: e.get("event") == "request" and "S1a2b" in e["path"])
            self.assertEqual(request["query"], [["t", "p"], ["id", "KQ"], ["l", "Y"]])
        finally:
            running.stop()
            pictures.cleanup()


class AgendaResources(unittest.TestCase):
    def post(self, running, path, body, content_type):
        connection = http.client.HTTPConnection("127.0.0.1", running.port, timeout=10)
        connection.request("POST", path, body=body, headers={"Content-Type": content_type})
        response = connection.getresponse()
        data = response.read()
        connection.close()
        return response, data

    def test_creations_answer_from_the_scenario(self):
        for scenario, expected in (({}, b"41"), ({"id": 42, "pvr": 7}, b"ID=42\nPvrID=7\n"),
                                   ({"reply": "ID=x"}, b"ID=x")):
            running = RunningServer(scenario={"create_resource": scenario})
            try:
                response, body = running.get("/bv/bv.dll/S1a2b/@F/CreateResource?t=10&n=x")
                self.assertEqual((response.status, body), (200, expected))
            finally:
                running.stop()

    def test_an_upload_is_parsed_and_redirected(self):
        running = RunningServer(scenario={"upload": {"e": 0, "r": 15, "pvr": None}})
        try:
            body = (b'--B1\r\nContent-Disposition: form-data; name="UploadFile"; filename="a%22b.x"\r\n'
                    b'Content-Type: application/x-Thing\r\n\r\n\x00\x01data\r\n--B1--')
            response, page = self.post(running, "/bv/bv.dll/S1a2b/@F/Put?t=s", body,
                                       "multipart/form-data; boundary=B1")
            self.assertEqual(response.status, 200)
            self.assertIn(b'<body><a href="http://127.0.0.1/cgi-bin/upload_redirect.pl?e=0&r=15">', page)
            request = running.next_event(lambda e: e.get("event") == "request" and e["path"].endswith("/Put"))
            self.assertEqual(request["parts"], [{"name": "UploadFile", "filename": "a%22b.x",
                                                 "content_type": "application/x-Thing", "size": 6,
                                                 "hex": b"\x00\x01data".hex()}])
        finally:
            running.stop()


class ScriptedSession(unittest.TestCase):
    """Two clients: join, command 1, a channel grant, channel data reaching the
    other client while the sender gets its echo, a variable set announced to
    both, leave; every step in the log."""

    def run_session(self, polling):
        running = RunningServer(scenario={"channels": {"refuse": ["closed"], "max_packet_size": 1500}})
        try:
            ann = FakeClient(running.port, "ann", polling=polling)
            bob = FakeClient(running.port, "bob", polling=polling)
            ann.join()
            ann.connect()
            bob.join()
            bob.connect()
            self.assertNotEqual(ann.connection_id, bob.connection_id)

            # The participant commands of the join travel encrypted (46 and 63).
            joined = ann.next_message()
            self.assertEqual(joined[4], sm.USER_JOINED_SESSION)
            self.assertEqual(sm.Reader(joined).u32(), bob.user_id)
            was = bob.next_message()
            self.assertEqual(was[4], sm.USER_WAS_IN_SESSION)
            self.assertEqual(sm.Reader(was).u32(), ann.user_id)

            ann.send(sm.build(sm.REQUEST_CHANNEL, sm.u8(3) + sm.u16(ann.connection_id) +
                              sm.u16(2048) + sm.text("share")))
            grant = ann.next_message()
            self.assertEqual(grant[4], sm.CHANNEL_OPENED)
            r = sm.Reader(grant)
            channel, packet_size, name = r.u8(), r.u16(), r.text()
            self.assertEqual((packet_size, name), (1500, "share"))
            ann.send(sm.build(sm.REQUEST_CHANNEL, sm.u8(3) + sm.u16(ann.connection_id) +
                              sm.u16(0) + sm.text("closed")))
            refused = ann.next_message()
            self.assertEqual(refused[4], sm.CHANNEL_REFUSED)

            payload = b"channel payload, long enough to be encrypted"
            data = sm.build(sm.CHANNEL_DATA, sm.u8(channel) + sm.u32(0xC000400F) +
                            sm.u32(ann.class_id) + sm.u32(ann.user_id) + sm.u16(1) + sm.u16(0) +
                            sm.u16(1) + sm.u32(0) + payload)
            ann.send(data)
            arrived = bob.next_message()
            self.assertEqual(arrived[4], sm.CHANNEL_DATA)
            self.assertEqual(arrived[sm.CHANNEL_HEADER_END:], payload)
            header = sm.channel_header(arrived)
            self.assertNotEqual(header["stamp"], 0)
            echo = ann.next_message()
            self.assertEqual(echo[4], sm.CHANNEL_DATA_ECHO)
            self.assertEqual(sm.channel_header(echo)["stamp"], header["stamp"])
            self.assertEqual(len(echo), sm.CHANNEL_HEADER_END)

            ann.send(sm.build(sm.SET_VARIABLE, sm.u32(0xC000400F) + sm.text("Topic") +
                              sm.text("news") + sm.u8(1)))
            for client in (ann, bob):
                announced = client.next_message()
                self.assertEqual(announced[4], sm.SET_VARIABLE)
                r = sm.Reader(announced)
                self.assertEqual((r.u32(), r.text(), r.text()), (0xC000400F, "Topic", "news"))

            ann.send(sm.build(sm.LEAVE_SESSION, sm.u32(ann.user_id)))
            left = bob.next_message()
            self.assertEqual(left[4], sm.USER_LEFT_SESSION)
            self.assertEqual(sm.Reader(left).u32(), ann.user_id)
            ann.close()
            bob.close()

            with open(running.log) as log:
                events = [json.loads(line) for line in log]
            decoded = [(e["dir"], e["client"], e["command"]) for e in events
                       if e.get("event") == "message"]
            for step in [("out", ann.user_id, "kCmd_ReceiveConnectionID"),
                         ("out", ann.user_id, "kCmd_UserJoinedSession"),
                         ("out", bob.user_id, "kCmd_UserWasInSession"),
                         ("in", ann.user_id, "kCmd_RequestChannel"),
                         ("out", ann.user_id, "kCmd_ChannelOpened"),
                         ("out", ann.user_id, "kCmd_ChannelRefused"),
                         ("in", ann.user_id, "kCmd_EncryptedChannelData"),
                         ("out", bob.user_id, "kCmd_EncryptedChannelData"),
                         ("out", ann.user_id, "kCmd_ChannelDataEcho"),
                         ("out", bob.user_id, "kCmd_SetVariable"),
                         ("in", ann.user_id, "kCmd_LeaveSession"),
                         ("out", bob.user_id, "kCmd_UserLeftSession")]:
                self.assertIn(step, decoded)
            data_in = next(e for e in events if e.get("command") == "kCmd_EncryptedChannelData")
            self.assertEqual(data_in["fields"]["payload"], payload.hex())
            join = next(e for e in events if e.get("event") == "request" and
                        e["path"].endswith("JoinSession"))
            self.assertIn(["dn", "ann"], join["query"])
            self.assertEqual(join["body_lines"][0], "Type=7&Name=RG9j&Path=YS9i")
        finally:
            running.stop()

    def test_streaming(self):
        self.run_session(polling=False)

    def test_polling(self):
        self.run_session(polling=True)

    def test_roster_lists_after_command1_joins_and_leaves(self):
        running = RunningServer(scenario={"roster": True})
        try:
            ann = FakeClient(running.port, "ann")
            bob = FakeClient(running.port, "bob")
            ann.join()
            ann.connect()

            def next_list(client):
                while True:
                    message = client.next_message()
                    if message[4] == sm.USER_ID_LIST:
                        r = sm.Reader(message)
                        return [r.u32() for _ in range((len(message) - 5) // 4)]

            self.assertEqual(next_list(ann), [ann.user_id])
            bob.join()
            bob.connect()
            self.assertEqual(next_list(ann), [ann.user_id, bob.user_id])
            self.assertEqual(next_list(bob), [ann.user_id, bob.user_id])
            bob.send(sm.build(sm.LEAVE_SESSION, sm.u32(bob.user_id)))
            self.assertEqual(next_list(ann), [ann.user_id])
            ann.close()
            bob.close()
        finally:
            running.stop()

    def test_drop_closes_a_stream(self):
        running = RunningServer()
        try:
            ann = FakeClient(running.port, "ann")
            ann.join()
            ann.connect()
            running.control(cmd="push", client=ann.user_id, command=13, params=[{"u8": 1}])
            locked = ann.next_message()
            self.assertEqual(locked.hex(), "6c0000060d01")
            running.control(cmd="drop", client=ann.user_id)
            # Logged before the command's acknowledgement, which control() waits for.
            self.assertTrue(wait_until(lambda: any(e.get("event") == "stream-closed" for e in logged(running))))
        finally:
            running.stop()


class LeavesDropsAndGroups(unittest.TestCase):
    """What the server does to participants: their leaves logged, a drop
    that ends the client for real, and the groups a test asks for."""

    def joined(self, running, name):
        client = FakeClient(running.port, name)
        client.join()
        client.connect()
        return client

    def next_of(self, client, command):
        while True:
            message = client.next_message()
            if message[4] == command:
                return message

    def test_a_leave_is_logged(self):
        running = RunningServer()
        try:
            ann, bob = self.joined(running, "ann"), self.joined(running, "bob")
            bob.send(sm.build(sm.LEAVE_SESSION, sm.u32(bob.user_id)))
            event = running.next_event(lambda e: e.get("event") == "left")
            self.assertEqual((event["client"], event["reason"]), (bob.user_id, "leave"))
            self.assertEqual(sm.Reader(self.next_of(ann, sm.USER_LEFT_SESSION)).u32(), bob.user_id)
            ann.close()
            bob.close()
        finally:
            running.stop()

    def test_a_drop_ends_the_client_for_real(self):
        running = RunningServer()
        try:
            ann, bob = self.joined(running, "ann"), self.joined(running, "bob")
            running.control(cmd="drop", client=bob.user_id)
            # Logged before the command's acknowledgement, which control() waits for.
            self.assertTrue(wait_until(lambda: {"event": "left", "client": bob.user_id, "reason": "dropped"}
                                       in logged(running)))
            self.assertTrue(wait_until(lambda: {"client": bob.user_id, "ending": "error", "event": "stream-closed"}
                                       in logged(running)))
            self.assertEqual(sm.Reader(self.next_of(ann, sm.USER_LEFT_SESSION)).u32(), bob.user_id)
            # Its stream cannot come back: it must join again.
            query = urllib.parse.urlencode([("c", bob.reply["Class"]), ("guid", bob.reply["GUID"])])
            response, _ = running.get(server.BASE + "r?" + query)
            self.assertEqual(response.status, 404)
            ann.close()
            bob.close()
        finally:
            running.stop()

    def test_a_participant_whose_connection_closes_leaves(self):
        # Its program ended: the stream, then the polls stop coming.
        for polling in (False, True):
            with self.subTest(polling=polling):
                running = RunningServer(scenario={"gone_after_seconds": 1.0})
                try:
                    ann = self.joined(running, "ann")
                    bob = FakeClient(running.port, "bob", polling=polling)
                    bob.join()
                    bob.connect()
                    bob.close()
                    event = running.next_event(lambda e: e.get("event") == "left", seconds=20)
                    self.assertEqual((event["client"], event["reason"]), (bob.user_id, "gone"))
                    self.assertEqual(sm.Reader(self.next_of(ann, sm.USER_LEFT_SESSION)).u32(), bob.user_id)
                    ann.close()
                finally:
                    running.stop()

    def test_the_last_one_out_takes_the_announcements_along(self):
        # Ann's program ended while she shared: the room is free for Bob.
        running = RunningServer(scenario={"gone_after_seconds": 1.0})
        try:
            scope = sm.u32(0xC000400F)
            ann = self.joined(running, "ann")
            ann.send(sm.build(sm.ADD_VARIABLE, scope + sm.text("SharingState") + sm.text(str(ann.user_id)) + sm.u8(1)))
            self.next_of(ann, sm.SET_VARIABLE)
            ann.close()
            running.next_event(lambda e: e.get("event") == "left", seconds=20)
            bob = self.joined(running, "bob")
            bob.send(sm.build(sm.ADD_VARIABLE, scope + sm.text("SharingState") + sm.text(str(bob.user_id)) + sm.u8(1)))
            r = sm.Reader(self.next_of(bob, sm.SET_VARIABLE))
            self.assertEqual((r.u32(), r.text(), r.text()), (0xC000400F, "SharingState", str(bob.user_id)))
            bob.close()
        finally:
            running.stop()

    def test_an_unanswered_variable_is_kept_by_no_one_until_answered_again(self):
        running = RunningServer(scenario={"unanswered_variables": ["SharingState"]})
        try:
            scope = sm.u32(0xC000400F)
            ann = self.joined(running, "ann")
            add = sm.build(sm.ADD_VARIABLE, scope + sm.text("SharingState") + sm.text(str(ann.user_id)) + sm.u8(1))
            ann.send(add)
            running.next_event(lambda e: e.get("event") == "unanswered" and e.get("name") == "SharingState")
            with self.assertRaises(Exception):
                while ann.next_message(timeout=0.5)[4] != sm.SET_VARIABLE:
                    pass
            running.control(cmd="scenario", set={"unanswered_variables": []})
            ann.send(add)
            r = sm.Reader(self.next_of(ann, sm.SET_VARIABLE))
            self.assertEqual((r.u32(), r.text(), r.text()), (0xC000400F, "SharingState", str(ann.user_id)))
            ann.close()
        finally:
            running.stop()

    def test_a_stream_that_comes_back_keeps_its_participant(self):
        running = RunningServer(scenario={"gone_after_seconds": 4.0})
        try:
            ann, bob = self.joined(running, "ann"), self.joined(running, "bob")
            bob.close()
            running.next_event(lambda e: e.get("event") == "stream-closed" and e["client"] == bob.user_id,
                               seconds=20)
            while not bob.received.empty():
                bob.received.get()
            bob.connect()
            # Longer than the time the server gives a participant.
            time.sleep(5)
            self.assertFalse(any(e.get("event") == "left" for e in logged(running)))
            ann.close()
            bob.close()
        finally:
            running.stop()

    def test_clients_join_in_the_groups_asked_for(self):
        running = RunningServer(scenario={"first_user": 34, "groups": {"35": 65535}})
        try:
            ann, bob = self.joined(running, "ann"), self.joined(running, "bob")
            r = sm.Reader(self.next_of(ann, sm.USER_JOINED_SESSION))
            user, _, group = r.u32(), r.u32(), r.u16()
            self.assertEqual((user, group), (bob.user_id, 65535))
            r = sm.Reader(self.next_of(bob, sm.USER_WAS_IN_SESSION))
            user, _, group = r.u32(), r.u32(), r.u16()
            self.assertEqual((user, group), (ann.user_id, 0))
            # A move announced to everyone; a group past 16 bits refused.
            running.control(cmd="group", client=ann.user_id, group=7)
            r = sm.Reader(self.next_of(bob, roster_side.USER_GROUP_CHANGE))
            self.assertEqual((r.u32(), r.u16()), (ann.user_id, 7))
            running.process.stdin.write(json.dumps({"cmd": "group", "client": ann.user_id, "group": 65536}) + "\n")
            running.process.stdin.flush()
            event = running.next_event(lambda e: e.get("event") == "control")
            self.assertFalse(event["ok"])
            ann.close()
            bob.close()
        finally:
            running.stop()

    def test_scopes_reach_the_group_they_name(self):
        app = server.App({"groups": {"35": 3}}, server.Output(None))
        first, _ = app.session.join({})
        second, _ = app.session.join({})
        self.assertEqual((first.user_id, second.user_id), (34, 35))
        group_three, main_group, all_groups = 0x8000003F, 0x8000000F, 0xC000000F
        self.assertEqual([app.session.in_scope(group_three, c, None) for c in (first, second)], [False, True])
        self.assertEqual([app.session.in_scope(main_group, c, None) for c in (first, second)], [True, False])
        self.assertEqual([app.session.in_scope(all_groups, c, None) for c in (first, second)], [True, True])


class QuietAndHeld(unittest.TestCase):
    """A quiet server logs what clients send and answers none of it but the
    connection's own; held posts wait, unread, until released."""

    def joined(self, running, name):
        client = FakeClient(running.port, name)
        client.join()
        client.connect()
        return client

    def test_a_quiet_server_answers_only_the_connections_own(self):
        running = RunningServer(scenario={"quiet": True, "roster": True})
        try:
            ann, bob = self.joined(running, "ann"), self.joined(running, "bob")
            # A caption would be relayed to everyone, an agenda removal answered.
            ann.send(sm.build(56, sm.u32(ann.user_id) + sm.u8(0) + sm.u32(0) + sm.u32(0)),
                     sm.build(130, sm.u32(7) + sm.u32(70)),
                     sm.build(sm.ECHO_PROBE, sm.u8(0) + sm.u32(0) + sm.u32(ann.class_id) + sm.u32(ann.user_id) +
                              bytes(10)))
            running.next_event(lambda e: e.get("event") == "message" and e.get("dir") == "in" and e.get("code") == 130)
            while True:
                message = ann.next_message()
                self.assertNotIn(message[4], (56, 130, 131))
                if message[4] == sm.ECHO_PROBE:
                    break
            with self.assertRaises(Exception):
                while bob.next_message(timeout=0.5)[4] != 56:
                    pass
            ann.close()
            bob.close()
        finally:
            running.stop()

    def test_a_held_post_goes_on_once_released(self):
        running = RunningServer()
        try:
            ann = self.joined(running, "ann")
            running.control(cmd="scenario", set={"posts": {"hold": True}})
            sender = threading.Thread(target=ann.send, args=(sm.build(13, sm.u8(1)),))
            sender.start()
            running.next_event(lambda e: e.get("event") == "held")
            self.assertTrue(sender.is_alive())
            running.control(cmd="release")
            running.next_event(lambda e: e.get("event") == "message" and e.get("code") == 13)
            sender.join(5)
            self.assertFalse(sender.is_alive())
            # Released, new posts pass; a hold set again holds again.
            ann.send(sm.build(13, sm.u8(0)))
            running.control(cmd="scenario", set={"posts": {"hold": True}})
            again = threading.Thread(target=ann.send, args=(sm.build(13, sm.u8(1)),))
            again.start()
            running.next_event(lambda e: e.get("event") == "held")
            running.control(cmd="release")
            again.join(5)
            self.assertFalse(again.is_alive())
            ann.close()
        finally:
            running.stop()


class ReceiveFaults(unittest.TestCase):
    """The faults a client's receive side is tested with."""

    def open_stream(self, running, client):
        stream = socket.create_connection(("127.0.0.1", running.port), timeout=10)
        query = urllib.parse.urlencode([("c", client.reply["Class"]), ("guid", client.reply["GUID"])])
        stream.sendall(("GET /bv/bv.dll/r?%s HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n" % query).encode())
        return stream

    def read_all(self, stream):
        data = b""
        while True:
            try:
                chunk = stream.recv(4096)
            except ConnectionResetError:
                return data, True
            if not chunk:
                return data, False
            data += chunk

    def joined(self, scenario):
        running = RunningServer(scenario=scenario)
        client = FakeClient(running.port, "ann")
        client.join()
        return running, client

    def test_withheld_command1(self):
        running, client = self.joined({"withhold_command1": True, "keep_alive_seconds": 0.05})
        try:
            stream = self.open_stream(running, client)
            data = b""
            while len(data.partition(b"\r\n\r\n")[2]) < 5:
                data += stream.recv(4096)
            running.control(cmd="end_stream", client=client.user_id)
            more, _ = self.read_all(stream)
            body = (data + more).partition(b"\r\n\r\n")[2]
            messages, rest = sm.split(body)
            self.assertTrue(messages)
            self.assertEqual({m[4] for m in messages}, {sm.KEEP_ALIVE})
            status, reply = client._request("GET", "/bv/bv.dll/CreateConnection",
                                            [("c", client.reply["Class"]), ("guid", client.reply["GUID"])])
            self.assertEqual((status, reply), (200, sm.build(sm.KEEP_ALIVE)))
        finally:
            running.stop()

    def test_content_length_on_the_stream_and_ends_with_and_without_error(self):
        for scenario, error, reset, tail in [
                ({"stream": {"content_length": 9}}, False, False, None),
                ({"stream": {"chunked": True}}, False, False, b"0\r\n\r\n"),
                ({"stream": {"chunked": True}}, True, False, b"10\r\n" + bytes.fromhex("6c00001003")),
                ({}, True, True, None)]:
            running, client = self.joined(scenario)
            try:
                stream = self.open_stream(running, client)
                running.next_event(lambda e: e.get("command") == "kCmd_ReceiveConnectionID")
                # The stream may close before the command is acknowledged.
                running.process.stdin.write(json.dumps({"cmd": "end_stream", "client": client.user_id,
                                                        "error": error}) + "\n")
                running.process.stdin.flush()
                data, was_reset = self.read_all(stream)
                head = data.partition(b"\r\n\r\n")[0].lower()
                self.assertEqual(b"content-length: 9" in head, "content_length" in scenario.get("stream", {}))
                self.assertEqual(b"transfer-encoding: chunked" in head, bool(scenario.get("stream")
                                                                              and scenario["stream"].get("chunked")))
                if tail is not None:
                    self.assertTrue(data.endswith(tail), data)
                if reset:
                    self.assertTrue(was_reset or not data.endswith(b"\x01"))
                ended = running.next_event(lambda e: e.get("event") == "stream-closed")
                self.assertEqual(ended["ending"], "error" if error else "end")
            finally:
                running.stop()

    def test_partial_create_connection_reply(self):
        running, client = self.joined({"create_connection": {"partial": True}})
        try:
            status, reply = client._request("GET", "/bv/bv.dll/CreateConnection",
                                            [("c", client.reply["Class"]), ("guid", client.reply["GUID"])])
            self.assertEqual(status, 200)
            self.assertEqual(len(reply), 6)
            self.assertEqual(sm.split(reply), ([], reply))
        finally:
            running.stop()


class Datagrams(unittest.TestCase):
    """RS(255,249) through libfec, in the block layout of the wire."""

    def setUp(self):
        self.rs = datagram.ReedSolomon()

    def test_vectors(self):
        self.assertEqual(self.rs.encode(b"abc").hex(" "), "70 51 e9 6a 99 de 61 62 63")
        self.assertEqual(self.rs.encode(sm.build(sm.UDP_PROBE)).hex(" "),
                         "fe 22 bd fa 1d 93 6c 00 00 05 f3")
        self.assertEqual(self.rs.encode(sm.build(sm.KEEP_ALIVE)).hex(" "),
                         "4a 3a a6 c6 01 b2 6c 00 00 05 f0")
        self.assertEqual(self.rs.encode(b""), b"")

    def test_sizes_and_round_trips(self):
        for size, coded in [(1, 7), (249, 255), (250, 262), (498, 510), (500, 518)]:
            data = bytes((i * 31 + 7) & 0xFF for i in range(size))
            encoded = self.rs.encode(data)
            self.assertEqual(len(encoded), coded, size)
            self.assertEqual(self.rs.decode(encoded), data, size)
        self.assertEqual(self.rs.decode(bytes(255)), bytes(249))
        self.assertEqual(self.rs.decode(bytes(255 * 2 + 3)), bytes(249 * 2))

    def test_three_flipped_bytes_in_each_block_are_corrected(self):
        for size in (3, 100, 249, 500, 700):
            data = bytes((i * 13 + 1) & 0xFF for i in range(size))
            encoded = self.rs.encode(data)
            damaged = datagram.flip(encoded, 3)
            for start in range(0, len(encoded), 255):
                block = slice(start, start + 255)
                changed = sum(a != b for a, b in zip(encoded[block], damaged[block]))
                self.assertEqual(changed, 3, (size, start))
            self.assertEqual(self.rs.decode(damaged), data, size)


class UdpSide(unittest.TestCase):
    """Command 27 after command 1, probes answered, command 28 recorded and
    coded session messages sent to the registered address, with the faults
    set by the scenario file and by a command."""

    def setUp(self):
        self.rs = datagram.ReedSolomon()
        self.sockets = []
        self.clients = []

    def tearDown(self):
        for sock in self.sockets:
            sock.close()
        for client in self.clients:
            client.close()

    def udp_socket(self):
        sock = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
        sock.bind(("127.0.0.1", 0))
        sock.settimeout(5)
        self.sockets.append(sock)
        return sock

    def session(self, scenario=None):
        running = RunningServer(scenario=scenario)
        client = FakeClient(running.port, "ann")
        client.join()
        client.connect()
        self.clients.append(client)
        return running, client

    def register(self, running, client, sock):
        host, port = sock.getsockname()
        message = sm.build(sm.UDP_LOCAL_ADDRESS, sm.u32(0x7F000001) + sm.u16(port) +
                           sm.u32(client.class_id) + sm.u32(client.user_id))
        sock.sendto(self.rs.encode(message), ("127.0.0.1", running.udp_port))
        return running.next_event(lambda e: e.get("event") == "datagram" and
                                  e.get("command") == "kCmd_UdpLocalAddress")

    def test_server_list_probe_reply_and_registration(self):
        running, client = self.session()
        try:
            port, servers = client.udp_servers.get(timeout=5)
            self.assertEqual((port, servers), (running.udp_port, [0x7F000001]))
            sock = self.udp_socket()
            sock.sendto(self.rs.encode(sm.build(sm.UDP_PROBE)), ("127.0.0.1", running.udp_port))
            reply, sender = sock.recvfrom(65536)
            self.assertEqual(sender, ("127.0.0.1", running.udp_port))
            self.assertEqual(self.rs.decode(reply), sm.build(sm.UDP_PROBE_REPLY))
            probe = running.next_event(lambda e: e.get("event") == "datagram" and e.get("dir") == "in")
            self.assertEqual(probe["hex"], "fe22bdfa1d936c000005f3")
            self.assertTrue(probe["valid"])

            registered = self.register(running, client, sock)
            self.assertEqual(registered["fields"], {"length": 19, "address": "127.0.0.1",
                                                    "port": sock.getsockname()[1],
                                                    "class": client.class_id, "user": client.user_id})
            running.control(cmd="push", udp=True, client=client.user_id, command=96,
                            params=[{"u32": 7}])
            data, sender = sock.recvfrom(65536)
            self.assertEqual(sender, ("127.0.0.1", running.udp_port))
            self.assertEqual(self.rs.decode(data), sm.build(96, sm.u32(7)))

            # Damage a client sends is logged, not fatal.
            sock.sendto(b"\x01\x02\x03\x04", ("127.0.0.1", running.udp_port))
            runt = running.next_event(lambda e: e.get("event") == "datagram" and e.get("size") == 4)
            self.assertFalse(runt["valid"])
        finally:
            running.stop()

    def test_a_client_without_a_registered_address_gets_no_datagram(self):
        running, client = self.session()
        try:
            with self.assertRaises(AssertionError):
                running.control(cmd="push", udp=True, client=client.user_id, command=96)
        finally:
            running.stop()

    def test_no_server_list_and_unanswered_probes(self):
        running, client = self.session({"udp": {"server_list": False, "answer_probes": False}})
        try:
            sock = self.udp_socket()
            sock.sendto(self.rs.encode(sm.build(sm.UDP_PROBE)), ("127.0.0.1", running.udp_port))
            running.next_event(lambda e: e.get("event") == "datagram" and e.get("dir") == "in")
            sock.settimeout(0.3)
            with self.assertRaises(socket.timeout):
                sock.recvfrom(65536)
            self.assertTrue(client.udp_servers.empty())
        finally:
            running.stop()

    def faulty_push(self, scenario, command, check):
        """The fault once from the scenario file, once set by a command."""
        for by_file in (True, False):
            running, client = self.session({"udp": scenario} if by_file else None)
            try:
                sock = self.udp_socket()
                self.register(running, client, sock)
                if not by_file:
                    running.control(cmd="scenario", set={"udp": scenario})
                running.control(cmd="push", udp=True, client=client.user_id, command=command,
                                params=[{"raw": "%02x" % (i & 0xFF)} for i in range(600)])
                data, sender = sock.recvfrom(65536)
                check(data, sender, sm.build(command, bytes(i & 0xFF for i in range(600))))
            finally:
                running.stop()

    def test_flipped_bytes(self):
        def check(data, sender, message):
            self.assertEqual(len(data), len(message) + 18)
            self.assertNotEqual(data, self.rs.encode(message))
            self.assertEqual(self.rs.decode(data), message)
        self.faulty_push({"flip": 3}, 96, check)

    def test_runts(self):
        def check(data, sender, message):
            self.assertEqual(data, self.rs.encode(message)[:4])
        self.faulty_push({"runt": 4}, 96, check)

    def test_header_length_unlike_the_decoded_size(self):
        def check(data, sender, message):
            decoded = self.rs.decode(data)
            self.assertEqual(len(decoded), len(message))
            self.assertEqual(sm.header_length(decoded), len(message) - 10)
            self.assertEqual(decoded[4:], message[4:])
        self.faulty_push({"length_delta": -10}, 96, check)

    def test_session_datagram_from_the_second_address(self):
        def check(data, sender, message):
            self.assertEqual(sender[0], "127.0.0.2")
            self.assertEqual(self.rs.decode(data), message)
        self.faulty_push({"send_from": "second"}, 96, check)

    def test_probe_reply_from_the_second_address(self):
        for by_file in (True, False):
            running, client = self.session({"udp": {"reply_from": "second"}} if by_file else None)
            try:
                if not by_file:
                    running.control(cmd="scenario", set={"udp": {"reply_from": "second"}})
                sock = self.udp_socket()
                sock.sendto(self.rs.encode(sm.build(sm.UDP_PROBE)), ("127.0.0.1", running.udp_port))
                reply, sender = sock.recvfrom(65536)
                self.assertEqual(sender[0], "127.0.0.2")
                self.assertEqual(self.rs.decode(reply), sm.build(sm.UDP_PROBE_REPLY))
            finally:
                running.stop()


class RosterScenario(unittest.TestCase):
    """A server with the "roster" key and clients connected to it."""

    def setUp(self):
        self.running = RunningServer(scenario={"roster": True})
        self.clients = []

    def tearDown(self):
        for client in self.clients:
            client.close()
        self.running.stop()

    def connected(self, name, role="p"):
        client = FakeClient(self.running.port, name, role=role)
        client.join()
        client.connect()
        self.clients.append(client)
        return client

    @staticmethod
    def next_of(client, *commands):
        """The next message of one of these commands; others are skipped."""
        while True:
            message = client.next_message()
            if message[4] in commands:
                return message

    @staticmethod
    def joined(message):
        r = sm.Reader(message)
        return {"user": r.u32(), "database_id": r.u32(), "group": r.u16(), "role": r.u8(),
                "name": r.text()}

    def assert_quiet(self, client, *commands):
        """Nothing of these commands waits for the client (a keep-alive
        round later)."""
        while not client.received.empty():
            self.assertNotIn(client.received.get()[4], commands)


class RosterSide(RosterScenario):
    """The roster's server side behind the "roster" key."""

    def test_a_join_is_announced_to_everyone_and_the_newcomer_learns_who_is_present(self):
        ann = self.connected("ann", role="l")
        self.assertEqual(self.joined(self.next_of(ann, sm.USER_JOINED_SESSION)),
                         {"user": ann.user_id, "database_id": 7, "group": 0, "role": 2, "name": "Ann"})
        bob = self.connected("bob", role="a")
        carol = self.connected("carol")
        to_ann = [self.joined(self.next_of(ann, sm.USER_JOINED_SESSION)) for _ in range(2)]
        self.assertEqual([(j["user"], j["role"]) for j in to_ann], [(bob.user_id, 1), (carol.user_id, 0)])
        to_bob = [self.joined(self.next_of(bob, sm.USER_JOINED_SESSION)) for _ in range(3)]
        self.assertEqual([(j["user"], j["role"]) for j in to_bob],
                         [(bob.user_id, 1), (ann.user_id, 2), (carol.user_id, 0)])
        to_carol = [self.joined(self.next_of(carol, sm.USER_JOINED_SESSION)) for _ in range(3)]
        self.assertEqual(sorted(j["user"] for j in to_carol), [ann.user_id, bob.user_id, carol.user_id])
        self.assertEqual(to_carol[0]["user"], carol.user_id)
        # The ids list follows, and nobody hears of anyone as 62.
        r = sm.Reader(self.next_of(carol, sm.USER_ID_LIST))
        self.assertEqual([r.u32() for _ in range(3)], [ann.user_id, bob.user_id, carol.user_id])
        for client in (ann, bob, carol):
            self.assert_quiet(client, sm.USER_WAS_IN_SESSION)

    def test_a_leave_goes_as_41_to_the_others(self):
        ann = self.connected("ann")
        bob = self.connected("bob")
        bob.send(sm.build(sm.LEAVE_SESSION, sm.u32(bob.user_id)))
        self.assertEqual(sm.Reader(self.next_of(ann, sm.USER_LEFT_SESSION)).u32(), bob.user_id)
        r = sm.Reader(self.next_of(ann, sm.USER_ID_LIST))
        self.assertEqual(r.rest(), sm.u32(ann.user_id))

    def test_status_answers_and_group_moves_are_relayed_to_everyone(self):
        ann = self.connected("ann")
        bob = self.connected("bob")
        cases = [(roster_side.CHANGE_USER_STATUS, sm.u32(ann.user_id) + sm.u32(3), roster_side.USER_SET_STATUS),
                 (roster_side.ANSWER_FEEDBACK, sm.u32(bob.user_id) + sm.u16(2),
                  roster_side.USER_ANSWERED_FEEDBACK),
                 (roster_side.USER_GROUP_CHANGE, sm.u32(bob.user_id) + sm.u16(2), roster_side.USER_GROUP_CHANGE)]
        for sent, params, relayed in cases:
            ann.send(sm.build(sent, params))
            for client in (ann, bob):
                self.assertEqual(self.next_of(client, relayed), sm.build(relayed, params), (sent, client.name))

    def test_a_moved_participant_is_announced_in_its_group(self):
        ann = self.connected("ann")
        ann.send(sm.build(roster_side.USER_GROUP_CHANGE, sm.u32(ann.user_id) + sm.u16(4)))
        self.next_of(ann, roster_side.USER_GROUP_CHANGE)
        bob = self.connected("bob")
        joined = [self.joined(self.next_of(bob, sm.USER_JOINED_SESSION)) for _ in range(2)]
        self.assertEqual([(j["user"], j["group"]) for j in joined], [(bob.user_id, 0), (ann.user_id, 4)])

    def status_of(self, client):
        r = sm.Reader(self.next_of(client, roster_side.GROUP_STATUS))
        fields = {"group": r.u16(), "floor": r.u32(), "asker": r.u32(), "question": r.u16(),
                  "shared": r.u8()}
        fields["counts"] = [r.u32() for _ in range((len(r.data) - r.offset) // 4)]
        return fields

    def test_floor_and_feedback_changes_answer_with_the_groups_status_to_its_members(self):
        ann = self.connected("ann", role="l")
        bob = self.connected("bob")
        carol = self.connected("carol")
        carol.send(sm.build(roster_side.USER_GROUP_CHANGE, sm.u32(carol.user_id) + sm.u16(2)))
        for client in (ann, bob, carol):
            self.next_of(client, roster_side.USER_GROUP_CHANGE)
        ann.send(sm.build(roster_side.ANSWER_FEEDBACK, sm.u32(ann.user_id) + sm.u16(2)),
                 sm.build(roster_side.ANSWER_FEEDBACK, sm.u32(bob.user_id) + sm.u16(2)),
                 sm.build(roster_side.ANSWER_FEEDBACK, sm.u32(carol.user_id) + sm.u16(1)))
        steps = [(sm.build(roster_side.SET_FLOOR, sm.u16(0) + sm.u32(bob.user_id)),
                  {"group": 0, "floor": bob.user_id, "asker": 0, "question": 0xFFFF, "shared": 0,
                   "counts": [0, 0, 2]}),
                 (sm.build(roster_side.SET_FEEDBACK_QUESTION, sm.u16(0) + sm.u32(ann.user_id) + sm.u16(5)),
                  {"group": 0, "floor": bob.user_id, "asker": ann.user_id, "question": 5, "shared": 0,
                   "counts": [0, 0, 2]}),
                 (sm.build(roster_side.SET_FEEDBACK_SHARED, sm.u16(0) + sm.u8(1)),
                  {"group": 0, "floor": bob.user_id, "asker": ann.user_id, "question": 5, "shared": 1,
                   "counts": [0, 0, 2]}),
                 (sm.build(roster_side.CLEAR_FEEDBACK, sm.u16(0)),
                  {"group": 0, "floor": bob.user_id, "asker": 0, "question": 0xFFFF, "shared": 1,
                   "counts": []})]
        for message, status in steps:
            ann.send(message)
            for client in (ann, bob):
                self.assertEqual(self.status_of(client), status, (message.hex(), client.name))
        # Group 2 keeps a state of its own, and its member hears only of it.
        ann.send(sm.build(roster_side.SET_FLOOR, sm.u16(2) + sm.u32(carol.user_id)))
        self.assertEqual(self.status_of(carol), {"group": 2, "floor": carol.user_id, "asker": 0,
                                                 "question": 0xFFFF, "shared": 0, "counts": [0, 1]})
        ann.send(sm.build(roster_side.SET_FLOOR, sm.u16(0) + sm.u32(0)))
        self.assertEqual(self.status_of(bob)["floor"], 0)
        self.assert_quiet(carol, roster_side.GROUP_STATUS)

    def test_clearing_all_statuses_resets_each_member_of_the_group(self):
        ann = self.connected("ann", role="l")
        bob = self.connected("bob")
        carol = self.connected("carol")
        carol.send(sm.build(roster_side.USER_GROUP_CHANGE, sm.u32(carol.user_id) + sm.u16(2)))
        self.next_of(ann, roster_side.USER_GROUP_CHANGE)
        ann.send(sm.build(roster_side.CLEAR_ALL_STATUSES, sm.u16(0)))
        for client in (ann, bob, carol):
            cleared = [sm.Reader(self.next_of(client, roster_side.USER_SET_STATUS)) for _ in range(2)]
            self.assertEqual([(r.u32(), r.u32()) for r in cleared], [(ann.user_id, 0), (bob.user_id, 0)])
        ann.send(sm.build(roster_side.CLEAR_ALL_STATUSES, sm.u16(2)))
        r = sm.Reader(self.next_of(bob, roster_side.USER_SET_STATUS))
        self.assertEqual((r.u32(), r.u32()), (carol.user_id, 0))

    def test_a_short_roster_command_is_dropped(self):
        ann = self.connected("ann")
        ann.send(sm.build(roster_side.SET_FLOOR, sm.u16(0) + sm.u16(1)))
        self.running.next_event(lambda e: e.get("event") == "dropped" and e.get("code") == roster_side.SET_FLOOR)

    def test_without_the_key_nothing_is_relayed(self):
        running = RunningServer()
        try:
            ann = FakeClient(running.port, "ann")
            ann.join()
            ann.connect()
            ann.send(sm.build(roster_side.CHANGE_USER_STATUS, sm.u32(ann.user_id) + sm.u32(1)),
                     sm.build(sm.ECHO_PROBE, sm.u8(0) + sm.u32(0) + sm.u32(ann.class_id) +
                              sm.u32(ann.user_id) + bytes(10)))
            # The echo comes back alone: the status was not relayed.
            self.assertEqual(ann.next_message()[4], sm.ECHO_PROBE)
            ann.close()
        finally:
            running.stop()


class ContentSide(RosterScenario):
    """The content's server side, with the roster's."""

    def opened(self, content_id, group, name="Board", context="ctx"):
        return content_side.opened({"status": 3, "id": content_id, "name": name, "type": 13, "agenda": 0xFFFFFFFF,
                                    "group": group, "creator": 34, "auto_close": 0, "context": context})

    def three_in_two_groups(self):
        ann, bob, carol = self.connected("ann", role="l"), self.connected("bob"), self.connected("carol")
        carol.send(sm.build(roster_side.USER_GROUP_CHANGE, sm.u32(carol.user_id) + sm.u16(2)))
        for client in (ann, bob, carol):
            self.next_of(client, roster_side.USER_GROUP_CHANGE)
        return ann, bob, carol

    def test_content_opened_in_a_group_goes_to_its_members_sender_included(self):
        ann, bob, carol = self.three_in_two_groups()
        message = self.opened("c1", 0)
        ann.send(message)
        for client in (ann, bob):
            self.assertEqual(self.next_of(client, content_side.CONTENT_OPENED), message, client.name)
        ann.send(self.opened("c2", 2))
        self.assertEqual(content_side.read_opened(sm.Reader(self.next_of(carol, content_side.CONTENT_OPENED)))["id"],
                         "c2")
        self.assert_quiet(carol, content_side.CONTENT_OPENED)

    def test_a_copy_opens_under_a_new_id_in_the_target_group_with_the_latest_fields(self):
        ann, bob, carol = self.three_in_two_groups()
        ann.send(self.opened("c1", 0))
        self.next_of(ann, content_side.CONTENT_OPENED)
        ann.send(sm.build(content_side.CONTENT_SET_NAME, sm.text("c1") + sm.text("Renamed")))
        self.next_of(ann, content_side.CONTENT_SET_NAME)
        ann.send(sm.build(content_side.COPY_CONTENT, sm.text("c1") + sm.u16(2)))
        copy = content_side.read_opened(sm.Reader(self.next_of(carol, content_side.CONTENT_OPENED)))
        self.assertNotEqual(copy.pop("id"), "c1")
        self.assertEqual(copy, {"status": 3, "name": "Renamed", "type": 13, "agenda": 0xFFFFFFFF, "group": 2,
                                "creator": 34, "auto_close": 0, "context": "ctx"})
        ann.send(sm.build(content_side.COPY_CONTENT, sm.text("nothing") + sm.u16(2)))
        self.running.next_event(lambda e: e.get("event") == "dropped" and e.get("id") == "nothing")

    def test_every_other_change_goes_to_everyone_as_it_came(self):
        ann, bob, carol = self.three_in_two_groups()
        changes = [sm.build(content_side.CONTENT_MOVED, sm.text("c1") + sm.u16(2)),
                   sm.build(content_side.CONTENT_ACTIVATED, sm.text("c1") + sm.u16(2)),
                   sm.build(content_side.CONTENT_SET_CONTEXT, sm.text("c1") + content_side.encode_context("é")),
                   sm.build(content_side.CONTENT_SET_NAME, sm.text("c1") + sm.text("N")),
                   sm.build(content_side.CONTENT_SET_STATUS, sm.text("c1") + sm.u8(2)),
                   sm.build(content_side.CONTENT_SET_AUTO_CLOSE, sm.text("c1") + sm.u32(35)),
                   sm.build(content_side.CONTENT_CLOSED, sm.text("c1"))]
        ann.send(self.opened("c1", 0))
        for message in changes:
            bob.send(message)
            for client in (ann, bob, carol):
                self.assertEqual(self.next_of(client, message[4]), message, (message[4], client.name))
        with open(self.running.log) as log:
            events = [json.loads(line) for line in log]
        logged = [e["fields"] for e in events if e.get("event") == "message" and e["dir"] == "in" and
                  e["code"] == content_side.CONTENT_SET_CONTEXT]
        self.assertEqual(logged[0]["context"], "é")


if __name__ == "__main__":
    unittest.main()


class SharingSide(RosterScenario):
    """Sharing commands relayed by the destination of their share's
    announcement."""

    EVERYONE_BUT_SENDER = 0xC000000E

    @staticmethod
    def grid_info(share, content, scope):
        params = sm.text(share) + sm.text(content)
        if content:
            return sm.build(224, params + sm.u32(100) + sm.u32(50) + sm.u32(16) + sm.u32(16) + sm.u32(scope) +
                            sm.u32(0) + sm.u32(0))
        return sm.build(224, params + sm.u32(0) * 4 + sm.u32(scope))

    @staticmethod
    def registry_info(share, content, scope):
        params = sm.text(share) + sm.text(content)
        if content:
            params += sm.u32(0) * 4 + sm.u16(60) + sm.u16(60) + sm.u8(3) + sm.u32(scope)
        return sm.build(232, params)

    def test_a_share_goes_where_its_announcement_names(self):
        ann = self.connected("ann")
        bob = self.connected("bob")
        carol = self.connected("carol")
        sharing = (224, 225, 226, 227, 228, 229, 230, 231, 232, 233, 238)
        # To Bob alone.
        ann.send(self.grid_info("g1", "c1", bob.user_id))
        delta = sm.build(225, sm.text("g1") + sm.u32(3) + b"jpeg")
        ann.send(delta, sm.build(231, sm.text("g1")), self.grid_info("g1", "", bob.user_id))
        self.assertEqual(self.next_of(bob, *sharing), self.grid_info("g1", "c1", bob.user_id))
        self.assertEqual(self.next_of(bob, *sharing), delta)
        self.assertEqual(self.next_of(bob, *sharing), self.grid_info("g1", "", bob.user_id))
        # To everybody but the sender; a 238 to the rest of the group.
        ann.send(self.registry_info("r1", "c2", self.EVERYONE_BUT_SENDER))
        part = sm.build(233, sm.u8(1) + sm.u32(1) + sm.text("r1") + sm.u16(1) + sm.u16(0) + b"part")
        ann.send(part, sm.build(238), self.registry_info("r1", "", 0))
        for client in (bob, carol):
            self.assertEqual(self.next_of(client, *sharing), self.registry_info("r1", "c2", self.EVERYONE_BUT_SENDER))
            self.assertEqual(self.next_of(client, *sharing), part)
            self.assertEqual(self.next_of(client, *sharing), sm.build(238))
            self.assertEqual(self.next_of(client, *sharing), self.registry_info("r1", "", 0))
        # A share nobody announced goes nowhere; the sender heard nothing.
        ann.send(sm.build(225, sm.text("unknown") + sm.u32(1) + b"x"), sm.build(229, sm.text("g1") + sm.u8(1)))
        bob.send(sm.build(sm.SET_VARIABLE, sm.u32(0xC000400F) + sm.text("mark") + sm.text("1") + sm.u8(0)))
        self.next_of(carol, sm.SET_VARIABLE)
        self.assert_quiet(carol, *sharing)
        self.next_of(ann, sm.SET_VARIABLE)
        self.assert_quiet(ann, *sharing)

    def test_the_sender_hears_its_share_when_the_destination_names_it(self):
        ann = self.connected("ann")
        ann.send(self.grid_info("g2", "c1", 0xC000000F))
        self.assertEqual(self.next_of(ann, 224), self.grid_info("g2", "c1", 0xC000000F))
