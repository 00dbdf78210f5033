set(tflite ${EKYC_ROOT}/src/analysis/tflite)
include(${tflite}/TfliteSchema.cmake)
ekyc_fuzz_target(fuzz_tflite_loader ${CMAKE_CURRENT_LIST_DIR}/fuzz_tflite_loader.cpp
  ${tflite}/Interpreter.cpp
  ${tflite}/ModelLoader.cpp
  ${tflite}/Fusion.cpp
  ${tflite}/MemoryPlan.cpp
  ${tflite}/Kernels.cpp
)
ekyc_tflite_schema(fuzz_tflite_loader)
# The backend the module chooses at load, as in the main build (Debian's XNNPACK, not instrumented).
option(EKYC_WITH_XNNPACK "Run models on XNNPACK where every operator maps" ON)
if(EKYC_WITH_XNNPACK)
  find_path(XNNPACK_INCLUDE_DIR xnnpack.h)
  find_library(XNNPACK_LIBRARY XNNPACK)
  find_library(PTHREADPOOL_LIBRARY pthreadpool)
  if(NOT XNNPACK_INCLUDE_DIR OR NOT XNNPACK_LIBRARY OR NOT PTHREADPOOL_LIBRARY)
    message(FATAL_ERROR "XNNPACK not found: run scripts/setup, or configure with -DEKYC_WITH_XNNPACK=OFF")
  endif()
  target_sources(fuzz_tflite_loader PRIVATE ${tflite}/XnnpackBackend.cpp)
  target_include_directories(fuzz_tflite_loader PRIVATE ${XNNPACK_INCLUDE_DIR})
  target_link_libraries(fuzz_tflite_loader PRIVATE ${XNNPACK_LIBRARY} ${PTHREADPOOL_LIBRARY})
  target_compile_definitions(fuzz_tflite_loader PRIVATE EKYC_WITH_XNNPACK=1)
endif()
# As in the main build: the kernels' eight-float vectors never cross calls between differently built code.
set_source_files_properties(${tflite}/Kernels.cpp PROPERTIES COMPILE_OPTIONS "-Wno-psabi")
