# SPDX-License-Identifier: MIT
# SPDX-FileCopyrightText: 2026 The libformatname authors
# Removes the files that an install of this build tree wrote, as listed in
# its install_manifest.txt, each below $DESTDIR when that is set. Folders
# are left: they may hold other packages' files.
#
#   cmake -DMANIFEST=build/install_manifest.txt -P cmake/uninstall.cmake
if(NOT DEFINED MANIFEST OR NOT EXISTS "${MANIFEST}")
  message(FATAL_ERROR "No install manifest '${MANIFEST}': install first (cmake --install BUILD)")
endif()
file(STRINGS "${MANIFEST}" files)
set(failed "")
foreach(file IN LISTS files)
  set(path "$ENV{DESTDIR}${file}")
  if(IS_SYMLINK "${path}" OR EXISTS "${path}")
    message(STATUS "Removing ${path}")
    file(REMOVE "${path}")
    if(IS_SYMLINK "${path}" OR EXISTS "${path}")
      list(APPEND failed "${path}")
    endif()
  else()
    message(STATUS "Not present: ${path}")
  endif()
endforeach()
if(failed)
  message(FATAL_ERROR "Could not remove: ${failed}")
endif()
