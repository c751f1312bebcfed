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

# pkg-config, for builds that do not use CMake; beside the CMake package.
# The prefix is found from the file's own place, so that a staged or moved
# installation still points at itself.
file(RELATIVE_PATH HX_PC_PREFIX_FROM_PCDIR "/${CMAKE_INSTALL_LIBDIR}/pkgconfig" "/")
string(REGEX REPLACE "/$" "" HX_PC_PREFIX_FROM_PCDIR "${HX_PC_PREFIX_FROM_PCDIR}")
configure_file(${CMAKE_CURRENT_LIST_DIR}/hxsettings.pc.in
  ${CMAKE_CURRENT_BINARY_DIR}/hxsettings.pc @ONLY)
install(FILES ${CMAKE_CURRENT_BINARY_DIR}/hxsettings.pc
  DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig)

install(FILES ${PROJECT_SOURCE_DIR}/LICENSE ${PROJECT_SOURCE_DIR}/CHANGELOG.md
  DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/doc/hxsettings)
