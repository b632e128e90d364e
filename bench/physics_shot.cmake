dd_bench(physics_shot DEPS platform_physics)
