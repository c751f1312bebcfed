include(CMakePackageConfigHelpers)

install(TARGETS hxsetting hxplatform EXPORT HxSettingsTargets
  LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR}
  ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR}
  RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(DIRECTORY ${PROJECT_SOURCE_DIR}/runtime/ ${PROJECT_SOURCE_DIR}/platform/
  DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/HxSettings
  FILES_MATCHING PATTERN "*.h" PATTERN "*_p.h" EXCLUDE)
install(EXPORT HxSettingsTargets NAMESPACE HxSettings::
  DESTINATION ${CMAKE_INSTALL_LIBDIR}/cmake/HxSettings)
configure_package_config_file(${CMAKE_CURRENT_LIST_DIR}/HxSettingsConfig.cmake.in
  ${CMAKE_CURRENT_BINARY_DIR}/HxSettingsConfig.cmake
  INSTALL_DESTINATION ${CMAKE_INSTALL_LIBDIR}/cmake/HxSettings)
write_basic_package_version_file(${CMAKE_CURRENT_BINARY_DIR}/HxSettingsConfigVersion.cmake
  COMPATIBILITY SameMajorVersion)
install(FILES ${CMAKE_CURRENT_BINARY_DIR}/HxSettingsConfig.cmake
  ${CMAKE_CURRENT_BINARY_DIR}/HxSettingsConfigVersion.cmake
  DESTINATION ${CMAKE_INSTALL_LIBDIR}/cmake/HxSettings)
