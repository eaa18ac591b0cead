#!/usr/bin/env python3
"""Writes the template of the texts the game shows, po/glimmer.pot.

The keys are taken from Tr("...") and TrNoop("...") in the C++ sources under src/ and
desktop/ (adjacent literals joined, as the compiler joins them), and from the "text" of
Text and TextBMFont widgets and the "title" of buttons in assets/UI/*.json. Layout texts
with no word in them (numbers, "x1", "02:00:00": stand-ins the code replaces) are left
out. The desktop's menu entry (its Name, GenericName, Comment and Keywords) and its
AppStream metainfo (name, summary, developer name, keywords and the paragraphs and list
items of the descriptions, their white space folded as msgfmt --xml folds it) are read
too, for `msgfmt --desktop` and `msgfmt --xml` to translate them at build time. Each entry
names where its key is used (`#: file:line` for code and the menu entry, `#: file:widget`
for layouts, `#: file:element` for the metainfo); a key from the code with printf
conversions is marked `#, c-format`. The output depends only on the sources: entries
sorted by key, references sorted, no dates.

    tools/po/make-template.py [--root DIR] [-o FILE]   (FILE "-" writes standard output)

Only the standard library is used. docs/translations.md tells how the template is used.
"""
import argparse
import json
import os
import re
import sys
import xml.etree.ElementTree as ElementTree

CODE_DIRS = ("src", "desktop")
CODE_SUFFIXES = (".cpp", ".h")
LAYOUT_DIR = os.path.join("assets", "UI")
LAYOUT_FIELDS = {"Text": "text", "TextBMFont": "text", "Button": "title"}
MARKERS = ("Tr", "TrNoop")
DESKTOP_DIR = os.path.join("desktop", "share")
DESKTOP_KEYS = ("Name", "GenericName", "Comment", "Keywords")
# The metainfo's translated elements (gettext's own metainfo.its), as paths from the root.
METAINFO_TEXTS = ("name", "summary", "developer_name", "keywords/keyword")
METAINFO_DESCRIPTIONS = ("description", "releases/release/description")

# One printf conversion, as the catalogue reader reads them (src/core/Catalogue.cpp).
CONVERSION = re.compile(r"%(?:[1-9][0-9]*\$)?[-+ #0'I]*(?:\*|[0-9]+)?(?:\.(?:\*|[0-9]+)?)?[hlLqjzt]*[diouxXeEfFgGaAcspn]")
WORD = re.compile(r"[^\W\d_]{2}")


class SourceError(Exception):
    pass


def decode_escape(text, i, where):
    """The character of the escape at text[i] (just after the backslash), and the index past it."""
    c = text[i]
    simple = {"n": "\n", "t": "\t", "r": "\r", "a": "\a", "b": "\b", "f": "\f", "v": "\v",
              "\\": "\\", "'": "'", '"': '"', "?": "?"}
    if c in simple:
        return simple[c], i + 1
    if c == "x":
        m = re.match(r"[0-9a-fA-F]+", text[i + 1:])
        if not m:
            raise SourceError(f"{where}: a \\x escape without digits")
        return chr(int(m.group(0), 16)), i + 1 + len(m.group(0))
    m = re.match(r"[0-7]{1,3}", text[i:])
    if m:
        return chr(int(m.group(0), 8)), i + len(m.group(0))
    raise SourceError(f"{where}: an escape the template does not read: \\{c}")


