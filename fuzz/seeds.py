#!/usr/bin/env python3
"""Writes each fuzz target's seed inputs under WORK/TARGET/seeds, from the Paradox corpus and the
project's tests (filter texts, RTF documents, import lines). Seeds are made at run time and not
kept in the repository.

    seeds.py WORK CORPUS_DIR
"""
import glob
import hashlib
import os
import re
import struct
import sys
import warnings

warnings.simplefilter("ignore", DeprecationWarning)

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
work, corpus = sys.argv[1], sys.argv[2]


def put(target, data):
    folder = os.path.join(work, target, "seeds")
    os.makedirs(folder, exist_ok=True)
    name = hashlib.sha1(data).hexdigest()
    with open(os.path.join(folder, name), "wb") as f:
        f.write(data)


def companion(path, ext):
    stem = os.path.splitext(path)[0]
    for e in (ext, ext.upper()):
        if os.path.exists(stem + e):
            return stem + e
    return None


def c_literals(text):
    """The C++ string literals of a source text, adjacent ones joined, escapes decoded."""
    out = []
    for run in re.finditer(r'(?:"(?:[^"\\\n]|\\.)*"\s*)+', text):
        parts = re.findall(r'"((?:[^"\\\n]|\\.)*)"', run.group(0))
        raw = "".join(parts)
        try:
            out.append(bytes(raw, "latin-1").decode("unicode_escape").encode("latin-1"))
        except (UnicodeDecodeError, UnicodeEncodeError):
            continue
    return out


def sources(pattern):
    for path in glob.glob(os.path.join(ROOT, pattern), recursive=True):
        with open(path, encoding="utf-8", errors="replace") as f:
            yield f.read()


# Tables: the ".db", its ".mb", a seed for the moves, the ".db" length (read from the end).
for db in glob.glob(os.path.join(corpus, "**", "*.[dD][bB]"), recursive=True):
    data = open(db, "rb").read()
    mb_path = companion(db, ".mb")
    mb = open(mb_path, "rb").read() if mb_path else b""
    if len(data) + len(mb) > 250000:
        mb = mb[: max(0, 250000 - len(data))]
    for seed in (1, 0xC0FFEE):
        put("fuzz_table", data + mb + struct.pack("<II", seed, len(data)))

# Filter texts: every literal of the filter tests, with options 0 and case-insensitive.
for text in sources("tests/filter/*.cpp"):
    for literal in c_literals(text):
        if 0 < len(literal) <= 300 and b"#include" not in literal:
            put("fuzz_filter", literal + b"\x00")
            put("fuzz_filter", literal + b"\x01")

# RTF documents from the reader's tests.
for text in sources("tests/rtf/*.cpp"):
    for literal in c_literals(text):
        if literal.startswith(b"{\\rtf"):
            put("fuzz_rtf", literal)
put("fuzz_rtf", b"{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}{\\colortbl;\\red255\\green0\\blue0;}"
    b"\\f0\\cf1\\b bold\\b0 \\par\\trowd\\cellx1000\\intbl a\\cell\\row}")

# Import input for the scratch table, both formats.
fields = "Title,Firm,Small,Free,Price,Rate,Day,At,Stamp,Amount,Raw,Memo,Picture"
put("fuzz_import", b"c" + (fields + "\n"
    "Alpha,12,-3,true,12.50,0.25,2005-01-01,12:30:00,2005-01-01T12:30:00,-12.34,AAEC,"
    "some memo,\n"
    "\u0411\u0435\u0442\u0430,,,,,,,,,,,,\n").encode("utf-8"))
put("fuzz_import", b"j" + (
    '{"Title":"Alpha","Firm":12,"Small":-3,"Free":true,"Price":12.5,"Rate":0.25,'
    '"Day":"2005-01-01","At":"12:30:00","Stamp":"2005-01-01T12:30:00","Amount":"-12.34",'
    '"Memo":"a memo longer than its leader, to reach the blob file"}\n'
    '{"Title":null,"Firm":null}\n{"Id":5,"Title":"x"}\n').encode("utf-8"))

# Write sequences: a few fixed byte strings; the fuzzer takes it from there.
for seed in (b"\x00" * 64, bytes(range(256)), b"\x01\x02\x03\x04\x05" * 40):
    put("fuzz_writes", seed)
