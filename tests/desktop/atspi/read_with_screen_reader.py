#!/usr/bin/python3
"""Reads the reader as a screen reader does, through AT-SPI.

Starts a private D-Bus session with the accessibility bus, an X server of its
own (Xvfb) and glimview on a copy of the sample issue (desktop driver, programs
only recorded, prints on the recording device), then walks the dialogs with
the keyboard (xdotool) and checks at each one what AT-SPI reports: the dialog
role and caption, every control's role and name in template order, the focus
(state and events), the list's items and selection, the text box's lines and
caret, and the print question as an alert. Each dialog's tree is printed.

Usage: read_with_screen_reader.py GLIMVIEW SAMPLE_ISSUE_DIR
Exit codes: 0 all checks passed, 1 a check failed, 77 skipped (the bus, the X
server or a tool could not start; the reason is printed).
"""

import os
import select
import shutil
import subprocess
import sys
import tempfile
import time

SKIP = 77
WAIT = 30.0  # seconds a dialog, a focus move or a selection may take (a loaded machine)


def skip(why):
    print(f"SKIPPED: {why}")
    sys.exit(SKIP)


class Failed(Exception):
    pass


def check(condition, what):
    if not condition:
        raise Failed(what)


def start_bus(run_dir):
    daemon = shutil.which("dbus-daemon")
    if not daemon:
        skip("dbus-daemon is not installed")
    try:
        out = subprocess.run(
            [daemon, "--session", "--fork", "--print-address=1", "--print-pid=1"],
            capture_output=True, text=True, timeout=10, env=os.environ)
    except (OSError, subprocess.TimeoutExpired) as e:
        skip(f"the D-Bus session bus cannot start: {e}")
    lines = out.stdout.split()
    if out.returncode != 0 or len(lines) < 2:
        skip(f"the D-Bus session bus cannot start: {out.stderr.strip() or out.returncode}")
    return lines[0], int(lines[1])


