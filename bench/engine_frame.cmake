dd_bench(engine_frame DEPS platform_engine)
