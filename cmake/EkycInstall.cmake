# What `cmake --install` puts where: the module's libraries, its public headers, its assets, its
# plugins beside libekyc_platform.so, and the CMake package EKycModule (target EKyc::module).
include(GNUInstallDirs)
include(CMakePackageConfigHelpers)

# The folder an installed module puts on a host's include path; the headers are in its ekyc/.
set(EKYC_INSTALL_INCLUDEDIR ${CMAKE_INSTALL_INCLUDEDIR})
set(EKYC_INSTALL_ASSETDIR ${CMAKE_INSTALL_DATADIR}/ekyc)
set(EKYC_INSTALL_CMAKEDIR ${CMAKE_INSTALL_LIBDIR}/cmake/EKycModule)
# The module finds its assets from the folder of its library, whatever the prefix.
file(RELATIVE_PATH EKYC_INSTALLED_ASSETS /prefix/${CMAKE_INSTALL_LIBDIR} /prefix/${EKYC_INSTALL_ASSETDIR})

# The headers a host includes: the entry, the types it names, the channel endpoint a host talks
# through and the file-fed camera, with everything they include.
set(EKYC_PUBLIC_HEADERS
  module/ModuleEntry.h
  core/Module.h core/ModuleRoutes.h core/RootHolders.h core/Settings.h core/StepOneIntake.h
  platform/AppShell.h platform/BinaryMessenger.h platform/ChangeNotifier.h platform/Context.h
  platform/EncodableValue.h platform/HostBridge.h platform/LoadingOverlay.h platform/MethodCall.h
  platform/MethodChannel.h platform/MissingPluginException.h platform/ModalBarrier.h platform/Navigator.h
  platform/OverlayLayer.h platform/Page.h platform/PlatformException.h platform/Providers.h
  platform/RouteFuture.h platform/RouteSettings.h
  platform/camera/CameraController.h platform/camera/CameraControllerSettings.h
  platform/camera/CameraDescription.h platform/camera/CameraImage.h platform/camera/CameraService.h
  platform/camera/CameraValue.h platform/camera/FileCameraService.h
)

# A host links EKyc::module alone. What it is made of (the layers' libraries and Qt's resource
# objects of the static ones, which must be linked with them) is exported apart, as EKycInternal::.
function(ekyc_install_resources)
  install(TARGETS ${ARGN} EXPORT EKycModuleInternalTargets
    OBJECTS DESTINATION ${CMAKE_INSTALL_LIBDIR}/ekyc-objects)
endfunction()

function(ekyc_install_module)
  set_target_properties(ekyc PROPERTIES EXPORT_NAME module)
  install(TARGETS ekyc EXPORT EKycModuleTargets)
  install(TARGETS ekyc_platform ekyc_core ekyc_api ekyc_components ekyc_flow ekyc_tflite ekyc_analysis
                  ekyc_capture ekyc_module ekyc_camera_files
    EXPORT EKycModuleInternalTargets
    LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR}
    ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR})
  # The plugins the module loads; the video codecs serve the file-fed camera.
  install(TARGETS ekyc_web_engine ekyc_camera_qt ekyc_video_codecs LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR}/ekyc-plugins)

  # The installed headers name each other under ekyc/ (the build's under src/ stay as they are), so
  # that a host's own core/ or platform/ folder cannot stand in for one of them.
  set(namespaced ${PROJECT_BINARY_DIR}/installed-include)
  set(outputs ${EKYC_PUBLIC_HEADERS})
  list(TRANSFORM outputs PREPEND ${namespaced}/ekyc/)
  set(sources ${EKYC_PUBLIC_HEADERS})
  list(TRANSFORM sources PREPEND ${PROJECT_SOURCE_DIR}/src/)
  string(REPLACE ";" "," headers "${EKYC_PUBLIC_HEADERS}")
  add_custom_command(OUTPUT ${outputs}
    COMMAND ${CMAKE_COMMAND} -DSOURCE=${PROJECT_SOURCE_DIR}/src -DOUTPUT=${namespaced}/ekyc -DHEADERS=${headers}
            -P ${PROJECT_SOURCE_DIR}/cmake/NamespaceHeaders.cmake
    DEPENDS ${sources} ${PROJECT_SOURCE_DIR}/cmake/NamespaceHeaders.cmake
    COMMENT "Naming the installed headers' includes under ekyc/" VERBATIM)
  add_custom_target(ekyc_installed_headers ALL DEPENDS ${outputs})
  install(DIRECTORY ${namespaced}/ekyc DESTINATION ${EKYC_INSTALL_INCLUDEDIR})
  # camera/: sample frames that pass the stand-in classifiers, for hosts without a camera.
  install(DIRECTORY ${EKYC_ASSETS_DIR}/models ${EKYC_ASSETS_DIR}/fonts ${EKYC_ASSETS_DIR}/camera
          DESTINATION ${EKYC_INSTALL_ASSETDIR})

  install(EXPORT EKycModuleTargets NAMESPACE EKyc:: DESTINATION ${EKYC_INSTALL_CMAKEDIR})
  install(EXPORT EKycModuleInternalTargets NAMESPACE EKycInternal:: DESTINATION ${EKYC_INSTALL_CMAKEDIR})
  configure_package_config_file(${PROJECT_SOURCE_DIR}/cmake/EKycModuleConfig.cmake.in
    ${PROJECT_BINARY_DIR}/EKycModuleConfig.cmake INSTALL_DESTINATION ${EKYC_INSTALL_CMAKEDIR})
  write_basic_package_version_file(${PROJECT_BINARY_DIR}/EKycModuleConfigVersion.cmake
    COMPATIBILITY SameMajorVersion)
  set(files ${PROJECT_BINARY_DIR}/EKycModuleConfig.cmake ${PROJECT_BINARY_DIR}/EKycModuleConfigVersion.cmake)
  if(EKYC_WITH_XNNPACK)
    list(APPEND files ${PROJECT_SOURCE_DIR}/cmake/FindXNNPACK.cmake)
  endif()
  install(FILES ${files} DESTINATION ${EKYC_INSTALL_CMAKEDIR})
endfunction()
