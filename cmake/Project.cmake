# Shared build helpers for every folder of the project.

# Warnings as errors on our own code only (never on system headers).
# g++ 12 at -O3 reports -Wrestrict inside the standard library's own string code (a
# known false positive of that release); it is switched off for that compiler.
function(solitaire_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Werror
                         $<$<AND:$<CXX_COMPILER_ID:GNU>,$<VERSION_LESS:$<CXX_COMPILER_VERSION>,13>>:-Wno-restrict>)
endfunction()

if(SOLITAIRE_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=address,undefined)
endif()

# libFuzzer builds (clang): coverage for the fuzzer and both sanitizers everywhere.
# clang 14 cannot emit the function-type check together with the coverage tables in
# coroutine code ("cannot represent a difference across sections"); it is left out.
if(SOLITAIRE_FUZZ)
  add_compile_options(-fsanitize=fuzzer-no-link,address,undefined -fno-sanitize=function -fno-omit-frame-pointer
                      -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=address,undefined)
endif()

# Adds every direct sub-folder of the current folder that has a CMakeLists.txt,
# in name order, so a new room or subsystem joins the build by existing.
function(solitaire_add_subfolders)
  file(GLOB children LIST_DIRECTORIES true RELATIVE "${CMAKE_CURRENT_SOURCE_DIR}" "${CMAKE_CURRENT_SOURCE_DIR}/*")
  list(SORT children)
  foreach(child IN LISTS children)
    if(IS_DIRECTORY "${CMAKE_CURRENT_SOURCE_DIR}/${child}" AND EXISTS "${CMAKE_CURRENT_SOURCE_DIR}/${child}/CMakeLists.txt")
      add_subdirectory(${child})
    endif()
  endforeach()
endfunction()

# Declares one static library of the project: solitaire_library(NAME SOURCES... DEPS ...)
# The include root is the repository root, so headers are included as "engine/scene/Node.h".
function(solitaire_library name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS;PRIVATE_DEPS" ${ARGN})
  add_library(${name} STATIC ${ARG_SOURCES})
  target_include_directories(${name} PUBLIC "${CMAKE_SOURCE_DIR}")
  target_link_libraries(${name} PUBLIC ${ARG_DEPS} PRIVATE ${ARG_PRIVATE_DEPS})
  solitaire_warnings(${name})
endfunction()

# Declares a header-only interface of the project: solitaire_interface(NAME HEADERS... DEPS ...)
# Rooms below a library can use its interface this way without linking the library.
function(solitaire_interface name)
  cmake_parse_arguments(ARG "" "" "HEADERS;DEPS" ${ARGN})
  add_library(${name} INTERFACE ${ARG_HEADERS})
  target_include_directories(${name} INTERFACE "${CMAKE_SOURCE_DIR}")
  target_link_libraries(${name} INTERFACE ${ARG_DEPS})
endfunction()

# Declares one GoogleTest program and registers its cases with CTest:
# solitaire_test(NAME SOURCES... DEPS ...)
function(solitaire_test name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} GTest::gtest GTest::gmock GTest::gtest_main)
  target_compile_definitions(${name} PRIVATE SOLITAIRE_ASSETS_DIR="${SOLITAIRE_ASSETS_DIR}"
                                             SOLITAIRE_SOURCE_DIR="${CMAKE_SOURCE_DIR}")
  solitaire_warnings(${name})
  # Each driver goes through a property of its own: a list value ("A=1;B=2") would be split
  # by the discovery step, and every test would silently run without the dummy audio driver.
  gtest_discover_tests(${name}
    PROPERTIES ENVIRONMENT "SDL_VIDEODRIVER=dummy" ENVIRONMENT_MODIFICATION "SDL_AUDIODRIVER=set:dummy"
    DISCOVERY_TIMEOUT 60)
endfunction()
