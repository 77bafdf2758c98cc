# SPDX-License-Identifier: MIT
# SPDX-FileCopyrightText: 2026 The libformatname authors
# The pseudo-language from msgen's unwrapped copy of the template: each
# translation in double brackets, the header's as it is but for who wrote
# it.
file(READ ${IN} text)
string(REGEX REPLACE "\nmsgstr \"([^\n]+)\"\n" "\nmsgstr \"[[\\1]]\"\n" text "${text}")
string(REPLACE "\"Language: \\n\"" "\"PO-Revision-Date: 2026-01-01 00:00+0000\\n\"\n\"Last-Translator: the build\\n\"\n\"Language-Team: none\\n\"\n\"Language: qps\\n\"" text "${text}")
file(WRITE ${OUT} "${text}")
