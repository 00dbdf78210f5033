# Checks that a program linking the module loads none of the libraries the module loads itself when
# a screen needs them: Qt WebEngine, Qt Multimedia, FFmpeg. FILES: the programs, separated by ";".
foreach(file IN LISTS FILES)
  execute_process(COMMAND ldd ${file} RESULT_VARIABLE result OUTPUT_VARIABLE linked ERROR_VARIABLE linked)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "ldd ${file} failed: ${linked}")
  endif()
  string(REGEX MATCHALL "lib(Qt6WebEngine[A-Za-z]*|Qt6Multimedia[A-Za-z]*|avcodec|avformat|avutil|swscale)\\.so[.0-9]*" unwanted "${linked}")
  if(unwanted)
    message(FATAL_ERROR "${file} loads at its start: ${unwanted}")
  endif()
endforeach()
