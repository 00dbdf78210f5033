# Installs the module from the build tree BUILD, moves the install, builds the quick start of the host
# guide GUIDE against the moved prefix alone (SOURCE adds the probe and the host's own headers), and
# runs it offscreen. VERSION is the module's version, LIBDIR the install's library folder.
cmake_minimum_required(VERSION 3.25)
file(REMOVE_RECURSE ${WORK})
set(prefix ${WORK}/prefix)

# Each step has a hang guard, far above its time, so that a stuck host is ended rather than left behind.
function(run what)
  execute_process(COMMAND ${ARGN} TIMEOUT 240 RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "${what} failed (${result}):\n${output}")
  endif()
  set(output "${output}" PARENT_SCOPE)
endfunction()

# Writes each fenced block of GUIDE right under a line "<!-- quick start: FILE -->" to FILE in `folder`.
function(extract_quick_start folder)
  file(READ ${GUIDE} rest)
  set(marker "<!-- quick start: ")
  string(LENGTH "${marker}" marker_length)
  set(written)
  while(TRUE)
    string(FIND "${rest}" "${marker}" at)
    if(at EQUAL -1)
      break()
    endif()
    math(EXPR at "${at} + ${marker_length}")
    string(SUBSTRING "${rest}" ${at} -1 rest)
    string(REGEX MATCH "^([^ \n]+) -->\n```[a-z]*\n" head "${rest}")
    if(NOT head)
      message(FATAL_ERROR "a quick-start marker of ${GUIDE} is not followed by a fenced block")
    endif()
    set(name ${CMAKE_MATCH_1})
    string(LENGTH "${head}" head_length)
    string(SUBSTRING "${rest}" ${head_length} -1 rest)
    string(FIND "${rest}" "\n```" end)
    string(SUBSTRING "${rest}" 0 ${end} block)
    file(WRITE ${folder}/${name} "${block}\n")
    list(APPEND written ${name})
  endwhile()
  foreach(name IN ITEMS CMakeLists.txt main.cpp)
    if(NOT name IN_LIST written)
      message(FATAL_ERROR "the quick start of ${GUIDE} has no ${name}")
    endif()
  endforeach()
endfunction()

run("install" ${CMAKE_COMMAND} --install ${BUILD} --prefix ${WORK}/installed)
# A host may move the install as a whole.
file(RENAME ${WORK}/installed ${prefix})

