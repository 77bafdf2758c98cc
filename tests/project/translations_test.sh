#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# SPDX-FileCopyrightText: 2026 The libformatname authors
# The catalogues as committed: the template is the one the build writes
# from the rows and the sources, and every language's catalogue passes
# msgfmt --check and translates every text of it, keeping its codes,
# placeholders, quoted words, options and calls.
#
# Usage: translations_test.sh GENERATED_POT PO_DIR
set -u
generated=${1:?generated template}
po=${2:?po folder}
status=0

if ! d=$(diff -u <(grep -v '^"POT-Creation-Date' "$po/libformatname.pot") \
                 <(grep -v '^"POT-Creation-Date' "$generated")); then
    echo "FAIL: po/libformatname.pot is not what the build writes: cmake --build BUILD --target pot"
    echo "$d" | head -40
    status=1
fi

languages=$(grep -v '^#' "$po/LINGUAS")
for language in $languages; do
    file=$po/$language.po
    if ! out=$(msgfmt --check --statistics -o /dev/null "$file" 2>&1); then
        echo "FAIL: msgfmt --check $language.po"; echo "$out"; status=1; continue
    fi
    if [[ $out == *fuzzy* || $out == *untranslated* || $out == *warning* ]]; then
        echo "FAIL: $language.po is not complete: $out"; status=1
    fi
    if ! out=$(msgcmp "$file" "$generated" 2>&1); then
        echo "FAIL: $language.po lacks texts of the template"; echo "$out" | head -20; status=1
    fi
done

# What must come through a translation unchanged, counted in both texts.
python3 - "$generated" "$po" $languages <<'PY' || status=1
import re, sys
pot, folder, languages = sys.argv[1], sys.argv[2], sys.argv[3:]
kept = re.compile(r'%[-+ #0_^]*[0-9]*(?:\.[0-9]+)?(?:l|h)*[A-Za-z%]'   # '%' codes, printf's
                  r'|#[A-Za-z#][A-Za-z0-9.:]*'                         # modifiers
                  r'|"[^"\n]*"'                                        # quoted words
                  r'|--[a-z][a-z-]*'                                   # options
                  r'|[a-z_]+\(\)'                                      # calls
                  r'|(?<![\w])/[a-z_]+/[a-z_./]*'                     # paths
                  r'|(?<![A-Za-z0-9_])[A-Z][A-Z0-9_]{2,}(?![A-Za-z0-9_])')  # names, metavariables

def entries(path):
    text = open(path, encoding='utf-8').read()
    for block in text.split('\n\n'):
        fields, last = {}, None
        for line in block.split('\n'):
            m = re.match(r'^(msgctxt|msgid|msgstr) "(.*)"$', line)
            if m:
                last = m.group(1)
                fields[last] = m.group(2)
            elif line.startswith('"') and last:
                fields[last] += line[1:-1]
        if fields.get('msgid'):
            yield fields.get('msgctxt'), fields['msgid'], fields.get('msgstr', '')

# The texts as the program holds them: the catalogue's escapes undone.
def text(s):
    return re.sub(r'\\(.)', lambda m: {'n': '\n', 't': '\t'}.get(m.group(1), m.group(1)), s)

template = {(c, i) for c, i, _ in entries(pot)}
bad = 0
for language in languages:
    for context, english, translated in entries(f'{folder}/{language}.po'):
        if (context, english) not in template:
            continue
        want, have = sorted(kept.findall(text(english))), sorted(kept.findall(text(translated)))
        if want != have:
            print(f'FAIL: {language}.po changes what must stay in "{english}": {want} -> {have}')
            bad += 1
sys.exit(1 if bad else 0)
PY
[[ $status == 0 ]] && echo "ok: the template is current; $(wc -w <<<"$languages") catalogues complete"
exit $status
