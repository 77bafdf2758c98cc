#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
# SPDX-FileCopyrightText: 2026 The libformatname authors
"""Writes the manual pages from the texts they document.

    manpage.py tool HELP_TEXT HEADER     formatname(1) from `formatname --help`
    manpage.py library HEADER            libformatname(3) from formatname.h
    manpage.py calls HEADER DIR          a page for each exported call and
                                         datum of formatname.h, in DIR
    manpage.py templates MARKDOWN HEADER formatname(7) from the template
                                         reference: docs/templates.md, or the
                                         README's "The template language"

The pages in man/ are this script's output, committed; a test regenerates
them and fails when they differ, so the help text, the header and the
template reference stay the one place where the tool, the calls and the
templates are described. To update them:

    build/tools/formatname --help > /tmp/help.txt
    python3 scripts/manpage.py tool /tmp/help.txt include/formatname.h > man/formatname.1
    python3 scripts/manpage.py library include/formatname.h > man/libformatname.3
    python3 scripts/manpage.py calls include/formatname.h man/man3
    python3 scripts/manpage.py templates docs/templates.md include/formatname.h > man/formatname.7

(the last with README.md in place of docs/templates.md in a tree without
that file; the test uses docs/templates.md whenever it exists).
"""
import re
import sys

DESCRIPTION = "file name templates for network camera events"


def roff(text):
    """Plain text as roff: backslashes and minus signs escaped, no line
    starting with a control character."""
    text = text.replace("\\", "\\e").replace("-", "\\-")
    # Markdown's code marks of the header's comments: a name in bold, as
    # manual pages write the names of calls and fields.
    text = re.sub(r"`([^`\n]+)`", r"\\fB\1\\fR", text)
    lines = []
    for line in text.split("\n"):
        if line.startswith((".", "'")):
            line = "\\&" + line
        lines.append(line)
    return "\n".join(lines)


def header_version(header):
    with open(header) as f:
        m = re.search(r'^#define FORMATNAME_VERSION "([^"]+)"', f.read(), re.M)
    if not m:
        sys.exit("no FORMATNAME_VERSION in " + header)
    return m.group(1)


# --------------------------------------------------------------------------
# formatname(1)

OPTION = re.compile(r"^  (?:(-\S), |    )(--[a-z0-9-]+)(?: ([A-Z]+))?(?: +(.*))?$")
CONTINUATION = re.compile(r"^ {28}(\S.*)$")

TOOL_SECTIONS = r""".SH ENVIRONMENT
The context starts as the one
.BR formatname_init ()
makes, and each context option replaces its own field of it: from
.BR FORMATNAME_EVENTNAME ,
.BR FORMATNAME_EVENTID ,
.BR FORMATNAME_VIDEOSOURCE ,
.BR FORMATNAME_TRIGGER ,
.BR FORMATNAME_MOTION_WINDOW_NAME ,
.BR FORMATNAME_USER_STRING
and
.B START_PARAMETER_ACTION_START_TIMESTAMP
when
.B FORMATNAME_EVENTNAME
is set (even empty), otherwise from the older set
.BR EVENTNAME ,
.BR SEQNUM_FILE ,
.BR MAXSEQ ,
.BR IMAGE ,
.BR TRIGGER ,
.B MOTIONWINDOW
and
.BR PTZPRESET .
.B FORMATNAME_MAXSEQ
sets the maximum sequence number of an event identifier.
.B TZ
and the locale apply to the time codes.
.SH FILES
.TP
.I /var/run/event/ID.seq
the sequence number of the event identifier ID
.TP
.I /etc/event/ID.maxseq
its maximum
.TP
.I /etc/event_desc.list
the words and sentences of \fB#E\fR
.SH EXAMPLES
.nf
$ FORMATNAME_EVENTNAME=motion formatname 'x#e\-#S'
xmotion\-0000000001
$ formatname \-e motion \-T 1700000000.25 '/var/cache/recorder/#e/%Y\-%m\-%d/%H%M%S.%v_#s.jpg'
/var/cache/recorder/motion/2023\-11\-14/221320.250_00001.jpg
$ formatname \-0 \-n 3 \-\-no\-time 'clip_#s.mp4' | xargs \-0 touch
$ formatname \-\-check '/rec/#F_%Q.jpg'
\&'/rec/#F_%Q.jpg' offset 5: #F: no modifier expands this as written
\&'/rec/#F_%Q.jpg' offset 8: %Q: unknown time code
\&'/rec/#F_%Q.jpg' offset 14: two files of one second get the same name: add #s, #S, %v, %f or #f
.fi
.SH SEE ALSO
.BR formatname (7),
.BR libformatname (3),
.BR strftime (3)
"""


