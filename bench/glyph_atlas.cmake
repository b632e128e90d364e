dd_bench(glyph_atlas DEPS platform_canvas audio_text)
