#!/usr/bin/env python3
"""Doxygen input filter: the headers' own // comments are their reference text.

The headers are written with plain // comments. For doxygen, this filter turns
- the comment block that opens a header into that file's description (/// @file),
- a block of comment lines directly above a declaration into its description (///),
- a comment after a declaration on the same line into its description (///<),
and leaves comments inside function bodies, section rulers and closing-brace notes alone.
Line numbers stay as they are, so doxygen's messages point at the header's own lines.

With --check-raises HEADER..., it reads the same comments as the filter does and fails when a
public function's description does not say what it raises: the description (its own comment,
a comment after it on the same line, or the comment above the run of declarations it belongs
to) must hold one of the words of RAISE_WORDS, unless the function is declared noexcept.
"""
import re
import sys

COMMENT = re.compile(r"^(\s*)//(?!/)\s?(.*)$")
TRAILING = re.compile(r"^(.*?[;,)])(\s+)//(?!/)\s?(.*)$")
RULER = re.compile(r"^\s*//\s*-+\s*$")
ACCESS = re.compile(r"^\s*(public|private|protected)\s*:")
SCOPE = re.compile(r"\b(namespace|class|struct|union|enum)\b|extern\s+\"C\"")
# How a description says what a function raises: "raises nothing", "raises an ErrorObject
# (GenCode::Bound) when ...", "throws std::bad_alloc only", "none of them raises".
RAISE_WORDS = re.compile(r"\b(raise[sd]?|raising|throws?)\b", re.IGNORECASE)
NOEXCEPT = re.compile(r"\bnoexcept\b(?!\s*\(\s*false)")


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


def statements(lines):
    """The public declarations at namespace and class scope outside namespace detail, as
    (first line, last line, code, documentation text) with 0-based line numbers."""
    scopes = []  # per open brace: [kind, public?], kind "namespace", "class", "enum" or "detail"
    doc_text, doc_until = "", -1  # the comment above a run applies up to line doc_until
    i = 0
    while i < len(lines):
        line = lines[i]
        m = COMMENT.match(line)
        if m:
            j = i
            while j < len(lines) and COMMENT.match(lines[j]) and not RULER.match(lines[j]):
                j += 1
            if j > i and j < len(lines) and is_code(lines[j]):
                doc_text = " ".join(COMMENT.match(lines[k]).group(2) for k in range(i, j))
                end = run_end(lines, j)
                doc_until = end if end is not None else j
            i = max(j, i + 1)
            continue
        s = line.strip()
        if ACCESS.match(line) and scopes:
            scopes[-1][1] = not s.startswith("private")
            i += 1
            continue
        if s.startswith("}"):
            depth = s.split("//", 1)[0].count("}") - s.split("//", 1)[0].count("{")
            del scopes[len(scopes) - max(depth, 0):]
            i += 1
            continue
        if not is_code(line):
            i += 1
            continue
        # One statement: up to a line where the braces are balanced and the code ends in ; or }.
        first, depth, code, own_doc = i, 0, [], []
        while i < len(lines):
            if COMMENT.match(lines[i]):
                # A comment between a template head and its declaration describes it, and the
                # declarations that follow it as the filter groups them.
                j = i
                while j < len(lines) and COMMENT.match(lines[j]):
                    own_doc.append(COMMENT.match(lines[j]).group(2))
                    j += 1
                end = run_end(lines, j) if j < len(lines) and is_code(lines[j]) else None
                if end is not None:
                    doc_text, doc_until = " ".join(own_doc), end
                i = j
                continue
            part = lines[i].split("//", 1)[0]
            t = TRAILING.match(lines[i])
            if t:
                own_doc.append(t.group(3))
            code.append(part.strip())
            depth += part.count("{") - part.count("}")
            i += 1
            if depth == 0 and part.rstrip().endswith((";", "}")):
                break
            if depth > 0 and len(code) == 1 and SCOPE.search(part) and "(" not in part:
                break  # a namespace, class or enum opens
            if depth > 0 and SCOPE.search(part) and "(" not in " ".join(code):
                break
        text = " ".join(code)
        hidden = any(kind == "detail" or not public for kind, public in scopes)
        if depth > 0:  # a scope opens
            kind = "namespace" if re.match(r"namespace\b|extern", text) else (
                "enum" if re.match(r"enum\b", text) else "class")
            if re.match(r"namespace\s+(\w+::)*detail\b", text):
                kind = "detail"
            scopes.append([kind, not re.match(r"(template\s*<.*>\s*)?class\b", text)])
            continue
        if hidden or (scopes and scopes[-1][0] == "enum"):
            continue
        doc = " ".join(own_doc)
        if first <= doc_until or any(k <= doc_until for k in range(first, i)):
            doc = doc_text + " " + doc
        yield first, i - 1, text, doc


def is_function(text):
    head = re.sub(r"^template\s*<[^;{]*?>\s*", "", text)
    head = head.split("{", 1)[0]
    if re.match(r"(using|typedef|static_assert|friend|return|#)\b", head):
        return False
    if re.search(r"=\s*delete\b", text) or re.match(r"(virtual\s+)?~", head):
        return False
    before_init = head.split("=", 1)[0]  # an initialised variable is no function
    if re.search(r"\w::~?\w+\s*\(", before_init.split("(", 1)[0] + "("):
        return False  # a member defined outside its class is described where it is declared
    return "(" in before_init


def check_raises(paths):
    failures = 0
    for path in paths:
        lines = open(path, encoding="utf-8").read().split("\n")
        for first, _, text, doc in statements(lines):
            if not is_function(text):
                continue
            name = re.sub(r"\s+", " ", text.split("(", 1)[0])[-60:]
            if not doc.strip():
                print(f"{path}:{first + 1}: public function '{name}(' has no description")
                failures += 1
            elif not RAISE_WORDS.search(doc) and not NOEXCEPT.search(text.split("{", 1)[0]):
                print(f"{path}:{first + 1}: the description of '{name}(' does not say what it "
                      "raises (raises ..., raises nothing, throws ...) and it is not noexcept")
                failures += 1
    return failures


if __name__ == "__main__":
    if sys.argv[1] == "--check-raises":
        sys.exit(1 if check_raises(sys.argv[2:]) else 0)
    main(sys.argv[1])
