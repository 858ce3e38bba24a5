#!/usr/bin/python3
"""A screen reader's key listener, as Orca registers it through pyatspi, in a process of its own so
that it answers the registry whatever the test is doing. Writes each key it hears to the log.

Usage: key_listener.py <log> keep-kp-enter|hang
  keep-kp-enter  keeps keypad Enter from the program, lets every other key through
  hang           never answers the first key it hears (a listener that hangs)
"""
import sys
import time
import warnings

import pyatspi

warnings.simplefilter("ignore")
log = open(sys.argv[1], "a", buffering=1)
mode = sys.argv[2]


def on_key(event):
    kind = "press" if event.type == pyatspi.KEY_PRESSED_EVENT else "release"
    log.write("%s %s\n" % (kind, event.event_string))
    if mode == "hang":
        time.sleep(600)
    return mode == "keep-kp-enter" and event.event_string == "KP_Enter"


pyatspi.Registry.registerKeystrokeListener(on_key, mask=pyatspi.allModifiers(),
                                           kind=(pyatspi.KEY_PRESSED_EVENT, pyatspi.KEY_RELEASED_EVENT),
                                           synchronous=True, preemptive=True)
log.write("ready\n")
pyatspi.Registry.start()
