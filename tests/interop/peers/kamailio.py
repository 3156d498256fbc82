#!/usr/bin/env python3
"""Starts and stops the interop tests' kamailio on loopback.

  kamailio.py up --state FILE [--users a,b] [--qop 0|1|2] [--config NAME]
                 [--set NAME=VALUE]...
  kamailio.py down --state FILE
  kamailio.py pause|resume --state FILE
  kamailio.py serve --state FILE [--users a,b] [--config NAME]

"up" claims a port block, makes a run folder with a generated configuration,
db_text tables, per-run passwords and a certificate, starts kamailio in the
foreground in a process group of its own and waits until its control socket
answers; then it writes the state file (JSON: pid, ports, run folder, users)
and returns, leaving kamailio running. A state file left by an interrupted
run is honoured first: the kamailio it names is stopped. "down" stops the
kamailio of the state file by its pid and fails when any process of its group
is left. "pause" stops it, "resume" starts it again on the same ports; "serve"
runs "up", prints the address and accounts to sign in with and runs "down" at
Ctrl+C. Each command fails naming the package when a program is missing.
"""

import argparse
import hashlib
import json
import os
import re
import secrets
import shutil
import signal
import subprocess
import sys
import tempfile
import time

import portblock

HERE = os.path.dirname(os.path.abspath(__file__))
TEMPLATES = os.path.join(os.path.dirname(HERE), "templates")
DOMAIN = "example.test"
MODULES = "/usr/lib/x86_64-linux-gnu/kamailio/modules/"
TABLES = "/usr/share/kamailio/dbtext/kamailio/"
TABLE_NAMES = ["version", "subscriber", "location", "presentity", "active_watchers",
               "watchers", "xcap", "pua", "sca_subscriptions", "silo"]
READY_SECONDS = 20
BIND_ATTEMPTS = 3
# Its children can take several seconds to end on a loaded machine; past 15
# they were seen while two sanitizer suites shared the cores.
STOP_SECONDS = 30
# What SIGKILL leaves is gone at once.
KILL_SECONDS = 5

PROGRAMS = {"kamailio": "kamailio", "kamcmd": "kamailio", "openssl": "openssl"}
MODULE_PACKAGES = {"tls.so": "kamailio-tls-modules", "presence.so": "kamailio-presence-modules",
                   "presence_xml.so": "kamailio-presence-modules",
                   "pua.so": "kamailio-presence-modules",
                   "presence_mwi.so": "kamailio-presence-modules", "sca.so": "kamailio",
                   "presence_conference.so": "kamailio-presence-modules"}


class PortTaken(Exception):
    pass


class Failure(Exception):
    pass


def require_programs():
    for program, package in PROGRAMS.items():
        if not shutil.which(program) and not os.path.exists("/usr/sbin/" + program):
            raise Failure("%s is missing: install the Debian package %s (scripts/install-deps)"
                          % (program, package))
    for module, package in MODULE_PACKAGES.items():
        if not os.path.exists(os.path.join(MODULES, module)):
            raise Failure("kamailio module %s is missing: install %s (scripts/install-deps)"
                          % (module, package))


def program(name):
    return shutil.which(name) or "/usr/sbin/" + name


def fill(template, values):
    """The template with its @NAME@ fields filled; a field written
    @NAME|default@ takes the default unless the values name it."""
    with open(os.path.join(TEMPLATES, template)) as f:
        text = f.read()
    for key, value in values.items():
        text = text.replace("@%s@" % key, str(value))
    return re.sub(r"@([A-Z_]+)\|([^@\n]*)@",
                  lambda m: str(values.get(m.group(1), m.group(2))), text)


def run_checked(args, cwd):
    result = subprocess.run(args, cwd=cwd, stdout=subprocess.PIPE, stderr=subprocess.STDOUT,
                            timeout=60)
    if result.returncode != 0:
        raise Failure("%s failed:\n%s" % (" ".join(args), result.stdout.decode(errors="replace")))


def make_certificate(run):
    """A CA and a server certificate for example.test and 127.0.0.1."""
    with open(os.path.join(run, "server.ext"), "w") as f:
        f.write("basicConstraints=CA:FALSE\nextendedKeyUsage=serverAuth\n"
                "subjectAltName=DNS:%s,IP:127.0.0.1\n" % DOMAIN)
    ec = ["-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1", "-nodes"]
    openssl = program("openssl")
    run_checked([openssl, "req", "-x509"] + ec + ["-keyout", "ca.key", "-out", "ca.pem",
                 "-days", "2", "-subj", "/CN=Interop Test CA"], run)
    run_checked([openssl, "req"] + ec + ["-keyout", "server.key", "-out", "server.csr",
                 "-subj", "/CN=" + DOMAIN], run)
    run_checked([openssl, "x509", "-req", "-in", "server.csr", "-CA", "ca.pem", "-CAkey",
                 "ca.key", "-CAcreateserial", "-out", "server.pem", "-days", "2",
                 "-extfile", "server.ext"], run)


def md5(text):
    return hashlib.md5(text.encode()).hexdigest()