def tool_page(help_path, header):
    with open(help_path) as f:
        lines = f.read().rstrip("\n").split("\n")
    out = [
        '.TH FORMATNAME 1 "" "libformatname %s" "User Commands"' % header_version(header),
        ".SH NAME",
        "formatname \\- expand file name templates of camera events",
        ".SH SYNOPSIS",
    ]
    i = 0
    while i < len(lines) and (lines[i].startswith("Usage: ") or lines[i].startswith("       ")):
        words = lines[i].split(None, 2 if lines[i].startswith("Usage: ") else 1)
        if lines[i].startswith("Usage: "):
            words = words[1:]
        out.append(".B " + words[0])
        if len(words) > 1:
            out.append(roff(words[1]))
        out.append(".br")
        i += 1
    out[-1:] = [".SH DESCRIPTION"]

    blocks, block = [], []
    for line in lines[i:]:
        if line == "":
            if block:
                blocks.append(block)
            block = []
        else:
            block.append(line)
    if block:
        blocks.append(block)

    exit_status = None
    first = True
    for block in blocks:
        if block[0].startswith("Exit status: "):
            exit_status = block
            continue
        paragraph, options = [], []
        for line in block:
            m = OPTION.match(line)
            c = CONTINUATION.match(line)
            if m:
                options.append([m.group(1), m.group(2), m.group(3), [m.group(4) or ""]])
                continue
            if c and options and not paragraph_after(options):
                options[-1][3].append(c.group(1))
                continue
            if options:
                # Text after the options of a block: a note of its own.
                options.append([None, None, None, [line]])
            else:
                paragraph.append(line)
        text = " ".join(paragraph)
        if first:
            out.append(roff(text))
            out.append(".SH OPTIONS")
            first = False
        elif len(paragraph) == 1 and text.endswith(":"):
            out.append(".SS " + roff(text[:-1]))
        elif text:
            out.append(".PP")
            out.append(roff(text))
        note = []
        for short, long, arg, desc in options:
            if long is None:
                note.append(desc[0])
                continue
            if note:
                out += [".PP", roff(" ".join(note))]
                note = []
            out.append(".TP")
            head = ("\\fB%s\\fR, " % roff(short) if short else "") + "\\fB%s\\fR" % roff(long)
            if arg:
                head += " \\fI%s\\fR" % arg
            out.append(head)
            out.append(roff(" ".join(d for d in desc if d)))
        if note:
            out += [".PP", roff(" ".join(note))]
    if exit_status:
        text = " ".join(exit_status)[len("Exit status: "):]
        out += [".SH EXIT STATUS", roff(text[0].upper() + text[1:])]
    return "\n".join(out) + "\n" + TOOL_SECTIONS


def paragraph_after(options):
    return options[-1][1] is None


# --------------------------------------------------------------------------
# libformatname(3) and a page for each exported call

LIBRARY_SECTIONS = r""".SH SEE ALSO
.BR formatname (1),
.BR formatname (7),
.BR strftime (3),
.BR syslog (3)
"""

# Lines a reader of the calls has no use for: the include guard, the
# includes, the export and noexcept macros, the C++ guards.
MACHINERY = re.compile(
    r"^(#define FORMATNAME_H|#define FORMATNAME_API.*|#define FORMATNAME_NOEXCEPT.*|extern \"C\" \{|\}|"
    r"#include <.*>|#undef .*)$"
)

# How each preprocessor condition of the header reads for a reader. True:
# the branch is shown; False: the #else branch is; "alt": the branch is a
# note on builds of another kind, shown after the conditional with its
# comments, records and macros but without its declarations (which repeat
# the calls under other names); "drop": no branch is shown. A condition
# not in this table fails the page, so that the header and its page cannot
# drift apart unseen.
CONDITIONS = {
    "#ifndef FORMATNAME_H": True,
    "#if defined(FORMATNAME_BUILDING_LIBRARY)": False,
    "#ifdef __cplusplus": False,
    "#if defined(__cplusplus)": False,
    "#elif defined(__GNUC__)": False,
    "#elif defined(__STDC_VERSION__) && __STDC_VERSION__ >= 201112L": False,
    "#ifdef FORMATNAME_ASSERT": "drop",
    "#if defined(__GLIBC__) && defined(__TIMESIZE) && __TIMESIZE == 32": "alt",
    "#if defined(__USE_TIME_BITS64)": "drop",
}


