# cmake -P script: install, then configure, build and run the outside program.
file(REMOVE_RECURSE "${WORK_DIR}")

function(run)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE out)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "failed (${rc}): ${ARGN}\n${out}")
  endif()
  set(last_output "${out}" PARENT_SCOPE)
endfunction()

# DESTDIR keeps any absolute install destination inside the staging folder too.
set(ENV{DESTDIR} "${WORK_DIR}/stage")
run(${CMAKE_COMMAND} --install "${BUILD_DIR}" --prefix /hxsettings)
unset(ENV{DESTDIR})
set(prefix "${WORK_DIR}/stage/hxsettings")

# The include folder holds the public headers and nothing else: no _p.h file,
# no platform internal.
set(public_headers
  HxErrorReport.h HxSetting.h HxSettingExceptions.h HxSettingGlobal.h
  HxSettingTypes.h HxSettingVersion.h MRUList.h PublishedProperties.h StreamPrimitives.h
  THxAppSettings.h
  THxFormSettings.h
  THxNameTable.h THxSetting.h THxSettings.h THxStorage.h
  hx/ConvertError.h hx/Exception.h hx/PlatformGlobal.h hx/Registry.h hx/Storage.h
  HxDesignGlobal.h IDesigner.h TComponentEditor.h HxSettingsEditors.h HxModalRunner.h
  HxSEdit.h HxSQEdit.h HxDesignText.h HxDialogPosition.h HxFormComponents.h)
list(SORT public_headers)
file(GLOB_RECURSE installed RELATIVE "${prefix}/include/HxSettings" "${prefix}/include/HxSettings/*")
list(SORT installed)
if(NOT installed STREQUAL public_headers)
  message(FATAL_ERROR "installed headers:\n  ${installed}\nexpected:\n  ${public_headers}")
endif()

# The Designer plugin lies under the prefix, where Designer finds it with
# QT_PLUGIN_PATH=<prefix>/<libdir>/qt6/plugins.
if(PLUGIN AND NOT EXISTS "${prefix}/${LIBDIR}/qt6/plugins/designer/libhxset.so")
  message(FATAL_ERROR "the Designer plugin is not under the prefix")
endif()

# The messages' German translation, where applications load it from.
if(NOT EXISTS "${prefix}/share/hxsettings/translations/hxsetting_de.qm")
  message(FATAL_ERROR "no share/hxsettings/translations/hxsetting_de.qm installed")
endif()

# The platform is inside the shared library: no archive is installed, and the
# library exports of the platform only the types its public headers name.
file(GLOB_RECURSE archives "${prefix}/*.a")
if(archives)
  message(FATAL_ERROR "static archives installed: ${archives}")
endif()
file(GLOB library "${prefix}/${LIBDIR}/libhxsetting.so.*.*.*")
run(nm -DC --defined-only ${library})
string(REGEX MATCHALL " hx::[A-Za-z_]+" exported "${last_output}")
list(TRANSFORM exported STRIP)
list(REMOVE_DUPLICATES exported)
list(SORT exported)
set(public_types
  hx::EConvertError hx::EListError hx::ERegistryException hx::Exception
  hx::IStorage hx::IStream
  hx::StgCreateDocfile hx::StgErrorText hx::StgGetErrorInfo hx::StgIsStorageFile hx::StgOpenStorage
  hx::TRegistry)
list(SORT public_types)
if(NOT exported STREQUAL public_types)
  message(FATAL_ERROR "platform names exported:\n  ${exported}\nexpected:\n  ${public_types}")
endif()

set(flags)
if(SANITIZE)
  set(flags "-DCMAKE_CXX_FLAGS=-fsanitize=address,undefined"
            "-DCMAKE_EXE_LINKER_FLAGS=-fsanitize=address,undefined")
endif()
# The licence and the history go with the package.
foreach(doc LICENSE CHANGELOG.md)
  if(NOT EXISTS "${prefix}/share/doc/hxsettings/${doc}")
    message(FATAL_ERROR "share/doc/hxsettings/${doc} is not installed")
  endif()
endforeach()

run(${CMAKE_COMMAND} -S "${CONSUMER_DIR}" -B "${WORK_DIR}/build" -G "${GENERATOR}"
    -DCMAKE_CXX_COMPILER=${CXX} -DCMAKE_PREFIX_PATH=${prefix} ${flags})
run(${CMAKE_COMMAND} --build "${WORK_DIR}/build")
# The outside program's registry lives in the work folder.
set(ENV{XDG_CONFIG_HOME} "${WORK_DIR}/config")
set(expected
  "UniqueName=Edit1_Text value=42 registry=7 storage=Ledger raised=Failed to get data for 'Missing' version=${VERSION}\n")
run("${WORK_DIR}/build/consumer")
if(NOT last_output STREQUAL expected)
  message(FATAL_ERROR "unexpected output of the outside program:\n${last_output}")
endif()

# An outside designer opens the property manager through the installed
# design-time library.
set(ENV{QT_QPA_PLATFORM} offscreen)
run("${WORK_DIR}/build/design_consumer")
if(NOT last_output MATCHES "verb=.+ dialog=.+ ended=1\n")
  message(FATAL_ERROR "unexpected output of the outside designer:\n${last_output}")
endif()

# The same program built without CMake, by the flags pkg-config gives for the
# installed hxsettings.pc, beside the CMake package.
set(ENV{PKG_CONFIG_PATH} "${prefix}/${LIBDIR}/pkgconfig")
run(pkg-config --modversion hxsettings)
string(STRIP "${last_output}" modversion)
if(NOT modversion STREQUAL VERSION)
  message(FATAL_ERROR "pkg-config says version ${modversion}, the project is ${VERSION}")
endif()
run(pkg-config --cflags hxsettings)
separate_arguments(cflags UNIX_COMMAND "${last_output}")
run(pkg-config --libs hxsettings)
separate_arguments(libs UNIX_COMMAND "${last_output}")
if(NOT libs MATCHES "-lhxsetting;" OR NOT libs MATCHES "-L${prefix}/${LIBDIR}")
  message(FATAL_ERROR "pkg-config --libs hxsettings: ${libs}")
endif()
set(sanitize)
if(SANITIZE)
  set(sanitize -fsanitize=address,undefined)
endif()
run(${CXX} -std=c++20 -fPIC ${sanitize} ${cflags} "${CONSUMER_DIR}/main.cpp"
    -o "${WORK_DIR}/consumer-pc" ${libs})
set(ENV{LD_LIBRARY_PATH} "${prefix}/${LIBDIR}")
file(REMOVE_RECURSE "${WORK_DIR}/config")
run("${WORK_DIR}/consumer-pc")
if(NOT last_output STREQUAL expected)
  message(FATAL_ERROR "unexpected output of the pkg-config build:\n${last_output}")
endif()
