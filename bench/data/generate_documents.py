#!/usr/bin/env python3
"""Writes the benchmark documents of this project's own making into this folder.

Deterministic: a fixed seed and a generator of its own (no library whose sequence could change),
so running it again gives the same bytes. Run it from anywhere: python3 generate_documents.py.
"""
import json
import os

HERE = os.path.dirname(os.path.abspath(__file__))


class Rng:
    """xorshift64*: the same numbers on every Python."""

    def __init__(self, seed):
        self.s = seed

    def next(self):
        s = self.s
        s ^= (s >> 12)
        s ^= (s << 25) & 0xFFFFFFFFFFFFFFFF
        s ^= (s >> 27)
        self.s = s
        return ((s * 0x2545F4914F6CDD1D) & 0xFFFFFFFFFFFFFFFF) >> 11

    def below(self, n):
        return self.next() % n

    def pick(self, seq):
        return seq[self.below(len(seq))]

    def unit(self):
        return self.next() / float(1 << 53)


# Consonants only, so that no random run of letters spells a word.
LETTERS = "bcdfghjklmnpqrstvwxz"
# Characters that Windows-1252 lacks: Greek, Cyrillic, Hebrew, CJK, symbols, and emoji, which
# take a surrogate pair.
FOREIGN = ([chr(c) for c in range(0x391, 0x3C9)] + [chr(c) for c in range(0x410, 0x44F)] +
           [chr(c) for c in range(0x5D0, 0x5EA)] + [chr(c) for c in range(0x4E00, 0x4E80)] +
           [chr(c) for c in (0x2190, 0x2192, 0x221E, 0x2260, 0x2603, 0x2764)] +
           [chr(c) for c in range(0x1F600, 0x1F640)])


def word(rng, lo, hi):
    return "".join(rng.pick(LETTERS) for _ in range(lo + rng.below(hi - lo + 1)))


def write(name, text):
    with open(os.path.join(HERE, name), "w", encoding="ascii", newline="\n") as f:
        f.write(text)


def escape_unicode(rng):
    """Messages whose text is mostly characters outside Windows-1252, all as \\u escapes."""
    items = []
    for i in range(2500):
        text = []
        for _ in range(8 + rng.below(40)):
            text.append(rng.pick(FOREIGN) if rng.below(4) else rng.pick(LETTERS + " "))
        items.append({"id": i, "lang": rng.pick(["el", "ru", "he", "zh", "emoji"]),
                      "text": "".join(text), "title": "".join(rng.pick(FOREIGN) for _ in range(6))})
    return json.dumps({"messages": items}, ensure_ascii=True, separators=(",", ":"))


def small_objects(rng):
    """Many small objects whose keys are mostly their own, with short string values."""
    items = []
    for i in range(12000):
        obj = {}
        for _ in range(1 + rng.below(4)):
            key = word(rng, 3, 8) + str(rng.below(1000)) if rng.below(5) else rng.pick(
                ["id", "name", "type", "value"])
            obj[key] = word(rng, 1, 6)
        items.append(obj)
    return json.dumps(items, separators=(",", ":"))


def float_arrays(rng):
    """Tracks of points: long arrays of floating numbers in nested arrays."""
    tracks = []
    for _ in range(60):
        points = []
        for _ in range(400 + rng.below(400)):
            points.append([round(rng.unit() * 360 - 180, 12), round(rng.unit() * 180 - 90, 12),
                           round(rng.unit() * 9000, 3)])
        tracks.append(points)
    return json.dumps({"type": "tracks", "tracks": tracks}, separators=(",", ":"))


def escaped_strings(rng):
    """Long strings full of escapes: line breaks, tabs, quotation marks, reverse solidi, \\u."""
    pieces = ["\n", "\t", "\"", "\\", "/", "\r\n", "\u00e9", "\u00fc", "\u20ac", "\u0001"]
    docs = []
    for i in range(300):
        text = []
        for _ in range(300 + rng.below(900)):
            text.append(rng.pick(pieces) if rng.below(3) == 0 else word(rng, 1, 7) + " ")
        docs.append({"n": i, "body": "".join(text)})
    return json.dumps(docs, ensure_ascii=True, separators=(",", ":"))


def string_fields(rng):
    """Records of many short string fields, the same keys in every record."""
    keys = [word(rng, 4, 10) for _ in range(40)]
    records = []
    for _ in range(2500):
        records.append({k: word(rng, 0, 9) for k in keys})
    return json.dumps({"records": records}, separators=(",", ":"))


DOCUMENTS = {
    "escape_unicode.json": escape_unicode,
    "small_objects.json": small_objects,
    "float_arrays.json": float_arrays,
    "escaped_strings.json": escaped_strings,
    "string_fields.json": string_fields,
}

if __name__ == "__main__":
    for n, (name, make) in enumerate(sorted(DOCUMENTS.items())):
        write(name, make(Rng(0x9E3779B97F4A7C15 + n)))
