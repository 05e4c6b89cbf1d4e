#!/usr/bin/python3
"""Checks the Debian package as a user gets it.

    check_package.py DEB

1. The validators of software centres and desktops accept its AppStream file
   and its desktop entry (appstreamcli validate --no-net, desktop-file-validate).
2. Unpacked with dpkg-deb -x into a temporary root, its programs run from there
   with nothing of the build tree on PATH or in the environment: --version of
   every program, a scripted walk through the sample issue it ships, "glimmora
   check" on that issue, and the music started and stopped with the remote,
   which finds the player in libexec/glimmora.
3. Installed for real with dpkg -i (only as root and when GLIMMORA_INSTALL_TEST=1,
   as .ci/run sets it: it changes the machine), the same runs from /usr; then
   dpkg -r, after which no file of the package is left.

Every failed check is printed; the exit code is 1 when any failed.
"""

import fcntl
import json
import os
import shutil
import struct
import subprocess
import sys
import tempfile
import time
import xml.etree.ElementTree as ElementTree

TOP = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", ".."))
WALK = os.path.join(TOP, "scripts", "demo-walk.txt")
COMMANDS = ["glimview", "tunectl", "glimmora"]
HELPERS = ["winmod", "pbrush", "glimmora-check", "glimmora-export"]
# The programs with a manual page of their own (glimmora's covers its subcommands).
MANUAL = COMMANDS + ["winmod", "pbrush"]

failures = []


def check(ok, message):
    if not ok:
        failures.append(message)
        print("  FAIL: " + message, flush=True)
    return ok


def step(text):
    print("package check: " + text, flush=True)


def run(argv, **kw):
    """Runs argv to its end; a program that cannot be started gives exit code 127."""
    try:
        return subprocess.run(argv, capture_output=True, text=True, timeout=120, **kw)
    except OSError as e:
        return subprocess.CompletedProcess(argv, 127, "", str(e))


class Prefix:
    """The installed files below ROOT: ROOT/usr/bin, ROOT/usr/libexec/glimmora, ..."""

    def __init__(self, root):
        self.root = root
        self.usr = os.path.join(root, "usr")

    def bin(self, name):
        return os.path.join(self.usr, "bin", name)

    def helper(self, name):
        return os.path.join(self.usr, "libexec", "glimmora", name)

    def program(self, name):
        return self.bin(name) if name in COMMANDS else self.helper(name)

    def share(self, *parts):
        return os.path.join(self.usr, "share", *parts)

    def issue(self):
        return self.share("glimmora", "examples", "issue")


class Session:
    """A fresh home, runtime folder, profile and transcript for the runs of one
    prefix; an environment that holds nothing of the caller's, so nothing of
    the build tree either."""

    def __init__(self, work):
        self.work = work
        for d in ("home", "runtime", "state", "config"):
            os.makedirs(os.path.join(work, d), mode=0o700, exist_ok=True)
        self.transcript = os.path.join(work, "transcript.jsonl")
        self.audio = os.path.join(work, "audio.raw")

    def env(self, **extra):
        env = {
            "PATH": "/usr/bin:/bin",
            "HOME": os.path.join(self.work, "home"),
            "LANG": "C.UTF-8",
            "XDG_RUNTIME_DIR": os.path.join(self.work, "runtime"),
            "XDG_STATE_HOME": os.path.join(self.work, "state"),
            "XDG_CONFIG_HOME": os.path.join(self.work, "config"),
            "GLIMMORA_PROFILE": os.path.join(self.work, "win.ini"),
            "GLIMMORA_TRANSCRIPT": self.transcript,
            "SDL_AUDIODRIVER": "disk",
            "SDL_DISKAUDIOFILE": self.audio,
        }
        env.update(extra)
        return env

    def events(self):
        if not os.path.exists(self.transcript):
            return []
        events = []
        with open(self.transcript, encoding="utf-8") as f:
            for line in f:
                if line.strip():
                    events.append(json.loads(line))
        return events

    def clear(self):
        for path in (self.transcript, self.audio):
            if os.path.exists(path):
                os.remove(path)


