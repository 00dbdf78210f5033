# `--help` and `-h` of scripts/build, scripts/demo, scripts/test and scripts/setup: each prints its own
# usage, naming its options, and exits 0 without installing, building or writing anything. An option a
# script does not take, a word that is no option's value, and an option without its value do the same
# on stderr, naming the argument, and exit 2; the options it takes (its own, and those it passes on to
# ctest or to the demo host DEMO_HOST, when given) go on to the setup. The demo host prints its own
# usage without a display. The scripts run from a copy of scripts/ in WORK, with a setup that records
# that it ran and fails; scripts/setup itself runs from SCRIPTS with package tools (dpkg-query,
# apt-get, sudo) that do the same, so that nothing is ever installed or built from here.
#   cmake -DSCRIPTS=<scripts folder> -DWORK=<scratch folder> [-DDEMO_HOST=<demo host>] -P ScriptsHelp.cmake
function(recorder file)
  file(WRITE ${file} "#!/bin/sh\ntouch \"${WORK}/setup-ran\"\nexit 1\n")
  file(CHMOD ${file} PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE)
endfunction()
function(fresh_copy)
  file(REMOVE_RECURSE ${WORK})
  file(MAKE_DIRECTORY ${WORK}/package-tools)
  file(COPY ${SCRIPTS} DESTINATION ${WORK})
  recorder(${WORK}/scripts/setup)
  foreach(tool IN ITEMS dpkg-query apt-get sudo)
    recorder(${WORK}/package-tools/${tool})
  endforeach()
endfunction()

