# The "docs" target: the reference documentation of the installed headers,
# made by Doxygen into build/docs/html. Any Doxygen warning (an undocumented
# public name, a broken reference) fails it; with the tests, the CTest test
# "docs_without_warnings" builds it.
find_package(Doxygen QUIET)
if(NOT DOXYGEN_FOUND)
  message(STATUS "Doxygen not found: no docs target (scripts/setup-debian.sh installs it)")
  return()
endif()

set(HX_DOCS_OUTPUT ${PROJECT_BINARY_DIR}/docs)
set(HX_DOCS_INPUT ${PROJECT_SOURCE_DIR}/docs/mainpage.md)
# The installed headers of the run-time and the design-time library.
foreach(hx_docs_target_dir IN ITEMS hxsetting:runtime hxsetdesign:design)
  string(REPLACE ":" ";" hx_docs_pair ${hx_docs_target_dir})
  list(GET hx_docs_pair 0 hx_docs_target)
  list(GET hx_docs_pair 1 hx_docs_dir)
  get_target_property(hx_docs_headers ${hx_docs_target} HEADER_SET)
  foreach(header IN LISTS hx_docs_headers)
    if(NOT IS_ABSOLUTE "${header}")
      set(header ${PROJECT_SOURCE_DIR}/${hx_docs_dir}/${header})
    endif()
    string(APPEND HX_DOCS_INPUT " \"${header}\"")
  endforeach()
endforeach()
configure_file(${PROJECT_SOURCE_DIR}/docs/Doxyfile.in ${HX_DOCS_OUTPUT}/Doxyfile @ONLY)
add_custom_target(docs
  COMMAND ${CMAKE_COMMAND} -E remove_directory ${HX_DOCS_OUTPUT}/html
  COMMAND Doxygen::doxygen ${HX_DOCS_OUTPUT}/Doxyfile
  WORKING_DIRECTORY ${HX_DOCS_OUTPUT}
  COMMENT "Reference documentation into ${HX_DOCS_OUTPUT}/html"
  VERBATIM)
if(HX_BUILD_TESTS)
  add_test(NAME docs_without_warnings
    COMMAND ${CMAKE_COMMAND} --build ${PROJECT_BINARY_DIR} --target docs)
  set_tests_properties(docs_without_warnings PROPERTIES TIMEOUT 300 RUN_SERIAL TRUE)
endif()
