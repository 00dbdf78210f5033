# `--help` and `-h` of scripts/build, scripts/demo and scripts/test: each prints its own usage, naming
# its options, and exits 0 without installing, building or writing anything. The scripts run from a
# copy of scripts/ in WORK, with a setup that records that it ran and fails, so that nothing is ever
# installed or built from here.
#   cmake -DSCRIPTS=<scripts folder> -DWORK=<scratch folder> -P ScriptsHelp.cmake
function(fresh_copy)
  file(REMOVE_RECURSE ${WORK})
  file(MAKE_DIRECTORY ${WORK})
  file(COPY ${SCRIPTS} DESTINATION ${WORK})
  file(WRITE ${WORK}/scripts/setup "#!/bin/sh\ntouch \"$(dirname \"$0\")/../setup-ran\"\nexit 1\n")
  file(CHMOD ${WORK}/scripts/setup PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE)
endfunction()

fresh_copy()
file(GLOB_RECURSE before LIST_DIRECTORIES true RELATIVE ${WORK} ${WORK}/*)

set(failures "")
# The words each usage must name: its command line and its options.
set(build_names "scripts/build" BUILD_TYPE JOBS)
set(demo_names "scripts/demo" --backend --walk --no-walk --scenario --camera)
set(test_names "scripts/test" ctest -R -L JOBS)
foreach(script IN ITEMS build demo test)
  foreach(flag IN ITEMS --help -h)
    execute_process(COMMAND ${WORK}/scripts/${script} ${flag}
      WORKING_DIRECTORY ${WORK}
      RESULT_VARIABLE code OUTPUT_VARIABLE out ERROR_VARIABLE err TIMEOUT 60)
    if(NOT code STREQUAL "0")
      string(APPEND failures "scripts/${script} ${flag} exits ${code}: ${out}${err}\n")
    endif()
    if(err)
      string(APPEND failures "scripts/${script} ${flag} prints to stderr: ${err}\n")
    endif()
    foreach(name IN LISTS ${script}_names)
      string(FIND "${out}" "${name}" at)
      if(at EQUAL -1)
        string(APPEND failures "scripts/${script} ${flag} does not name ${name}:\n${out}\n")
      endif()
    endforeach()
    file(GLOB_RECURSE after LIST_DIRECTORIES true RELATIVE ${WORK} ${WORK}/*)
    if(NOT after STREQUAL before)
      list(REMOVE_ITEM after ${before})
      string(APPEND failures "scripts/${script} ${flag} wrote ${after}\n")
      fresh_copy()
    endif()
  endforeach()
endforeach()
if(failures)
  message(FATAL_ERROR "${failures}")
endif()