def programs_running_from(prefix):
    """Process ids of live processes that run one of the programs of prefix."""
    programs = {prefix.program(name) for name in COMMANDS + HELPERS}
    pids = []
    for entry in os.listdir("/proc"):
        if not entry.isdigit():
            continue
        try:
            exe = os.readlink(f"/proc/{entry}/exe")
        except OSError:
            continue  # gone, a zombie, or not ours to read
        if exe in programs:
            pids.append(int(entry))
    return pids


def wait_until(predicate, seconds):
    deadline = time.monotonic() + seconds
    while time.monotonic() < deadline:
        if predicate():
            return True
        time.sleep(0.1)
    return predicate()


def check_versions(prefix, session, version):
    step(f"--version of every program in {prefix.usr}")
    for name in COMMANDS + HELPERS:
        r = run([prefix.program(name), "--version"], env=session.env())
        check(r.returncode == 0 and r.stdout == f"{name} {version}\n",
              f"{prefix.program(name)} --version: exit {r.returncode}, "
              f"{r.stdout!r} {r.stderr!r} (expected '{name} {version}')")


def check_walk(prefix, session):
    issue = prefix.issue()
    step(f"scripted walk: {prefix.bin('glimmora')} {issue}")
    session.clear()
    r = run([prefix.bin("glimmora"), issue], cwd=session.work,
            env=session.env(GLIMMORA_DRIVER="script", GLIMMORA_SCRIPT=WALK))
    # The players and the picture program it started end by themselves.
    check(wait_until(lambda: not programs_running_from(prefix), 15),
          f"programs of {prefix.usr} still run 15 s after the walk: "
          f"{programs_running_from(prefix)}")
    events = session.events()
    check(r.returncode == 0, f"the walk ended with exit code {r.returncode}: {r.stderr}")
    kinds = [e["ev"] for e in events]
    check("script-end" not in kinds and "error" not in kinds and "messagebox" not in kinds,
          "the walk met a box, an error or the end of its script: "
          + str([e for e in events if e["ev"] in ("script-end", "error", "messagebox")]))
    shown = [e["template"] for e in events if e["ev"] == "dialog"]
    for template in ("WELCOMEANDLAST", "MAIN", "SPLITINTWO", "VIEWER", "INTRO", "CATEGORY",
                     "ABOUT", "FIND"):
        check(template in shown, f"the walk never showed {template}: {shown}")
    welcome = next((e for e in events if e["ev"] == "dialog"), {})
    intro = open(os.path.join(issue, "INTRO.TXT"), encoding="cp1252").read()
    # Its first line that the reader shows (it hides lines of decorations).
    first_line = next(line.strip() for line in intro.splitlines()
                      if line.strip() and line[0] not in "~`")
    check(any(first_line in (c.get("text") or "") for c in welcome.get("controls", [])),
          f"the welcome dialog does not show the installed INTRO.TXT ({first_line!r})")
    execs = {e["cmdline"]: e["program"] for e in events if e["ev"] == "exec"}
    for cmdline, program in (("TUNECTL 1.MOD", prefix.bin("tunectl")),
                             ("PBRUSH RACING.PCX", prefix.helper("pbrush"))):
        check(execs.get(cmdline) == program,
              f"{cmdline} ran {execs.get(cmdline)}, not {program}")
    pictures = [(e["file"], e["w"], e["h"]) for e in events if e["ev"] == "picture"]
    check(pictures == [("RACING.PCX", 320, 200)], f"pictures shown: {pictures}")
    # Every player that the walk's music commands started ended with the reader.
    players = {e["pid"] for e in events if e["ev"] == "start" and e["program"] == "winmod"}
    closed = {e["pid"] for e in events if e["ev"] == "player" and e["state"] == "closed"}
    check(players <= closed, f"players {sorted(players - closed)} never closed")


def check_issue(prefix, session):
    step(f"glimmora check {prefix.issue()}")
    r = run([prefix.bin("glimmora"), "check", prefix.issue()], cwd=session.work,
            env=session.env())
    # A clean issue gets exactly the one line that says so.
    check(r.returncode == 0 and
          r.stdout == "No problems found: the reader can read this issue.\n",
          f"glimmora check: exit {r.returncode}: {r.stdout}{r.stderr}")


