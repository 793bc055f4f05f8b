#!/usr/bin/env python3
"""Lists the texts that the design documents give in double quotes (log
lines, messages, file names, keys) and that no source file holds.

    python3 tools/missing-texts.py DOCS_FOLDER [SOURCE_FOLDER]

Every markdown file of DOCS_FOLDER is read; a text counts as held when it
stands in a C++, C, Python or XML file below SOURCE_FOLDER (the project, by
default) as written or as a C string literal writes it. Texts of one or two
characters and texts that are only format directives or punctuation are
passed over. Prints one text a line with the documents' file and line, and
ends with the count."""

import os
import re
import sys

QUOTED = re.compile(r'"((?:[^"\\\n]|\\.)*)"')
SOURCE_ENDINGS = (".cpp", ".h", ".c", ".py", ".xml", ".resource", ".ini", ".cmake", ".txt")


def documents(folder):
    for name in sorted(os.listdir(folder)):
        if name.endswith(".md"):
            yield os.path.join(folder, name)


def quoted_texts(path):
    with open(path, encoding="utf-8") as file:
        for number, line in enumerate(file, 1):
            for match in QUOTED.finditer(line):
                text = match.group(1).replace('\\"', '"').replace("\\\\", "\\")
                yield number, text


def worth_checking(text):
    stripped = text.strip()
    if len(stripped) < 3:
        return False
    # Only directives, digits and punctuation: nothing of the system's own.
    if not re.search(r"[A-Za-z]{2}", re.sub(r"%[-+ #0-9.]*[a-zA-Z]", "", stripped)):
        return False
    # Pieces of an expression the documents write out ("..." + name + "...").
    if stripped.startswith("+") or stripped.endswith("+"):
        return False
    return True


def sources(folder):
    skipped = {".git", "build", "build-asan", "build-fuzz"}
    for root, folders, files in os.walk(folder):
        folders[:] = [f for f in folders if f not in skipped and not f.startswith("build")]
        for name in files:
            if name.endswith(SOURCE_ENDINGS):
                yield os.path.join(root, name)


def c_literal(text):
    return text.replace("\\", "\\\\").replace('"', '\\"').replace("\n", "\\n").replace("\t", "\\t")


def main():
    if len(sys.argv) < 2:
        print(__doc__.strip())
        return 2
    docs = sys.argv[1]
    project = sys.argv[2] if len(sys.argv) > 2 else os.path.join(os.path.dirname(os.path.abspath(__file__)), "..")
    corpus = []
    for path in sources(project):
        try:
            with open(path, encoding="utf-8", errors="replace") as file:
                corpus.append(file.read())
        except OSError:
            pass
    corpus = "\n".join(corpus)

    seen = set()
    missing = []
    for path in documents(docs):
        for number, text in quoted_texts(path):
            if text in seen or not worth_checking(text):
                continue
            seen.add(text)
            # A literal of its own, or a piece of a longer one.
            if text in corpus or c_literal(text) in corpus:
                continue
            missing.append((os.path.basename(path), number, text))
    for name, number, text in missing:
        print('%s:%d: "%s"' % (name, number, text))
    print("%d of %d texts missing" % (len(missing), len(seen)))
    return 0


if __name__ == "__main__":
    sys.exit(main())
