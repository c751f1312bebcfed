include(CMakePackageConfigHelpers)

# The package: the targets each folder installs into the export set
# HxSettingsTargets (runtime/, design/), as HxSettings::HxSetting and
# HxSettings::HxSetDesign.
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
