#!/usr/bin/env python3
"""Doxygen input filter: the headers' own // comments are their reference text.

The headers are written with plain // comments. For doxygen, this filter turns
- the comment block that opens a header into that file's description (/// @file),
- a block of comment lines directly above a declaration into its description (///),
- a comment after a declaration on the same line into its description (///<),
and leaves comments inside function bodies, section rulers and closing-brace notes alone.
Line numbers stay as they are, so doxygen's messages point at the header's own lines.
"""
import re
import sys

COMMENT = re.compile(r"^(\s*)//(?!/)\s?(.*)$")
TRAILING = re.compile(r"^(.*?[;,)])(\s+)//(?!/)\s?(.*)$")
RULER = re.compile(r"^\s*//\s*-+\s*$")
ACCESS = re.compile(r"^\s*(public|private|protected)\s*:")
SCOPE = re.compile(r"\b(namespace|class|struct|union|enum)\b|extern\s+\"C\"")


def is_code(line):
    s = line.strip()
    return bool(s) and not s.startswith(("//", "#", "}"))


def escape(text):
    """Comment text as doxygen shows it: backslashes, @ and angle brackets are the text's own."""
    for ch in "\\@<>&":
        text = text.replace(ch, "\\" + ch)
    return text


def block(out, lines, i, j, command):
    """Lines i .. j-1 as one /** */ comment that ends in a doxygen command."""
    indent = COMMENT.match(lines[i]).group(1)
    for k in range(i, j):
        text = escape(COMMENT.match(lines[k]).group(2))
        out[k] = indent + ("/** " if k == i else " *  ") + text
    out[j - 1] += " " + command + "*/"


def run_end(lines, j):
    """The last line of the declarations that follow a comment without a blank line between
    them, when they are more than one; None otherwise. The comment then describes them all."""
    depth, count, last = 0, 0, None
    k = j
    while k < len(lines) and not ACCESS.match(lines[k]) and (
            is_code(lines[k]) or (depth > 0 and lines[k].strip().startswith("}"))):
        code = lines[k].split("//", 1)[0]
        depth += code.count("{") - code.count("}")
        if depth == 0 and code.rstrip().endswith((";", "}")):
            count += 1
            last = k
        if depth < 0:
            break
        k += 1
    return last if count > 1 else None


def main(path):
    lines = open(path, encoding="utf-8", errors="surrogateescape").read().split("\n")
    out = list(lines)
    stack = []  # kinds of the open braces: "scope" or "body"
    i = 0
    header_done = False
    while i < len(lines):
        line = lines[i]
        in_body = "body" in stack
        m = COMMENT.match(line)
        if m and not in_body and not RULER.match(line):
            j = i
            while j < len(lines) and COMMENT.match(lines[j]) and not RULER.match(lines[j]):
                j += 1
            if not header_done and i == 0:
                block(out, lines, i, j, "@file " + path + " ")
            elif j < len(lines) and is_code(lines[j]):
                for k in range(i, j):
                    mk = COMMENT.match(lines[k])
                    out[k] = mk.group(1) + "/// " + escape(mk.group(2))
                end = run_end(lines, j)
                if end is not None:
                    block(out, lines, i, j, "@{ ")
                    out[end] += " /** @} */"
            header_done = True
            i = j
            continue
        header_done = header_done or bool(line.strip())
        code = line.split("//", 1)[0]
        t = TRAILING.match(line)
        if (t and not in_body and not line.strip().startswith("}")
                and not t.group(3).startswith("NOLINT")):
            out[i] = t.group(1) + t.group(2) + "///< " + escape(t.group(3))
        for ch in code:
            if ch == "{":
                stack.append("scope" if SCOPE.search(code) else "body")
            elif ch == "}" and stack:
                stack.pop()
        i += 1
    sys.stdout.write("\n".join(out))


if __name__ == "__main__":
    main(sys.argv[1])
