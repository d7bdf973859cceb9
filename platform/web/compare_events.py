#!/usr/bin/env python3
"""Compares two event logs of the same script: the native runner's and the wasm runner's.

They must hold the same events in the same order, with touch coordinates equal to 0.1 of a
design point (float sums in the last digits differ between the builds' maths libraries).
The wasm runner under node has no audio device: its one warning line about that is left out.
Prints the first difference and exits 1, or prints how many events matched.
"""
import json
import sys

TOLERANCE = 0.1


def events(path):
    with open(path, encoding="utf-8") as f:
        for number, line in enumerate(f, 1):
            event = json.loads(line)
            if event.get("ev") == "log" and "no audio device" in event.get("text", ""):
                continue
            yield number, event


def same(a, b):
    if a.get("ev") == "touch" and b.get("ev") == "touch":
        if set(a) != set(b):
            return False
        return all(
            abs(a[k] - b[k]) <= TOLERANCE if k in ("x", "y") else a[k] == b[k] for k in a)
    return a == b


def main():
    if len(sys.argv) != 3:
        sys.exit("usage: compare_events.py NATIVE.jsonl WASM.jsonl")
    native, wasm = list(events(sys.argv[1])), list(events(sys.argv[2]))
    for (n, a), (w, b) in zip(native, wasm):
        if not same(a, b):
            print(f"events differ: native line {n}: {json.dumps(a)}")
            print(f"               wasm line {w}:   {json.dumps(b)}")
            return 1
    if len(native) != len(wasm):
        print(f"event logs differ in length: native {len(native)}, wasm {len(wasm)}")
        return 1
    print(f"event logs match: {len(native)} events")
    return 0


if __name__ == "__main__":
    sys.exit(main())
