dd_bench(physics_shot DEPS platform_physics)
# The bare side of the shot talks to Bullet directly.
target_link_libraries(physics_shot PRIVATE PkgConfig::BULLET)
