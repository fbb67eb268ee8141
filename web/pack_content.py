#!/usr/bin/env python3
"""Lays out the content as the browser's package holds it: every file as it is, but the JSON
without its indentation and spaces (the same values, read the same; a third fewer bytes to
download and to parse). Files that the content no longer has go.

    web/pack_content.py CONTENT_FOLDER OUT_FOLDER
"""
import json
import os
import sys


def unique_keys(pairs):
    keys = [k for k, _ in pairs]
    if len(keys) != len(set(keys)):
        raise ValueError(f"a key twice in one object: {keys}")
    return dict(pairs)


def main():
    source, out = sys.argv[1], sys.argv[2]
    wanted = set()
    for folder, _, files in os.walk(source):
        for name in files:
            path = os.path.join(folder, name)
            rel = os.path.relpath(path, source)
            target = os.path.join(out, rel)
            wanted.add(target)
            with open(path, "rb") as f:
                body = f.read()
            if name.endswith(".json"):
                # A key twice would be read differently here than by the game: such a file
                # goes as it is.
                try:
                    value = json.loads(body, object_pairs_hook=unique_keys)
                    body = json.dumps(value, ensure_ascii=False, separators=(",", ":")).encode()
                except ValueError:
                    pass
            os.makedirs(os.path.dirname(target), exist_ok=True)
            try:
                with open(target, "rb") as f:
                    if f.read() == body:
                        continue
            except FileNotFoundError:
                pass
            with open(target, "wb") as f:
                f.write(body)
    for folder, _, files in os.walk(out):
        for name in files:
            if os.path.join(folder, name) not in wanted:
                os.remove(os.path.join(folder, name))


if __name__ == "__main__":
    main()
