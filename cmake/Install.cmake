include(CMakePackageConfigHelpers)

# The library and its public headers alone: the platform is inside it, and its
# internals and the run-time's _p.h files stay in the source tree.
install(TARGETS hxsetting EXPORT HxSettingsTargets
  LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR}
  ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR}
  RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR}
  FILE_SET HEADERS DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/HxSettings)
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
