# Every third-party library the engine sits on. They are linked PRIVATE to the
# engine so no layer above it can include a backend header by accident.
find_package(PkgConfig REQUIRED)
find_package(Threads REQUIRED)
pkg_check_modules(BULLET REQUIRED IMPORTED_TARGET bullet)
pkg_check_modules(SDL2 REQUIRED IMPORTED_TARGET sdl2)
pkg_check_modules(EPOXY REQUIRED IMPORTED_TARGET epoxy)
pkg_check_modules(SQLITE3 REQUIRED IMPORTED_TARGET sqlite3)
pkg_check_modules(PNG REQUIRED IMPORTED_TARGET libpng)
find_package(nlohmann_json REQUIRED)

find_path(RECAST_INCLUDE_DIR Recast.h PATH_SUFFIXES recastnavigation REQUIRED)
find_library(RECAST_LIB Recast REQUIRED)
find_library(DETOUR_LIB Detour REQUIRED)
find_library(DETOUR_CROWD_LIB DetourCrowd REQUIRED)
find_path(STB_INCLUDE_DIR stb_truetype.h PATH_SUFFIXES stb REQUIRED)
# cpp-httplib ships as a header of declarations and a shared library built with
# TLS, zlib and brotli support; those switches change the size of its classes,
# so every file that includes httplib.h must see the library's own definitions
# (pkg-config's Cflags). fc_httplib is the one way to use it.
pkg_check_modules(HTTPLIB REQUIRED IMPORTED_TARGET cpp-httplib)
add_library(fc_httplib INTERFACE)
target_link_libraries(fc_httplib INTERFACE PkgConfig::HTTPLIB)

add_library(fc_backends INTERFACE)
target_include_directories(fc_backends SYSTEM INTERFACE ${RECAST_INCLUDE_DIR} ${STB_INCLUDE_DIR})
target_link_libraries(fc_backends INTERFACE
  PkgConfig::BULLET PkgConfig::SDL2 PkgConfig::EPOXY PkgConfig::SQLITE3 PkgConfig::PNG fc_httplib
  nlohmann_json::nlohmann_json
  ${DETOUR_CROWD_LIB} ${DETOUR_LIB} ${RECAST_LIB}
  Threads::Threads)
