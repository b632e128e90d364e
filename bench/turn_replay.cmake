dd_bench(turn_replay DEPS online table platform_physics)
