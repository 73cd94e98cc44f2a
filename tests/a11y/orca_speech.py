#!/usr/bin/env python3
"""Runs Orca headless against one front end of the window, types a scenario
with real X keys, and checks what Orca said after each step.

    orca_speech.py FRONT_END TRANSCRIPT -- COMMAND [ARGS...]

FRONT_END is "qt" or "web" (which speech to expect where the two differ).
COMMAND starts the window on $DISPLAY. Run under an X server with a window
manager and a private session bus (with_orca.sh gives both). Orca's debug log
is the record of speech: every utterance is a "SPEECH OUTPUT" line. The
transcript of the run, step by step, is written to TRANSCRIPT; the script
exits 1 when a step's speech differs from what a user must hear.
"""
import os
import re
import shutil
import signal
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
QUIET = 1.5        # seconds without a new log line: Orca has said all it will
STEP_LIMIT = 30.0  # seconds a step may take before the run is given up
# Orca runs in the interpreter its own script names, where pyatspi is.
ORCA_PYTHON = "/usr/bin/python3"
# "SPEECH OUTPUT: 'text'" and what Orca adds after it: a voice, the voice's
# settings.
SPEECH = re.compile(r"SPEECH OUTPUT: '(.*)'\s*(voice=\S+\s*)?(\{.*\})?\s*$")

ROOTS = re.compile(r"^-?\d+\.\d\d( et -?\d+\.\d\d)?$")

# Key echoes of modifiers: Orca sometimes speaks "left shift" or "left
# control" and sometimes has the next key cancel it. They carry nothing the
# scenario checks and are dropped from the transcript.
MODIFIER_ECHO = re.compile(r"^(left|right) (shift|control|alt)$")


class Orca:
    def __init__(self, log_path):
        self.log_path = log_path
        self.offset = 0

    def new_lines(self):
        try:
            with open(self.log_path, encoding="utf-8", errors="replace") as log:
                log.seek(self.offset)
                text = log.read()
        except FileNotFoundError:
            return []
        # Only whole lines: Orca may be in the middle of writing the last one.
        end = text.rfind("\n") + 1
        self.offset += len(text[:end].encode("utf-8", errors="replace"))
        return text[:end].splitlines()

    def wait_quiet(self, until=None):
        """Collects the log's new lines until it has been quiet for QUIET
        seconds (and, if given, a line matching `until` came)."""
        lines, last, start = [], time.monotonic(), time.monotonic()
        seen = until is None
        while True:
            new = self.new_lines()
            now = time.monotonic()
            if new:
                lines += new
                last = now
                if not seen and any(until.search(line) for line in new):
                    seen = True
            elif seen and now - last >= QUIET:
                return lines
            if now - start > STEP_LIMIT:
                raise TimeoutError("Orca's log did not go quiet" if seen else
                                   "no line matching %r in Orca's log" % until.pattern)
            time.sleep(0.1)


def seconds_between(lines, first, last):
    """Seconds between the log lines that say `first` and `last` (Orca puts
    the time of day at the start of each line), or None."""
    times = {}
    for line in lines:
        m = SPEECH.search(line)
        stamp = re.match(r"(\d+):(\d+):(\d+\.\d+) - ", line)
        if m and stamp and m.group(1).strip() in (first, last):
            h, mi, sec = stamp.groups()
            times.setdefault(m.group(1).strip(), int(h) * 3600 + int(mi) * 60 + float(sec))
    if first in times and last in times:
        return times[last] - times[first]
    return None


def spoken(lines):
    said = []
    for line in lines:
        m = SPEECH.search(line)
        if not m:
            continue
        text = m.group(1).strip()
        if text and not MODIFIER_ECHO.match(text):
            said.append(text)
    return said


def bus_call(*args):
    subprocess.run(["gdbus", "call", "--session", *args], check=True,
                   stdout=subprocess.DEVNULL)


def start_accessibility_bus():
    launcher = start(["/usr/libexec/at-spi-bus-launcher", "--launch-immediately"])
    for _ in range(200):
        owner = subprocess.run(
            ["gdbus", "call", "--session", "--dest", "org.freedesktop.DBus",
             "--object-path", "/org/freedesktop/DBus",
             "--method", "org.freedesktop.DBus.NameHasOwner", "org.a11y.Bus"],
            capture_output=True, text=True).stdout
        if "true" in owner:
            break
        time.sleep(0.05)
    else:
        raise RuntimeError("the accessibility bus did not come up")
    # What a desktop sets when the user turns the screen reader on: toolkits
    # then start their accessibility bridges.
    for prop in ("IsEnabled", "ScreenReaderEnabled"):
        bus_call("--dest", "org.a11y.Bus", "--object-path", "/org/a11y/bus",
                 "--method", "org.freedesktop.DBus.Properties.Set",
                 "org.a11y.Status", prop, "<true>")
    return launcher


