# Runs the demo host offscreen until its first screen shows and checks that it saved PNGs of a 390 x 844 window.
file(REMOVE_RECURSE ${OUT})
execute_process(
  COMMAND ${HOST} --offscreen --config ${CONFIG} --screenshots ${OUT} --quit-when-shown ${EXPECT_ROUTE}
  RESULT_VARIABLE result
  OUTPUT_VARIABLE output
  ERROR_VARIABLE output
  TIMEOUT 50)
message("${output}")
if(NOT result EQUAL 0)
  message(FATAL_ERROR "demo host ended with ${result}")
endif()
file(GLOB pngs ${OUT}/*.png)
list(LENGTH pngs count)
if(count LESS 2)
  message(FATAL_ERROR "expected a screenshot of the first page and one at exit, found: ${pngs}")
endif()
# The demo pushes its configuration, whose "screen_id" names the first screen.
if(DEFINED EXPECT_ROUTE)
  file(GLOB route_pngs ${OUT}/*-${EXPECT_ROUTE}.png)
  if(NOT route_pngs)
    message(FATAL_ERROR "the module did not open ${EXPECT_ROUTE}: ${pngs}")
  endif()
endif()
foreach(png IN LISTS pngs)
  # PNG signature, then the IHDR chunk: width and height as big-endian 32-bit numbers.
  file(READ ${png} head LIMIT 24 HEX)
  string(SUBSTRING "${head}" 0 16 signature)
  string(SUBSTRING "${head}" 32 16 size)
  if(NOT signature STREQUAL "89504e470d0a1a0a" OR NOT size STREQUAL "000001860000034c")
    message(FATAL_ERROR "${png} is no 390 x 844 PNG (${head})")
  endif()
endforeach()
