# The browser build (Emscripten). The desktop libraries (SDL2, SQLite, curl, OpenSSL,
# libpng) do not exist there: the engine rooms that use them build their `web` backends
# instead, so their imported targets are empty here. Header-only libraries from the
# system (nlohmann/json, stb) are reached through a folder of their own, never through
# /usr/include as a whole (its C library headers are not Emscripten's).
set(SOLITAIRE_BUILD_TESTS OFF CACHE BOOL "" FORCE)
set(SOLITAIRE_BUILD_BENCH OFF CACHE BOOL "" FORCE)
set(SOLITAIRE_SANITIZE OFF CACHE BOOL "" FORCE)

foreach(target SDL2::SDL2 PkgConfig::SDL2_IMAGE PkgConfig::SDL2_TTF PkgConfig::SDL2_MIXER
               PkgConfig::SQLITE3 PkgConfig::LIBMD PNG::PNG CURL::libcurl Threads::Threads)
  add_library(${target} INTERFACE IMPORTED)
endforeach()

set(SOLITAIRE_WEB_INCLUDE "${CMAKE_BINARY_DIR}/system-headers")
file(MAKE_DIRECTORY "${SOLITAIRE_WEB_INCLUDE}")
foreach(dir nlohmann stb)
  if(NOT EXISTS "/usr/include/${dir}")
    message(FATAL_ERROR "web build: /usr/include/${dir} is missing (scripts/web.sh installs it)")
  endif()
  file(CREATE_LINK "/usr/include/${dir}" "${SOLITAIRE_WEB_INCLUDE}/${dir}" SYMBOLIC)
endforeach()
add_library(nlohmann_json::nlohmann_json INTERFACE IMPORTED)
target_include_directories(nlohmann_json::nlohmann_json SYSTEM INTERFACE "${SOLITAIRE_WEB_INCLUDE}")
add_library(solitaire_stb INTERFACE)
target_include_directories(solitaire_stb SYSTEM INTERFACE "${SOLITAIRE_WEB_INCLUDE}/stb")

# clang 14's libc++ has coroutines only under std::experimental.
add_compile_definitions(SOLITAIRE_EXPERIMENTAL_COROUTINE)
# Its coroutine support warns that it will move to std in the next clang.
add_compile_options(-fexceptions -Wno-deprecated-experimental-coroutine)
add_link_options(-fexceptions)

# Where the module finds its resources: the packaged asset folder.
set(SOLITAIRE_ASSETS_DIR "/assets")
