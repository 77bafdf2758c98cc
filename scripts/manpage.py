#!/usr/bin/env python3
"""Writes the manual pages from the texts they document.

    manpage.py tool HELP_TEXT HEADER     formatname(1) from `formatname --help`
    manpage.py library HEADER            libformatname(3) from formatname.h

The pages in man/ are this script's output, committed; a test regenerates
them and fails when they differ, so the help text and the header stay the
one place where the tool and the calls are described. To update them:

    build/tools/formatname --help > /tmp/help.txt
    python3 scripts/manpage.py tool /tmp/help.txt include/formatname.h > man/formatname.1
    python3 scripts/manpage.py library include/formatname.h > man/libformatname.3
"""
import re
import sys

DESCRIPTION = "file name templates for network camera events"


def roff(text):
    """Plain text as roff: backslashes and minus signs escaped, no line
    starting with a control character."""
    text = text.replace("\\", "\\e").replace("-", "\\-")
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
# libformatname(3)

LIBRARY_SECTIONS = r""".SH SEE ALSO
.BR formatname (1),
.BR strftime (3),
.BR syslog (3)
"""

MACHINERY = re.compile(
    r"^(#ifndef FORMATNAME_H|#define FORMATNAME_H|#endif.*|#else|#if defined\(FORMATNAME_BUILDING_LIBRARY\)"
    r"|#define FORMATNAME_API.*|#ifdef __cplusplus|#define FORMATNAME_NOEXCEPT.*|extern \"C\" \{|\}|"
    r"#include <.*>)$"
)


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


def code_roff(code):
    """A declaration without the export and noexcept macros, its
    continuation lines still aligned."""
    api = "FORMATNAME_API "
    if code[0].startswith(api):
        code = [code[0][len(api):]] + [c[len(api):] if c.startswith(" " * (len(api) + 4)) else c
                                        for c in code[1:]]
    code = [re.sub(r"\s*\bFORMATNAME_NOEXCEPT\b", "", c) for c in code]
    return [".PP", ".RS", ".nf", ".ft B"] + [roff(c) for c in code] + [".ft R", ".fi", ".RE"]


def library_page(header):
    with open(header) as f:
        lines = f.read().rstrip("\n").split("\n")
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
    i = 0
    pending = []  # comment lines waiting for their declaration
    depth = 0
    while i < len(lines):
        line = lines[i]
        stripped = line.strip()
        if stripped.startswith("/*") and depth == 0:
            block = [line]
            while not block[-1].rstrip().endswith("*/"):
                i += 1
                block.append(lines[i])
            i += 1
            text = comment_text(block)
            if text and set("".join(text)) <= set("- "):
                # "/* ---- */ /* Title */ /* ---- */": a section.
                title = comment_text([lines[i]])[0]
                i += 2
                if pending:
                    out += comment_roff(pending)
                    pending = []
                out.append(".SH " + roff(title.upper()))
                continue
            if pending:
                out += comment_roff(pending)
            pending = text
            continue
        if not stripped or MACHINERY.match(stripped):
            i += 1
            continue
        code = []
        while i < len(lines):
            code.append(lines[i])
            depth += lines[i].count("{") - lines[i].count("}")
            s = lines[i].strip()
            i += 1
            if depth == 0 and (s.endswith(";") or s.startswith("#define")):
                break
        if pending:
            out += comment_roff(pending)
            pending = []
        out += code_roff(code)
        # Defines that follow one another share their comment.
        while i < len(lines) and lines[i].startswith("#define") and not MACHINERY.match(lines[i]):
            out.insert(len(out) - 3, roff(lines[i]))
            i += 1
    if pending:
        out += comment_roff(pending)
    # Leave out empty paragraphs the blank comment lines made.
    cleaned = []
    for line in out:
        if line == ".PP" and cleaned and cleaned[-1] in (".PP", ".SH DESCRIPTION") or (
                line == ".PP" and cleaned and cleaned[-1].startswith(".SH ")):
            continue
        cleaned.append(line)
    return "\n".join(cleaned) + "\n" + LIBRARY_SECTIONS


def main(argv):
    if len(argv) == 4 and argv[1] == "tool":
        sys.stdout.write(tool_page(argv[2], argv[3]))
    elif len(argv) == 3 and argv[1] == "library":
        sys.stdout.write(library_page(argv[2]))
    else:
        sys.exit(__doc__)


if __name__ == "__main__":
    main(sys.argv)
