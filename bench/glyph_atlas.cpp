// Building the glyph atlas for the whole text table in all three languages, from a
// fresh font library (faces opened at each size, every glyph rasterised and packed):
// what the first frames of a language pay before every label is on screen.
#include <benchmark/benchmark.h>

#include <set>
#include <string>
#include <vector>

#include "audio_text/LocalizationTable.h"
#include "platform/canvas/FontLibrary.h"
#include "platform/canvas/Utf8.h"

namespace {

using namespace dd;

// Every code point of every text of the table, each language's column, without repeats.
std::vector<char32_t> TableCodePoints(size_t* texts) {
  LocalizationTable table = LocalizationTable::LoadFile(DD_SOURCE_DIR "/assets/localization.json");
  std::set<char32_t> points;
  *texts = 0;
  for (const auto& category : table.data.categories)
    for (const auto& field : category.fields)
      for (const std::string& value : field.values) {
        ++*texts;
        for (char32_t cp : DecodeUtf8(value))
          if (cp > U' ') points.insert(cp);
      }
  return {points.begin(), points.end()};
}

struct Style {
  int pixelSize;
  bool bold;
};

void Build(benchmark::State& state, const std::vector<Style>& styles) {
  size_t texts = 0;
  std::vector<char32_t> points = TableCodePoints(&texts);
  if (points.empty()) {
    state.SkipWithError("the text table is empty or missing");
    return;
  }
  int atlasHeight = 0;
  uint64_t restarts = 0;
  bool hasFont = true;
  for (auto _ : state) {
    FontLibrary fonts;
    for (const Style& style : styles)
      for (char32_t cp : points) benchmark::DoNotOptimize(fonts.GetGlyph(cp, style.pixelSize, style.bold, true));
    atlasHeight = fonts.atlas().height();
    restarts = fonts.atlas().generation();
    hasFont = fonts.hasFont();
  }
  if (!hasFont) state.SkipWithError("no font face found");
  state.counters["texts"] = double(texts);
  state.counters["code_points"] = double(points.size());
  state.counters["glyphs"] = double(points.size() * styles.size());
  state.counters["atlas_height"] = atlasHeight;
  // Times the atlas was full at its largest size and started over.
  state.counters["atlas_restarts"] = double(restarts);
}

// One size: the body text of a portrait phone at the reference resolution.
void BM_GlyphAtlasOneSize(benchmark::State& state) { Build(state, {{int(state.range(0)), false}}); }
BENCHMARK(BM_GlyphAtlasOneSize)->Arg(24)->Arg(34)->Unit(benchmark::kMillisecond);

// The UI theme's four type sizes (body, button, HUD, title), regular and bold.
void BM_GlyphAtlasThemeSizes(benchmark::State& state) {
  std::vector<Style> styles;
  for (int px : {34, 38, 40, 52})
    for (bool bold : {false, true}) styles.push_back({px, bold});
  Build(state, styles);
}
BENCHMARK(BM_GlyphAtlasThemeSizes)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
