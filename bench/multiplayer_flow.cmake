dd_bench(multiplayer_flow)
add_dependencies(multiplayer_flow discduel discduel-server)
target_compile_definitions(multiplayer_flow PRIVATE DD_GAME_EXE="$<TARGET_FILE:discduel>"
  DD_SERVER_EXE="$<TARGET_FILE:discduel-server>")
