# ekyc_tflite_schema(<target>): compiles the model format subset with flatc and adds the generated
# header's folder to <target>'s include path. Used by the main build and the fuzz tree.
find_program(EKYC_FLATC flatc REQUIRED)
set(EKYC_TFLITE_SCHEMA ${CMAKE_CURRENT_LIST_DIR}/schema.fbs)

function(ekyc_tflite_schema target)
  set(out ${CMAKE_CURRENT_BINARY_DIR}/tflite_generated)
  if(NOT TARGET ekyc_tflite_schema_header_${target})
    add_custom_command(
      OUTPUT ${out}/schema_generated.h
      COMMAND ${EKYC_FLATC} --cpp --gen-object-api --scoped-enums -o ${out} ${EKYC_TFLITE_SCHEMA}
      DEPENDS ${EKYC_TFLITE_SCHEMA}
      COMMENT "flatc: .tflite schema subset")
    add_custom_target(ekyc_tflite_schema_header_${target} DEPENDS ${out}/schema_generated.h)
  endif()
  add_dependencies(${target} ekyc_tflite_schema_header_${target})
  target_include_directories(${target} PUBLIC $<BUILD_INTERFACE:${out}>)
endfunction()
