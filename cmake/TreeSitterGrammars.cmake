# The parser runtime and the grammars, built from the pinned sources that
# scripts/fetch-grammars keeps in a cache outside the clone.
#
# quillmere_fetch_grammars(<lock file>) runs the fetch at configure time and
# defines QUILLMERE_GRAMMARS_AVAILABLE with the names it found.
# quillmere_tree_sitter_runtime(<target>) builds the runtime as a static library.
# quillmere_grammar(<name>) builds one grammar as the static library
# ts_grammar_<name> whose only global symbol is tree_sitter_<name>: scanners
# of different grammars export clashing helper names, and a grammar must not
# bind to another's copy.

function(quillmere_fetch_grammars lock)
  set(manifest ${CMAKE_CURRENT_BINARY_DIR}/grammars.cmake)
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS
    ${lock} ${PROJECT_SOURCE_DIR}/scripts/fetch-grammars)
  execute_process(
    COMMAND ${PROJECT_SOURCE_DIR}/scripts/fetch-grammars ${lock} ${manifest}
    RESULT_VARIABLE status)
  if(NOT status EQUAL 0 OR NOT EXISTS ${manifest})
    message(FATAL_ERROR "scripts/fetch-grammars failed (${status})")
  endif()
  include(${manifest})
  foreach(name IN LISTS QUILLMERE_GRAMMARS_AVAILABLE)
    set(QUILLMERE_GRAMMAR_${name}_SRC "${QUILLMERE_GRAMMAR_${name}_SRC}" PARENT_SCOPE)
    set(QUILLMERE_GRAMMAR_${name}_QUERIES "${QUILLMERE_GRAMMAR_${name}_QUERIES}" PARENT_SCOPE)
    set(QUILLMERE_GRAMMAR_${name}_ORIGIN "${QUILLMERE_GRAMMAR_${name}_ORIGIN}" PARENT_SCOPE)
  endforeach()
  set(QUILLMERE_GRAMMARS_AVAILABLE "${QUILLMERE_GRAMMARS_AVAILABLE}" PARENT_SCOPE)
endfunction()

# Generated and third-party C: optimised, without warnings, and without debug
# information (the grammars are hundreds of megabytes of tables). Warnings
# are switched off, not only silenced: "-Wall" keeps its analyses running
# under "-w", and they, like "-g" (even when a later "-g0" cancels it), take
# minutes on the largest generated lexers (one function of 60,000 lines).
set(QUILLMERE_THIRD_PARTY_C_FLAGS -O2 -w -Wno-all -Wno-extra)

# Drops "-g" from the C flags of the calling directory: all of its C is
# third-party or generated.
macro(quillmere_c_without_debug_info)
  foreach(config "" _DEBUG _RELEASE _RELWITHDEBINFO _MINSIZEREL)
    string(REGEX REPLACE "(^| )-g[0-9]*( |$)" " " CMAKE_C_FLAGS${config} "${CMAKE_C_FLAGS${config}}")
  endforeach()
endmacro()

function(quillmere_tree_sitter_runtime target)
  if(NOT "runtime" IN_LIST QUILLMERE_GRAMMARS_AVAILABLE)
    message(FATAL_ERROR "The tree-sitter runtime source is neither cached nor reachable; "
      "run scripts/fetch-grammars once with network access")
  endif()
  set(src ${QUILLMERE_GRAMMAR_runtime_SRC})
  message(STATUS "tree-sitter runtime: ${QUILLMERE_GRAMMAR_runtime_ORIGIN}")
  add_library(${target} STATIC ${src}/lib.c)
  target_include_directories(${target} SYSTEM PUBLIC ${src}/../include)
  target_include_directories(${target} PRIVATE ${src})
  set_target_properties(${target} PROPERTIES C_STANDARD 11 C_EXTENSIONS OFF)
  target_compile_definitions(${target} PRIVATE _DEFAULT_SOURCE)
  target_compile_options(${target} PRIVATE ${QUILLMERE_THIRD_PARTY_C_FLAGS})
  # The fallback runtime (0.25) has no containing range for query cursors.
  file(READ ${src}/../include/tree_sitter/api.h api)
  if(api MATCHES "ts_query_cursor_set_containing_byte_range")
    target_compile_definitions(${target} INTERFACE QUILLMERE_TS_CONTAINING_RANGE=1)
  endif()
endfunction()

function(quillmere_grammar name)
  set(src ${QUILLMERE_GRAMMAR_${name}_SRC})
  file(GLOB sources ${src}/parser.c ${src}/scanner.c ${src}/scanner.cc)
  set(objects ts_grammar_${name}_objects)
  add_library(${objects} OBJECT ${sources})
  target_include_directories(${objects} PRIVATE ${src})
  set_target_properties(${objects} PROPERTIES C_STANDARD 11 CXX_STANDARD 14 CXX_EXTENSIONS OFF)
  target_compile_options(${objects} PRIVATE ${QUILLMERE_THIRD_PARTY_C_FLAGS})
  set(merged ${CMAKE_CURRENT_BINARY_DIR}/ts_grammar_${name}.merged.o)
  set(localised ${CMAKE_CURRENT_BINARY_DIR}/ts_grammar_${name}.o)
  add_custom_command(OUTPUT ${localised}
    COMMAND ${CMAKE_LINKER} -r -o ${merged} $<TARGET_OBJECTS:${objects}>
    COMMAND ${CMAKE_OBJCOPY} --keep-global-symbol=tree_sitter_${name} ${merged} ${localised}
    DEPENDS ${objects} $<TARGET_OBJECTS:${objects}>
    COMMAND_EXPAND_LISTS VERBATIM
    COMMENT "Localising the symbols of grammar ${name}")
  add_library(ts_grammar_${name} STATIC ${localised})
  set_source_files_properties(${localised} PROPERTIES EXTERNAL_OBJECT TRUE GENERATED TRUE)
  set_target_properties(ts_grammar_${name} PROPERTIES LINKER_LANGUAGE C)
  if(sources MATCHES "\\.cc")
    # A C++ scanner needs the C++ runtime wherever the grammar is linked.
    target_link_libraries(ts_grammar_${name} INTERFACE stdc++)
  endif()
endfunction()
