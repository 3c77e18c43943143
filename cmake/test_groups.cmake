# The test files of tagfight_tests compiled together, one compile a group
# (a unity build): most of a test file's compile is the game's and
# GoogleTest's headers and their templates, which a group parses and
# instantiates once. Each group is known to compile as one (no two of its
# files give one name two meanings); a file in no group, such as a new one,
# compiles alone as before. -DTAGFIGHT_TEST_UNITY=OFF compiles every file
# alone.
option(TAGFIGHT_TEST_UNITY "Compile the test files in groups (unity build)" ON)
set(TEST_GROUPS
  "bad_content base bitmap_decode check_characters choose_action computer_action content_hash content_pack"
  "controls_screen data_files draw_banner draw_effects draw_fighters draw_scene draw_status fight_data"
  "fight_keys fight_tick fighter_surfaces frame_data frontend game_file game_menu hitbox_view"
  "harness install stop_signal_phases real_window replay_file"
  "lobby_server match_pause match_rounds menu_sound_length mix_limiter movie_player net_enet net_lan_mapping"
  "net_fight net_game net_lobby net_packet net_reconnect net_rematch net_rollback net_rooms"
  "net_router net_spectate net_state_check new_game odd_files pad_controls platform readme"
  "replay_game replay_prune room_directory rooms_client rooms_protocol run_end scale_picture scratch_dir"
  "scenario settings shell smooth_motion_run smooth_motion soak sound_bank stage"
  "training user_dirs vbdd vbds volume wave")
if(TAGFIGHT_TEST_UNITY)
  set_target_properties(tagfight_test_objects PROPERTIES UNITY_BUILD ON UNITY_BUILD_MODE GROUP)
  set(GROUP_NUMBER 0)
  foreach(GROUP ${TEST_GROUPS})
    math(EXPR GROUP_NUMBER "${GROUP_NUMBER} + 1")
    separate_arguments(GROUP_FILES UNIX_COMMAND "${GROUP}")
    # A test's name is unique across the folders of tests/.
    list(TRANSFORM GROUP_FILES PREPEND "${CMAKE_SOURCE_DIR}/tests/*/")
    list(TRANSFORM GROUP_FILES APPEND _test.cpp)
    file(GLOB GROUP_FILES ${GROUP_FILES})
    set_source_files_properties(${GROUP_FILES} TARGET_DIRECTORY tagfight_test_objects PROPERTIES UNITY_GROUP tests_${GROUP_NUMBER})
  endforeach()
endif()