def reader_lines(lines):
    """The header's lines as a reader of one build sees them: each line with
    whether it belongs to a note on builds of another kind."""
    out = []
    # One frame per open conditional: [showing, mode, seen_true, parked]
    stack = []

    def visible():
        return all(f[0] for f in stack)

    def in_alt():
        return any(f[1] == "alt" and f[0] for f in stack)

    for line in lines:
        s = line.strip()
        if s.startswith(("#if", "#ifdef", "#ifndef")):
            if not visible():
                stack.append([False, "drop", True, []])
                continue
            if s not in CONDITIONS:
                sys.exit("manpage.py: no reading for the condition '%s' of the header" % s)
            rule = CONDITIONS[s]
            showing = rule is True or rule == "alt"
            stack.append([showing, rule if rule in ("alt", "drop") else "plain", rule is True, []])
            continue
        if s.startswith("#elif"):
            frame = stack[-1]
            outer = all(f[0] for f in stack[:-1])
            if frame[1] == "drop" or not outer or frame[2]:
                frame[0] = False
                continue
            if s not in CONDITIONS:
                sys.exit("manpage.py: no reading for the condition '%s' of the header" % s)
            frame[0] = CONDITIONS[s] is True
            frame[2] = frame[0]
            continue
        if s.startswith("#else"):
            frame = stack[-1]
            if frame[1] == "drop":
                frame[0] = False
            else:
                frame[0] = not frame[2]
                if frame[1] == "alt":
                    frame[1] = "plain"
            continue
        if s.startswith("#endif"):
            frame = stack.pop()
            # A note comes after the declarations it is a note on.
            (stack[-1][3] if stack and in_alt() else out).extend(frame[3])
            continue
        if not visible():
            continue
        alt = in_alt()
        if alt:
            # Parked in the outermost note's frame until its #endif.
            for f in stack:
                if f[1] == "alt" and f[0]:
                    f[3].append((line, True))
                    break
        else:
            out.append((line, False))
    return out


def comment_text(lines):
    """The lines of a C comment without its frame."""
    text = []
    for line in lines:
        line = line.strip()
        if line.startswith("/*"):
            line = line[2:]
        if line.endswith("*/"):
            line = line[:-2]
        line = line.rstrip()
        if line.startswith(" *"):
            line = line[2:]
        elif line.startswith("*"):
            line = line[1:]
        text.append(line[1:] if line.startswith(" ") else line)
    while text and not text[0].strip():
        text.pop(0)
    while text and not text[-1].strip():
        text.pop()
    return text


def comment_roff(text):
    """A comment as paragraphs; its indented lines (tables, lists) kept as
    they stand."""
    out, para = [".PP"], []

    def flush():
        if para:
            out.append(roff(" ".join(para)))
            para.clear()

    i = 0
    while i < len(text):
        line = text[i]
        if not line.strip():
            flush()
            out.append(".PP")
        elif line.startswith("  "):
            flush()
            block = []
            while i < len(text) and text[i].startswith("  "):
                block.append(text[i])
                i += 1
            out += [".RS", ".nf"] + [roff(b) for b in block] + [".fi", ".RE"]
            continue
        else:
            para.append(line.strip())
        i += 1
    flush()
    return out


def plain_code(code):
    """A declaration without the export and noexcept macros, its
    continuation lines still aligned."""
    api = "FORMATNAME_API "
    if code[0].startswith(api):
        code = [code[0][len(api):]] + [c[len(api):] if c.startswith(" " * (len(api) + 4)) else c
                                        for c in code[1:]]
    return [re.sub(r"\s*\bFORMATNAME_NOEXCEPT\b", "", c) for c in code]


def code_roff(code):
    return [".PP", ".RS", ".nf", ".ft B"] + [roff(c) for c in plain_code(code)] + [".ft R", ".fi", ".RE"]


EXPORTED_FUNCTION = re.compile(r"^FORMATNAME_API\b[^;(]*?\b(\w+)\s*\(")
EXPORTED_DATA = re.compile(r"^FORMATNAME_API\s+extern\b[^;]*?\b(\w+)\s*(?:\[[^\]]*\])?\s*;")


