# The standard headers nearly every file includes, precompiled once per build
# and reused by every library and executable (REUSE_FROM): one header file of
# ~90 MB instead of one per target, and a clean build (what CI does) spends a
# sixth less time parsing them. A reused header is only valid where the
# compile flags and macro definitions it saw hold too, so every target of a
# build compiles with the same ones (see _REENTRANT in CMakeLists.txt).
set(FC_PCH_HEADERS <algorithm> <array> <cmath> <cstdint> <functional> <map> <memory> <optional>
  <string> <string_view> <unordered_map> <utility> <vector>)
set(FC_WARNINGS -Wall -Wextra -Wno-missing-field-initializers)
if(FC_WERROR)
  list(APPEND FC_WARNINGS -Werror)
endif()

# fc_add_pch(NAME HEADERS... [LINK libs...]): a target that builds a shared
# precompiled header of HEADERS, seeing the usage requirements of LINK.
function(fc_add_pch name)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "" "HEADERS;LINK")
  if(NOT FC_PCH)
    return()
  endif()
  add_library(${name} OBJECT ${CMAKE_SOURCE_DIR}/cmake/PchHost.cpp)
  target_compile_options(${name} PRIVATE ${FC_WARNINGS})
  target_precompile_headers(${name} PRIVATE ${arg_HEADERS})
  if(arg_LINK)
    target_link_libraries(${name} PRIVATE ${arg_LINK})
  endif()
endfunction()
fc_add_pch(fc_pch HEADERS ${FC_PCH_HEADERS})

# fc_precompile(TARGET [PCH]): TARGET uses the shared header PCH (fc_pch).
function(fc_precompile target)
  if(FC_PCH)
    set(pch fc_pch)
    if(ARGC GREATER 1)
      set(pch ${ARGV1})
    endif()
    target_precompile_headers(${target} REUSE_FROM ${pch})
  endif()
endfunction()

# fc_add_layer(NAME DIR [DEPS...]): a static library from every .cpp under DIR.
# Sources are globbed so a new component file pair needs no CMake edit.

function(fc_add_layer name dir)
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/${dir}/*.cpp)
  if(sources)
    add_library(${name} STATIC ${sources})
    target_compile_options(${name} PRIVATE ${FC_WARNINGS})
    fc_precompile(${name})
    set(scope PUBLIC)
  else()
    add_library(${name} INTERFACE)
    set(scope INTERFACE)
  endif()
  target_include_directories(${name} ${scope} ${CMAKE_SOURCE_DIR})
  target_compile_definitions(${name} ${scope} FC_SOURCE_DIR="${CMAKE_SOURCE_DIR}")
  if(ARGN)
    target_link_libraries(${name} ${scope} ${ARGN})
  endif()
endfunction()

# fc_add_module(NAME [DEPS...]): engine/NAME as the library engine_NAME. The
# backends link PRIVATE: nothing above the engine sees a third-party header.
set(FC_ENGINE_MODULES "" CACHE INTERNAL "")
function(fc_add_module name)
  fc_add_layer(engine_${name} engine/${name} ${ARGN})
  get_target_property(type engine_${name} TYPE)
  if(type STREQUAL "INTERFACE_LIBRARY")
    target_link_libraries(engine_${name} INTERFACE fc_backends)
  else()
    target_link_libraries(engine_${name} PRIVATE fc_backends)
  endif()
  set(FC_ENGINE_MODULES ${FC_ENGINE_MODULES} engine_${name} CACHE INTERNAL "")
endfunction()
