set(tflite ${EKYC_ROOT}/src/analysis/tflite)
include(${tflite}/TfliteSchema.cmake)
ekyc_fuzz_target(fuzz_tflite_loader ${CMAKE_CURRENT_LIST_DIR}/fuzz_tflite_loader.cpp
  ${tflite}/ModelLoader.cpp
  ${tflite}/Kernels.cpp
)
ekyc_tflite_schema(fuzz_tflite_loader)
