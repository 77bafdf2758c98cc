#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# SPDX-FileCopyrightText: 2026 The libformatname authors
# The bash completion of the tool: it parses, it offers exactly the options
# that --help lists (and nothing else for a word that starts with "-"),
# and it completes the arguments of the options that take a file or a time.
#
# Usage: completion_test.sh FORMATNAME_BINARY COMPLETION_FILE
set -u
tool=${1:?tool}
completion=${2:?completion file}
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

status=0
fail() { echo "FAIL: $*"; status=1; }

bash -n "$completion" || fail "bash -n $completion"

# The options of --help, found independently of the completion's own reading.
help=$("$tool" --help) || fail "$tool --help"
want=$(grep -oE '^(  -[[:alnum:]], |      )--[[:alnum:]-]+' <<<"$help" | tr -d ',' | tr ' ' '\n' | grep . | sort)
[[ $(wc -l <<<"$want") -gt 20 ]] || fail "too few options found in --help: $want"

# complete_words WORD...: the completions of the last word.
complete_words() {
    (
        # shellcheck disable=SC1090
        source "$completion"
        COMP_WORDS=("$tool" "$@")
        COMP_CWORD=$#
        _formatname
        printf '%s\n' "${COMPREPLY[@]}"
    )
}

have=$(complete_words - | sort)
[[ $have == "$want" ]] || fail "options offered for '-' differ from --help:"$'\n'"$(diff <(echo "$want") <(echo "$have"))"
have=$(complete_words --no | sort)
[[ $have == $'--no-save\n--no-time' ]] || fail "'--no' gave '$have'"
have=$(complete_words -e x --ch)
[[ $have == --check ]] || fail "'--ch' after '-e x' gave '$have'"
have=$(complete_words -T '')
[[ $have == now ]] || fail "'-T' gave '$have'"
touch "$scratch/1700000000:0.jpg"
have=$(complete_words --file "$scratch/1700")
[[ $have == "$scratch/1700000000:0.jpg" ]] || fail "'--file' gave '$have'"
have=$(complete_words --template-file "$scratch/1700")
[[ $have == "$scratch/1700000000:0.jpg" ]] || fail "'--template-file' gave '$have'"
have=$(complete_words --check --profile '' | sort)
[[ $have == $'portable\nposix' ]] || fail "'--profile' gave '$have'"
have=$(complete_words --names '' | sort)
[[ $have == $'portable\nsafe' ]] || fail "'--names' gave '$have'"
have=$(complete_words -e '')
[[ -z $have ]] || fail "the event name gave '$have'"
have=$(complete_words -e x 'te')
[[ -z $have ]] || fail "a template gave '$have'"

[[ $status == 0 ]] && echo "completion: $(wc -l <<<"$want") options, as --help lists them"
exit $status
