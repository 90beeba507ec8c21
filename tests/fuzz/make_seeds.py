#!/usr/bin/env python3
"""Writes the seed inputs of one fuzz target into a folder.

Seeds are the committed ones (tests/fuzz/seeds/<target>), the demo project
(examples/demo) and the fixtures written as string literals in the tests.
Usage: make_seeds.py SOURCE_DIR TARGET OUT_DIR
"""

import hashlib
import pathlib
import re
import sys
import xml.etree.ElementTree as ET

LNG_HEAD = ('<?xml version="1.0" encoding="UTF-8" standalone="yes"?>\r\n<Korvex_XML>\r\n<DocumentProperties>\r\n'
            '<Title>Korvex Language File</Title>\r\n<Version>02.00</Version>\r\n</DocumentProperties>\r\n'
            '<Content>\r\n<LanguageUnits>\r\n<LanguageUnit>\r\n<UnitID>seed</UnitID>\r\n<LanguageItems>\r\n')
LNG_TAIL = '</LanguageItems>\r\n</LanguageUnit>\r\n</LanguageUnits>\r\n</Content>\r\n</Korvex_XML>\r\n'
MAX_FIXTURES = 300

# One C++ string literal; adjacent literals are read one by one.
LITERAL = re.compile(r'"((?:[^"\\\n]|\\.)*)"')


def unescape(text):
    out = []
    i = 0
    while i < len(text):
        c = text[i]
        if c == '\\' and i + 1 < len(text):
            n = text[i + 1]
            if n == 'x':
                m = re.match(r'[0-9a-fA-F]{1,2}', text[i + 2:])
                if m:
                    out.append(chr(int(m.group(0), 16)))
                    i += 2 + len(m.group(0))
                    continue
            out.append({'r': '\r', 'n': '\n', 't': '\t', '0': '\0'}.get(n, n))
            i += 2
            continue
        out.append(c)
        i += 1
    return ''.join(out)


def literals(paths, predicate):
    found = []
    for path in paths:
        for m in LITERAL.finditer(path.read_text(encoding='utf-8', errors='replace')):
            text = unescape(m.group(1))
            if predicate(text):
                found.append(text)
    return found[:MAX_FIXTURES]


def write(out, name, data):
    if isinstance(data, str):
        # \xNN escapes of the test sources stand for single bytes.
        data = data.encode('utf-8') if all(ord(c) < 0x80 or ord(c) > 0xFF for c in data) else \
            data.encode('latin-1', errors='replace')
    (out / name).write_bytes(data)


def seeds_langfile(src, out):
    for f in sorted((src / 'examples/demo').glob('*.lng')):
        write(out, 'demo-' + f.name, f.read_bytes())
    tests = sorted((src / 'tests').glob('*/*.cpp'))
    for text in literals(tests, lambda t: t.startswith('<Item ')):
        write(out, 'fixture-' + hashlib.sha1(text.encode()).hexdigest()[:12], LNG_HEAD + text + '\r\n' + LNG_TAIL)


def seeds_inifile(src, out):
    demo = (src / 'examples/demo/demo.tradux').read_bytes()
    for control in range(4):
        write(out, 'demo-%d.tradux' % control, bytes([control]) + demo)
    tests = [src / 'tests/support/test_inifile.cpp', src / 'tests/language/test_manager.cpp']
    for i, text in enumerate(literals(tests, lambda t: '[' in t and '=' in t)):
        write(out, 'fixture-%03d' % i, bytes([i % 64]) + (text.encode('utf-8') if isinstance(text, str) else text))


def seeds_project(src, out):
    write(out, 'demo.tradux', (src / 'examples/demo/demo.tradux').read_bytes())
    tests = sorted((src / 'tests').glob('*/*.cpp'))
    sections = ('[Options]', '[TreeInfo]', '[Autoload]', '[Project]')
    for text in literals(tests, lambda t: any(s in t for s in sections)):
        write(out, 'fixture-' + hashlib.sha1(text.encode()).hexdigest()[:12], text)


def seeds_caption(src, out):
    # Four neighbouring items of a demo file per seed: name, ENU, DEU (one-line form), JPN.
    count = 0
    for f in sorted((src / 'examples/demo').glob('*.lng')):
        items = []
        for item in ET.parse(f).getroot().iter('Item'):
            if item.get('Name') is None:
                continue
            caps = {v.get('Lng'): v.get('Cap', '') for v in item.iter('Val')}
            if not caps:
                continue
            one = lambda s: s.replace('\r\n', '\\n').replace('\n', '\\n')
            items.append([item.get('Name'), one(caps.get('ENU', '')), one(caps.get('DEU', '')),
                          one(caps.get('JPN', ''))])
        for i in range(0, len(items), 4):
            lines = [x for it in items[i:i + 4] for x in it]
            write(out, 'demo-%s-%03d' % (f.stem, i // 4), bytes([count % 8]) + '\n'.join(lines).encode('utf-8'))
            count += 1


def seeds_exchange(src, out):
    # The checked-in seeds (XLIFF 1.2 and 2.0, PO, and what translate-toolkit makes of them) are enough.
    pass


def main():
    src, target, out = pathlib.Path(sys.argv[1]), sys.argv[2], pathlib.Path(sys.argv[3])
    out.mkdir(parents=True, exist_ok=True)
    for f in sorted((src / 'tests/fuzz/seeds' / target).glob('*')):
        write(out, f.name, f.read_bytes())
    {'fuzz_langfile': seeds_langfile, 'fuzz_inifile': seeds_inifile, 'fuzz_caption': seeds_caption,
     'fuzz_project': seeds_project, 'fuzz_exchange': seeds_exchange}[target](src, out)


if __name__ == '__main__':
    main()