class Item:
    """One piece of the header: a section title, or a comment with the
    declaration it documents (either may be missing)."""

    def __init__(self, section, comment, code, note):
        self.section = section
        self.comment = comment
        self.code = code
        self.note = note  # from a note on builds of another kind

    def exported(self):
        if not self.code:
            return []
        text = " ".join(c.strip() for c in self.code)
        m = EXPORTED_FUNCTION.match(text) or EXPORTED_DATA.match(text)
        return [m.group(1)] if m else []


def header_items(header):
    with open(header) as f:
        raw = f.read().rstrip("\n").split("\n")
    lines = reader_lines(raw)
    items = []
    section = None
    pending = None  # comment lines waiting for their declaration
    i = 0
    while i < len(lines):
        line, note = lines[i]
        stripped = line.strip()
        if stripped.startswith("/*"):
            block = [line]
            while not block[-1].rstrip().endswith("*/"):
                i += 1
                block.append(lines[i][0])
            i += 1
            text = comment_text(block)
            if text and text[0].startswith("SPDX-"):
                continue  # the license lines, not the header's text
            if text and set("".join(text)) <= set("- "):
                # "/* ---- */ /* Title */ /* ---- */": a section.
                title = comment_text([lines[i][0]])[0]
                i += 2
                if pending:
                    items.append(Item(section, pending, None, note))
                    pending = None
                section = title
                items.append(Item(section, None, None, note))
                continue
            if pending:
                items.append(Item(section, pending, None, note))
            pending = text
            continue
        if not stripped or MACHINERY.match(stripped):
            i += 1
            continue
        code = []
        depth = 0
        while i < len(lines):
            code.append(lines[i][0])
            depth += lines[i][0].count("{") - lines[i][0].count("}")
            s = lines[i][0].strip()
            i += 1
            if depth == 0 and (s.endswith(";") or s.startswith("#define")):
                break
        # Defines that follow one another share their comment.
        if code[-1].strip().startswith("#define"):
            while i < len(lines) and lines[i][0].startswith("#define") and not MACHINERY.match(lines[i][0]):
                code.append(lines[i][0])
                i += 1
        if note and code[0].startswith("FORMATNAME_API"):
            # The same calls under the names of the other width.
            pending = None
            continue
        items.append(Item(section, pending, code, note))
        pending = None
    if pending:
        items.append(Item(section, pending, None, False))
    return items


def tidy(out):
    """Leaves out empty paragraphs the blank comment lines made."""
    cleaned = []
    for line in out:
        if line == ".PP" and cleaned and (cleaned[-1] in (".PP", ".SH DESCRIPTION") or
                                          cleaned[-1].startswith((".SH ", ".SS "))):
            continue
        cleaned.append(line)
    return cleaned


def library_page(header):
    out = [
        '.TH LIBFORMATNAME 3 "" "libformatname %s" "Library Functions Manual"' % header_version(header),
        ".SH NAME",
        "libformatname \\- " + DESCRIPTION,
        ".SH SYNOPSIS",
        ".nf",
        ".B #include <formatname.h>",
        ".PP",
        "Link with \\fI\\-lformatname\\fR, or \\fI$(pkg\\-config \\-\\-cflags \\-\\-libs formatname)\\fR.",
        ".fi",
        ".SH DESCRIPTION",
    ]
    for item in header_items(header):
        if item.comment is None and item.code is None:
            out.append(".SH " + roff(item.section.upper()))
            continue
        if item.comment:
            out += comment_roff(item.comment)
        if item.code:
            out += code_roff(item.code)
    out.append(".SH SEE ALSO")
    out.append("Each exported call and datum has a page of its own:")
    names = sorted(n for item in header_items(header) for n in item.exported())
    out += [".BR %s (3)," % roff(n) for n in names]
    return "\n".join(tidy(out)) + "\n" + LIBRARY_SECTIONS.replace(".SH SEE ALSO\n", "", 1)


def short_description(comment, section):
    """The first sentence of a call's comment, for its NAME line, cut to its
    first clause when it is long; the section's title when even that is."""
    text = " ".join(l.strip() for l in comment if l.strip()) if comment else ""
    m = re.match(r"^(.*?[a-z0-9)\"'])[.:;](?:\s|$)", text)
    sentence = m.group(1) if m else text
    limit = 80
    if len(sentence) > limit:
        cuts = [sentence.rfind(mark, 0, limit) for mark in (", ", " (", ": ")]
        cut = max(cuts)
        sentence = sentence[:cut] if cut > 20 else ""
    # Never an opened parenthesis left open.
    while sentence.count("(") > sentence.count(")"):
        cut = sentence.rfind(" (")
        sentence = sentence[:cut] if cut > 0 else ""
    if not sentence:
        sentence = section or DESCRIPTION
    first = sentence.split(" ", 1)[0]
    if not (re.search(r"[A-Z_]", first[1:]) or "_" in first or first.endswith("()")):
        sentence = sentence[0].lower() + sentence[1:]
    return sentence