def start_x(procs):
    xvfb = shutil.which("Xvfb")
    if not xvfb:
        skip("Xvfb is not installed")
    read, write = os.pipe()
    # -noreset: without it the server resets whenever its last client leaves
    # (the bus launcher, the reader's own test of the display, each xdotool),
    # and a client that connects during the reset is turned away.
    proc = subprocess.Popen([xvfb, "-displayfd", str(write), "-screen", "0", "1024x768x24",
                             "-nolisten", "tcp", "-noreset"], pass_fds=(write,),
                            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    os.close(write)
    procs.append(proc)
    number = b""
    deadline = time.time() + 10
    while time.time() < deadline and not number.endswith(b"\n"):
        ready, _, _ = select.select([read], [], [], max(0.0, deadline - time.time()))
        chunk = os.read(read, 16) if ready else b""
        if not chunk:
            break
        number += chunk
    os.close(read)
    if not number.strip():
        skip("the X server (Xvfb) cannot start")
    return ":" + number.decode().strip()


def wait_for_accessibility_bus(Gio):
    """The launcher's accessibility bus answers on the session bus, or the test is skipped."""
    deadline = time.time() + 10
    error = None
    while time.time() < deadline:
        try:
            session = Gio.bus_get_sync(Gio.BusType.SESSION, None)
            reply = session.call_sync("org.a11y.Bus", "/org/a11y/bus", "org.a11y.Bus",
                                      "GetAddress", None, None, Gio.DBusCallFlags.NONE, 2000,
                                      None)
            if reply.unpack()[0]:
                return
        except Exception as e:  # not there yet, or no launcher at all
            error = e
        time.sleep(0.1)
    skip(f"the accessibility bus does not start: {error}")


def main():
    if len(sys.argv) != 3:
        print(__doc__)
        return 2
    glimview, sample = sys.argv[1], sys.argv[2]
    for tool in ("xdotool",):
        if not shutil.which(tool):
            skip(f"{tool} is not installed")
    launcher = "/usr/libexec/at-spi-bus-launcher"
    if not os.access(launcher, os.X_OK):
        skip("at-spi2-core's bus launcher is not installed")

    work = tempfile.mkdtemp(prefix="glim-atspi-")
    procs = []
    bus_pid = None
    try:
        run_dir = os.path.join(work, "run")
        os.mkdir(run_dir, 0o700)
        os.environ["XDG_RUNTIME_DIR"] = run_dir
        address, bus_pid = start_bus(run_dir)
        os.environ["DBUS_SESSION_BUS_ADDRESS"] = address
        os.environ["DISPLAY"] = start_x(procs)
        os.environ.pop("WAYLAND_DISPLAY", None)
        procs.append(subprocess.Popen([launcher, "--launch-immediately"],
                                      stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL))
        try:
            import gi  # noqa: F401  (pyatspi's own dependency)
            import pyatspi
            from gi.repository import Gio
        except ImportError as e:
            skip(f"python3-pyatspi cannot be loaded: {e}")
        wait_for_accessibility_bus(Gio)

        issue = os.path.join(work, "issue")
        shutil.copytree(sample, issue)
        profile = os.path.join(work, "win.ini")
        with open(profile, "w") as f:
            f.write("[windows]\ndevice=Recorder,RECORD,LPT1:\n")
        env = dict(os.environ, GLIMMORA_DRIVER="qt", GLIMMORA_EXEC="record",
                   GLIMMORA_PROFILE=profile, QT_QPA_PLATFORM="xcb",
                   GLIMMORA_TRANSCRIPT=os.path.join(work, "transcript.jsonl"),
                   QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1")
        reader = subprocess.Popen([glimview], cwd=issue, env=env)
        procs.append(reader)
        Walk(pyatspi, reader).run()
        with open(env["GLIMMORA_TRANSCRIPT"], encoding="utf-8") as f:
            transcript = f.read()
        check('"button":"IDYES"' in transcript, "the print question was answered Yes")
        check('"op":"ENDDOC"' in transcript, "the article was printed")
        print("all AT-SPI checks passed")
        return 0
    except Failed as e:
        print(f"FAILED: {e}")
        return 1
    finally:
        for p in reversed(procs):
            if p.poll() is None:
                p.kill()
            p.wait()
        if bus_pid:
            try:
                os.kill(bus_pid, 15)
            except OSError:
                pass
        shutil.rmtree(work, ignore_errors=True)


# What each dialog holds, in template order: (role, name). None as a name
# means any text (the intro's lines, which may be empty, and the About box's
# credits); "CAPTION" stands for the dialog's caption.
BANNER = [("image", "Glimmora")] * 5
CATEGORIES = ["Solutions", "Articles", "Advertisments", "Cheats", "Hints, Tips and Suggestions",
              "Adventure Hints", "Charts", "Edits", "Cries for help", "Reviews", "Screen Shots",
              "Index, back issues, trainers"]
EXPECTED = {
    "welcome": [("push button", "Ok"), ("push button", "Print"), ("text", "CAPTION"),
                ("panel", "")] + BANNER +
               [("label", "Some of the above information may not be relevant to the Windows "
                          "version...")],
    "main": [("panel", ""), ("panel", " Choose a category ")] +
            [("push button", c) for c in CATEGORIES] + [("push button", "About...")] + BANNER +
            [("push button", n) for n in ("Previous track", "Stop", "Play", "Next track")],
    "category": [("push button", "Ok"), ("push button", "Cancel"), ("list", "CAPTION")],
    "split": [("push button", "1st"), ("push button", "2nd"), ("push button", "Cancel"),
              ("label", "This article is stored in two parts..."),
              ("label", "Which would you like to view?")],
    "viewer": [("push button", "Go back..."), ("push button", "Print"), ("text", "CAPTION")],
    "intro": [("push button", "Ok"), ("push button", "Cancel"), ("panel", "")] +
             [("label", None)] * 10,
    "about": [("label", None), ("panel", ""), ("push button", "Ok")] + BANNER +
             [("label", None)] + [("panel", "")] + [("label", None)] * 5,
}


class Walk:
    def __init__(self, pyatspi, reader):
        self.at = pyatspi
        self.reader = reader
        self.focus_events = []
        from gi.repository import GLib
        self.context = GLib.MainContext.default()
        self.at.Registry.registerEventListener(self.on_focus, "object:state-changed:focused")

    def on_focus(self, event):
        if event.detail1:
            try:
                self.focus_events.append(event.source.name)
            except Exception:
                pass

    def pump(self):
        while self.context.iteration(False):
            pass

    def app(self):
        desktop = self.at.Registry.getDesktop(0)
        for i in range(desktop.childCount):
            a = desktop.getChildAtIndex(i)
            # the reader's application, known by its process
            if a is not None and a.get_process_id() == self.reader.pid:
                return a
        return None

    def wait(self, what, test):
        deadline = time.time() + WAIT
        while time.time() < deadline:
            self.pump()
            if self.reader.poll() is not None and what != "the reader's end":
                raise Failed(f"the reader ended (code {self.reader.returncode}) "
                             f"while waiting for {what}")
            try:
                got = test()
            except Exception:
                got = None
            if got:
                return got
            time.sleep(0.05)
        desktop = self.at.Registry.getDesktop(0)
        apps = [desktop.getChildAtIndex(i).name for i in range(desktop.childCount)]
        raise Failed(f"timed out waiting for {what} (applications: {apps})")

    def window(self, name, role="dialog"):
        def find():
            app = self.app()
            if app is None:
                return None
            for i in range(app.childCount):
                w = app.getChildAtIndex(i)
                if w is not None and w.getRoleName() == role and w.name == name and \
                        w.getState().contains(self.at.STATE_SHOWING):
                    # the topmost: the dialog whose child has the focus
                    return w
            return None
        return self.wait(f"the {role} \"{name}\"", find)

    def focused_child(self, dialog):
        for i in range(dialog.childCount):
            c = dialog.getChildAtIndex(i)
            if c.getState().contains(self.at.STATE_FOCUSED):
                return c
        return None

    def expect_focus(self, dialog, name):
        def moved():
            c = self.focused_child(dialog)
            return c is not None and c.name == name and name in self.focus_events
        self.wait(f"the focus on \"{name}\" (with its focus event)", moved)

    def key(self, *keys):
        self.focus_events.clear()  # expect_focus looks at the events of these keys only
        for k in keys:
            subprocess.run(["xdotool", "key", "--delay", "30", k], check=True)
            time.sleep(0.1)
            self.pump()

    def tree(self, kind, dialog, role="dialog"):
        check(dialog.getRoleName() == role, f"{dialog.name}: role {dialog.getRoleName()}, not {role}")
        print(f"[{dialog.getRoleName()}] {dialog.name!r}")
        got = []
        for i in range(dialog.childCount):
            c = dialog.getChildAtIndex(i)
            got.append((c.getRoleName(), c.name))
            print(f"    [{c.getRoleName()}] {c.name!r}")
        want = [(r, dialog.name if n == "CAPTION" else n) for r, n in EXPECTED[kind]]
        check(len(got) == len(want), f"{dialog.name}: {len(got)} children, not {len(want)}")
        for i, ((role_got, name_got), (role_want, name_want)) in enumerate(zip(got, want)):
            check(role_got == role_want, f"{dialog.name}, child {i}: role {role_got}, not {role_want}")
            if name_want is not None:
                check(name_got == name_want,
                      f"{dialog.name}, child {i}: name {name_got!r}, not {name_want!r}")

    def line(self, box, n):
        """Line n (from 0) of a text box, read as a screen reader reads lines."""
        text = box.queryText()
        whole = text.getText(0, -1)
        offset = 0
        for _ in range(n):
            offset = whole.index("\n", offset) + 1
        line, start, end = text.getTextAtOffset(offset, self.at.TEXT_BOUNDARY_LINE_START)
        check(start == offset, f"line {n} starts at {start}, not {offset}")
        print(f"    line {n}: {line!r}")
        return line

    def selected(self, listbox):
        chosen = [listbox.getChildAtIndex(i) for i in range(listbox.childCount)]
        chosen = [c.name for c in chosen if c.getState().contains(self.at.STATE_SELECTED)]
        return chosen[0] if len(chosen) == 1 else None

    def run(self):
        at = self.at
        welcome = self.window("Welcome to this issue...")
        self.tree("welcome", welcome)
        # The first line is all tildes, which the text box drops.
        check(self.line(welcome.getChildAtIndex(2), 1).strip().startswith("G L I M M O R A"),
              "the welcome text's second line")
        self.key("Return")

        main = self.window("Glimmora - Issue 12, winter edition")
        self.tree("main", main)
        self.wait("the focus on Solutions", lambda: self.focused_child(main).name == "Solutions")
        self.key("Down")
        self.expect_focus(main, "Articles")
        self.key("Up")
        self.expect_focus(main, "Solutions")
        self.key("Return")

        category = self.window("Solutions")
        self.tree("category", category)
        listbox = category.getChildAtIndex(2)
        items = [listbox.getChildAtIndex(i).name for i in range(listbox.childCount)]
        check(items == ["Sunken Citadel walkthrough", "Orbital Courier level codes"],
              f"the list's items: {items}")
        check(self.selected(listbox) == "Sunken Citadel walkthrough", "the first item is selected")
        self.key("Down", "Down")
        self.expect_focus(category, "Solutions")  # the list is named by its dialog
        self.key("Down")
        self.wait("the second item selected",
                  lambda: self.selected(listbox) == "Orbital Courier level codes")
        self.key("Up")
        self.wait("the first item selected again",
                  lambda: self.selected(listbox) == "Sunken Citadel walkthrough")
        self.key("Return")

        split = self.window("Select part...")
        self.tree("split", split)
        self.key("Right")
        self.expect_focus(split, "2nd")
        self.key("Return")

        viewer = self.window("Sunken Citadel walkthrough")
        self.tree("viewer", viewer)
        box = viewer.getChildAtIndex(2)
        text = box.queryText()
        whole = text.getText(0, -1)
        check("part 2 of 2" in whole, "the text box holds the second part")
        check(box.getState().contains(at.STATE_READ_ONLY) or
              not box.getState().contains(at.STATE_EDITABLE), "the text box is read-only")
        check(self.line(box, 1).strip() == "THE SUNKEN CITADEL - complete solution, part 2 of 2",
              "the article's second line")
        self.key("Tab", "Tab")
        self.expect_focus(viewer, "Sunken Citadel walkthrough")
        before = text.caretOffset
        self.key("Down", "Down")
        self.wait("the caret to move down", lambda: box.queryText().caretOffset > before)
        self.key("shift+Tab")
        self.expect_focus(viewer, "Print")
        self.key("space")

        alert = self.window("Glimmora", role="alert")
        print(f"[{alert.getRoleName()}] {alert.name!r} {alert.description!r}")
        check(alert.description == "Output to printer?" or
              any(alert.getChildAtIndex(i).name == "Output to printer?"
                  for i in range(alert.childCount)), "the alert's text is readable")
        self.key("Right", "Left", "Return")
        self.key("Escape")
        self.wait("the list again", lambda: self.focused_child(category) is not None)
        self.key("Escape")

        self.wait("MAIN again", lambda: self.focused_child(main) is not None)
        self.key("Down", "Return")
        intro = self.window("Articles")
        self.tree("intro", intro)
        self.key("Escape")

        for _ in range(11):
            self.key("Tab")
        self.expect_focus(main, "About...")
        self.key("Return")
        about = self.window("About")
        self.tree("about", about)
        self.key("Return")

        self.wait("MAIN again", lambda: self.focused_child(main) is not None)
        self.key("alt+F4")
        farewell = self.window("Last words...")
        check(farewell.getRoleName() == "dialog", "the farewell text is a dialog")
        self.key("Return")
        self.wait("the reader's end", lambda: self.reader.poll() is not None)
        check(self.reader.returncode == 0, f"the reader ended with {self.reader.returncode}")


if __name__ == "__main__":
    sys.exit(main())
