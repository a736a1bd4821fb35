# Runs one fuzz target for a while (the test NAMERun of Fuzz.cmake):
#   cmake -DFUZZER=file -DSEEDS=path|path -DSECONDS=n -DCORPUS=dir -DFINDINGS=dir -P RunFuzzer.cmake
# The corpus folder keeps what earlier runs found and gets the seeds again;
# an input that crashes, hangs or leaks is written to FINDINGS and fails the run.
cmake_minimum_required(VERSION 3.25)
string(REPLACE "|" ";" SEEDS "${SEEDS}")
file(MAKE_DIRECTORY ${CORPUS} ${FINDINGS})
foreach(seed ${SEEDS})
  if(IS_DIRECTORY ${seed})
    file(GLOB files ${seed}/*)
  else()
    set(files ${seed})
  endif()
  foreach(file ${files})
    if(NOT IS_DIRECTORY ${file})
      get_filename_component(seedName ${file} NAME)
      string(REGEX REPLACE "[^A-Za-z0-9._-]" "_" seedName "${seedName}")
      configure_file(${file} ${CORPUS}/seed-${seedName} COPYONLY)
    endif()
  endforeach()
endforeach()
get_filename_component(name ${FUZZER} NAME)
execute_process(
  COMMAND ${FUZZER} -max_total_time=${SECONDS} -timeout=10 -rss_limit_mb=2048 -print_final_stats=1
          -artifact_prefix=${FINDINGS}/${name}- ${CORPUS}
  RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "${name} found an input that fails (exit ${status}); see ${FINDINGS}")
endif()
