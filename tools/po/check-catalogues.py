#!/usr/bin/env python3
"""Checks translation catalogues against the template before they ship.

    tools/po/check-catalogues.py [--template FILE] [--msgfmt PROGRAM] FILE.po...

For every .po file given: msgfmt --check must pass it without a warning; every key it
translates must be in the template (keys no longer used may stay only as obsolete `#~`
entries, as msgmerge leaves them); and every translation of a key with printf
conversions (or of an entry marked c-format) must take the same arguments: the same
conversions in argument order (positions such as %2$d may reorder them) and as many
"%%" as its key. Fuzzy entries are not shipped and not checked. Exits 1 naming each
problem with its file and line, 0 when all is well. Only the standard library is used.
"""
import argparse
import os
import re
import subprocess
import sys

CONVERSION = re.compile(
    r"%(?:(?P<pos>[1-9][0-9]*)\$)?[-+ #0'I]*(?:\*|[0-9]+)?(?:\.(?:\*|[0-9]+)?)?(?P<len>[hlLqjzt]*)(?P<conv>[diouxXeEfFgGaAcspn%])")
KINDS = {**dict.fromkeys("di", "d"), **dict.fromkeys("ouxX", "u"), **dict.fromkeys("eEfFgGaA", "f"),
         "c": "c", "s": "s", "p": "p", "n": "n"}


def unquote(text, where):
    if len(text) < 2 or text[0] != '"' or text[-1] != '"':
        raise ValueError(f"{where}: not a quoted string: {text}")
    out, i, body = [], 0, text[1:-1]
    escapes = {"n": "\n", "t": "\t", "r": "\r", '"': '"', "\\": "\\", "a": "\a", "b": "\b", "f": "\f", "v": "\v"}
    while i < len(body):
        c = body[i]
        if c == "\\" and i + 1 < len(body):
            out.append(escapes.get(body[i + 1], body[i + 1]))
            i += 2
        else:
            out.append(c)
            i += 1
    return "".join(out)


def read_po(path):
    """The entries of a .po file: dicts of msgctxt, msgid, msgid_plural, msgstr (a list),
    flags, obsolete and line."""
    entries, entry, field = [], None, None

    def finish():
        nonlocal entry
        if entry is not None and "msgid" in entry:
            entries.append(entry)
        entry = None

    with open(path, encoding="utf-8") as f:
        lines = f.read().split("\n")
    for number, raw in enumerate(lines, 1):
        line = raw.strip()
        obsolete = line.startswith("#~")
        if obsolete:
            line = line[2:].strip()
        if not line:
            finish()
            field = None
            continue
        where = f"{path}:{number}"
        if line.startswith("#"):
            if entry is not None and "msgid" in entry:
                finish()
            if entry is None:
                entry = {"flags": set(), "msgstr": {}, "obsolete": False, "line": number}
            if line.startswith("#,"):
                entry["flags"].update(f.strip() for f in line[2:].split(","))
            continue
        if entry is None or (line.startswith(("msgid ", "msgctxt ")) and "msgid" in entry and field != "msgctxt"):
            finish()
            entry = {"flags": set(), "msgstr": {}, "obsolete": False, "line": number}
        entry["obsolete"] = entry["obsolete"] or obsolete
        m = re.match(r"(msgctxt|msgid_plural|msgid|msgstr(?:\[(\d+)\])?)\s+(.*)$", line)
        if m:
            keyword, index, rest = m.group(1), m.group(2), m.group(3)
            value = unquote(rest, where)
            if keyword.startswith("msgstr"):
                field = ("msgstr", int(index) if index else 0)
                entry["msgstr"][field[1]] = value
            else:
                field = keyword
                entry[keyword] = value
                if keyword == "msgid":
                    entry["line"] = number
        elif line.startswith('"') and field is not None:
            value = unquote(line, where)
            if isinstance(field, tuple):
                entry["msgstr"][field[1]] += value
            else:
                entry[field] += value
        else:
            raise ValueError(f"{where}: a line the checker does not read: {raw}")
    finish()
    return entries


def conversions(text):
    """(the argument kinds in order, the count of %%), or None when unreadable."""
    plain, positioned, percents = [], {}, 0
    i = 0
    while True:
        i = text.find("%", i)
        if i < 0:
            break
        m = CONVERSION.match(text, i)
        if not m:
            return None
        i = m.end()
        if m.group("conv") == "%":
            if m.group(0) != "%%":
                return None
            percents += 1
            continue
        kind = m.group("len") + KINDS[m.group("conv")]
        if m.group("pos"):
            pos = int(m.group("pos"))
            if positioned.setdefault(pos, kind) != kind:
                return None
        else:
            plain.append(kind)
    if positioned:
        if plain or sorted(positioned) != list(range(1, len(positioned) + 1)):
            return None
        plain = [positioned[p] for p in sorted(positioned)]
    return plain, percents


def check(path, template_keys, msgfmt):
    problems = []
    try:
        entries = read_po(path)
    except (OSError, ValueError, UnicodeDecodeError) as e:
        return [f"{path}: {e}"]
    run = subprocess.run([msgfmt, "--check", "-o", os.devnull, path], capture_output=True, text=True)
    if run.returncode != 0 or run.stderr.strip():
        problems.append(f"{path}: msgfmt --check: " + (run.stderr.strip() or f"exit status {run.returncode}"))
    for e in entries:
        if e["msgid"] == "" or e["obsolete"]:
            continue
        where = f"{path}:{e['line']}"
        key = e["msgid"]
        if "msgctxt" not in e and key not in template_keys:
            problems.append(f"{where}: {key!r} is not in the template (msgmerge it, or keep it only as #~)")
        if "fuzzy" in e["flags"]:
            continue
        if "%" not in key and "c-format" not in e["flags"]:
            continue
        want = conversions(key)
        for index, text in sorted(e["msgstr"].items()):
            if text == "":
                continue
            got = conversions(text)
            if want is None:
                problems.append(f"{where}: the key {key!r} is no format the game can fill in")
            elif got != want:
                problems.append(f"{where}: the translation {text!r} takes other arguments than {key!r}"
                                f" ({describe(got)} for {describe(want)})")
    return problems


def describe(c):
    if c is None:
        return "an unreadable format"
    kinds, percents = c
    return ("%" + " %".join(kinds) if kinds else "no conversion") + (f", {percents} %%" if percents else "")


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    parser = argparse.ArgumentParser(description="Check .po catalogues against the template.")
    parser.add_argument("--template", default=os.path.join(here, "..", "..", "po", "glimmer.pot"))
    parser.add_argument("--msgfmt", default="msgfmt")
    parser.add_argument("catalogues", nargs="*")
    args = parser.parse_args()
    try:
        template_keys = {e["msgid"] for e in read_po(args.template) if not e["obsolete"]}
    except (OSError, ValueError) as e:
        print(f"check-catalogues: {e}", file=sys.stderr)
        return 1
    problems = []
    for path in args.catalogues:
        problems += check(path, template_keys, args.msgfmt)
    for p in problems:
        print(p, file=sys.stderr)
    if not args.catalogues:
        print("check-catalogues: no catalogues to check")
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
