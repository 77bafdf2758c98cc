# SPDX-License-Identifier: MIT
# SPDX-FileCopyrightText: 2026 The libformatname authors
# The source tarball, the same bytes on every run and on every machine:
# the files git tracks (or, in a tree unpacked from a tarball, the files its
# MANIFEST names), in byte order, each with the time of the last commit (or
# SOURCE_DATE_EPOCH), owner and group 0, modes 0644/0755, and gzip without a
# name or a time of its own. The tarball carries its MANIFEST, which records
# the list and the time, so a tarball made from an unpacked tarball is the
# same file again.
#
#   cmake -DSOURCE=DIR -DNAME=libformatname-X.Y.Z -DOUTPUT=FILE.tar.gz -P dist.cmake
cmake_policy(VERSION 3.20)
foreach(var SOURCE NAME OUTPUT)
  if(NOT DEFINED ${var})
    message(FATAL_ERROR "dist.cmake: -D${var}=... is required")
  endif()
endforeach()
find_program(DIST_TAR NAMES tar gtar REQUIRED)
find_program(DIST_GZIP gzip REQUIRED)
find_program(DIST_GIT git)

set(manifest_name MANIFEST)
set(files "")
set(epoch "")
if(DIST_GIT AND EXISTS "${SOURCE}/.git")
  # The checkout may belong to another user than the one who runs dist (the
  # suite run as an ordinary user on root's tree), which git refuses unless
  # told it is safe: it is only read here.
  # One name a line; git quotes a name that holds a line end, a tab, a
  # quote or a backslash, which no file of ours does.
  execute_process(COMMAND ${DIST_GIT} -C "${SOURCE}" -c safe.directory=* -c core.quotePath=off ls-files
    OUTPUT_VARIABLE listing RESULT_VARIABLE rc)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "dist: git ls-files failed in ${SOURCE}")
  endif()
  string(REPLACE ";" "\\;" listing "${listing}")
  string(REPLACE "\n" ";" files "${listing}")
  execute_process(COMMAND ${DIST_GIT} -C "${SOURCE}" -c safe.directory=* log -1 --format=%ct
    OUTPUT_VARIABLE epoch OUTPUT_STRIP_TRAILING_WHITESPACE RESULT_VARIABLE rc)
  if(NOT rc EQUAL 0)
    set(epoch "")
  endif()
elseif(EXISTS "${SOURCE}/${manifest_name}")
  file(STRINGS "${SOURCE}/${manifest_name}" lines)
  foreach(line IN LISTS lines)
    if(line MATCHES "^# time: ([0-9]+)$")
      set(epoch ${CMAKE_MATCH_1})
    elseif(NOT line MATCHES "^#" AND NOT line STREQUAL "")
      list(APPEND files "${line}")
    endif()
  endforeach()
else()
  message(FATAL_ERROR "dist: ${SOURCE} is neither a git checkout nor an unpacked tarball with a ${manifest_name}")
endif()
if(DEFINED ENV{SOURCE_DATE_EPOCH} AND NOT "$ENV{SOURCE_DATE_EPOCH}" STREQUAL "")
  set(epoch "$ENV{SOURCE_DATE_EPOCH}")
endif()
if(NOT epoch MATCHES "^[0-9]+$")
  message(FATAL_ERROR "dist: no time for the entries: no commit and no SOURCE_DATE_EPOCH")
endif()

list(REMOVE_ITEM files "" "${manifest_name}")
foreach(f IN LISTS files)
  if(f MATCHES "^\"")
    message(FATAL_ERROR "dist: a tracked file name that git quotes: ${f}")
  endif()
  if(NOT EXISTS "${SOURCE}/${f}" AND NOT IS_SYMLINK "${SOURCE}/${f}")
    message(FATAL_ERROR "dist: ${f} is tracked but missing from ${SOURCE}")
  endif()
endforeach()
list(APPEND files "${manifest_name}")

get_filename_component(output "${OUTPUT}" ABSOLUTE)
set(work "${output}.d")
file(REMOVE_RECURSE "${work}")
# The tarball's tree is laid out in a scratch folder: the listed files as
# they are in the source, the MANIFEST written anew.
set(body "")
set(entries "${NAME}")
foreach(f IN LISTS files)
  if(f STREQUAL manifest_name)
    continue()
  endif()
  string(APPEND body "${f}\n")
  get_filename_component(dir "${f}" DIRECTORY)
  file(COPY "${SOURCE}/${f}" DESTINATION "${work}/${NAME}/${dir}")
  # Every folder on the way gets an entry of its own.
  while(NOT dir STREQUAL "")
    list(APPEND entries "${NAME}/${dir}")
    get_filename_component(dir "${dir}" DIRECTORY)
  endwhile()
endforeach()
# The MANIFEST's own license lines (REUSE-IgnoreStart).
file(WRITE "${work}/${NAME}/${manifest_name}"
  "# SPDX-License-Identifier: MIT\n"
  "# SPDX-FileCopyrightText: 2026 The libformatname authors\n"
  "# The files of the source tarball ${NAME}, written by its dist target;\n"
  "# the dist target of an unpacked tarball makes the same tarball from it.\n"
  "# time: ${epoch}\n"
  "${body}")
# REUSE-IgnoreEnd
foreach(f IN LISTS files)
  list(APPEND entries "${NAME}/${f}")
endforeach()
# list(SORT) compares bytes: the order does not depend on the locale.
list(REMOVE_DUPLICATES entries)
list(SORT entries)
set(names "")
foreach(e IN LISTS entries)
  string(APPEND names "${e}\n")
endforeach()
# tar takes the names one a line, as they are (no option, no pattern).
file(WRITE "${work}/names" "${names}")

execute_process(
  COMMAND ${CMAKE_COMMAND} -E env LC_ALL=C TZ=UTC
          ${DIST_TAR} --create --format=gnu --no-recursion --verbatim-files-from
          --owner=0 --group=0 --numeric-owner --mtime=@${epoch} --mode=u+rw,go=rX,a-st
          --directory=${work} --files-from=${work}/names
  COMMAND ${DIST_GZIP} -n -9
  OUTPUT_FILE "${work}/tarball.tar.gz"
  RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "dist: tar or gzip failed (${rc})")
endif()
file(RENAME "${work}/tarball.tar.gz" "${output}")
file(REMOVE_RECURSE "${work}")
message(STATUS "dist: ${output} (${NAME}, time ${epoch})")