def tokens(text, path):
    """The tokens of C++ source that matter here: (kind, value, line), kind one of
    'name', 'string', 'punct'. Comments and character literals are skipped."""
    i, line, n = 0, 1, len(text)
    while i < n:
        c = text[i]
        if c == "\n":
            line += 1
            i += 1
        elif c.isspace():
            i += 1
        elif text.startswith("//", i):
            i = text.find("\n", i)
            i = n if i < 0 else i
        elif text.startswith("/*", i):
            end = text.find("*/", i + 2)
            end = n if end < 0 else end + 2
            line += text.count("\n", i, end)
            i = end
        elif c == "R" and text.startswith('R"', i):
            m = re.match(r'R"([^(\s]*)\(', text[i:])
            if not m:
                i += 1
                continue
            close = ")" + m.group(1) + '"'
            end = text.find(close, i + len(m.group(0)))
            if end < 0:
                raise SourceError(f"{path}:{line}: a raw string without its end")
            value = text[i + len(m.group(0)):end]
            yield "string", value, line
            line += text.count("\n", i, end)
            i = end + len(close)
        elif c == '"':
            start_line = line
            i += 1
            value = []
            while True:
                if i >= n or text[i] == "\n":
                    raise SourceError(f"{path}:{start_line}: a string without its end")
                if text[i] == '"':
                    i += 1
                    break
                if text[i] == "\\":
                    ch, i = decode_escape(text, i + 1, f"{path}:{line}")
                    value.append(ch)
                else:
                    value.append(text[i])
                    i += 1
            yield "string", "".join(value), start_line
        elif c == "'":
            i += 1
            while i < n and text[i] != "'":
                i += 2 if text[i] == "\\" else 1
            i += 1
        elif c.isalpha() or c == "_":
            m = re.match(r"[A-Za-z_][A-Za-z0-9_]*", text[i:])
            yield "name", m.group(0), line
            i += len(m.group(0))
        elif c.isdigit():
            m = re.match(r"[0-9A-Za-z_.']+", text[i:])
            i += len(m.group(0))
        else:
            yield "punct", c, line
            i += 1


def code_keys(root, rel):
    """(key, reference, is_code) for every marked literal of one source file."""
    with open(os.path.join(root, rel), encoding="utf-8") as f:
        text = f.read()
    toks = list(tokens(text, rel))
    out = []
    for k in range(len(toks) - 2):
        kind, value, line = toks[k]
        if kind != "name" or value not in MARKERS:
            continue
        if toks[k + 1][:2] != ("punct", "(") or toks[k + 2][0] != "string":
            continue
        # A definition or declaration of the marker itself is no use of it.
        if k > 0 and toks[k - 1][:2] in (("name", "define"), ("punct", "#")):
            continue
        parts = []
        j = k + 2
        while j < len(toks) and toks[j][0] == "string":
            parts.append(toks[j][1])
            j += 1
        if j < len(toks) and toks[j][:2] != ("punct", ")"):
            continue  # Tr("a" + b): a text made at run time, not a key
        key = "".join(parts)
        if key:
            out.append((key, f"{rel}:{toks[k + 2][2]}", True))
    return out


def layout_keys(root, rel):
    with open(os.path.join(root, rel), encoding="utf-8") as f:
        doc = json.load(f)
    out = []

    def walk(widget):
        field = LAYOUT_FIELDS.get(widget.get("type"))
        value = widget.get(field) if field else None
        if isinstance(value, str) and WORD.search(value):
            out.append((value, f"{rel}:{widget.get('name', '?')}", False))
        for child in widget.get("children", []):
            walk(child)

    if isinstance(doc, dict) and isinstance(doc.get("root"), dict):
        walk(doc["root"])
    return out


def desktop_keys(root, rel):
    out = []
    with open(os.path.join(root, rel), encoding="utf-8") as f:
        for number, line in enumerate(f, 1):
            key, sep, value = line.rstrip("\n").partition("=")
            if sep and key.strip() in DESKTOP_KEYS and value.strip():
                out.append((value.strip(), f"{rel}:{number}", False))
    return out


def metainfo_keys(root, rel):
    doc = ElementTree.parse(os.path.join(root, rel)).getroot()
    out = []

    def add(element, where):
        if element.get("translate") == "no" or element.get("translatable") == "no":
            return
        text = " ".join("".join(element.itertext()).split())
        if text:
            out.append((text, f"{rel}:{where}", False))

    for path in METAINFO_TEXTS:
        for element in doc.findall(path):
            add(element, path)
    for path in METAINFO_DESCRIPTIONS:
        for description in doc.findall(path):
            if description.get("translate") == "no" or description.get("translatable") == "no":
                continue
            for element in description.iter():
                if element.tag in ("p", "li"):
                    add(element, f"{path}/{element.tag}")
    return out


