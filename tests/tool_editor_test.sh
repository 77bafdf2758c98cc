#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# SPDX-FileCopyrightText: 2026 The libformatname authors
# The tool as a configuration page's backend runs it: --explain, --serve
# with its request lines, the exit status of --check, templates from a
# file or standard input, and --list --all. Reads the JSON with python3.
#
# Usage: tool_editor_test.sh FORMATNAME_BINARY
set -u

tool=${1:?usage: tool_editor_test.sh FORMATNAME_BINARY}
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
if ! command -v python3 >/dev/null; then
    echo "SKIP: no python3 to read the JSON"
    exit 77
fi

passed=0
failed=0

source "$(dirname "${BASH_SOURCE[0]}")/tool_run.sh"

# check NAME STATUS PYTHON: the exit status, and the Python code, given the
# answer lines as `a` (a list of objects), raises nothing.
check() {
    local name=$1 status=$2 code=$3
    if [[ $rc != "$status" ]]; then
        bad "$name" "expected status $status"
    elif ! python3 -c "import json, sys
a = [json.loads(line) for line in open(sys.argv[1], encoding='utf-8')]
assert all(x['schema'] == 1 for x in a), a
$code" "$scratch/out" >"$scratch/py" 2>&1; then
        bad "$name" "$(tail -n 3 "$scratch/py")"
    else
        ok
    fi
}

# --- --check: errors fail, advice does not unless asked --------------------
while IFS='|' read -r name status args; do
    read -r -a words <<<"$args"
    run --check "${words[@]}"
    if [[ $rc == "$status" ]]; then ok; else bad "check status: $name" "expected status $status"; fi
done <<'EOF'
clean|0|/rec/#e_#s.jpg
advice alone|0|/rec/%Y.jpg
advice with --fail-on-advice|1|--fail-on-advice /rec/%Y.jpg
an error|1|/rec/#F_#s.jpg
clean with --fail-on-advice|0|--fail-on-advice #e_#s
leading dash after --|0|-- -#e_#s
EOF
run --check '/rec/%Y.jpg'
[[ $out == "'/rec/%Y.jpg' offset 11: two files of one second get the same name: add #s, #S, %v, %f or #f (advice)" ]] &&
    ok || bad "check: advice is marked" "expected the line to end in (advice)"
run --check ''
[[ $rc == 1 && $out == "'' offset 0: the template is empty: it names no file" ]] && ok ||
    bad "check: an empty template" "expected the finding and status 1"

# --- --explain --------------------------------------------------------------
run -e door -T 1700000000.25 --explain 'café_#TC12x_%-d'
if [[ $rc == 0 && $out == *"  6+5 modifier '#TC12' #TC: sensor N in Celsius"*"; argument '12'"* &&
      $out == *"  13+3 time-code '%-d' %d: day of the month, 01-31; flags '-'"* &&
      $out == *"advice offset 16: two files of one second"* && $out == *"preview 'café_"*"x_14'" ]]; then
    ok
else
    bad "explain: lines" "expected the elements, the advice and the preview"
fi
run -e door -T 1700000000.25 --explain --json -- 'café_#TC' '-#e_%v_#s'
check "explain --json" 1 '
x, y = a
assert x["answer"] == "explain" and x["text"] == "café_#TC" and (x["length"], x["length_utf16"]) == (9, 8), x
assert [(e["kind"], e["text"], e["span"]["position_utf16"]) for e in x["elements"]] == [
    ("text", "café_", 0), ("modifier", "#T", 5), ("text", "C", 7)], x["elements"]
assert x["elements"][1]["description"]["code"] == "#TC", x
f = x["findings"][0]
assert (f["kind"], f["severity"], f["span"]["position_utf16"], f["span"]["length_utf16"]) == (
    "unfinished", "error", 5, 3), f
assert f["description"]["argument"] == "N: the temperature sensor, from 1", f
assert (x["preview"], x["preview_complete"], x["error_count"]) == ("café_C", True, 1), x
assert (y["preview"], y["preview_length"], y["findings"]) == ("-door_250_00001", 15, []), y'

