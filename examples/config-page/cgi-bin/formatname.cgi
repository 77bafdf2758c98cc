#!/bin/sh
# SPDX-License-Identifier: MIT
# SPDX-FileCopyrightText: 2026 The libformatname authors
# The configuration page's backend: hands the page's request to the
# formatname tool and its answer back. A POST body is one JSON request
# line, given to the tool on its standard input: no template ever passes
# through the shell or the command line. A GET answers with the
# explanation of the template the camera holds now.
#
# The web server's environment names what differs between cameras:
#   FORMATNAME                 the tool (default: formatname on the PATH)
#   FORMATNAME_STORED_TEMPLATE the file holding the current template
#   FORMATNAME_STATUS_FILE     a status file for the tool's stand-in of the
#                              status cache (development machines only)
# and the event context of the preview (FORMATNAME_EVENTNAME, ...), as
# formatname_init() reads it.
tool=${FORMATNAME:-formatname}
set --
if [ -n "${FORMATNAME_STATUS_FILE:-}" ]; then
    set -- --status-file "$FORMATNAME_STATUS_FILE"
fi

printf 'Content-Type: application/json\r\nCache-Control: no-store\r\n\r\n'
case ${REQUEST_METHOD:-} in
POST)
    # An empty body would get no answer at all from the tool.
    case ${CONTENT_LENGTH:-} in
    '' | 0)
        printf '{"schema":1,"answer":"error","error":"the request body is empty: POST one JSON request"}\n'
        exit 0
        ;;
    esac
    exec "$tool" "$@" --serve
    ;;
GET)
    if [ -n "${FORMATNAME_STORED_TEMPLATE:-}" ] && [ -r "$FORMATNAME_STORED_TEMPLATE" ]; then
        exec "$tool" "$@" --explain --json --template-file "$FORMATNAME_STORED_TEMPLATE"
    fi
    printf '{"schema":1,"answer":"error","error":"no stored template"}\n'
    ;;
*)
    printf '{"schema":1,"answer":"error","error":"POST one JSON request, or GET the stored template"}\n'
    ;;
esac