def check_music(prefix, session):
    issue = prefix.issue()
    step(f"music: tunectl 1.MOD, STOP, CLOSE in {issue}")
    session.clear()

    def tunectl(word):
        r = run([prefix.bin("tunectl"), word], cwd=issue, env=session.env())
        check(r.returncode == 0, f"tunectl {word}: exit {r.returncode}: {r.stderr}")

    def player(state):
        return [e for e in session.events() if e["ev"] == "player" and e["state"] == state]

    tunectl("1.MOD")
    execs = [e for e in session.events() if e["ev"] == "exec"]
    check([(e["cmdline"], e["program"]) for e in execs] ==
          [("WINMOD.EXE 1.MOD", prefix.helper("winmod"))],
          f"the remote started {[(e['cmdline'], e['program']) for e in execs]}, "
          f"not {prefix.helper('winmod')}")
    if not check(wait_until(lambda: player("playing"), 10), "the player never played 1.MOD"):
        return
    pid = player("playing")[0]["pid"]
    check(player("playing")[0]["file"] == "1.MOD", f"the player plays {player('playing')}")
    size = lambda: os.path.getsize(session.audio) if os.path.exists(session.audio) else 0
    heard = size()
    check(wait_until(lambda: size() > heard, 5), "the player writes no sound")
    tunectl("STOP")
    check(wait_until(lambda: player("stopped"), 10), "the player did not stop")
    tunectl("CLOSE")
    check(wait_until(lambda: player("closed"), 10), "the player did not close")
    check(wait_until(lambda: pid not in programs_running_from(prefix), 10),
          f"the player {pid} still runs after CLOSE")


def check_programs(prefix, work, version):
    session = Session(work)
    check_versions(prefix, session, version)
    check_walk(prefix, session)
    check_issue(prefix, session)
    check_music(prefix, session)


def png_size(path):
    with open(path, "rb") as f:
        head = f.read(24)
    if head[:8] != b"\x89PNG\r\n\x1a\n" or head[12:16] != b"IHDR":
        return None
    return struct.unpack(">II", head[16:24])


def check_contents(prefix):
    step("the files of the package")
    for name in COMMANDS + HELPERS:
        path = prefix.program(name)
        check(os.path.isfile(path) and os.access(path, os.X_OK), f"no program {path}")
    for name in MANUAL:
        page = prefix.share("man", "man1", name + ".1.gz")
        check(os.path.isfile(page), f"no manual page {page}")
    check(os.path.isfile(prefix.helper("glimmora-print-queue.so")), "no print-queue module")
    # The icon in every size the project draws.
    drawn = run(["git", "-C", TOP, "ls-files", "*glimmora-*.png"]).stdout.split()
    sizes = sorted(int(os.path.basename(p)[len("glimmora-"):-len(".png")]) for p in drawn)
    check(sizes, "the tree holds no glimmora-SIZE.png")
    for n in sizes:
        icon = prefix.share("icons", "hicolor", f"{n}x{n}", "apps", "glimmora.png")
        check(os.path.isfile(icon) and png_size(icon) == (n, n), f"no {n}x{n} icon {icon}")
    # The sample issue: the same bytes as in the tree.
    issue = prefix.issue()
    files = sorted(os.listdir(issue)) if os.path.isdir(issue) else []
    check("GLIMMORA.CFG" in files, f"no sample issue in {issue}")
    for name in files:
        with open(os.path.join(issue, name), "rb") as a, \
                open(os.path.join(TOP, "examples", "issue", name), "rb") as b:
            check(a.read() == b.read(), f"{name} of the installed issue differs from the tree's")


