#!/usr/bin/env python3
"""Starts, drives and stops a baresip 1.0 user agent on loopback.

  from baresip import Baresip
  with Baresip(folder, ports, user="bob") as ua:
      ua.command("/dial sip:alice@127.0.0.1:%d" % port)

ports is the case's port block (its first port and at least 16 after it):
SIP listens on the first (TLS on the second), the cons console on the fifth
and RTP takes the
last eight. A configuration folder is written per run; baresip runs as
"baresip -4 -f <folder>" in a process group of its own and is driven through
the cons console over TCP. It is stopped by its pid. A missing program fails
naming its package.
"""

import ctypes
import os
import shutil
import signal
import socket
import subprocess
import threading
import time

MODULE_PATH = "/usr/lib/baresip/modules"
MODULES = ["g711", "ausine", "aufile", "fakevideo", "vp8", "srtp", "cons"]
APP_MODULES = ["account", "menu"]
READY_SECONDS = 20
STOP_SECONDS = 5


# Looked up before any fork: the child only calls it.
_PRCTL = ctypes.CDLL(None, use_errno=True).prctl
_PR_SET_PDEATHSIG = 1


def _die_with_parent():
    """Runs in the child: a launcher killed outright must not leave baresip
    running in its own session."""
    _PRCTL(_PR_SET_PDEATHSIG, signal.SIGKILL)


class Failure(Exception):
    pass


def require_baresip():
    if not shutil.which("baresip"):
        raise Failure("baresip is missing: install the Debian package baresip-core "
                      "(scripts/install-deps)")
    require_modules(MODULES + APP_MODULES)


def require_modules(modules):
    for module in modules:
        if not os.path.exists(os.path.join(MODULE_PATH, module + ".so")):
            raise Failure("baresip module %s is missing: install baresip-core" % module)


class Baresip:
    def __init__(self, folder, first_port, user="bob", mediaenc="srtp-mand", account=None,
                 extra_config=(), rtp_ports=None, audio_source="ausine,440",
                 audio_player="aufile,/dev/null", extra_modules=()):
        require_baresip()
        self.folder = folder
        self.sip_port = first_port
        self.cons_port = first_port + 4  # SIP over TLS takes the next one
        # (first, last): a wider range of the caller's for many calls at once.
        self.rtp_ports = rtp_ports or (first_port + 16, first_port + 23)
        self.user = user
        self.mediaenc = mediaenc
        # An account line of the caller's (registering to a registrar, say)
        # instead of the unregistered loopback one.
        self.account = account
        self.extra_config = list(extra_config)
        # What baresip sends and where what it hears goes ("aufile,<wav>").
        self.audio_source = audio_source
        self.audio_player = audio_player
        self.extra_modules = list(extra_modules)
        require_modules(self.extra_modules)
        self.process = None
        self.log = None
        self.console = None

    def write_config(self):
        os.makedirs(self.folder, exist_ok=True)
        lines = [
            "module_path %s" % MODULE_PATH,
            "sip_listen 127.0.0.1:%d" % self.sip_port,
            # "net_interface lo" fails with "could not get network address".
            "net_interface 127.0.0.1",
            "rtp_ports %d-%d" % self.rtp_ports,
            "cons_listen 127.0.0.1:%d" % self.cons_port,
            "audio_source %s" % self.audio_source,
            "audio_player %s" % self.audio_player,
            "video_source fakevideo,nil",
            "video_fps 30",
        ]
        lines += self.extra_config
        lines += ["module %s.so" % m for m in MODULES + self.extra_modules]
        lines += ["module_app %s.so" % m for m in APP_MODULES]
        with open(os.path.join(self.folder, "config"), "w") as f:
            f.write("\n".join(lines) + "\n")
        # mediaenc=None: plain RTP.
        encryption = ";mediaenc=%s" % self.mediaenc if self.mediaenc else ""
        with open(os.path.join(self.folder, "accounts"), "w") as f:
            f.write((self.account or "<sip:%s@127.0.0.1>;regint=0;answermode=auto%s"
                     % (self.user, encryption)) + "\n")
        # Keeps baresip from writing a contacts file of its own defaults.
        open(os.path.join(self.folder, "contacts"), "w").close()

    def start(self):
        self.write_config()
        self.log = open(os.path.join(self.folder, "baresip.log"), "wb")
        self.process = subprocess.Popen(["baresip", "-4", "-f", self.folder],
                                        stdin=subprocess.DEVNULL, stdout=self.log,
                                        stderr=subprocess.STDOUT, start_new_session=True,
                                        preexec_fn=_die_with_parent)
        deadline = time.monotonic() + READY_SECONDS
        while time.monotonic() < deadline:
            if self.process.poll() is not None:
                raise Failure("baresip exited with %d; see %s"
                              % (self.process.returncode, self.log.name))
            try:
                self.console = socket.create_connection(("127.0.0.1", self.cons_port), timeout=1)
            except OSError:
                time.sleep(0.05)
                continue
            # One connection for the whole run: cons writes its output to it,
            # and a closed one loses the commands still being read.
            self.console.settimeout(None)
            threading.Thread(target=self._drain, args=(self.console,), daemon=True).start()
            return self
        self.stop()
        raise Failure("baresip did not open its console within %d s" % READY_SECONDS)

    @staticmethod
    def _drain(console):
        try:
            while console.recv(65536):
                pass
        except OSError:
            pass

    def command(self, text):
        """Sends one console command ("/dial ...", "/hold", "/resume", "/transfer ...")."""
        self.console.sendall((text + "\n").encode())

    def stop(self):
        if self.console:
            self.console.close()
            self.console = None
        if not self.process or self.process.poll() is not None:
            return
        os.killpg(self.process.pid, signal.SIGTERM)
        try:
            self.process.wait(STOP_SECONDS)
        except subprocess.TimeoutExpired:
            os.killpg(self.process.pid, signal.SIGKILL)
            self.process.wait()

    def __enter__(self):
        return self.start()

    def __exit__(self, *_):
        self.stop()
        if self.log:
            self.log.close()
