dd_bench(online_match DEPS online match table platform_physics room_server)
