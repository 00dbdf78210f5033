# Installs the module from the build tree BUILD into a fresh prefix under WORK, builds the host app of
# SOURCE against that prefix alone, and runs it offscreen.
file(REMOVE_RECURSE ${WORK})
set(prefix ${WORK}/prefix)

function(run what)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "${what} failed (${result}):\n${output}")
  endif()
  set(output "${output}" PARENT_SCOPE)
endfunction()

run("install" ${CMAKE_COMMAND} --install ${BUILD} --prefix ${prefix})

# Every model and font the build puts in its assets is installed where the module looks for it.
foreach(kind IN ITEMS models fonts)
  file(GLOB built RELATIVE ${BUILD}/assets/${kind} ${BUILD}/assets/${kind}/*)
  foreach(file IN LISTS built)
    if(NOT EXISTS ${prefix}/share/ekyc/${kind}/${file})
      message(FATAL_ERROR "${kind}/${file} is missing from the install")
    endif()
  endforeach()
  if(NOT built)
    message(FATAL_ERROR "the build has no ${kind} in ${BUILD}/assets/${kind}")
  endif()
endforeach()

run("configure the host" ${CMAKE_COMMAND} -S ${SOURCE} -B ${WORK}/host -G Ninja
    -DCMAKE_BUILD_TYPE=Release -DCMAKE_CXX_COMPILER=${CXX}
    -DCMAKE_PREFIX_PATH=${prefix} -DCMAKE_FIND_USE_PACKAGE_REGISTRY=OFF)
run("build the host" ${CMAKE_COMMAND} --build ${WORK}/host)

# The installed module alone: nothing points it at the build's assets or plugins.
run("run the host" ${CMAKE_COMMAND} -E env --unset=EKYC_ASSET_DIR --unset=EKYC_PLUGIN_PATH
    QT_QPA_PLATFORM=offscreen ${WORK}/host/package-host)
message("${output}")
# The module registered its own fonts from the install.
if(output MATCHES "Font not loaded")
  message(FATAL_ERROR "the installed module did not load its fonts")
endif()
