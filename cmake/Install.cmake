# What `cmake --install` lays out under the prefix, and the Debian package CPack makes of it:
#   bin/solitaire
#   share/solitaire/                      the game's assets (found beside bin/ at run time)
#   share/applications/<id>.desktop      the menu entry
#   share/icons/hicolor/NxN/apps/         the icon at every size artgen draws
#   share/metainfo/<id>.metainfo.xml     the software-centre description
#   share/man/man6/solitaire.6.gz        the manual page
include(GNUInstallDirs)

set(SOLITAIRE_APP_ID "io.github.solitaire.Solitaire")
set(SOLITAIRE_DESKTOP_DIR "${CMAKE_SOURCE_DIR}/assets/desktop")

install(TARGETS solitaire RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(DIRECTORY "${CMAKE_SOURCE_DIR}/assets/" DESTINATION ${CMAKE_INSTALL_DATADIR}/solitaire
        PATTERN "desktop" EXCLUDE)
install(FILES "${SOLITAIRE_DESKTOP_DIR}/${SOLITAIRE_APP_ID}.desktop" DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES "${SOLITAIRE_DESKTOP_DIR}/${SOLITAIRE_APP_ID}.metainfo.xml"
        DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
file(GLOB SOLITAIRE_ICON_SIZES LIST_DIRECTORIES true RELATIVE "${SOLITAIRE_DESKTOP_DIR}/icons"
     "${SOLITAIRE_DESKTOP_DIR}/icons/*")
foreach(size IN LISTS SOLITAIRE_ICON_SIZES)
  install(FILES "${SOLITAIRE_DESKTOP_DIR}/icons/${size}/solitaire.png"
          DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps)
endforeach()

# Debian wants manual pages compressed at the highest level, without a time stamp.
find_program(GZIP_PROGRAM gzip REQUIRED)
set(SOLITAIRE_MAN_GZ "${CMAKE_BINARY_DIR}/solitaire.6.gz")
add_custom_command(OUTPUT "${SOLITAIRE_MAN_GZ}"
                   COMMAND "${GZIP_PROGRAM}" -9 -n -c "${CMAKE_SOURCE_DIR}/docs/solitaire.6" > "${SOLITAIRE_MAN_GZ}"
                   DEPENDS "${CMAKE_SOURCE_DIR}/docs/solitaire.6" VERBATIM)
add_custom_target(solitaire_man ALL DEPENDS "${SOLITAIRE_MAN_GZ}")
install(FILES "${SOLITAIRE_MAN_GZ}" DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)

# Debian wants a copyright file and a compressed changelog beside every package's files.
set(SOLITAIRE_CHANGELOG_GZ "${CMAKE_BINARY_DIR}/changelog.gz")
add_custom_command(OUTPUT "${SOLITAIRE_CHANGELOG_GZ}"
                   COMMAND "${GZIP_PROGRAM}" -9 -n -c "${SOLITAIRE_DESKTOP_DIR}/changelog" > "${SOLITAIRE_CHANGELOG_GZ}"
                   DEPENDS "${SOLITAIRE_DESKTOP_DIR}/changelog" VERBATIM)
add_custom_target(solitaire_changelog ALL DEPENDS "${SOLITAIRE_CHANGELOG_GZ}")
install(FILES "${SOLITAIRE_DESKTOP_DIR}/copyright" "${SOLITAIRE_CHANGELOG_GZ}"
        DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/solitaire)

# The Debian package (scripts/package.sh): dependencies come from the shared libraries
# the program links, through dpkg-shlibdeps, not from a hand-kept list.
set(CPACK_GENERATOR "DEB")
set(CPACK_PACKAGE_NAME "solitaire")
set(CPACK_PACKAGE_VERSION "${PROJECT_VERSION}")
set(CPACK_PACKAGE_CONTACT "The Solitaire developers <solitaire@example.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Klondike solitaire card game")
set(CPACK_PACKAGE_DESCRIPTION
    "A complete Klondike solitaire: draw one or draw three, undo and hints,\nstatistics, a daily challenge, goals, themes and eleven languages.")
set(CPACK_DEBIAN_PACKAGE_SECTION "games")
set(CPACK_DEBIAN_PACKAGE_PRIORITY "optional")
set(CPACK_DEBIAN_FILE_NAME "DEB-DEFAULT")
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-dejavu-core, fonts-wqy-microhei")
# The network library is opened only when a web request is first made (shipped settings
# make none), so the shared-library scan cannot see it: it is named here.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "libcurl4")
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGING_INSTALL_PREFIX "/usr")
include(CPack)
