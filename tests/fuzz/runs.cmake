# One line per fuzz target: its bounded run inside ctest.
ekyc_add_fuzz_run(NAME fuzz_models SECONDS 20 CORPUS ${CMAKE_CURRENT_SOURCE_DIR}/fuzz/corpus/fuzz_models)
ekyc_add_fuzz_run(NAME fuzz_tflite_loader SECONDS 20 CORPUS ${CMAKE_CURRENT_SOURCE_DIR}/fuzz/corpus/fuzz_tflite_loader)
ekyc_add_fuzz_run(NAME fuzz_codec SECONDS 20 CORPUS ${CMAKE_CURRENT_SOURCE_DIR}/fuzz/corpus/fuzz_codec)