def set_clipboard(text):
    """Puts text on the X clipboard; the returned xclip owns it until ended."""
    owner = start(["xclip", "-quiet", "-selection", "clipboard"], stdin=subprocess.PIPE,
                  stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    owner.stdin.write(text.encode())
    owner.stdin.close()
    for _ in range(100):
        shown = subprocess.run(["xclip", "-o", "-selection", "clipboard"],
                               capture_output=True).stdout
        if shown == text.encode():
            return owner
        time.sleep(0.05)
    raise RuntimeError("xclip did not take the clipboard")


def key(name):
    subprocess.run(["xdotool", "key", "--clearmodifiers", name], check=True)


def orca_version():
    """Orca's major version: its words differ from one to the next."""
    out = subprocess.run([ORCA_PYTHON, "/usr/bin/orca", "--version"], capture_output=True,
                         text=True).stdout
    m = re.search(r"(\d+)\.\d+", out)
    if not m:
        raise RuntimeError("orca --version said %r" % out)
    return int(m.group(1))


# The front ends and Orca versions the speech below was measured with: Qt 6.4
# and Chromium under Orca 43 (Debian 12), Qt 6.8 under Orca 48 (Debian 13).
# Another Orca fails the test: its words must be measured and written here.
KNOWN = {("qt", 43), ("web", 43), ("qt", 48)}
PAGE_FOCUS_AT_START = "Valeur de a : entry 0 selected."


def steps(front_end, orca):
    """The scenario, from the window's opening: (what is done, keys, what
    Orca must say). The roots come after the key's own echo, once, and a key
    that leaves them as they were adds nothing. A field's value is read whole
    when it gets the focus, and the error box says its title and message.
    The words around them are Orca's own and differ by front end and Orca
    version (how a field and the box are presented, what it says of a
    selection that typing replaced, "dot" or "."): each has its line where
    they differ."""
    variant = "%s%d" % (front_end, orca)

    def by(common=None, **lists):
        return lists.get(variant, common)

    box = ["Tarvelin.", "Floating point overflow.", "OK push button."]
    return [
        # The page's opening is Orca's web script announcing the load
        # ("Loading.  Please wait.", "Finished loading Tarvelin.", "Focus
        # mode"...) in an order and number that vary from run to run: there,
        # None, and only the field's reading is checked (see main).
        ("the window opens", [],
         by(qt43=["Tarvelin.", "Valeur de a : text.", "0 selected."],
            qt48=["Tarvelin.", "Valeur de a : text.", "0 selected."])),
        ("'1' in a", ["1"],
         by(qt43=["1", "Selection deleted.", "0.00"], qt48=["1", "0.00", "Text unselected."],
            web43=["1", "0.00"])),
        ("'.' in a: the same roots", ["period"], by(["dot"], qt48=["."])),
        # Qt 6.4 selects the field's text before it reports the focus: Orca
        # reads the selection, then the field.
        ("Tab to b", ["Tab"],
         by(qt43=["tab", "0", "selected", "Valeur de b : text.", "0 selected."],
            qt48=["tab", "Valeur de b : text.", "0 selected."],
            web43=["tab", "Valeur de b : entry 0 selected."])),
        ("'-' in b: the same roots", ["minus"],
         by(qt43=["dash", "Selection deleted."], qt48=["-", "Text unselected."], web43=["dash"])),
        ("'3' in b", ["3"], ["3", "3.00 et 0.00"]),
        ("'x' in b: refused", ["x"], ["x"]),
        ("Tab to c", ["Tab"],
         by(qt43=["tab", "0", "selected", "Valeur de c : text.", "0 selected."],
            qt48=["tab", "Valeur de c : text.", "0 selected."],
            web43=["tab", "Valeur de c : entry 0 selected."])),
        ("'2' in c", ["2"],
         by(qt43=["2", "Selection deleted.", "2.00 et 1.00"],
            qt48=["2", "2.00 et 1.00", "Text unselected."], web43=["2", "2.00 et 1.00"])),
        ("Shift+Home in c", ["shift+Home"], ["2", "selected"]),
        # Orca's web script reads a modal dialog three times over: as it gets
        # the focus, as an alert, and again as it goes to browse mode.
        ("'1e400' pasted over c: the error box", ["shift+Insert"],
         by(qt43=["Selection deleted.", "alert Tarvelin.", "Floating point overflow.",
                  "OK push button."],
            qt48=["alert Tarvelin.", "Floating point overflow.", "OK button."],
            web43=box + ["alert Tarvelin.", "Tarvelin Floating point overflow.",
                         "OK push button.", "Browse mode"] + box)),
        # Back in c, its value whole; the roots, which did not change, are
        # not read again.
        ("the box closed", ["Return"],
         by(qt43=["return", "Tarvelin.", "Valeur de c : text.", "1e400."],
            qt48=["return", "Valeur de c : text.", "1e400."],
            web43=["return", "Valeur de c : entry 1e400.", "Focus mode"])),
    ]


def stop(process):
    """Ends a process this script started, with whatever it started itself:
    each runs in a session of its own."""
    if process.poll() is not None:
        return
    try:
        os.killpg(process.pid, signal.SIGTERM)
        process.wait(5)
    except subprocess.TimeoutExpired:
        os.killpg(process.pid, signal.SIGKILL)
        process.wait()
    except ProcessLookupError:
        pass


def start(command, **kwargs):
    return subprocess.Popen(command, start_new_session=True, **kwargs)


def main():
    front_end, transcript_path = sys.argv[1], sys.argv[2]
    command = sys.argv[sys.argv.index("--") + 1:]
    home = tempfile.mkdtemp(prefix="orca-home-")
    env = dict(os.environ)
    # A fresh user: no earlier settings, no setup prompt.
    env.update(HOME=home, XDG_CONFIG_HOME=home + "/config", XDG_DATA_HOME=home + "/data",
               XDG_CACHE_HOME=home + "/cache", XDG_RUNTIME_DIR=home + "/run",
               GSETTINGS_BACKEND="memory", QT_ACCESSIBILITY="1",
               QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1", NO_AT_BRIDGE="0")
    os.makedirs(home + "/run", mode=0o700)
    os.environ.update(env)
    log_path = home + "/orca.log"
    started = []
    failures = []
    transcript = []
    delays = []  # for the record, not checked: a loaded machine may be slow
    orca_major = orca_version()
    if (front_end, orca_major) not in KNOWN:
        print("FAIL: what Orca %s says of the %s front end was never measured: see KNOWN"
              % (orca_major, front_end), file=sys.stderr)
        return 1
    scenario = steps(front_end, orca_major)
    try:
        started.append(start_accessibility_bus())
        started.append(start(
            [ORCA_PYTHON, os.path.join(HERE, "orca_wrapper.py"), "--debug-file", log_path],
            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL))
        orca = Orca(log_path)
        orca.wait_quiet(re.compile(r"SPEECH OUTPUT: 'Screen reader on\.'"))
        # Orca says "Copied selection to clipboard." when the clipboard
        # changes hands while a field has a selection: the paste's text is
        # put there before the window opens.
        started.append(set_clipboard("1e400"))
        orca.wait_quiet()
        for index, (what, keys, expected) in enumerate(scenario):
            if index == 0:
                started.append(start(command, stdout=subprocess.DEVNULL,
                                     stderr=subprocess.DEVNULL))
                lines = orca.wait_quiet(re.compile(r"SPEECH OUTPUT: 'Valeur de a"))
            else:
                for k in keys:
                    key(k)
                lines = orca.wait_quiet()
            said = spoken(lines)
            transcript.append((what, keys, said))
            roots = [text for text in said if ROOTS.match(text)]
            if index > 0 and roots:
                delay = seconds_between(lines, said[0], roots[0])
                if delay is not None:
                    delays.append("%s: %r %.2f s after the echo %r" % (what, roots[0], delay, said[0]))
            if expected is not None and said != expected:
                failures.append("%s: said %r, expected %r" % (what, said, expected))
            if expected is None and PAGE_FOCUS_AT_START not in said:
                failures.append("%s: said %r, without %r" % (what, said, PAGE_FOCUS_AT_START))
    finally:
        for process in reversed(started):
            stop(process)
        if os.path.exists(log_path):
            shutil.copyfile(log_path, transcript_path + ".orca.log")
        shutil.rmtree(home, ignore_errors=True)
        with open(transcript_path, "w", encoding="utf-8") as out:
            for what, keys, said in transcript:
                out.write("%s [%s]\n" % (what, " ".join(keys)))
                for text in said:
                    out.write("    %s\n" % text)
    for failure in failures:
        print("FAIL:", failure, file=sys.stderr)
    print(open(transcript_path, encoding="utf-8").read())
    for delay in delays:
        print("time:", delay)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