fresh_copy()
file(GLOB_RECURSE before LIST_DIRECTORIES true RELATIVE ${WORK} ${WORK}/*)
set(ENV{PATH} "${WORK}/package-tools:$ENV{PATH}")

set(failures "")
# The words each usage must name: its command line and its options.
set(build_names "scripts/build" BUILD_TYPE JOBS)
set(demo_names "scripts/demo" --backend --walk --no-walk --scenario --camera)
set(test_names "scripts/test" ctest -R -L JOBS)
set(setup_names "scripts/setup")

# Runs the script with the arguments after it: `code`, `out`, `err` and `ran` (whether the setup ran)
# in the caller's scope; the copy as it was before, whatever the run wrote.
function(run script)
  set(program ${WORK}/scripts/${script})
  if(script STREQUAL "setup")
    set(program ${SCRIPTS}/setup)
  endif()
  execute_process(COMMAND ${program} ${ARGN}
    WORKING_DIRECTORY ${WORK}
    RESULT_VARIABLE code OUTPUT_VARIABLE out ERROR_VARIABLE err TIMEOUT 60)
  string(REPLACE ";" " " line "scripts/${script} ${ARGN}")
  file(GLOB_RECURSE after LIST_DIRECTORIES true RELATIVE ${WORK} ${WORK}/*)
  set(ran NO)
  if(NOT after STREQUAL before)
    if(EXISTS ${WORK}/setup-ran)
      set(ran YES)
    endif()
    list(REMOVE_ITEM after ${before})
    set(wrote "${after}" PARENT_SCOPE)
    fresh_copy()
  else()
    set(wrote "" PARENT_SCOPE)
  endif()
  foreach(name IN ITEMS code out err ran line)
    set(${name} "${${name}}" PARENT_SCOPE)
  endforeach()
endfunction()

# Whether `text` names each word of the script's usage; what it lacks goes to the failures.
function(check_usage script text)
  foreach(name IN LISTS ${script}_names)
    string(FIND "${text}" "${name}" at)
    if(at EQUAL -1)
      string(APPEND failures "${line} does not name ${name}:\n${text}\n")
    endif()
  endforeach()
  set(failures "${failures}" PARENT_SCOPE)
endfunction()

# Runs the script with the arguments after `named`, which it must refuse: status 2, `named` in quotes
# and the usage on stderr, nothing written.
function(check_refused script named)
  run(${script} ${ARGN})
  if(NOT code STREQUAL "2")
    string(APPEND failures "${line} exits ${code}: ${out}${err}\n")
  endif()
  string(FIND "${err}" "\"${named}\"" at)
  if(at EQUAL -1)
    string(APPEND failures "${line} does not name \"${named}\" on stderr: ${err}\n")
  endif()
  check_usage(${script} "${err}")
  if(wrote)
    string(APPEND failures "${line} wrote ${wrote}\n")
  endif()
  set(failures "${failures}" PARENT_SCOPE)
endfunction()

foreach(script IN ITEMS build demo test setup)
  foreach(flag IN ITEMS --help -h)
    run(${script} ${flag})
    if(NOT code STREQUAL "0")
      string(APPEND failures "${line} exits ${code}: ${out}${err}\n")
    endif()
    if(err)
      string(APPEND failures "${line} prints to stderr: ${err}\n")
    endif()
    check_usage(${script} "${out}")
    if(wrote)
      string(APPEND failures "${line} wrote ${wrote}\n")
    endif()
  endforeach()
  foreach(wrong IN ITEMS --bogus bogus)
    check_refused(${script} ${wrong} ${wrong})
  endforeach()
endforeach()

# Each option that takes a value, given last without it, after one the script takes.
set(valued_demo --backend --walk --scenario --window --camera)
set(valued_test -R -L -j)
set(before_demo --no-walk)
set(before_test -L unit)
foreach(script IN ITEMS demo test)
  foreach(option IN LISTS valued_${script})
    check_refused(${script} ${option} ${before_${script}} ${option})
  endforeach()
endforeach()

# Each list an argument list a script takes: it goes on to the setup (which fails here).
set(taken_by_demo
  "--no-walk" "--no-walk|--camera|qt" "--scenario|s.json|--walk|w.json" "--scenario=s.json|--walk=w.json"
  "--backend|http://127.0.0.1:1/|--no-walk" "--backend=http://127.0.0.1:1/|--no-walk|--camera=video:clip.mp4"
  "--no-walk|--|--anything")
if(DEMO_HOST)
  # Every option the demo host lists, Qt's own among them, with a value when it takes one; with a
  # scenario, so that no walk is read.
  execute_process(COMMAND ${CMAKE_COMMAND} -E env QT_QPA_PLATFORM=offscreen ${DEMO_HOST} --help-all
    RESULT_VARIABLE code OUTPUT_VARIABLE help ERROR_QUIET TIMEOUT 60)
  string(REGEX MATCHALL "\n  (-[A-Za-z], )?--[A-Za-z0-9-]+( <[^>]+>)?" listed "${help}")
  if(NOT code STREQUAL "0" OR NOT listed)
    string(APPEND failures "${DEMO_HOST} --help-all exits ${code} and lists no option: ${help}\n")
  endif()
  foreach(option IN LISTS listed)
    string(REGEX REPLACE "^.*(--[A-Za-z0-9-]+)( <[^>]+>)?$" "\\1" name "${option}")
    set(value "")
    if(option MATCHES ">$")
      set(value "|x")
    endif()
    if(NOT name STREQUAL "--help")
      list(APPEND taken_by_demo "--scenario|s.json|${name}${value}")
    endif()
  endforeach()
  # Its usage, where scripts/demo --help points, also on a machine without a display.
  foreach(flag IN ITEMS --help -h)
    execute_process(
      COMMAND ${CMAKE_COMMAND} -E env --unset=DISPLAY --unset=WAYLAND_DISPLAY --unset=QT_QPA_PLATFORM ${DEMO_HOST} ${flag}
      RESULT_VARIABLE code OUTPUT_VARIABLE help ERROR_VARIABLE err TIMEOUT 60)
    string(FIND "${help}" "--walk" at)
    if(NOT code STREQUAL "0" OR at EQUAL -1)
      string(APPEND failures "${DEMO_HOST} ${flag} without a display exits ${code}: ${help}${err}\n")
    endif()
  endforeach()
endif()
set(taken_by_test "-R|x|-L|unit|-E|y" "-R|walks" "-j4|--output-on-failure" "-j|2|-VV|--timeout|60" "-R|-x"
  "--show-only=json-v1" "-LE|fuzz|--no-tests=error")
foreach(script IN ITEMS demo test)
  foreach(arguments IN LISTS taken_by_${script})
    string(REPLACE "|" ";" arguments "${arguments}")
    run(${script} ${arguments})
    if(NOT ran OR code STREQUAL "2")
      string(APPEND failures "${line} does not go on to the setup (exit ${code}): ${err}\n")
    endif()
  endforeach()
endforeach()

if(failures)
  message(FATAL_ERROR "${failures}")
endif()
