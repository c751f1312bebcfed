# The warning and sanitizer flags of this project's own targets. They are set
# on each target (hx_apply_build_flags), not for the whole build, so that a
# project that takes this one in as a subdirectory keeps its own flags.
set(HX_COMPILE_FLAGS -Wall -Wextra)
set(HX_LINK_FLAGS)
if(HX_WARNINGS_AS_ERRORS)
  list(APPEND HX_COMPILE_FLAGS -Werror)
endif()
if(HX_SANITIZE)
  list(APPEND HX_COMPILE_FLAGS -fsanitize=address,undefined -fno-omit-frame-pointer
       -fno-sanitize-recover=undefined)
  list(APPEND HX_LINK_FLAGS -fsanitize=address,undefined)
endif()
if(HX_BUILD_FUZZ)
  list(APPEND HX_COMPILE_FLAGS -fsanitize=fuzzer-no-link,address,undefined -fno-omit-frame-pointer)
  list(APPEND HX_LINK_FLAGS -fsanitize=address,undefined)
endif()

# Gives every compiled target under Dir (and its subfolders) the flags.
function(hx_apply_build_flags dir)
  get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
  foreach(target ${targets})
    get_target_property(type ${target} TYPE)
    if(type MATCHES "^(EXECUTABLE|STATIC_LIBRARY|SHARED_LIBRARY|MODULE_LIBRARY|OBJECT_LIBRARY)$")
      target_compile_options(${target} PRIVATE ${HX_COMPILE_FLAGS})
      target_link_options(${target} PRIVATE ${HX_LINK_FLAGS})
    endif()
  endforeach()
  get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
  foreach(sub ${subdirs})
    hx_apply_build_flags(${sub})
  endforeach()
endfunction()
