# Qt's offscreen platform with a screen that holds a whole phone-sized window, as a phone's screen
# does: Qt finds the widget under a finger on the screen, and its own screen is smaller.
set(EKYC_OFFSCREEN_PLATFORM "offscreen:configfile=${PROJECT_SOURCE_DIR}/tests/support/offscreen-phone.json")

# ekyc_add_test(NAME <name> SOURCES <files...> LIBS <targets...> [LABEL unit|ui|e2e])
# One QtTest executable per unit, run by ctest on that offscreen platform.
function(ekyc_add_test)
  cmake_parse_arguments(T "" "NAME;LABEL" "SOURCES;LIBS" ${ARGN})
  if(NOT T_LABEL)
    set(T_LABEL unit)
  endif()
  add_executable(${T_NAME} ${T_SOURCES})
  target_link_libraries(${T_NAME} PRIVATE Qt6::Test ${T_LIBS})
  add_test(NAME ${T_NAME} COMMAND ${T_NAME})
  set_tests_properties(${T_NAME} PROPERTIES
    LABELS ${T_LABEL}
    ENVIRONMENT "QT_QPA_PLATFORM=${EKYC_OFFSCREEN_PLATFORM};EKYC_SOURCE_DIR=${PROJECT_SOURCE_DIR};EKYC_BUILD_DIR=${PROJECT_BINARY_DIR}")
endfunction()

# ekyc_add_fuzz_run(NAME <target> [SECONDS n] [CORPUS dir])
# Registers a bounded run of a libFuzzer target built in the clang tree (EKYC_FUZZ_DIR).
# Inputs may grow to 128 KiB, well past libFuzzer's guess from the seeds, far enough for deep
# nesting and long lengths.
function(ekyc_add_fuzz_run)
  cmake_parse_arguments(F "" "NAME;SECONDS;CORPUS" "" ${ARGN})
  if(NOT EKYC_FUZZ_DIR)
    return()
  endif()
  if(NOT F_SECONDS)
    set(F_SECONDS 20)
  endif()
  set(args -max_total_time=${F_SECONDS} -max_len=131072 -timeout=10 -rss_limit_mb=2048 -print_final_stats=1)
  # libFuzzer writes new inputs into its first folder: keep that one in the build tree and
  # read the seed corpus from the repository as the second.
  set(scratch ${CMAKE_CURRENT_BINARY_DIR}/fuzz-corpus/${F_NAME})
  file(MAKE_DIRECTORY ${scratch})
  list(APPEND args ${scratch})
  if(F_CORPUS)
    list(APPEND args ${F_CORPUS})
  endif()
  add_test(NAME ${F_NAME} COMMAND ${EKYC_FUZZ_DIR}/${F_NAME} ${args})
  set_tests_properties(${F_NAME} PROPERTIES LABELS fuzz TIMEOUT 600)
endfunction()
