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

# The messages' translations, for QTranslator::load() by the applications.
install(FILES ${HXSETTING_QM_FILES}
  DESTINATION ${CMAKE_INSTALL_DATADIR}/hxsettings/translations)
