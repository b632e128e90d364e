dd_bench(audio_synth DEPS platform_audio audio_text)
