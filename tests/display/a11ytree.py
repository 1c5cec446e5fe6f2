#!/usr/bin/python3
"""Prints, as one JSON list, what a screen reader finds of one application
on the accessibility bus: every object under it with its window, name, role,
states, extents, value and text. Usage: a11ytree.py <application name>. Exit code 2 when the
application is not on the bus."""
import json
import sys

import pyatspi


def value_of(node):
    try:
        value = node.queryValue()
    except NotImplementedError:
        return None
    return {"current": value.currentValue, "minimum": value.minimumValue,
            "maximum": value.maximumValue}


def extents_of(node):
    try:
        box = node.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
    except NotImplementedError:
        return [0, 0, 0, 0]
    return [box.x, box.y, box.width, box.height]


def text_of(node):
    try:
        text = node.queryText()
    except NotImplementedError:
        return None
    return text.getText(0, -1)


def walk(node, window, path, out):
    states = node.getState().getStates()
    entry = {
        "path": path,
        "window": window,
        "name": node.name,
        "role": node.getRoleName(),
        "states": sorted(pyatspi.stateToString(s) for s in states),
        "children": node.childCount,
        "extents": extents_of(node),
        "value": value_of(node),
        "text": text_of(node),
    }
    out.append(entry)
    for index in range(node.childCount):
        child = node.getChildAtIndex(index)
        if child is not None:
            walk(child, window, path + [index], out)


def main():
    desktop = pyatspi.Registry.getDesktop(0)
    for index in range(desktop.childCount):
        application = desktop.getChildAtIndex(index)
        if application is None or application.name != sys.argv[1]:
            continue
        out = []
        for window_index in range(application.childCount):
            window = application.getChildAtIndex(window_index)
            if window is not None:
                walk(window, window.name, [window_index], out)
        json.dump(out, sys.stdout)
        return 0
    return 2


sys.exit(main())