# Every model, font and sample frame the build puts in its assets is installed where the module and
# the guide look for it.
foreach(kind IN ITEMS models fonts camera)
  file(GLOB_RECURSE built RELATIVE ${BUILD}/assets/${kind} ${BUILD}/assets/${kind}/*)
  foreach(file IN LISTS built)
    if(NOT EXISTS ${prefix}/share/ekyc/${kind}/${file})
      message(FATAL_ERROR "${kind}/${file} is missing from the install")
    endif()
  endforeach()
  if(NOT built)
    message(FATAL_ERROR "the build has no ${kind} in ${BUILD}/assets/${kind}")
  endif()
endforeach()

# The sample frames' folder holds the frames alone, nothing of the build's own (a stamp file).
file(GLOB_RECURSE installed_samples RELATIVE ${prefix}/share/ekyc/camera ${prefix}/share/ekyc/camera/*)
list(FILTER installed_samples EXCLUDE REGEX "\\.jpg$")
if(installed_samples)
  message(FATAL_ERROR "the install's share/ekyc/camera holds more than frames: ${installed_samples}")
endif()

# One version: the package's, the library's file and soname link, and the console's start line below.
set(package ${prefix}/${LIBDIR}/cmake/EKycModule)
include(${package}/EKycModuleConfigVersion.cmake)
if(NOT PACKAGE_VERSION STREQUAL VERSION)
  message(FATAL_ERROR "the package says version ${PACKAGE_VERSION}, the module is ${VERSION}")
endif()
string(REGEX MATCH "^[0-9]+" major ${VERSION})
foreach(link IN ITEMS libekyc_platform.so:libekyc_platform.so.${major}
                      libekyc_platform.so.${major}:libekyc_platform.so.${VERSION})
  string(REPLACE ":" ";" link ${link})
  list(GET link 0 name)
  list(GET link 1 expected)
  set(target "")
  if(IS_SYMLINK ${prefix}/${LIBDIR}/${name})
    file(READ_SYMLINK ${prefix}/${LIBDIR}/${name} target)
  endif()
  if(NOT target STREQUAL expected)
    message(FATAL_ERROR "${LIBDIR}/${name} should link to ${expected}, not \"${target}\"")
  endif()
endforeach()

# A host sees one target of the module, EKyc::module.
file(GLOB exports ${package}/*Targets.cmake)
foreach(export IN LISTS exports)
  file(STRINGS ${export} added REGEX "^add_library\\(EKyc::")
  foreach(line IN LISTS added)
    if(NOT line MATCHES "^add_library\\(EKyc::module ")
      message(FATAL_ERROR "the package exports another EKyc:: target: ${line}")
    endif()
  endforeach()
endforeach()

# What a host must find is what the installed headers use: nlohmann is the build's own.
foreach(file IN LISTS exports ITEMS ${package}/EKycModuleConfig.cmake)
  file(STRINGS ${file} uses REGEX "nlohmann")
  if(uses)
    message(FATAL_ERROR "${file} makes a host find nlohmann_json: ${uses}")
  endif()
endforeach()

# Every plugin the module loads, the file-fed camera's video codecs too.
foreach(plugin IN ITEMS web_engine camera_qt video_codecs)
  if(NOT EXISTS ${prefix}/${LIBDIR}/ekyc-plugins/libekyc_${plugin}.so)
    message(FATAL_ERROR "the plugin ekyc_${plugin} is not installed")
  endif()
endforeach()

# The installed headers name one another only under ekyc/.
file(GLOB_RECURSE headers ${prefix}/include/ekyc/*.h)
foreach(header IN LISTS headers)
  file(STRINGS ${header} quoted REGEX "#include \"")
  if(quoted)
    message(FATAL_ERROR "${header} includes a header outside ekyc/: ${quoted}")
  endif()
endforeach()

extract_quick_start(${WORK}/quick-start)
run("configure the host" ${CMAKE_COMMAND} -S ${SOURCE} -B ${WORK}/host -G Ninja
    -DQUICK_START=${WORK}/quick-start -DCMAKE_BUILD_TYPE=Release -DCMAKE_CXX_COMPILER=${CXX}
    -DCMAKE_PREFIX_PATH=${prefix} -DCMAKE_FIND_USE_PACKAGE_REGISTRY=OFF)
run("build the host" ${CMAKE_COMMAND} --build ${WORK}/host)

# The installed module alone: nothing points it at the build's assets or plugins.
run("run the host" ${CMAKE_COMMAND} -E env --unset=EKYC_ASSET_DIR --unset=EKYC_PLUGIN_PATH
    QT_QPA_PLATFORM=offscreen ${WORK}/host/quick-start/my-host)
message("${output}")
# The module registered its own fonts from the install.
if(output MATCHES "Font not loaded")
  message(FATAL_ERROR "the installed module did not load its fonts")
endif()
# The module pulled the host's configuration and names its own version.
if(NOT output MATCHES "SET-CONFIG result [^\n]*\"partner_code\":\"MYBANK\"")
  message(FATAL_ERROR "the module did not pull the quick start's configuration")
endif()
string(REGEX MATCHALL "start version [^\n]*" versions "${output}")
list(REMOVE_DUPLICATES versions)
if(NOT versions STREQUAL "start version ${VERSION}")
  message(FATAL_ERROR "the module names its version as \"${versions}\", not ${VERSION}")
endif()

# A host without a camera: the installed file-fed camera shows the installed sample frames.
run("run the host with a folder of pictures" ${CMAKE_COMMAND} -E env --unset=EKYC_ASSET_DIR --unset=EKYC_PLUGIN_PATH
    QT_QPA_PLATFORM=offscreen ${WORK}/host/quick-start/my-host files:${prefix}/share/ekyc/camera)
message("${output}")
if(NOT output MATCHES "package host: the camera's frames shown")
  message(FATAL_ERROR "the file-fed camera's frames were not shown")
endif()
