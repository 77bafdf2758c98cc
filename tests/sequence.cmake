# SPDX-License-Identifier: MIT
# SPDX-FileCopyrightText: 2026 The libformatname authors
# The sequence file tests inject faults of the file calls.
foreach(test sequence_test sequence_stress_test sequence_peers_stress_test)
  if(TARGET ${test})
    target_link_libraries(${test} PRIVATE formatname_file_faults)
  endif()
endforeach()

# The stress tests' long form: the same programs with the counts of a long
# run, only where asked for (ctest -C long -L long). The default run keeps
# them to seconds.
foreach(test sequence_stress_test sequence_claim_stress_test sequence_peers_stress_test)
  if(TARGET ${test})
    add_test(NAME ${test}.long COMMAND ${test} CONFIGURATIONS long)
    set_tests_properties(${test}.long PROPERTIES LABELS "stress;long" ENVIRONMENT FORMATNAME_LONG_TESTS=1
                         TIMEOUT 1800)
  endif()
endforeach()
