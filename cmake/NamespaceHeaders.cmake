# Copies the public headers HEADERS (paths under SOURCE, separated by ",") into OUTPUT, each of their
# includes of one another named under ekyc/. A quoted include of anything else is an error: the
# installed headers would not compile on their own.
cmake_minimum_required(VERSION 3.25)
string(REPLACE "," ";" headers "${HEADERS}")
file(REMOVE_RECURSE ${OUTPUT})
foreach(header IN LISTS headers)
  file(READ ${SOURCE}/${header} text)
  string(REGEX MATCHALL "#include \"[^\"]+\"" includes "${text}")
  foreach(include IN LISTS includes)
    string(REGEX REPLACE "#include \"([^\"]+)\"" "\\1" included "${include}")
    if(NOT included IN_LIST headers)
      message(FATAL_ERROR "${header} includes ${included}, which is not one of the installed headers")
    endif()
  endforeach()
  string(REGEX REPLACE "#include \"([^\"]+)\"" "#include <ekyc/\\1>" text "${text}")
  file(WRITE ${OUTPUT}/${header} "${text}")
endforeach()
