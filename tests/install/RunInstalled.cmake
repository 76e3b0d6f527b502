# Variables: BUILD (the build folder), OUT (a scratch prefix, emptied first).
file(REMOVE_RECURSE "${OUT}")
execute_process(COMMAND "${CMAKE_COMMAND}" --install "${BUILD}" --prefix "${OUT}" RESULT_VARIABLE rc
                OUTPUT_QUIET)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "cmake --install failed (${rc})")
endif()
foreach(path IN ITEMS bin/solitaire share/solitaire/Prefabs share/applications/io.github.solitaire.Solitaire.desktop
                      share/metainfo/io.github.solitaire.Solitaire.metainfo.xml
                      share/icons/hicolor/48x48/apps/solitaire.png share/icons/hicolor/256x256/apps/solitaire.png
                      share/man/man6/solitaire.6.gz)
  if(NOT EXISTS "${OUT}/${path}")
    message(FATAL_ERROR "the install lacks ${path}")
  endif()
endforeach()
if(EXISTS "${OUT}/share/solitaire/desktop")
  message(FATAL_ERROR "the desktop files belong in share/applications and share/icons, not the assets")
endif()
# No assets folder named anywhere: the program must find share/solitaire by itself.
execute_process(COMMAND env -u SOLITAIRE_ASSETS_DIR "${OUT}/bin/solitaire" --headless --frames 60 --data-dir "${OUT}/data"
                RESULT_VARIABLE rc ERROR_VARIABLE err)
if(NOT rc EQUAL 0 OR NOT err STREQUAL "")
  message(FATAL_ERROR "the installed game failed (${rc}): ${err}")
endif()
file(READ "${OUT}/data/solitaire.log" log)
string(FIND "${log}" "assets '${OUT}/share/solitaire'" at)
if(at EQUAL -1)
  message(FATAL_ERROR "the installed game did not use its own assets:\n${log}")
endif()
message(STATUS "the installed game ran from ${OUT}")