TYPE_NAMES = [
    re.compile(r"^typedef\s+struct\s+(\w+)\s*\{.*\}\s*(\w+)\s*;$"),
    re.compile(r"^struct\s+(\w+)\s*\{"),
    re.compile(r"^enum\s+(\w+)\s*\{"),
    re.compile(r"^typedef\b.*\(\s*\*\s*(\w+)\s*\)"),
]


def header_types(items):
    """The records, enums and function types the header defines, by name."""
    types = {}
    for item in items:
        if not item.code or item.exported():
            continue
        text = " ".join(c.strip() for c in item.code)
        for pattern in TYPE_NAMES:
            m = pattern.match(text)
            if m:
                for name in m.groups():
                    types.setdefault(name, item)
                break
    return types


def call_pages(header):
    """Every exported call and datum: its name and the text of its page, a
    page of its own for each declaration, a link for what it shares its
    comment with. A page shows the header's definitions of the types its
    declarations name, and a call that takes a struct timeval the notes on
    its width."""
    version = header_version(header)
    items = header_items(header)
    types = header_types(items)
    notes = [item for item in items if item.note]
    pages = {}
    i = 0
    while i < len(items):
        item = items[i]
        names = item.exported()
        if not names:
            i += 1
            continue
        group = [item]
        # Declarations that follow under one comment share its page.
        while i + 1 < len(items) and items[i + 1].comment is None and items[i + 1].exported():
            i += 1
            group.append(items[i])
        i += 1
        first = names[0]
        code = " ".join(c for g in group for c in g.code)
        out = [
            '.TH %s 3 "" "libformatname %s" "Library Functions Manual"' % (first.upper(), version),
            ".SH NAME",
            roff(", ".join(n for g in group for n in g.exported())) + " \\- " +
            roff(short_description(item.comment, item.section)),
            ".SH SYNOPSIS",
            ".nf",
            ".B #include <formatname.h>",
        ]
        shown = []
        for name in re.findall(r"\w+", code):
            if name in types and types[name] not in shown:
                shown.append(types[name])
        for t in shown:
            out += [".PP"] + [roff(c) for c in plain_code(t.code)]
        for g in group:
            out += [".PP", ".ft B"] + [roff(c) for c in plain_code(g.code)] + [".ft R"]
        out += [
            ".PP",
            "Link with \\fI\\-lformatname\\fR.",
            ".fi",
            ".SH DESCRIPTION",
        ]
        if item.comment:
            out += comment_roff(item.comment)
        else:
            out += [".PP", "Part of the calls of %s; see" % roff(item.section.lower()), ".BR libformatname (3)."]
        for t in shown:
            if t.comment:
                out += comment_roff(t.comment)
        if re.search(r"\bstruct timeval\b", code) and notes:
            out.append(".SH NOTES")
            for n in notes:
                if n.comment:
                    out += comment_roff(n.comment)
                if n.code:
                    out += code_roff(n.code)
            out += [".PP", "See", ".BR formatstring_full_time64 (3)."]
        out += [
            ".SH SEE ALSO",
            ".BR libformatname (3),",
            ".BR formatname (7)",
        ]
        pages[first] = "\n".join(tidy(out)) + "\n"
        for g in group:
            for n in g.exported():
                if n != first:
                    pages[n] = ".so man3/%s.3\n" % first
    return pages


# --------------------------------------------------------------------------
# formatname(7): the template language, from its Markdown reference

TEMPLATES_HEADING = "## The template language"


def inline(text):
    """Markdown inline text as roff: `code` in bold, links as their text,
    characters beyond ASCII by their code point."""
    text = re.sub(r"\[([^\]]+)\]\([^)]+\)", r"\1", text)
    parts = text.split("`")
    out = []
    for k, part in enumerate(parts):
        part = roff(part)
        part = "".join(c if ord(c) < 128 else "\\[u%04X]" % ord(c) for c in part)
        out.append("\\fB%s\\fR" % part if k % 2 else part)
    line = "".join(out)
    # A paragraph joined into one line may start with a control character.
    return "\\&" + line if line.startswith((".", "'")) else line


