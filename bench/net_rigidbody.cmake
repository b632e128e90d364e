dd_bench(net_rigidbody DEPS table)
