dd_bench(net_relay DEPS room_server platform_net Threads::Threads)