def table_roff(rows):
    """A reference table as a list: each code once, with what it gives and
    its examples (template, the context they need, the result)."""
    head = [c.strip().lower() for c in rows[0]]
    out = []
    previous = None

    def sentence(text):
        return text if text.startswith("`") else text[0].upper() + text[1:]

    for row in rows[2:]:
        cell = dict(zip(head, (c.strip() for c in row)))
        code = cell.get("code", "")
        gives = cell.get("gives", "")
        lead = "Example: "
        if code != previous:
            out += [".TP", inline(code)]
            if gives:
                out.append(inline(sentence(gives)) + ".")
            previous = code
        elif gives:
            lead = inline(sentence(gives)) + ": "
        example = "%s gives %s" % (inline(cell.get("template", "")), inline(cell.get("result", "")))
        if cell.get("context"):
            example += " (%s)" % inline(cell["context"])
        out += [".br", lead + example]
    return out


def split_row(line):
    return line.strip().strip("|").split("|")


def templates_page(markdown, header):
    """formatname(7) from the template language's Markdown: the section under
    "## The template language" of a page that has one (the README), or the
    whole of a page of its own (docs/templates.md, without its title)."""
    with open(markdown) as f:
        lines = f.read().rstrip("\n").split("\n")
    if TEMPLATES_HEADING in lines:
        start = lines.index(TEMPLATES_HEADING) + 1
        end = next((k for k in range(start, len(lines)) if lines[k].startswith("## ")), len(lines))
        lines = lines[start:end]
        depth = 3  # "###" opens a section of the page
    else:
        if lines and lines[0].startswith("# "):
            lines = lines[1:]
        depth = 2
    out = [
        '.TH FORMATNAME 7 "" "libformatname %s" "Miscellaneous Information Manual"' % header_version(header),
        ".SH NAME",
        "formatname \\- the template language of file names of camera events",
        ".SH DESCRIPTION",
    ]
    para = []

    def flush():
        if para:
            out.extend([".PP", inline(" ".join(para))])
            para.clear()

    i = 0
    while i < len(lines):
        line = lines[i]
        heading = re.match(r"^(#+) (.*)$", line)
        if heading and len(heading.group(1)) >= depth:
            flush()
            title = heading.group(2)
            out.append((".SH " if len(heading.group(1)) == depth else ".SS ") +
                       (inline(title.upper()) if len(heading.group(1)) == depth else inline(title)))
        elif line.startswith("|"):
            flush()
            rows = []
            while i < len(lines) and lines[i].startswith("|"):
                rows.append(split_row(lines[i]))
                i += 1
            out += table_roff(rows)
            continue
        elif line.startswith("```"):
            flush()
            i += 1
            block = []
            while i < len(lines) and not lines[i].startswith("```"):
                block.append(lines[i])
                i += 1
            out += [".PP", ".RS", ".nf"] + [inline("`%s`" % b) if b else "" for b in block] + [".fi", ".RE"]
        elif re.match(r"^[-*] ", line):
            flush()
            item = [line[2:].strip()]
            i += 1
            while i < len(lines) and lines[i].startswith("  ") and lines[i].strip():
                item.append(lines[i].strip())
                i += 1
            out += [".IP \\(bu 2", inline(" ".join(item))]
            continue
        elif not line.strip():
            flush()
        else:
            para.append(line.strip())
        i += 1
    flush()
    out += [
        ".SH SEE ALSO",
        ".BR formatname (1),",
        ".BR libformatname (3),",
        ".BR formatstring_full (3),",
        ".BR strftime (3)",
    ]
    return "\n".join(tidy(out)) + "\n"


def main(argv):
    if len(argv) == 4 and argv[1] == "tool":
        sys.stdout.write(tool_page(argv[2], argv[3]))
    elif len(argv) == 3 and argv[1] == "library":
        sys.stdout.write(library_page(argv[2]))
    elif len(argv) == 4 and argv[1] == "templates":
        sys.stdout.write(templates_page(argv[2], argv[3]))
    elif len(argv) == 4 and argv[1] == "calls":
        import os
        os.makedirs(argv[3], exist_ok=True)
        for old in os.listdir(argv[3]):
            if old.endswith(".3"):
                os.remove(os.path.join(argv[3], old))
        for name, text in sorted(call_pages(argv[2]).items()):
            with open(os.path.join(argv[3], name + ".3"), "w") as f:
                f.write(text)
    else:
        sys.exit(__doc__)


if __name__ == "__main__":
    main(sys.argv)
