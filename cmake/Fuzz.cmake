# Fuzz targets: beatsmith_fuzz(NAME SOURCE file LIBRARIES libs... SEEDS paths...)
#
# The normal build replays the seeds (files, or every file of a folder) as
# the test NAMESeeds (label "fuzz"). With BEATSMITH_FUZZ (clang with libFuzzer) the target
# fuzzes, and the test NAMERun (label "fuzz") runs it for
# BEATSMITH_FUZZ_SECONDS on a corpus that starts from the seeds; a finding
# fails the test and is kept in fuzz-findings/ of the build folder.
option(BEATSMITH_FUZZ "Build the fuzz targets with libFuzzer (clang only)" OFF)
set(BEATSMITH_FUZZ_SECONDS 30 CACHE STRING "How long each fuzz target runs in the test NAMERun")

if(BEATSMITH_FUZZ)
  # Everything the fuzz targets link is instrumented; programs built beside
  # them get the matching runtimes.
  add_compile_options(-fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=all)
  add_link_options(-fsanitize=fuzzer-no-link,address,undefined)
  add_custom_target(fuzzers)
endif()

function(beatsmith_fuzz name)
  cmake_parse_arguments(PARSE_ARGV 1 FUZZ "" "SOURCE" "LIBRARIES;SEEDS")
  if(BEATSMITH_FUZZ)
    add_executable(${name} ${FUZZ_SOURCE})
    target_link_options(${name} PRIVATE -fsanitize=fuzzer)
    target_link_libraries(${name} PRIVATE ${FUZZ_LIBRARIES})
    add_dependencies(fuzzers ${name})
    string(REPLACE ";" "|" seeds "${FUZZ_SEEDS}")
    add_test(NAME ${name}Run COMMAND ${CMAKE_COMMAND}
      "-DFUZZER=$<TARGET_FILE:${name}>" "-DSEEDS=${seeds}" "-DSECONDS=${BEATSMITH_FUZZ_SECONDS}"
      "-DCORPUS=${CMAKE_BINARY_DIR}/fuzz-corpus/${name}" "-DFINDINGS=${CMAKE_BINARY_DIR}/fuzz-findings"
      -P ${CMAKE_SOURCE_DIR}/cmake/RunFuzzer.cmake)
    math(EXPR timeout "${BEATSMITH_FUZZ_SECONDS} + 120")
    set_tests_properties(${name}Run PROPERTIES LABELS fuzz TIMEOUT ${timeout})
  elseif(BEATSMITH_TESTS AND NOT BEATSMITH_SANITIZE)
    # Not in the sanitizer build: every fuzz run starts by replaying the
    # same seeds under the same sanitizers.
    add_executable(${name} ${FUZZ_SOURCE} ${CMAKE_SOURCE_DIR}/support/fuzz/ReplayMain.cpp)
    target_link_libraries(${name} PRIVATE ${FUZZ_LIBRARIES})
    add_test(NAME ${name}Seeds COMMAND ${name} ${FUZZ_SEEDS})
    set_tests_properties(${name}Seeds PROPERTIES LABELS fuzz)
  endif()
endfunction()
