# Installing like a Linux game (cmake --install build [--prefix P]) and the
# Debian package (cd build && cpack -G DEB):
#   P/bin/tagfight, P/bin/tagfight-contentcheck
#   P/lib/tagfight/tagfight-movie.so the movie player and the SDL platform
#   P/lib/tagfight/tagfight-sdl.so   (window, sound, pads), opened by the game
#                                    from ../lib/tagfight beside its own folder
#   P/share/games/tagfight/          the content pack (static game data)
#   P/share/applications/, P/share/icons/hicolor/NxN/apps/, P/share/metainfo/
#   P/bin/tagfight-lobby             the room server, and its service unit
#   P/lib/systemd/system/tagfight-lobby.service
#   P/share/man/man6/tagfight.6.gz, tagfight-contentcheck.6.gz, tagfight-lobby.6.gz
#   P/share/doc/tagfight/copyright
# The game finds its pack at ../share/games/tagfight from its own folder or at
# the configured prefix (src/shell/content_dir.h).
include(GNUInstallDirs)

set(TAGFIGHT_APP_ID "io.github.tagfight.tagfight" CACHE STRING
    "Reverse-DNS id of the desktop entry, icon and metainfo")
set(TAGFIGHT_SCREENSHOT_URL "https://tagfight.example.org/screenshots" CACHE STRING
    "Where the pictures of build/screenshots are published (the metainfo links them)")
set(TAGFIGHT_MAINTAINER "tagfight developers <tagfight@example.org>" CACHE STRING
    "Maintainer of the Debian package")
set(TAGFIGHT_RELEASE_DATE "2026-12-18")
set(TAGFIGHT_RELEASE_DATE_RFC "Fri, 18 Dec 2026 12:00:00 +0000")
# The controls the software centre lists.
set(TAGFIGHT_CONTROLS keyboard gamepad)

set(TAGFIGHT_DATA_SUBDIR ${CMAKE_INSTALL_DATADIR}/games/tagfight)
set_property(SOURCE ${CMAKE_SOURCE_DIR}/src/shell/content_dir.cpp APPEND PROPERTY COMPILE_DEFINITIONS
             TAGFIGHT_INSTALL_DATA_DIR="${CMAKE_INSTALL_FULL_DATADIR}/games/tagfight")

find_program(PACKAGING_PYTHON NAMES python3 PATHS /usr/bin NO_DEFAULT_PATH)
if(NOT PACKAGING_PYTHON)
  find_program(PACKAGING_PYTHON NAMES python3 REQUIRED)
endif()

# Desktop entry, metainfo and copyright, filled in from the settings above.
set(PACKAGING_DIR ${CMAKE_BINARY_DIR}/packaging)
list(TRANSFORM TAGFIGHT_CONTROLS PREPEND "<control>" OUTPUT_VARIABLE TAGFIGHT_CONTROLS_XML)
list(TRANSFORM TAGFIGHT_CONTROLS_XML APPEND "</control>")
list(JOIN TAGFIGHT_CONTROLS_XML "\n    " TAGFIGHT_CONTROLS_XML)
configure_file(${CMAKE_SOURCE_DIR}/data/tagfight.desktop.in ${PACKAGING_DIR}/${TAGFIGHT_APP_ID}.desktop @ONLY)
configure_file(${CMAKE_SOURCE_DIR}/data/tagfight.metainfo.xml.in ${PACKAGING_DIR}/${TAGFIGHT_APP_ID}.metainfo.xml @ONLY)
set(MAINTAINER ${TAGFIGHT_MAINTAINER})
configure_file(${CMAKE_SOURCE_DIR}/data/copyright.in ${PACKAGING_DIR}/copyright @ONLY)
configure_file(${CMAKE_SOURCE_DIR}/data/changelog ${PACKAGING_DIR}/changelog @ONLY)

# The manual pages; tagfight(6) takes its options and exit status from --help.
add_custom_command(
  OUTPUT ${PACKAGING_DIR}/tagfight.6 ${PACKAGING_DIR}/tagfight.6.gz
  COMMAND ${PACKAGING_PYTHON} ${CMAKE_SOURCE_DIR}/tools/packaging/manpage.py --binary $<TARGET_FILE:tagfight>
          --template ${CMAKE_SOURCE_DIR}/data/tagfight.6.in --out ${PACKAGING_DIR}/tagfight.6
          --gzip ${PACKAGING_DIR}/tagfight.6.gz --version ${PROJECT_VERSION} --date ${TAGFIGHT_RELEASE_DATE}
          --datadir ${CMAKE_INSTALL_FULL_DATADIR}/games/tagfight
  DEPENDS tagfight ${CMAKE_SOURCE_DIR}/data/tagfight.6.in ${CMAKE_SOURCE_DIR}/tools/packaging/manpage.py
  COMMENT "Writing the manual page tagfight(6)"
  VERBATIM)
# The written pages of the content checker and the room server.
foreach(PAGE tagfight-contentcheck tagfight-lobby)
  add_custom_command(
    OUTPUT ${PACKAGING_DIR}/${PAGE}.6.gz
    COMMAND ${PACKAGING_PYTHON} ${CMAKE_SOURCE_DIR}/tools/packaging/manpage.py --gzip-only
            ${CMAKE_SOURCE_DIR}/data/${PAGE}.6 ${PACKAGING_DIR}/${PAGE}.6.gz
    DEPENDS ${CMAKE_SOURCE_DIR}/data/${PAGE}.6 ${CMAKE_SOURCE_DIR}/tools/packaging/manpage.py
    VERBATIM)
