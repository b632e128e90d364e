dd_bench(leaderboard DEPS room_server SQLite::SQLite3)
target_include_directories(leaderboard PRIVATE ${PROJECT_SOURCE_DIR}/tests)
