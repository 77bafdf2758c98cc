# The ABI guard of libformatname.so.1, run by CMake in script mode.
#
#   cmake -DMODE=check  -DLIBRARY=... -DSOURCE=... -DBASELINE=... -DSUPPRESSIONS=... -P cmake/abi.cmake
#   cmake -DMODE=update -DLIBRARY=... -DSOURCE=... -DBASELINE=... -DSUPPRESSIONS=... -P cmake/abi.cmake
#
# check compares the built library with the committed baseline (abidiff) and
# fails on any difference: a removed or changed call, record or data breaks
# the ABI, an added one grows it. update writes the baseline from the built
# library (abidw). The targets abi-check and abi-baseline of the build tree
# run these.
foreach(var MODE LIBRARY SOURCE BASELINE SUPPRESSIONS)
  if(NOT DEFINED ${var})
    message(FATAL_ERROR "abi.cmake: ${var} is not set")
  endif()
endforeach()
find_program(ABIDW abidw REQUIRED)
find_program(ABIDIFF abidiff REQUIRED)

if(MODE STREQUAL "update")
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
  file(WRITE ${BASELINE} "${corpus}")
  message(STATUS "Wrote ${BASELINE}")
elseif(MODE STREQUAL "check")
  if(NOT EXISTS ${BASELINE})
    message(FATAL_ERROR "No ABI baseline ${BASELINE}")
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
