# SPDX-License-Identifier: MIT
# SPDX-FileCopyrightText: 2026 The libformatname authors
# The sequence file tests inject faults of the file calls.
foreach(test sequence_test sequence_stress_test sequence_peers_stress_test)
  if(TARGET ${test})
    target_link_libraries(${test} PRIVATE formatname_file_faults)
  endif()
endforeach()
