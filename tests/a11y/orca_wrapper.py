# Starts /usr/bin/orca with two changes that make it usable as a test's
# instrument, both outside Orca's own behaviour:
# - its debug file is line-buffered, so that the file is the speech as it
#   happens (Orca opens it block-buffered: a reader sees it stall, and the
#   tail is lost when Orca is killed);
# - it does not look for other Orcas of the same user on the machine: this
#   one has a session bus and X server of its own, and an Orca of another
#   test or another user session must not stop it from starting.
# And one setting a user may choose: the laptop keyboard layout, where Caps
# Lock is Orca's key. In the default layout Orca takes Insert for itself, and
# Shift+Insert, the one paste key the fields take, would never reach them.
import builtins
import runpy
import sys

real_open = builtins.open


def line_buffered_open(file, mode="r", buffering=-1, *args, **kwargs):
    if "w" in mode and "b" not in mode:
        buffering = 1
    return real_open(file, mode, buffering, *args, **kwargs)


builtins.open = line_buffered_open
sys.path.insert(0, "/usr/lib/python3/dist-packages")
from orca import settings  # noqa: E402  (the defaults the settings manager reads)

settings.keyboardLayout = settings.GENERAL_KEYBOARD_LAYOUT_LAPTOP
settings.orcaModifierKeys = settings.LAPTOP_MODIFIER_KEYS
sys.argv[0] = "/usr/bin/orca"
orca = runpy.run_path("/usr/bin/orca", run_name="orca_launcher")
orca["main"].__globals__["otherOrcas"] = lambda: []
sys.exit(orca["main"]())
