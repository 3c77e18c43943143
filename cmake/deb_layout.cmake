# Run by CPack on the staged files of the Debian package, before it packs
# them. Debian keeps games in /usr/games: the game and its content checker go
# there (the game still finds its pack at ../share/games/tagfight), and the
# renamed checker is stripped here because CPack strips installed targets only.
set(STAGE "${CPACK_TEMPORARY_INSTALL_DIRECTORY}${CPACK_PACKAGING_INSTALL_PREFIX}")
if(NOT EXISTS "${STAGE}/bin/tagfight")
  message(FATAL_ERROR "deb_layout: no ${STAGE}/bin/tagfight to move")
endif()
file(MAKE_DIRECTORY "${STAGE}/games")
file(RENAME "${STAGE}/bin/tagfight" "${STAGE}/games/tagfight")
if(EXISTS "${STAGE}/bin/tagfight-contentcheck")
  file(RENAME "${STAGE}/bin/tagfight-contentcheck" "${STAGE}/games/tagfight-contentcheck")
  execute_process(COMMAND strip --strip-unneeded --remove-section=.comment --remove-section=.note
                          "${STAGE}/games/tagfight-contentcheck" COMMAND_ERROR_IS_FATAL ANY)
endif()
if(EXISTS "${STAGE}/bin/tagfight-lobby")
  file(RENAME "${STAGE}/bin/tagfight-lobby" "${STAGE}/games/tagfight-lobby")
  # The service unit starts it from there; Debian keeps units below /usr/lib.
  file(READ "${STAGE}/lib/systemd/system/tagfight-lobby.service" UNIT)
  string(REGEX REPLACE "ExecStart=[^ ]*/tagfight-lobby" "ExecStart=/usr/games/tagfight-lobby" UNIT "${UNIT}")
  file(WRITE "${STAGE}/lib/systemd/system/tagfight-lobby.service" "${UNIT}")
endif()
file(GLOB LEFT "${STAGE}/bin/*")
if(NOT LEFT)
  file(REMOVE_RECURSE "${STAGE}/bin")
endif()