def provision(run, users):
    db = os.path.join(run, "db")
    os.mkdir(db)
    for table in TABLE_NAMES:
        shutil.copy(os.path.join(TABLES, table), os.path.join(db, table))
    # msilo 5.6 fills neither column, and db_text refuses a null in a column
    # not marked nullable.
    silo = os.path.join(db, "silo")
    with open(silo) as f:
        lines = f.read().split("\n", 1)
    lines[0] = lines[0].replace("callid(string)", "callid(string,null)").replace(
        "status(int)", "status(int,null)")
    with open(silo, "w") as f:
        f.write("\n".join(lines))
    accounts = []
    with open(os.path.join(db, "subscriber"), "a") as f:
        for number, name in enumerate(users, start=1):
            password = secrets.token_hex(12)
            ha1 = md5("%s:%s:%s" % (name, DOMAIN, password))
            ha1b = md5("%s@%s:%s:%s" % (name, DOMAIN, DOMAIN, password))
            f.write("%d:%s:%s:%s:%s:%s\n" % (number, name, DOMAIN, password, ha1, ha1b))
            accounts.append({"user": name, "password": password})
    return accounts


def exists(probe, target):
    """Whether signal 0 through probe (os.kill, os.killpg) finds target."""
    try:
        probe(target, 0)
        return True
    except ProcessLookupError:
        return False
    except PermissionError:
        return True


def alive(pid):
    return exists(os.kill, pid)


def group_alive(pgid):
    return exists(os.killpg, pgid)


def reap(pid):
    try:
        os.waitpid(pid, os.WNOHANG)
    except ChildProcessError:
        pass


def stop(pid, pgid):
    """SIGTERM to kamailio, which ends its children; SIGKILL to the group
    after STOP_SECONDS. True when nothing of the group is left."""
    if alive(pid):
        os.kill(pid, signal.SIGTERM)
    deadline = time.monotonic() + STOP_SECONDS
    while time.monotonic() < deadline and group_alive(pgid):
        reap(pid)
        time.sleep(0.05)
    if group_alive(pgid):
        os.killpg(pgid, signal.SIGKILL)
        deadline = time.monotonic() + KILL_SECONDS
        while time.monotonic() < deadline and group_alive(pgid):
            reap(pid)
            time.sleep(0.05)
        return False
    return True


def tail(path, limit=8000):
    try:
        with open(path, errors="replace") as f:
            return f.read()[-limit:]
    except OSError:
        return ""


def kamcmd(run, *args):
    return subprocess.run([program("kamcmd"), "-s", "unix:%s/ctl.sock" % run] + list(args),
                          stdout=subprocess.PIPE, stderr=subprocess.STDOUT, timeout=10)


def up(args):
    if os.path.exists(args.state):
        with open(args.state) as f:
            old = json.load(f)
        print("stopping kamailio %d of an interrupted run" % old["pid"], file=sys.stderr)
        stop(old["pid"], old["pgid"])
        os.unlink(args.state)
    require_programs()

    # A port of the claimed block can still be taken in the moment before
    # kamailio binds it (by a process that holds no block); then try another.
    for attempt in range(BIND_ATTEMPTS):
        first, lock = portblock.claim()
        run = tempfile.mkdtemp(prefix="pondrel-kamailio-")
        try:
            start(args, first, lock, run)
            return
        except PortTaken as taken:
            shutil.rmtree(run, ignore_errors=True)
            if attempt + 1 == BIND_ATTEMPTS:
                raise Failure(str(taken))
            print("kamailio could not bind block %d, trying another" % first, file=sys.stderr)
        except Exception:
            shutil.rmtree(run, ignore_errors=True)
            raise


def start(args, first, lock, run):
    users = [u for u in args.users.split(",") if u]
    accounts = provision(run, users)
    make_certificate(run)
    values = {"DOMAIN": DOMAIN, "SIP_PORT": first, "TLS_PORT": first + 1, "RUN": run,
              "MODULES": MODULES, "CHALLENGE_FLAGS": args.qop}
    for setting in args.set:
        name, _, value = setting.partition("=")
        values[name] = value
    config = os.path.join(run, "kamailio.cfg")
    with open(config, "w") as f:
        f.write(fill(args.config, values))
    with open(os.path.join(run, "tls.cfg"), "w") as f:
        f.write(fill("tls.cfg", values))
    state = {"sip_port": first, "tls_port": first + 1, "block": first, "run": run,
             "shm_mb": args.shm, "shm_manager": args.shm_manager,
             "domain": DOMAIN, "users": accounts, "ctl": "unix:%s/ctl.sock" % run,
             "log": os.path.join(run, "kamailio.log"), "ca": os.path.join(run, "ca.pem")}
    launch(state, lock)
    write_state(args.state, state)
    print("kamailio %d ready on 127.0.0.1:%d (run folder %s)" % (state["pid"], first, run))


