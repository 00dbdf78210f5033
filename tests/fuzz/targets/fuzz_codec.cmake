set(platform ${EKYC_ROOT}/src/platform)
ekyc_fuzz_target(fuzz_codec ${CMAKE_CURRENT_LIST_DIR}/fuzz_codec.cpp
  ${platform}/EncodableValue.cpp
  ${platform}/StandardMessageCodec.cpp
  ${platform}/StandardMethodCodec.cpp
  ${platform}/PlatformException.cpp
)
