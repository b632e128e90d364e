dd_bench(table_shot DEPS table)
