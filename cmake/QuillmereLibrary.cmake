# quillmere_warnings_as_errors(<target>)
# Our own code builds without a warning, and -Werror keeps it that way. Only
# our targets get it: code of other projects compiled here (grammars, say)
# must not break the build over a warning a newer compiler adds.
function(quillmere_warnings_as_errors target)
  if(QUILLMERE_WERROR)
    target_compile_options(${target} PRIVATE -Werror)
  endif()
endfunction()

# quillmere_library(<target> [DEPS ...] [PKG ...])
# A folder's library: every .cpp below the folder except those under tests/,
# examples/ and bench/. Sources are globbed so that adding a file needs no
# CMake edit; CONFIGURE_DEPENDS re-globs on each build.
function(quillmere_library target)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS
    ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.c)
  list(FILTER sources EXCLUDE REGEX "/(tests|examples|bench)/")
  if(sources)
    add_library(${target} STATIC ${sources})
    quillmere_warnings_as_errors(${target})
    target_include_directories(${target} PUBLIC ${PROJECT_SOURCE_DIR})
    target_link_libraries(${target} PUBLIC ${ARG_DEPS})
  else()
    # A folder with headers only (or nothing yet) still has a target to link.
    add_library(${target} INTERFACE)
    target_include_directories(${target} INTERFACE ${PROJECT_SOURCE_DIR})
    target_link_libraries(${target} INTERFACE ${ARG_DEPS})
  endif()
endfunction()

# quillmere_folder_tests(<name> LIBS ... [LABELS ...])
# The folder's tests/ sources as one GoogleTest executable.
function(quillmere_folder_tests name)
  cmake_parse_arguments(ARG "" "" "LIBS;LABELS" ${ARGN})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/tests/*.cpp)
  if(NOT sources)
    return()
  endif()
  quillmere_add_tests(${name} SOURCES ${sources} LIBS ${ARG_LIBS} LABELS ${ARG_LABELS})
endfunction()
