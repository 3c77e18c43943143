# The tests that take longest, with their seconds in a plain build and in a
# sanitizer build (0: not run there), from `ctest --output-junit`. A parallel
# run lasts at least as long as its last test to start plus that test's own
# time, and without figures CTest starts tests in the order they were added,
# the longest among the last: these seed its figures in a new build folder
# (Testing/Temporary/CTestCostData.txt), so that it starts them first. CTest
# keeps its own figures from the first run on; a test not listed here simply
# starts after these.
set(TEST_SECONDS
  "Parts/Soak.EveryPairingEndsWithAWinner/1of4 6 21"
  "Parts/Soak.EveryPairingEndsWithAWinner/2of4 6 21"
  "Parts/Soak.EveryPairingEndsWithAWinner/3of4 6 21"
  "Parts/Soak.EveryPairingEndsWithAWinner/4of4 6 21"
  "RoomsThroughTwoRouters 75 76"
  "OnlineRematch.FiveMatchesInARowOverALossyLink 54 54"
  "HostileRouter.GivesNoMappingInTimeAndTheHostRunsOn 41 43"
  "Ways/OnlineGoneTest.TheOtherSideIsToldAndGoesBackToTheTitle/VanishesInTheMatch 34 35"
  "Ways/OnlineGoneTest.TheOtherSideIsToldAndGoesBackToTheTitle/ClosesInTheMatch 34 35"
  "OnlineReconnect.ATenSecondPartitionBetweenNamespacesPausesTheMatchAndItGoesOn 33 34"
  "OnlineReconnect.ATenSecondPartitionOnLoopbackPausesTheMatchAndItGoesOn 33 33"
  "Install.DebianPackageUnpacksAndPlaysFromAnotherFolder 29 0"
  "BalanceTools 4 23"
  "Routers/MappedHost.IsJoinedFromThePublicSideAndItsForwardGoesWhenItEnds/upnp_match 19 19"
  "Routers/MappedHost.IsJoinedFromThePublicSideAndItsForwardGoesWhenItEnds/natpmp_match 18 18"
  "Routers/MappedHost.IsJoinedFromThePublicSideAndItsForwardGoesWhenItEnds/pcp_match 18 18"
  "OnlineGame.BothSidesSaveTheSameReplay 17 17"
  "OnlineRooms.HostAndGuestMeetByCodeAndPlayAMatchToItsEnd 17 17"
  "OnlineGame.FromTheOnlineScreenAndBackThere 16 17"
  "Matches/ReplayOfEachKind.PlaysBackTheSameTicks/TeamBestOfFive 1 16"
  "OnlineGame.TwoProcessesPlayTheSameMatch 14 14"
  "NewGameBadContent.DamagedDataFilesNeverCrashAndNameTheFile 2 14"
  "OnlineGame.ThePauseMenuLetsTheMatchRunOn 13 13"
  "RealWindow.OnlineScreenHostsAndComesBack 13 13"
  "OnlineGame.SmoothMotionMovesBetweenThePredictedTicks 12 13"
  "Scenario.OnePlayerRunWonToTheEnd 1 11"
  "OnlineScreen.WithALobbyHostsARoomAndJoinsByTheTypedCode 10 11"
  "Cases/BadContentTest.MatchEndsThroughTheGamesOwnHandling/projectiles_that_never_end 1 10"
  "Volume.MutedIsSilentAndHalfEffectsIsQuieter 10 10"
  "OnlineRooms.TheOnlineScreenBrowsesTheListedRoomsJoinsOneAndWatchesItByItsKeptCode 9 10"
  "RealWindow.GameMenuAndOptionsScreens 9 9"
  "Cases/BadContentTest.MatchEndsThroughTheGamesOwnHandling/sprites_beyond_those_read 1 9"
  "OnlineRooms.AnUnknownCodeIsSaidAndTheGuestGoesBackToTheTitle 8 9"
  "Links/OnlineFightTest.BothTracesMatchTheOfflineReplay/DuplicatesReordersTeams 1 8"
  "Links/OnlineFightTest.BothTracesMatchTheOfflineReplay/Delay60Jitter20Loss5 1 8"
  "ReplayChecks.TheWindowPausesStepsSpeedsUpAndSeeks 6 8"
  "Cases/BadContentTest.MatchEndsThroughTheGamesOwnHandling/projectiles_without_images 1 8"
  "CharacterGenerator.TwoRunsGiveTheSameBytes 7 0"
  "LanGames.TheOnlineScreenFindsTheHostAndJoinsIt 6 7"
  "Matches/ReplayOfEachKind.PlaysBackTheSameTicks/BestOfThree 1 7"
  "PortMappingWatch.AHelperIsTrustedOnlyForOneCheckedLineAndItsPipeTakesTheMappingAway 6 7"
  "OutOfMemory.EveryLimitEndsTheRunSayingWhatCouldNotBeLoaded 7 0"
  "Matches/RecordAndPlayBack.GivesTheSameTicks/TwoPlayers 0 6"
  "OnlineSpectator.JoinsARunningMatchAndTracesTheHostsTicksFromThere 1 6"
  "Modes/BestOfThree.PlaysToItsEnd/TwoPlayers 0 6"
  "ContentGenerator.TwoRunsGiveTheSameBytes 6 0"
  "OnlineScreen.HostsOnTheTypedPortJoinsTheTypedAddressAndComesBack 6 6"
  "OnlineResync.TheGuestsReplayAfterAResyncIsTheHosts 1 6"
  "Loopback.ForgedDisconnectsAndPacketsWithoutTheTokenEndNothing 6 6"
  "Modes/BestOfThree.PlaysToItsEnd/TwoPlayersTeam 0 6"
  "ReplayChecks.OtherContentIsNamedAndStillPlays 1 5"
  "RealWindow.ScreenshotAndFullScreenToggle 5 5"
  "Matches/RecordAndPlayBack.GivesTheSameTicks/TeamComputers 0 5"
  "SyncTestEveryPairing8 5 0"
  "CheckCharacters.CutAndGarbledFilesNeverCrash 2 5"
  "Links/OnlineFightTest.BothTracesMatchTheOfflineReplay/InputDelayTwo 0 5"
  "Matches/ReplayOfEachKind.PlaysBackTheSameTicks/Single 1 5"
  "Training.HeavyBlowsKeepTheLastPointOnBothBarsOfASingleMatch 0 5"
  "ReplayChecks.AChangedHashIsFoundAtItsTick 0 5"
  "Modes/BestOfThree.PlaysToItsEnd/OnePlayer 0 4"
  "Modes/BestOfThree.PlaysToItsEnd/OnePlayerTeam 0 4"
  "Harness.BadCommandLinesAreRefusedWithStatus2 1 4"
  "SyncTestEveryPairing1 4 0"
  "Phases/StopSignal.EndsTheRunAtOnce/replay_playing 0 4"
  "Training.EachDummyModeDoesWhatItSays 1 4"
  "SmoothRun.AReplayAtNormalAndFourTimesSpeedMovesBetweenItsTicks 1 4"
  "Install.InstalledGameFindsItsPackFromAnyFolderAndWritesNothingThere 2 4"
  "ContentCheck.ForeignPaletteIsAWarningThatOnlyStrictCounts 1 4"
  "Training.TabOnTheSelectScreenStartsATrainingMatch 1 4"
  "Matches/ReplayOfEachKind.PlaysBackTheSameTicks/OnePlayerLadder 0 4"
  "NewGameBadContent.EachFaultIsShownOnceAndTheSlotIsReadAgain 0 4"
  "LanGames.AHostOnTheSameBridgeIsFound 3 4"
  "Matches/RecordAndPlayBack.GivesTheSameTicks/SingleComputers 0 4"
  "Loopback.HalfOpenConnectsGiveTheirSlotsBack 3 3"
  "Routers/MappedHost.IsJoinedFromThePublicSideAndItsForwardGoesWhenItEnds/upnp_sigterm 2 3"
  "Matches/ReplayOfEachKind.PlaysBackTheSameTicks/Team 1 3"
  "ReplayChecks.AnotherVersionIsNamedAndStillPlays 0 3"
)
set(COST_FILE ${CMAKE_BINARY_DIR}/Testing/Temporary/CTestCostData.txt)
if(NOT EXISTS ${COST_FILE})
  if(TAGFIGHT_SANITIZE)
    set(COST_COLUMN 2)
  else()
    set(COST_COLUMN 1)
  endif()
  set(COSTS "")
  foreach(ENTRY ${TEST_SECONDS})
    separate_arguments(FIELDS UNIX_COMMAND "${ENTRY}")
    list(GET FIELDS 0 NAME)
    list(GET FIELDS ${COST_COLUMN} SECONDS)
    if(SECONDS GREATER 0)
      # name, runs, seconds
      string(APPEND COSTS "${NAME} 1 ${SECONDS}\n")
    endif()
  endforeach()
  file(WRITE ${COST_FILE} "${COSTS}---\n")
endif()
