# The standard headers nearly every file includes, precompiled once per target:
# a clean build (what CI does) spends a sixth less time parsing them.
set(FC_PCH_HEADERS <algorithm> <array> <cmath> <cstdint> <functional> <map> <memory> <optional>
  <string> <string_view> <unordered_map> <utility> <vector>)
function(fc_precompile target)
  if(FC_PCH)
    target_precompile_headers(${target} PRIVATE ${FC_PCH_HEADERS} ${ARGN})
  endif()
endfunction()

# fc_add_layer(NAME DIR [DEPS...]): a static library from every .cpp under DIR.
# Sources are globbed so a new component file pair needs no CMake edit.
set(FC_WARNINGS -Wall -Wextra -Wno-missing-field-initializers)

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