def launch(state, lock):
    """Starts kamailio of the run folder in the state and waits until its
    control socket answers; fills in its pid."""
    run = state["run"]
    config = os.path.join(run, "kamailio.cfg")
    log_path = state["log"]
    log = open(log_path, "a")
    pid_file = os.path.join(run, "kamailio.pid")
    ctl = os.path.join(run, "ctl.sock")
    if os.path.exists(ctl):
        os.unlink(ctl)
    # The lock file goes along, so the block stays claimed while kamailio runs.
    memory = ["-m", str(state.get("shm_mb", 32)), "-M", "8"]
    if state.get("shm_manager"):
        memory += ["-x", state["shm_manager"]]
    process = subprocess.Popen(
        [program("kamailio"), "-f", config, "-DD", "-E", "-Y", run, "-P", pid_file] + memory,
        stdin=subprocess.DEVNULL, stdout=log, stderr=log, start_new_session=True,
        pass_fds=(lock,))
    os.close(lock)
    log.close()
    state["pid"] = process.pid
    state["pgid"] = process.pid

    deadline = time.monotonic() + READY_SECONDS
    while True:
        if process.poll() is not None:
            text = "kamailio exited with %d before it was ready; its log:\n%s" % (process.returncode,
                                                                                   tail(log_path))
            raise PortTaken(text) if "Address already in use" in text else Failure(text)
        if os.path.exists(ctl) and kamcmd(run, "core.version").returncode == 0:
            break
        if time.monotonic() > deadline:
            stop(process.pid, process.pid)
            raise Failure("kamailio did not answer on its control socket within %d s; its log:\n%s"
                          % (READY_SECONDS, tail(log_path)))
        time.sleep(0.1)


def write_state(path, state):
    with open(path + ".tmp", "w") as f:
        json.dump(state, f, indent=1)
    os.replace(path + ".tmp", path)


def read_state(path):
    if not os.path.exists(path):
        raise Failure("no state file %s: was kamailio started?" % path)
    with open(path) as f:
        return json.load(f)


def pause(args):
    """Stops the kamailio of the state file and keeps its run folder."""
    state = read_state(args.state)
    if not stop(state["pid"], state["pgid"]):
        raise Failure("processes of kamailio %d were still running" % state["pid"])
    print("kamailio %d paused" % state["pid"])


def resume(args):
    """Starts the paused kamailio again on its ports, run folder and
    configuration: the registrations it held are gone."""
    state = read_state(args.state)
    # db_text writes back rows it cannot read again; a restarted server
    # forgets its state anyway.
    for table in ["location", "presentity", "active_watchers", "watchers", "pua"]:
        shutil.copy(os.path.join(TABLES, table), os.path.join(state["run"], "db", table))
    try:
        lock = portblock.claim_block(state["block"], STOP_SECONDS)
    except RuntimeError as held:
        raise Failure(str(held))
    launch(state, lock)
    write_state(args.state, state)
    print("kamailio %d ready again on 127.0.0.1:%d" % (state["pid"], state["sip_port"]))


def serve(args):
    """Runs a kamailio for people to sign in to, in the foreground until
    Ctrl+C, and says what to type."""
    up(args)
    state = read_state(args.state)
    print()
    print("SIP server ready. In the login window's server field type:")
    print("    sip:127.0.0.1:%d              (UDP; add ;transport=tcp for TCP)" % state["sip_port"])
    print("    sip:127.0.0.1:%d;transport=tls  (TLS; trust %s first)" % (state["tls_port"],
                                                                         state["ca"]))
    print("then sign in as one of:")
    for account in state["users"]:
        print("    user %s@%s   password %s" % (account["user"], DOMAIN, account["password"]))
    print()
    print("Press Ctrl+C to stop it.")
    sys.stdout.flush()
    try:
        signal.pause()
    except KeyboardInterrupt:
        pass
    finally:
        down(args)


def down(args):
    state = read_state(args.state)
    clean = stop(state["pid"], state["pgid"])
    os.unlink(args.state)
    if not clean:
        raise Failure("processes of kamailio %d were still running after SIGTERM; log:\n%s"
                      % (state["pid"], tail(state["log"])))
    shutil.rmtree(state["run"], ignore_errors=True)
    print("kamailio %d stopped" % state["pid"])


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("command", choices=["up", "down", "pause", "resume", "serve"])
    parser.add_argument("--state", required=True)
    parser.add_argument("--users", default="alice,bob,carol,dave")
    parser.add_argument("--qop", default="0", choices=["0", "1", "2"])
    parser.add_argument("--config", default="kamailio.cfg")
    parser.add_argument("--shm", type=int, default=32, help="shared memory in MB")
    parser.add_argument("--shm-manager", default="", help="tlsf, qm or fm; kamailio's own default")
    parser.add_argument("--set", action="append", default=[],
                        help="NAME=VALUE for a field @NAME|default@ of the template")
    args = parser.parse_args()
    try:
        {"up": up, "down": down, "pause": pause, "resume": resume, "serve": serve}[args.command](args)
    except Failure as failure:
        print("FAILED: %s" % failure, file=sys.stderr)
        sys.exit(1)


if __name__ == "__main__":
    main()
