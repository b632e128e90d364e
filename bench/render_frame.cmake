dd_bench(render_frame DEPS platform_render platform_engine platform_storage)
# The bare side of the frame talks to SDL and GL directly.
target_link_libraries(render_frame PRIVATE SDL2::SDL2 PkgConfig::EPOXY glm::glm)
# The first-frame comparison starts the game itself.
target_compile_definitions(render_frame PRIVATE DD_GAME_BINARY="$<TARGET_FILE:discduel>")
