# SPDX-License-Identifier: MIT
# SPDX-FileCopyrightText: 2026 The libformatname authors
# The ABI guard of libformatname.so.1, run by CMake in script mode.
#
#   cmake -DMODE=check  -DLIBRARY=... -DSOURCE=... -DBASELINE=... -DSUPPRESSIONS=... -DVERSION=... -P cmake/abi.cmake
#   cmake -DMODE=update -DLIBRARY=... -DSOURCE=... -DBASELINE=... -DSUPPRESSIONS=... -DVERSION=... -P cmake/abi.cmake
#
# check compares the built library with the committed baseline (abidiff) and
# fails on any difference: a removed or changed call, record or data breaks
# the ABI, an added one grows it. It also fails when the header's version is
# not the one the baseline was written for (BASELINE.version). update writes
# the baseline from the built library (abidw) with the version, and refuses
# to write a changed ABI under the version of the baseline it replaces: a
# change of the ABI comes with a new version. The one change a version may
# take more of is an added call or datum in its own node (FORMATNAME_1.2 for
# 1.2.x): the calls of one release land one after another. The targets
# abi-check and abi-baseline of the build tree run these.
foreach(var MODE LIBRARY SOURCE BASELINE SUPPRESSIONS VERSION)
  if(NOT DEFINED ${var})
    message(FATAL_ERROR "abi.cmake: ${var} is not set")
  endif()
endforeach()
find_program(ABIDW abidw REQUIRED)
find_program(ABIDIFF abidiff REQUIRED)

set(version_file ${BASELINE}.version)
# The version node of this version's added calls: FORMATNAME_1 for 1.0.x,
# FORMATNAME_1.2 for 1.2.x.
string(REGEX REPLACE "^([0-9]+)\\.([0-9]+).*$" "\\1;\\2" version_parts "${VERSION}")
list(GET version_parts 0 major)
list(GET version_parts 1 minor)
if(minor EQUAL 0)
  set(version_node FORMATNAME_${major})
else()
  set(version_node FORMATNAME_${major}.${minor})
endif()

# "name@version" of every ELF symbol an abidw corpus lists.
function(corpus_symbols text out)
  string(REGEX MATCHALL "<elf-symbol name='[^']*' version='[^']*'" found "${text}")
  list(TRANSFORM found REPLACE "^<elf-symbol name='([^']*)' version='([^']*)'$" "\\1@\\2")
  list(SORT found)
  set(${out} "${found}" PARENT_SCOPE)
endfunction()

if(MODE STREQUAL "update")
  set(refused "")
  if(EXISTS ${BASELINE} AND EXISTS ${version_file})
    file(STRINGS ${version_file} old_version LIMIT_COUNT 1)
    execute_process(
      COMMAND ${ABIDIFF} --suppressions ${SUPPRESSIONS} ${BASELINE} ${LIBRARY}
      OUTPUT_QUIET ERROR_QUIET RESULT_VARIABLE result)
    math(EXPR changed "${result} & 12")
    if(changed AND old_version STREQUAL VERSION)
      # Only additions (nothing else differs once they are left out)?
      execute_process(
        COMMAND ${ABIDIFF} --no-added-syms --suppressions ${SUPPRESSIONS} ${BASELINE} ${LIBRARY}
        OUTPUT_QUIET ERROR_QUIET RESULT_VARIABLE result)
      math(EXPR changed "${result} & 12")
      if(changed)
        set(refused "The ABI differs from the baseline of version ${old_version} by more than added calls")
      else()
        set(check_added TRUE)
      endif()
    endif()
  endif()
  if(refused)
    message(FATAL_ERROR "${refused}: raise "
                        "FORMATNAME_VERSION in include/formatname.h (the minor version for an added call, "
                        "the major version for a break) before writing the baseline anew")
  endif()
  # No source locations, compilation folders or corpus path, and type ids
  # from hashes: the baseline does not change with the tree's place or with
  # unrelated edits.
  execute_process(
    COMMAND ${ABIDW} --no-corpus-path --no-show-locs --no-comp-dir-path --type-id-style hash
            --headers-dir ${SOURCE}/include --drop-private-types --drop-undefined-syms
            --suppressions ${SUPPRESSIONS} ${LIBRARY}
    OUTPUT_VARIABLE corpus RESULT_VARIABLE result)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "abidw ${LIBRARY} failed (${result})")
  endif()
  string(REPLACE "${SOURCE}/" "" corpus "${corpus}")
  if(check_added)
    file(READ ${BASELINE} old_corpus)
    corpus_symbols("${old_corpus}" old_symbols)
    corpus_symbols("${corpus}" new_symbols)
    list(REMOVE_ITEM new_symbols ${old_symbols})
    foreach(symbol IN LISTS new_symbols)
      if(NOT symbol MATCHES "@${version_node}$")
        message(FATAL_ERROR "${symbol} is added under version ${VERSION}, whose calls go into the node "
                            "${version_node} (cmake/formatname.map, tests/exports.txt); a call in an older "
                            "node would let a program built against it start on an older library")
      endif()
    endforeach()
  endif()
  file(WRITE ${BASELINE} "${corpus}")
  file(WRITE ${version_file} "${VERSION}\n")
  message(STATUS "Wrote ${BASELINE} for version ${VERSION}")
elseif(MODE STREQUAL "check")
  if(NOT EXISTS ${BASELINE} OR NOT EXISTS ${version_file})
    message(FATAL_ERROR "No ABI baseline ${BASELINE} with its version: cmake --build BUILD --target abi-baseline")
  endif()
  file(STRINGS ${version_file} baseline_version LIMIT_COUNT 1)
  if(NOT baseline_version STREQUAL VERSION)
    message(FATAL_ERROR "The header says version ${VERSION}, the ABI baseline was written for ${baseline_version}: "
                        "write it anew with the version (cmake --build BUILD --target abi-baseline)")
  endif()
  execute_process(
    COMMAND ${ABIDIFF} --fail-no-debug-info --suppressions ${SUPPRESSIONS}
            ${BASELINE} ${LIBRARY}
    OUTPUT_VARIABLE report ERROR_VARIABLE report RESULT_VARIABLE result)
  if(result EQUAL 0)
    message(STATUS "ABI of ${LIBRARY} is the baseline's")
    return()
  endif()
  # abidiff's status is a bit set: 1 error, 2 usage, 4 a change, 8 an
  # incompatible change.
  math(EXPR incompatible "${result} & 8")
  math(EXPR changed "${result} & 4")
  if(incompatible)
    set(what "breaks the ABI: a new major version (libformatname.so.2) or undo the change")
  elseif(changed)
    set(what "changes the ABI: an added call raises the minor version in include/formatname.h; a grown record or table (FORMATNAME_MODIFIER_COUNT) needs a new major version")
  else()
    set(what "could not be compared (abidiff status ${result})")
  endif()
  message("${report}")
  message(FATAL_ERROR "The library ${what}, then update the baseline: cmake --build BUILD --target abi-baseline")
else()
  message(FATAL_ERROR "abi.cmake: MODE is check or update, not '${MODE}'")
endif()
