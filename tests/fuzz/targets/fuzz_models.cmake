set(api ${EKYC_ROOT}/src/api/models)
ekyc_fuzz_target(fuzz_models ${CMAKE_CURRENT_LIST_DIR}/fuzz_models.cpp
  ${api}/JsonReader.cpp
  ${EKYC_ROOT}/src/core/JsonInput.cpp
  ${EKYC_ROOT}/src/core/JsonText.cpp
  ${api}/response/BaseResponseModel.cpp
  ${api}/response/CaptureBackResponseModel.cpp
  ${api}/response/CaptureFrontResponseModel.cpp
  ${api}/response/CaptureLivenessResponseModel.cpp
  ${api}/response/CardInfoResponseModel.cpp
  ${api}/response/DAOResponseModel.cpp
  ${api}/response/FinishResponseModel.cpp
  ${api}/response/LeadAddresses.cpp
  ${api}/response/LeadInfoResponseModel.cpp
  ${api}/response/LeadInfoResponseModel41.cpp
  ${api}/response/ProvinceResponseModel.cpp
  ${api}/response/SearchSpecialAccountResponseModel.cpp
  ${api}/response/SelectAccountResponseModel.cpp
  ${api}/response/StepOneConfirmOTPResponseModel.cpp
  ${api}/response/StepOneResponseModel.cpp
  ${api}/response/StepOneSession.cpp
  ${api}/response/StepTwoUnSelectSpecialAccountResponseModal.cpp
)
