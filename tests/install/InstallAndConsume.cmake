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

set(flags)
if(SANITIZE)
  set(flags "-DCMAKE_CXX_FLAGS=-fsanitize=address,undefined"
            "-DCMAKE_EXE_LINKER_FLAGS=-fsanitize=address,undefined")
endif()
run(${CMAKE_COMMAND} -S "${CONSUMER_DIR}" -B "${WORK_DIR}/build" -G "${GENERATOR}"
    -DCMAKE_CXX_COMPILER=${CXX} -DCMAKE_PREFIX_PATH=${prefix} ${flags})
run(${CMAKE_COMMAND} --build "${WORK_DIR}/build")
run("${WORK_DIR}/build/consumer")
if(NOT last_output MATCHES "UniqueName=Edit1_Text value=42")
  message(FATAL_ERROR "unexpected output of the outside program:\n${last_output}")
endif()
