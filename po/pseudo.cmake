# SPDX-License-Identifier: MIT
# SPDX-FileCopyrightText: 2026 The libformatname authors
# The pseudo-language from msgen's unwrapped copy of the template: each
# translation in double brackets, the header's as it is but for who wrote
# it. A text that starts or ends with a newline keeps it outside the
# brackets, as msgfmt --check asks.
cmake_minimum_required(VERSION 3.20)
file(READ ${IN} text)
# One-line translations.
string(REGEX REPLACE "\nmsgstr \"([^\n]+)\"\n" "\nmsgstr \"[[\\1]]\"\n" text "${text}")
string(REPLACE "msgstr \"[[\\n" "msgstr \"\\n[[" text "${text}")
string(REPLACE "\\n]]\"\n" "]]\\n\"\n" text "${text}")
# Translations of several lines (msgen breaks them after each newline).
set(out "")
set(opening "\nmsgstr \"\"")
string(LENGTH "${opening}" opening_length)
while(TRUE)
  string(FIND "${text}" "${opening}\n\"" at)
  if(at EQUAL -1)
    break()
  endif()
  string(SUBSTRING "${text}" 0 ${at} before)
  math(EXPR start "${at} + ${opening_length}")
  string(SUBSTRING "${text}" ${start} -1 rest)
  string(REGEX MATCH "^(\n\"[^\n]*\")+" block "${rest}")
  string(LENGTH "${block}" block_length)
  string(SUBSTRING "${rest}" ${block_length} -1 text)
  if(NOT before MATCHES "msgid \"\"$")
    if(block MATCHES "^\n\"\\\\n")
      string(REGEX REPLACE "^\n\"\\\\n" "\n\"\\\\n[[" block "${block}")
    else()
      string(REGEX REPLACE "^\n\"" "\n\"[[" block "${block}")
    endif()
    if(block MATCHES "\\\\n\"$")
      string(REGEX REPLACE "\\\\n\"$" "]]\\\\n\"" block "${block}")
    else()
      string(REGEX REPLACE "\"$" "]]\"" block "${block}")
    endif()
  endif()
  string(APPEND out "${before}${opening}${block}")
endwhile()
string(APPEND out "${text}")
string(REPLACE "\"Language: \\n\"" "\"PO-Revision-Date: 2026-01-01 00:00+0000\\n\"\n\"Last-Translator: the build\\n\"\n\"Language-Team: none\\n\"\n\"Language: qps\\n\"" out "${out}")
file(WRITE ${OUT} "${out}")
