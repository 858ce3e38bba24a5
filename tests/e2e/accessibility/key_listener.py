#!/usr/bin/python3
"""A screen reader's key listener, as Orca registers it through pyatspi, in a process of its own so
that it answers the registry whatever the test is doing. Writes each key it hears to the log. On
SIGTERM it deregisters, so that the next test's program finds no listener left behind.

Usage: key_listener.py <log> keep-kp-enter|hang
  keep-kp-enter  keeps keypad Enter from the program, lets every other key through
  hang           does not answer the first key it hears until it is told to end
"""
import signal
import sys
import time
import warnings

import pyatspi
from gi.repository import GLib

warnings.simplefilter("ignore")
log = open(sys.argv[1], "a", buffering=1)
mode = sys.argv[2]
ending = False
KINDS = (pyatspi.KEY_PRESSED_EVENT, pyatspi.KEY_RELEASED_EVENT)


def on_key(event):
    kind = "press" if event.type == pyatspi.KEY_PRESSED_EVENT else "release"
    log.write("%s %s\n" % (kind, event.event_string))
    while mode == "hang" and not ending:
        time.sleep(0.05)
    return mode == "keep-kp-enter" and event.event_string == "KP_Enter"


def end(*_):
    global ending
    ending = True
    GLib.idle_add(stop)


def stop():
    pyatspi.Registry.deregisterKeystrokeListener(on_key, mask=pyatspi.allModifiers(), kind=KINDS)
    pyatspi.Registry.stop()
    return False


signal.signal(signal.SIGTERM, end)
pyatspi.Registry.registerKeystrokeListener(on_key, mask=pyatspi.allModifiers(), kind=KINDS, synchronous=True,
                                           preemptive=True)
log.write("ready\n")
pyatspi.Registry.start()
