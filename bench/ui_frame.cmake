dd_bench(ui_frame DEPS scene platform_render platform_canvas)
