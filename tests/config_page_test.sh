#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# SPDX-FileCopyrightText: 2026 The libformatname authors
# The configuration page's template editor as a person uses it: Debian's
# lighttpd serves the page and runs its CGI on 127.0.0.1, Debian's chromium
# shows it headless, driven by puppeteer-core, and the tool answers the
# CGI. Skips (status 77) where lighttpd, chromium, node or the test's npm
# packages are missing, or where no browser can start.
#
# Usage: config_page_test.sh FORMATNAME_BINARY [SCREENSHOT_DIR]
#        config_page_test.sh --latency FORMATNAME_BINARY
#   SCREENSHOT_DIR: where the screenshots go (default: a temporary one,
#   removed at the end). --latency measures the answer to a keystroke
#   through the CGI, through one --serve process and through one process
#   per request, instead of driving the page.
set -u

mode=page
if [[ ${1:-} == --latency ]]; then
    mode=latency
    shift
fi
tool=${1:?usage: config_page_test.sh [--latency] FORMATNAME_BINARY [SCREENSHOT_DIR]}
tool=$(cd "$(dirname "$tool")" && pwd)/$(basename "$tool")
source_dir=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
page=$source_dir/examples/config-page

skip() {
    echo "SKIP: $*"
    exit 77
}
lighttpd=$(command -v lighttpd || echo /usr/sbin/lighttpd)
[[ -x $lighttpd ]] || skip "no lighttpd (apt-get install lighttpd)"
chromium=${CHROMIUM:-$(command -v chromium || true)}
[[ -n $chromium && -x $chromium ]] || skip "no chromium (apt-get install chromium)"
command -v node >/dev/null || skip "no node (apt-get install nodejs)"
[[ -d $page/test/node_modules/puppeteer-core ]] ||
    skip "no puppeteer-core: run 'npm ci' in examples/config-page/test (scripts/test.sh does)"

scratch=$(mktemp -d)
server_pid=
cleanup() {
    [[ -n $server_pid ]] && kill "$server_pid" 2>/dev/null && wait "$server_pid" 2>/dev/null
    rm -rf "$scratch"
}
trap cleanup EXIT

# A free port above 1024, asked of the kernel.
port=$(python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')

# Sanitizer settings of the build, and where a cross build's qemu finds the
# target's libraries, reach the tool through the CGI.
sanitizer_env=
for v in ASAN_OPTIONS UBSAN_OPTIONS LSAN_OPTIONS QEMU_LD_PREFIX; do
    [[ -n ${!v:-} ]] && sanitizer_env+=", \"$v\" => \"${!v}\""
done
cat >"$scratch/lighttpd.conf" <<EOF
server.modules = ("mod_setenv", "mod_cgi")
# A large request body waits in a file: in the test's own folder, since
# /var/tmp may be read-only (a chroot of the machine's own files).
server.upload-dirs = ("$scratch")
server.document-root = "$page"
server.bind = "127.0.0.1"
server.port = $port
server.errorlog = "$scratch/error.log"
server.pid-file = "$scratch/lighttpd.pid"
index-file.names = ("index.html")
mimetype.assign = (".html" => "text/html; charset=utf-8", ".js" => "text/javascript; charset=utf-8",
                   ".png" => "image/png")
\$HTTP["url"] =~ "^/cgi-bin/" { cgi.assign = (".cgi" => "/bin/sh") }
setenv.add-environment = ("FORMATNAME" => "$tool", "FORMATNAME_STORED_TEMPLATE" => "$scratch/stored",
                          "FORMATNAME_EVENTNAME" => "door", "TZ" => "UTC", "PATH" => "/usr/bin:/bin"$sanitizer_env)
EOF
"$lighttpd" -tt -f "$scratch/lighttpd.conf" >"$scratch/lighttpd.check" 2>&1 ||
    { cat "$scratch/lighttpd.check"; echo "FAIL: lighttpd refuses the test's configuration"; exit 1; }
"$lighttpd" -D -f "$scratch/lighttpd.conf" &
server_pid=$!
for _ in $(seq 1 100); do
    (exec 3<>"/dev/tcp/127.0.0.1/$port") 2>/dev/null && break
    sleep 0.05
done
(exec 3<>"/dev/tcp/127.0.0.1/$port") 2>/dev/null ||
    { cat "$scratch/error.log" 2>/dev/null; echo "FAIL: lighttpd did not start"; exit 1; }

export FORMATNAME_PAGE_URL="http://127.0.0.1:$port/"
export FORMATNAME_STORED="$scratch/stored"
export FORMATNAME_TOOL="$tool"
export CHROMIUM="$chromium"
export FORMATNAME_SCREENSHOTS=${2:-$scratch/screenshots}
mkdir -p "$FORMATNAME_SCREENSHOTS"
if [[ $mode == latency ]]; then
    node "$page/test/latency.mjs"
else
    node "$page/test/page_test.mjs"
fi
status=$?
if [[ $status != 0 && $status != 77 && -s $scratch/error.log ]]; then
    echo "--- lighttpd's error log"
    tail -n 20 "$scratch/error.log"
fi
exit $status