def po_string(keyword, value):
    def quote(s):
        s = s.replace("\\", "\\\\").replace('"', '\\"').replace("\t", "\\t").replace("\r", "\\r")
        return '"' + s.replace("\n", "\\n") + '"'

    pieces = value.split("\n")
    if len(pieces) <= 2 and (len(pieces) == 1 or pieces[1] == ""):
        return f"{keyword} {quote(value)}\n"
    lines = [p + "\n" for p in pieces[:-1]] + ([pieces[-1]] if pieces[-1] else [])
    return f'{keyword} ""\n' + "".join(quote(p) + "\n" for p in lines)


HEADER = """\
# The texts Glimmer shows, for its translators.
# This file is made by tools/po/make-template.py; do not edit it by hand
# (docs/translations.md).
#
#, fuzzy
msgid ""
msgstr ""
"Project-Id-Version: glimmer\\n"
"Report-Msgid-Bugs-To: \\n"
"PO-Revision-Date: YEAR-MO-DA HO:MI+ZONE\\n"
"Last-Translator: FULL NAME <EMAIL@ADDRESS>\\n"
"Language-Team: LANGUAGE <LL@li.org>\\n"
"Language: \\n"
"MIME-Version: 1.0\\n"
"Content-Type: text/plain; charset=UTF-8\\n"
"Content-Transfer-Encoding: 8bit\\n"
"""


def collect(root):
    entries = {}
    files = []
    for d in CODE_DIRS:
        for dirpath, dirnames, filenames in os.walk(os.path.join(root, d)):
            dirnames.sort()
            for name in sorted(filenames):
                if name.endswith(CODE_SUFFIXES):
                    files.append((os.path.relpath(os.path.join(dirpath, name), root), code_keys))
    layouts = os.path.join(root, LAYOUT_DIR)
    if os.path.isdir(layouts):
        for name in sorted(os.listdir(layouts)):
            if name.endswith(".json"):
                files.append((os.path.join(LAYOUT_DIR, name), layout_keys))
    share = os.path.join(root, DESKTOP_DIR)
    if os.path.isdir(share):
        for name in sorted(os.listdir(share)):
            if name.endswith(".desktop") or name.endswith(".desktop.in"):
                files.append((os.path.join(DESKTOP_DIR, name), desktop_keys))
            elif name.endswith(".metainfo.xml.in") or name.endswith(".metainfo.xml"):
                files.append((os.path.join(DESKTOP_DIR, name), metainfo_keys))
    for rel, reader in files:
        for key, ref, is_code in reader(root, rel.replace(os.sep, "/")):
            entry = entries.setdefault(key, {"refs": set(), "format": False})
            entry["refs"].add(ref.replace(os.sep, "/"))
            if is_code and CONVERSION.search(key.replace("%%", "")):
                entry["format"] = True
            if is_code and "%%" in key:
                entry["format"] = True
    return entries


def ref_order(ref):
    path, _, where = ref.rpartition(":")
    return (path, int(where) if where.isdigit() else 0, where)


def render(entries):
    out = [HEADER]
    for key in sorted(entries):
        entry = entries[key]
        out.append("\n")
        for ref in sorted(entry["refs"], key=ref_order):
            out.append(f"#: {ref}\n")
        if entry["format"]:
            out.append("#, c-format\n")
        out.append(po_string("msgid", key))
        out.append('msgstr ""\n')
    return "".join(out)


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    parser = argparse.ArgumentParser(description="Write the template of the game's texts.")
    parser.add_argument("--root", default=os.path.normpath(os.path.join(here, "..", "..")),
                        help="the source tree (default: the one this script is in)")
    parser.add_argument("-o", "--output", help="the file to write (default: ROOT/po/glimmer.pot; - for standard output)")
    args = parser.parse_args()
    try:
        text = render(collect(args.root))
    except (SourceError, OSError, ValueError, ElementTree.ParseError) as e:
        print(f"make-template: {e}", file=sys.stderr)
        return 1
    output = args.output or os.path.join(args.root, "po", "glimmer.pot")
    if output == "-":
        sys.stdout.write(text)
    else:
        with open(output, "w", encoding="utf-8", newline="\n") as f:
            f.write(text)
    return 0


if __name__ == "__main__":
    sys.exit(main())