def check_catalogue_files(prefix):
    step("appstreamcli validate --no-net, desktop-file-validate")
    metainfo = prefix.share("metainfo")
    found = sorted(os.listdir(metainfo)) if os.path.isdir(metainfo) else []
    if not check(len(found) == 1 and found[0].endswith(".metainfo.xml"),
                 f"expected one metainfo file in {metainfo}: {found}"):
        return
    r = run(["appstreamcli", "validate", "--no-net", "--no-color", os.path.join(metainfo, found[0])])
    print("  " + r.stdout.strip().replace("\n", "\n  "))
    problems = [line for line in r.stdout.splitlines() if line[:2] in ("E:", "W:")]
    check(r.returncode == 0 and not problems, f"appstreamcli: exit {r.returncode}: {problems}")
    entry = prefix.share("applications", "glimmora.desktop")
    r = run(["desktop-file-validate", entry])
    check(r.returncode == 0 and r.stdout + r.stderr == "",
          f"desktop-file-validate {entry}: exit {r.returncode}: {r.stdout}{r.stderr}")
    # The catalogue's entry names what the package holds.
    component = ElementTree.parse(os.path.join(metainfo, found[0])).getroot()
    for launchable in component.iter("launchable"):
        check(os.path.isfile(prefix.share("applications", launchable.text)),
              f"the metainfo launches {launchable.text}, which the package lacks")
    for binary in component.iter("binary"):
        check(os.path.isfile(prefix.bin(binary.text)),
              f"the metainfo provides {binary.text}, which is not in /usr/bin")


def package_is_installed():
    r = run(["dpkg-query", "-W", "-f=${db:Status-Status}", "glimmora"])
    return r.returncode == 0 and r.stdout not in ("", "not-installed")


def check_real_install(deb, version):
    if os.geteuid() != 0:
        step("real install: skipped, dpkg -i needs root")
        return
    if os.environ.get("GLIMMORA_INSTALL_TEST") != "1":
        step("real install: skipped, it changes this machine "
             "(GLIMMORA_INSTALL_TEST=1 runs it; .ci/run sets it)")
        return
    # One real install on the machine at a time, and never over one that is
    # there already.
    lock = open("/run/lock/glimmora-package-test.lock", "w")
    fcntl.flock(lock, fcntl.LOCK_EX)
    if package_is_installed():
        step("real install: skipped, a package glimmora is installed here already")
        return
    step(f"real install: dpkg -i {deb}")
    r = run(["dpkg", "-i", deb])
    if not check(r.returncode == 0, f"dpkg -i: exit {r.returncode}: {r.stdout}{r.stderr}"):
        run(["dpkg", "-r", "glimmora"])
        return
    listed = run(["dpkg", "-L", "glimmora"]).stdout.split("\n")
    work = tempfile.mkdtemp(prefix="glimmora-installed-")
    try:
        check_programs(Prefix("/"), work, version)
    finally:
        shutil.rmtree(work, ignore_errors=True)
        step("real install: dpkg -r glimmora")
        r = run(["dpkg", "-r", "glimmora"])
        check(r.returncode == 0, f"dpkg -r: exit {r.returncode}: {r.stdout}{r.stderr}")
    check(not package_is_installed(), "glimmora is still installed after dpkg -r")
    # Every file is gone, and every folder that only the package had.
    ours = ("/usr/libexec/glimmora", "/usr/share/glimmora", "/usr/share/doc/glimmora")
    left = [p for p in listed if p and os.path.lexists(p) and
            (not os.path.isdir(p) or p.startswith(ours))]
    check(listed and not left, f"left after dpkg -r: {left}")


def main():
    deb = os.path.abspath(sys.argv[1])
    version = run(["dpkg-parsechangelog", "-l", os.path.join(TOP, "debian", "changelog"),
                   "-S", "Version"]).stdout.strip()
    fields = run(["dpkg-deb", "-f", deb, "Package", "Version"]).stdout.split()
    check(fields == ["Package:", "glimmora", "Version:", version],
          f"{deb}: {fields}, not the package glimmora of version {version}")
    work = tempfile.mkdtemp(prefix="glimmora-package-")
    try:
        root = os.path.join(work, "root")
        step(f"dpkg-deb -x {os.path.basename(deb)} {root}")
        r = run(["dpkg-deb", "-x", deb, root])
        if check(r.returncode == 0, f"dpkg-deb -x: {r.stderr}"):
            prefix = Prefix(root)
            check_catalogue_files(prefix)
            check_contents(prefix)
            check_programs(prefix, os.path.join(work, "run"), version)
    finally:
        shutil.rmtree(work, ignore_errors=True)
    check_real_install(deb, version)
    if failures:
        print(f"package check: {len(failures)} check(s) FAILED", flush=True)
        sys.exit(1)
    print("package check: all passed")


main()
