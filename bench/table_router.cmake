dd_bench(table_router DEPS table)