endforeach()
add_custom_command(
  OUTPUT ${PACKAGING_DIR}/changelog.gz
  COMMAND ${PACKAGING_PYTHON} ${CMAKE_SOURCE_DIR}/tools/packaging/manpage.py --gzip-only
          ${PACKAGING_DIR}/changelog ${PACKAGING_DIR}/changelog.gz
  DEPENDS ${PACKAGING_DIR}/changelog ${CMAKE_SOURCE_DIR}/tools/packaging/manpage.py
  VERBATIM)
add_custom_target(manpages ALL DEPENDS ${PACKAGING_DIR}/tagfight.6.gz ${PACKAGING_DIR}/tagfight-contentcheck.6.gz
                                       ${PACKAGING_DIR}/tagfight-lobby.6.gz
                                       ${PACKAGING_DIR}/changelog.gz)

install(TARGETS tagfight RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
# Beside bin (and beside games in the Debian package): the game opens them as
# ../lib/tagfight/tagfight-movie.so and tagfight-sdl.so from its own folder.
install(TARGETS tagfight_movie tagfight_sdl LIBRARY DESTINATION lib/tagfight)
# Renamed: a bare "contentcheck" in the shared bin folder could clash with
# another program.
if(TARGET contentcheck)
  install(PROGRAMS $<TARGET_FILE:contentcheck> DESTINATION ${CMAKE_INSTALL_BINDIR} RENAME tagfight-contentcheck)
endif()
install(FILES ${PACKAGING_DIR}/${TAGFIGHT_APP_ID}.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${PACKAGING_DIR}/${TAGFIGHT_APP_ID}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(FILES ${PACKAGING_DIR}/tagfight.6.gz ${PACKAGING_DIR}/tagfight-contentcheck.6.gz ${PACKAGING_DIR}/tagfight-lobby.6.gz
        DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)
# The room server and its service unit (the Debian package moves the program
# to games and the unit's ExecStart with it: cmake/deb_layout.cmake).
install(TARGETS tagfight-lobby RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
set(TAGFIGHT_LOBBY_BINARY ${CMAKE_INSTALL_FULL_BINDIR}/tagfight-lobby)
configure_file(${CMAKE_SOURCE_DIR}/data/tagfight-lobby.service.in ${PACKAGING_DIR}/tagfight-lobby.service @ONLY)
install(FILES ${PACKAGING_DIR}/tagfight-lobby.service DESTINATION lib/systemd/system)
install(FILES ${PACKAGING_DIR}/copyright ${PACKAGING_DIR}/changelog.gz DESTINATION ${CMAKE_INSTALL_DOCDIR})

# The pack, the icons (drawn by the content generator) and the screenshots.
if(TAGFIGHT_CONTENT)
  install(DIRECTORY ${TAGFIGHT_GAME_DIR}/ DESTINATION ${TAGFIGHT_DATA_SUBDIR} REGEX "/tagfight$" EXCLUDE)
  foreach(SIZE 48 128 256)
    install(FILES ${CMAKE_BINARY_DIR}/icons/${SIZE}x${SIZE}/tagfight.png
            DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${SIZE}x${SIZE}/apps RENAME ${TAGFIGHT_APP_ID}.png)
  endforeach()
  add_custom_command(
    OUTPUT ${CMAKE_BINARY_DIR}/screenshots/title.png ${CMAKE_BINARY_DIR}/screenshots/match.png
    COMMAND ${CMAKE_SOURCE_DIR}/tools/packaging/screenshots.sh $<TARGET_FILE:tagfight> ${CMAKE_BINARY_DIR}/screenshots
    DEPENDS tagfight ${CONTENT_STAMP} ${CMAKE_SOURCE_DIR}/tools/packaging/screenshots.sh
    COMMENT "Taking the screenshots of the software-centre entry"
    VERBATIM)
  add_custom_target(screenshots ALL DEPENDS ${CMAKE_BINARY_DIR}/screenshots/title.png)
  # The pack comes from the content target alone: a file dependency on its
  # stamp would otherwise let make run the generator for both targets at
  # once, into the same folder.
  add_dependencies(screenshots content)
endif()

# The Debian package: the layout above under /usr, except that the game
# itself goes to /usr/games as Debian does for games (cmake/deb_layout.cmake).
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME tagfight)
set(CPACK_PACKAGE_VENDOR "The tagfight developers")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT ${TAGFIGHT_MAINTAINER})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "2D tag-team fighting game with twelve characters")
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "A complete 2D fighting game in 640 x 480 and 256 colours: twelve characters
with their own moves and stages, single matches and teams of two that tag in
and out, a computer opponent and a one-player ladder, two players on one
keyboard, intro movies, music, effects and voices.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_STRIP_FILES ON)
set(CPACK_PRE_BUILD_SCRIPTS ${CMAKE_SOURCE_DIR}/cmake/deb_layout.cmake)
include(CPack)