# The preview stores no sequence number: the file keeps what it held.
printf '7\n' >"$scratch/seq"
run SEQNUM_FILE="$scratch/seq" EVENTNAME=door -T 1700000000 --explain --json '#e_#s'
check "explain: the number is shown" 0 'assert a[0]["preview"] == "door_00007", a'
[[ $(cat "$scratch/seq") == 7 ]] && ok || bad "explain: nothing stored" "the sequence file changed: $(cat "$scratch/seq")"

# A preview does not wait for a sequence file that a recorder holds: it
# reads the number beside the lock and says so. The holder says "locked"
# once it has the lock; the tool must answer within the time it still
# holds it.
printf '7\n' >"$scratch/seq"
coproc holder { python3 -c '
import fcntl, sys, time
f = open(sys.argv[1], "r+")
fcntl.lockf(f, fcntl.LOCK_EX)
print("locked", flush=True)
sys.stdin.readline()' "$scratch/seq"; }
holder_in=${holder[1]}
IFS= read -r -t 20 said <&"${holder[0]}"
if [[ $said == locked ]]; then
    run SEQNUM_FILE="$scratch/seq" EVENTNAME=door -T 1700000000 --explain --json '#e_#s'
    check "explain: a held sequence file is not waited for" 0 '
assert (a[0]["preview"], a[0]["sequence_held"]) == ("door_00007", True), a[0]'
else
    bad "explain: a held sequence file" "the holder did not take the lock"
fi
exec {holder_in}>&-
wait "$holder_PID"
run SEQNUM_FILE="$scratch/seq" EVENTNAME=door -T 1700000000 --explain --json '#e_#s'
check "explain: a free sequence file is read as before" 0 '
assert a[0]["preview"] == "door_00007" and "sequence_held" not in a[0], a[0]'

# --- Templates from a file and from standard input -------------------------
long=$(printf 'a%.0s' $(seq 1 65534))
printf '%s\n%s' "-#e_#s" "${long}#s" >"$scratch/templates"
run -e x -T 1700000000 -s 400000 --json --template-file "$scratch/templates"
check "template file: expansion" 0 '
assert [x["name"][:8] for x in a] == ["-x_00001", "aaaaaaaa"], a
assert len(a[1]["name"]) == 65539 and a[1]["result"] == "named", a[1]["length"]'
# A CR before the line end is no part of the template; empty lines and
# "#!" lines are skipped; findings name FILE:LINE:COLUMN and the column in
# characters.
printf '#! the recorder\r\n/rec/%%D/#s.jpg\r\n\r\n\n/rec/caf\303\251/%%T_#s\n#!\n' >"$scratch/templates"
run --check --profile portable --template-file "$scratch/templates"
want="$scratch/templates:2:6: '/rec/%D/#s.jpg' offset 5 (character column 6): %D: this can hold a slash"
want2="$scratch/templates:5:12: '/rec/caf"$'\303\251'"/%T_#s' offset 11 (character column 11): %T:"
if [[ $rc == 1 && $(wc -l <<<"$out") == 2 && $out == "$want"*$'\n'"$want2"* ]]; then
    ok
else
    bad "template file: lines, columns" "expected two findings with FILE:LINE:COLUMN: $out"
fi
run --check --json --profile portable --template-file "$scratch/templates"
check "template file: JSON" 1 '
assert [(x["file"].rsplit("/", 1)[1], x["line"], x["text"]) for x in a] == [
    ("templates", 2, "/rec/%D/#s.jpg"), ("templates", 5, "/rec/caf\u00e9/%T_#s")], a
f = a[1]["findings"][0]
assert (f["kind"], f["column"], f["character"], f["span"]["position"]) == ("refused-character", 12, 11, 11), f'
# Bounds: a line as long as the longest template is read, one byte more is
# refused, and so is a NUL byte (/dev/zero) or a file beyond 4 MiB.
printf '%s\n' "${long}ab" >"$scratch/templates"
run --check --template-file "$scratch/templates"
[[ $rc == 1 && $out == *"offset 65536 (character column 65537): two files"* && $(wc -c <<<"$out") -lt 2000 ]] && ok || bad "template file: longest line" "expected it read: $err"
printf '%s\n' "${long}abc" >"$scratch/templates"
run --check --template-file "$scratch/templates"
[[ $rc == 2 && $err == *"templates:1: the line is longer than 65536 bytes"* ]] && ok ||
    bad "template file: line too long" "expected status 2 and the line: $err"
run --check --template-file /dev/zero
[[ $rc == 2 && $err == *"/dev/zero:1: a NUL byte: a template holds none"* ]] && ok ||
    bad "template file: /dev/zero" "expected status 2 at once: $err"
head -c 4194305 /dev/zero | tr '\0' '\n' >"$scratch/templates"
run --check --template-file "$scratch/templates"
[[ $rc == 2 && $err == *"the file is longer than 4194304 bytes"* ]] && ok ||
    bad "template file: too long" "expected status 2: $err"
head -c 1000000 /dev/zero | tr '\0' '\n' >"$scratch/templates"
run --check --template-file "$scratch/templates"
[[ $rc == 2 && $err == *"no template given"* ]] && ok || bad "template file: empty lines" "expected no template: $err"
printf '%s\n' '#F_#s' 'ok_#s' >"$scratch/in"
run --check --json --template-file -
check "template file: standard input" 1 '
assert [(x["text"], x["error_count"]) for x in a] == [("#F_#s", 1), ("ok_#s", 0)], a'
run --check --template-file "$scratch/none"
[[ $rc == 2 && $err == *"cannot read the template file"* ]] && ok || bad "template file: missing" "expected status 2"

# --- --list --all -----------------------------------------------------------
run --list --all --json
check "list --all" 0 '
(x,) = a
codes = {c["code"]: c for c in x["codes"]}
assert x["all"] is True and len(codes) == len(x["codes"]), x
for code in ("#v", "#V", "#c", "#r", "#R", "#b", "#B", "#dn", "#JC", "#JF", "#JA"):
    assert code in codes and codes[code]["offered"] is False, code
# One rule of what this camera offers: --list shows the sequence numbers,
# and so does --list --all.
assert codes["%Y"]["offered"] and codes["#e"]["offered"] and codes["#s"]["offered"] and codes["#S"]["offered"], x
assert {c["section"] for c in x["codes"]} >= {"time", "event", "sequence", "network", "PTZ", "temperature"}
assert codes["#TC"]["insert"] == "#TC1" and codes["#TC"]["section"] == "temperature"'
run --list --all
[[ $rc == 0 && $'\n'$out == *$'\n#c     host value   not offered host value c_value'* ]] && ok ||
    bad "list --all: lines" "expected #c with its section, not offered"

# --- --serve ----------------------------------------------------------------
{
    printf '%s\n' '{"op":"explain","id":1,"template":"-#e_#s","time":1700000000}'
    printf '%s\n' 'not json'
    printf '%s\n' '{"op":"remove","id":2}'
    printf '%s\n' '{"op":"check","id":3,"template":"x","preview":true}'
    printf '%s\n' '{"op":"check","id":"four","template_hex":"636166e95f2373"}'
    printf '{"op":"check","template":"%s"}\n' "$(printf 'a%.0s' $(seq 1 1048600))"
    printf '%s\n' '{"op":"expand","id":5,"template":"#e_%Y","time":1700000000}'
    printf '%s\n' '' '[1]' '{"op":"list","id":6}' '{"op":"check","template":"x"} {"op":"check"}'
    printf '%s\n' '{"op":"check","id":{"a":1},"template":"x"}' '{"op":"check","template_hex":"2300"}'
    printf '%s' '{"op":"check","id":7,"template":"last_#s"}'
} >"$scratch/in"
run -e door --serve
check "serve: an answer per request line, in order" 0 '
want = ["explain", "error", "error", "error", "check", "error", "expand", "error", "list", "error", "error",
        "error", "check"]
assert [x["answer"] for x in a] == want, [x["answer"] for x in a]
assert (a[0]["id"], a[0]["preview"]) == (1, "-door_00001"), a[0]
assert a[1]["error"] and "id" not in a[1], a[1]
assert a[2]["id"] == 2 and "op" in a[2]["error"], a[2]
assert a[3]["id"] == 3 and "preview" in a[3]["error"], a[3]
assert (a[4]["id"], a[4]["text"], a[4]["text_hex"]) == ("four", "caf\ufffd_#s", "636166e95f2373"), a[4]
assert [f["kind"] for f in a[4]["findings"]] == ["not-utf8"], a[4]
assert a[5]["error"] == "the request is longer than 1048576 bytes", a[5]
assert (a[6]["id"], a[6]["name"], a[6]["result"]) == (5, "door_2023", "named"), a[6]
assert a[8]["id"] == 6 and {c["code"] for c in a[8]["codes"]} >= {"#s", "#S", "%Y"}, a[8]
assert a[9]["error"] and "id" not in a[9], a[9]
assert "id" in a[10]["error"] and "NUL" in a[11]["error"], a[10:12]
assert (a[12]["id"], a[12]["findings"]) == (7, []), a[12]'
: >"$scratch/in"
run --serve
[[ $rc == 0 && -z $out ]] && ok || bad "serve: no input" "expected no answer and status 0"

# Names that land: the destination's size, the profile and the name rules
# per request, and a template longer than any destination.
{
    printf '%s\n' '{"op":"check","id":1,"template":"/rec/%D_%T_#s","profile":"portable"}'
    printf '%s\n' '{"op":"check","id":2,"template":"abcdefghij_#s","size":8}'
    printf '%s\n' '{"op":"expand","id":3,"template":"/rec/#t_#s","time":1700000000,"names":"safe"}'
    printf '%s\n' '{"op":"expand","id":4,"template":"/rec/#t_#s","time":1700000000}'
    printf '%s\n' '{"op":"expand","id":5,"template":"abc_#e_#s","time":1700000000,"size":12}'
    printf '%s\n' '{"op":"check","id":6,"template":"x","profile":"fat"}'
    printf '%s\n' '{"op":"check","id":7,"template":"x","size":0}'
    printf '%s\n' '{"op":"expand","id":8,"template":"x","profile":"posix"}'
    printf '{"op":"check","id":9,"template":"%s"}\n' "$(printf 'a%.0s' $(seq 1 65537))"
    printf '{"op":"explain","id":10,"template":"%s"}\n' "$(printf '%%c%.0s' $(seq 1 32768))"
} >"$scratch/in"
run -e door -t 'M1:/x' --serve
check "serve: size, profile, names" 0 '
assert [x.get("id") for x in a] == list(range(1, 11)), a
k = lambda x: [(f["kind"], f["span"]["position"]) for f in x["findings"]]
assert k(a[0]) == [("makes-folders", 5), ("refused-character", 8)], a[0]
assert a[0]["findings"][0]["advice"] == "write %Y-%m-%d (or %y%m%d) instead of %D", a[0]
assert k(a[1]) == [("does-not-fit", 0)], a[1]
assert a[2]["name"] == "/rec/M1:_x_00001" and a[3]["name"] == "/rec/M1:/x_00001", a[2:4]
assert (a[4]["name"], a[4]["result"]) == ("abc_door_", "does-not-fit"), a[4]
assert "\"profile\" is \"posix\" or \"portable\"" == a[5]["error"], a[5]
assert "\"size\" is a whole number of bytes" in a[6]["error"], a[6]
assert "takes no member \"profile\"" in a[7]["error"], a[7]
assert a[8]["error"] == "the template is longer than 65536 bytes: no destination holds its name", a[8]
assert a[9]["error"] == "the answer would be longer than 1049184 bytes", a[9]
assert len(open(sys.argv[1], "rb").read().splitlines()[9]) < 200'

# An answer is at most 16 times its request line, or 256 KiB: one past
# that is refused whole, one at the edge is sent whole, and the stream goes
# on. Blanks after a request are part of its line, not of its answer, so
# they move the edge one request byte (16 answer bytes) at a time.
codes=$(printf '%%c%.0s' $(seq 1 1500))
request='{"op":"explain","id":"edge","template":"'$codes'"}'
padded() { printf '%s%*s\n' "$request" "$1" ''; }
padded 40000 >"$scratch/in"
run --serve
full=$(head -n 1 "$scratch/out" | wc -c)
edge=$(((full + 15) / 16 - ${#request}))
{
    padded $((edge - 1))
    padded "$edge"
    printf '%s\n' '{"op":"check","id":"next","template":"#e_#s"}'
} >"$scratch/in"
run --serve
check "serve: an answer of $full bytes at its bound and one byte past it" 0 "
assert $full > 262144, $full
assert [x['answer'] for x in a] == ['error', 'explain', 'check'], [x['answer'] for x in a]
assert a[0] == {'schema': 1, 'answer': 'error', 'id': 'edge',
                'error': 'the answer would be longer than %d bytes' % (16 * ($edge - 1 + ${#request}))}, a[0]
assert len(a[1]['elements']) == 1500 and a[2]['id'] == 'next', a[1:]
assert len(open(sys.argv[1], 'rb').read().splitlines()[1]) + 1 == $full"

# The example page's CGI answers an empty request body, which the tool
# would leave unanswered.
out=$(REQUEST_METHOD=POST CONTENT_LENGTH=0 FORMATNAME=$tool sh "$(dirname "${BASH_SOURCE[0]}")/../examples/config-page/cgi-bin/formatname.cgi" </dev/null)
[[ $out == *'"answer":"error","error":"the request body is empty: POST one JSON request"'* ]] && ok ||
    bad "cgi: empty body" "expected an error answer: $out"

# A request line of exactly the limit is answered; one byte more is refused.
# The line is {"op":"check","id":"aaa...","template":"x"}: 37 bytes around
# the id (a template that long would be refused for its own length).
while IFS='|' read -r length answer; do
    printf '{"op":"check","id":"%s","template":"x"}\n' "$(head -c $((length - 37)) /dev/zero | tr '\0' a)" >"$scratch/in"
    run --serve
    check "serve: a request of $length bytes" 0 "
assert [x['answer'] for x in a] == ['$answer'], [x['answer'] for x in a]"
done <<'EOF'
1048575|check
1048576|check
1048577|error
EOF

# A backend sends a request and waits for its answer before the next: each
# answer must reach the pipe when its request is done, not when the input
# ends.
coproc served { clean_env ${ASAN_OPTIONS:+"ASAN_OPTIONS=$ASAN_OPTIONS"} TZ=UTC LC_ALL=C "$tool" --serve 2>/dev/null; }
answered=0
for id in 1 2 3; do
    printf '{"op":"check","id":%s,"template":"#e_#s"}\n' "$id" >&"${served[1]}"
    line=
    IFS= read -r -t 20 line <&"${served[0]}" || break
    [[ $line == *'"answer":"check","id":'$id','* ]] || break
    answered=$((answered + 1))
done
served_in=${served[1]}
exec {served_in}>&-
wait "$served_PID"
rc=$? out="$answered answered" err=
[[ $answered == 3 ]] && ok || bad "serve: each answer as its request is done" "expected 3 answers, each before the next request"

# --- Refused mixes ----------------------------------------------------------
while IFS='|' read -r text args; do
    read -r -a words <<<"$args"
    run "${words[@]}"
    if [[ $rc == 2 && $err == *"$text"* && -z $out ]]; then ok; else bad "refused: $args" "expected '$text'"; fi
done <<'EOF'
--serve takes no template|--serve #s
--serve takes the keep list in each request|--serve -k s
--explain cannot be used with --count|--explain -n 2 #s
--explain cannot be used with --no-save|--explain --no-save #s
exclude each other|--explain --serve
exclude each other|--check --explain #s
--all goes with --list|--all #s
--fail-on-advice goes with --check or --explain|--list --fail-on-advice
--long goes with --list|--explain --long #s
EOF

total=$((passed + failed))
echo "tool editor: $passed passed, $failed failed (of $total checks)"
[[ $failed == 0 ]]
