# SPDX-License-Identifier: MIT
# SPDX-FileCopyrightText: 2026 The libformatname authors
# xgettext's part of the template without the header's dates, so that the
# template comes out the same on every run; an empty one when the sources
# mark nothing (xgettext then writes no file).
if(EXISTS ${SOURCES})
  file(READ ${SOURCES} text)
  string(REGEX REPLACE "\"POT-Creation-Date: [^\"]*\"\n" "" text "${text}")
  string(REPLACE "charset=CHARSET" "charset=UTF-8" text "${text}")
else()
  set(text "msgid \"\"\nmsgstr \"\"\n\"Content-Type: text/plain; charset=UTF-8\\n\"\n")
endif()
file(WRITE ${OUT} "${text}")
