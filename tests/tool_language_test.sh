#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# SPDX-FileCopyrightText: 2026 The libformatname authors
# The tool's answers in a language: --serve's "language" member, the
# environment's language for --explain, --check and --list, English as it
# always was where none is asked for; and, through the pseudo-language
# "qps", every description, finding and section name of the answers passes
# through the catalogue.
#
# Usage: tool_language_test.sh TOOL [EMULATOR WORDS BEFORE IT]
set -u
tool=("$@")
[[ ${#tool[@]} -gt 0 ]] || { echo "usage: tool_language_test.sh TOOL"; exit 2; }
status=0
fail() {
    echo "FAIL: $*"
    status=1
}
# The tool in an environment of the test's own: UTC, no language but what
# the case gives.
tool_env() {
    env -i PATH="$PATH" TZ=UTC ${ASAN_OPTIONS:+"ASAN_OPTIONS=$ASAN_OPTIONS"} \
        ${UBSAN_OPTIONS:+"UBSAN_OPTIONS=$UBSAN_OPTIONS"} ${QEMU_LD_PREFIX:+"QEMU_LD_PREFIX=$QEMU_LD_PREFIX"} \
        "$@"
}
serve() { # ENV... -- REQUEST...
    local -a vars=()
    while [[ $1 != -- ]]; do vars+=("$1"); shift; done
    shift
    printf '%s\n' "$@" | tool_env "${vars[@]}" "${tool[@]}" --serve
}

every='/rec/%Y%m%d_%H%M%S_%Ey%Ob_#e_#s_#S_#TC0_#TC_#XMQ1_#PWR:mom_#F_%Q_#m_#D3_#JA'
answers=$(serve -- \
    "{\"op\":\"explain\",\"id\":1,\"template\":\"$every\",\"preview\":false,\"language\":\"qps\"}" \
    "{\"op\":\"check\",\"id\":2,\"template\":\"\",\"language\":\"qps\"}" \
    '{"op":"list","id":3,"all":true,"language":"qps"}' \
    '{"op":"check","id":4,"template":"%D_#e|#s","profile":"portable","language":"qps"}')
python3 - "$answers" <<'PY' || status=1
import json, sys
bad = []
def bracketed(where, s):
    if not (s.startswith('[[') and s.endswith(']]')):
        bad.append(f'{where}: {s!r}')
def description(where, d):
    if d is None:
        return
    bracketed(where + ' meaning', d['meaning'])
    if d['argument']:
        bracketed(where + ' argument', d['argument'])
lines = [json.loads(l) for l in sys.argv[1].splitlines()]
assert [a['answer'] for a in lines] == ['explain', 'check', 'list', 'check'], lines
for a in lines:
    if a.get('language') != 'qps':
        bad.append(f'answer {a["id"]} says language {a.get("language")!r}')
explain, check, listing, landing = lines
for e in explain['elements']:
    description(f'element {e["text"]}', e['description'])
for a in (explain, check, landing):
    for f in a['findings']:
        bracketed(f'finding {f["kind"]}', f['message'])
        description(f'finding {f["kind"]}', f['description'])
        if 'advice' in f:
            bracketed(f'advice of {f["kind"]}', f['advice'])
if not explain['findings'] or not check['findings']:
    bad.append('the templates were to have findings')
if len([f for f in landing['findings'] if f.get('advice')]) < 2:
    bad.append(f'the names that do not land were to have advice: {landing["findings"]}')
for c in listing['codes']:
    description(c['code'], c['description'])
    bracketed(c['code'] + ' section_text', c['section_text'])
    if c['section'].startswith('[['):
        bad.append(f'{c["code"]}: "section" is the stable English name, not {c["section"]!r}')
for b in bad:
    print('FAIL: not through the catalogue:', b)
sys.exit(1 if bad else 0)
PY

# A named language, its fallback, and the answer's word for it.
got=$(serve -- '{"op":"explain","template":"%Y#TC0","preview":false,"language":"de-CH"}')
[[ $got == *'"language":"de"'* && $got == *'"meaning":"Jahr"'* &&
   $got == *'"message":"dieser Platzhalter ergibt so geschrieben nichts"'* ]] ||
    fail "explain in de-CH: $got"
got=$(serve -- '{"op":"list","language":"ja,de"}')
[[ $got == *'"language":"ja"'* && $got == *'"section":"sequence","section_text":"連番"'* ]] || fail "list in ja: ${got:0:300}"
got=$(serve -- '{"op":"check","template":"#TC0","language":"nl-BE"}')
[[ $got == *'"language":"en"'* && $got == *'"message":"this modifier gives nothing as written"'* ]] ||
    fail "a language without a catalogue is English, and says so: $got"

# Without "language": the tool's environment; English answers as before.
english=$(serve LC_ALL=C LANGUAGE=de -- '{"op":"explain","template":"%Y","preview":false}')
[[ $english != *'"language"'* && $english == *'"meaning":"year"'* ]] || fail "LC_ALL=C: $english"
got=$(serve LANGUAGE=sv -- '{"op":"explain","template":"%Y","preview":false}')
[[ $got == *'"language":"sv"'* && $got == *'"meaning":"år"'* ]] || fail "LANGUAGE=sv: $got"

# What a request may not say.
got=$(serve -- '{"op":"explain","template":"%Y","language":5}' '{"op":"expand","template":"%Y","language":"de"}')
[[ $got == *'"error":"\"language\" is a string'* ]] || fail "a number as language: $got"
[[ $got == *'"error":"\"expand\" takes no member \"language\""'* ]] || fail "expand gives no texts: $got"

# A shell user's modes follow LANGUAGE and LC_MESSAGES.
got=$(tool_env LANG=de_DE.UTF-8 "${tool[@]}" --explain '%Y_#TC0' 2>&1)
[[ $got == *'%Y: Jahr'* && $got == *'dieser Platzhalter ergibt so geschrieben nichts'* ]] || fail "--explain in German: $got"
got=$(tool_env LC_MESSAGES=fr_FR "${tool[@]}" --check 'a_#TC0' 2>&1)
[[ $got == *'ce code ne donne rien tel qu'"'"'il est écrit'* ]] || fail "--check in French: $got"
got=$(tool_env LANGUAGE=it "${tool[@]}" --list --all 2>&1)
[[ $got == *'#s     numero progressivo'*'numero progressivo modulo 100000, 5 cifre'* ]] || fail "--list --all in Italian: ${got:0:400}"
# What to write instead, in the answer's language: --check's line, the
# JSON of --serve, and a template file's character column.
got=$(tool_env LANGUAGE=de "${tool[@]}" --check '%D_#s' 2>&1)
[[ $got == *'der Name erhält Ordner, die die Vorlage nicht zeigt; %Y-%m-%d (oder %y%m%d) statt %D schreiben'* ]] ||
    fail "--check's advice in German: $got"
got=$(serve -- '{"op":"check","template":"%D#s","language":"fr"}')
[[ $got == *'"advice":"écrivez %Y-%m-%d (ou %y%m%d) au lieu de %D"'* ]] || fail "advice in French: $got"
templates=$(mktemp)
trap 'rm -f "$templates"' EXIT
printf '%s\n' 'x' 'é%D_#s' >"$templates"
got=$(tool_env LANGUAGE=de "${tool[@]}" --explain --template-file "$templates" 2>&1)
[[ $got == *":2:3: error bei Offset 2 (Zeichenspalte 2): %D: "*"statt %D schreiben"* ]] ||
    fail "a template file's finding in German: $got"
got=$(tool_env LC_ALL=C "${tool[@]}" --explain '%Y' 2>&1)
[[ $got == *'%Y: year'* ]] || fail "--explain in the C locale: $got"

# The tool's own texts: --help and its messages, in the pseudo-language
# every one in brackets (the option forms of --help are no text).
help=$(tool_env LANGUAGE=qps "${tool[@]}" --help 2>&1)
python3 - "$help" <<'PY' || status=1
import re, sys
column = 28
lines = []
for line in sys.argv[1].split('\n'):
    if re.match(r'^  (-., |    )--', line):
        line = line[column:]
    lines.append(line)
rest = re.sub(r'\[\[.*?\]\]', '', '\n'.join(lines), flags=re.S)
if rest.strip():
    print('FAIL: --help text outside the catalogue:', repr(rest.strip()[:300]))
    sys.exit(1)
PY
got=$(tool_env LANGUAGE=qps "${tool[@]}" --check --list 2>&1)
[[ $got == *'formatname: [[--check and --list exclude each other]]'*"[[Try 'formatname --help' for more information.]]"* ]] ||
    fail "messages in the pseudo-language: $got"
got=$(tool_env LANGUAGE=de "${tool[@]}" --list --template-file /dev/null 2>&1)
[[ $got == *'formatname: --list nimmt kein --template-file'* ]] || fail "a refusal in German: $got"
got=$(tool_env LANG=ja_JP.UTF-8 "${tool[@]}" --explain '#TC0' 2>&1)
[[ $got == *'#TC0: このコードは書かれたままでは何も出力しない: #TC には N: 温度センサー、1 から を続けます'* ]] ||
    fail "--explain in Japanese: $got"

[[ $status == 0 ]] && echo "ok: the tool's answers in a language"
exit $status
