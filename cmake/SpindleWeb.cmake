# The WebAssembly build: the libraries come from the prefix scripts/web builds from Debian's source
# packages; protoc stays the host's (same version as the library it generates code for).
if(NOT SPINDLE_WEB_PREFIX OR NOT EXISTS "${SPINDLE_WEB_PREFIX}/KEY")
  message(FATAL_ERROR "SPINDLE_WEB_PREFIX must name the library prefix scripts/web builds")
endif()
list(APPEND CMAKE_FIND_ROOT_PATH "${SPINDLE_WEB_PREFIX}")
list(APPEND CMAKE_PREFIX_PATH "${SPINDLE_WEB_PREFIX}")
# Emscripten's sysroot carries a config for its own (downloading) SDL2 port: ours must win.
foreach(pkg SDL2 SDL2_mixer protobuf)
  set(${pkg}_DIR "${SPINDLE_WEB_PREFIX}/lib/cmake/${pkg}" CACHE PATH "" FORCE)
endforeach()
set(SPINDLE_WEB_SITE "${PROJECT_BINARY_DIR}/site" CACHE PATH "Where the web build writes the site")

# The Task coroutines hand over by symmetric transfer, which needs real tail calls in wasm.
add_compile_options(-fexceptions -mtail-call -Wno-deprecated-experimental-coroutine)
add_link_options(-fexceptions -mtail-call)
# This emscripten's libc++ has only <experimental/coroutine>; the shim brings its names into std.
include_directories(BEFORE SYSTEM ${CMAKE_CURRENT_LIST_DIR}/web/include)

find_program(SPINDLE_HOST_PROTOC protoc REQUIRED NO_CMAKE_FIND_ROOT_PATH)
find_package(protobuf CONFIG REQUIRED)
if(NOT TARGET protobuf::protoc)
  add_executable(protobuf::protoc IMPORTED)
  set_target_properties(protobuf::protoc PROPERTIES IMPORTED_LOCATION ${SPINDLE_HOST_PROTOC})
endif()
find_package(SQLite3 REQUIRED)
add_library(Threads::Threads INTERFACE IMPORTED)
