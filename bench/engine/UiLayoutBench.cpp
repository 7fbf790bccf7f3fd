/*
 * Measures UILayoutPass::Run in two situations: when a long text has changed since the last pass,
 * and when nothing on a large canvas has. MakeCanvas and AddRect build the scene, and each
 * benchmark runs the pass before its timed loop to keep first-time building out of the result. The
 * unchanged case also compares rebuild and allocation counts taken around the loop.
 */
#include <benchmark/benchmark.h>

#include <string>

#include "bench/AllocCounter.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/RectTransform.h"
#include "engine/core/StaticState.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/UILayoutPass.h"

namespace {

using namespace eng;

Ref<Canvas> MakeCanvas() {
    auto root = GameObject::Create("Canvas");
    root->AddComponent<RectTransform>();
    return root->AddComponent<Canvas>();
}

Ref<RectTransform> AddRect(Ref<Canvas> canvas, Vector2 size) {
    auto go = GameObject::Create("R");
    auto rect = go->AddComponent<RectTransform>();
    rect->SetParent(canvas->transform(), false);
    rect->SetSizeDelta(size);
    return rect;
}

// `count` drawn glyphs in words of seven letters.
std::string Glyphs(int count, char letter) {
    std::string s;
    // drawn counts letters only, so the spaces come on top: 1000 letters take 142 spaces, giving a
    // string of 1142 characters that neither starts nor ends with a space.
    for (int drawn = 0; drawn < count; ++drawn) {
        if (drawn > 0 && drawn % 7 == 0) s += ' ';
        s += letter;
    }
    return s;
}

// Lays out a 1,000-glyph text with the bitmap font and builds its canvas geometry (the text changes
// every iteration, so both run each time).
void BM_UiTextLayoutAndGeometry_1000Glyphs(benchmark::State& state) {
    ResetStaticState();
    Engine engine;
    Ref<Canvas> canvas = MakeCanvas();
    auto text = AddRect(canvas, {600, 340})->gameObject()->AddComponent<Text>();
    text->SetFontSize(8);
    const std::string a = Glyphs(1000, 'a');
    const std::string b = Glyphs(1000, 'b');
    UILayoutPass::Run();
    bool flip = false;
    for (auto _ : state) {
        flip = !flip;
        // The first iteration sets b, the next a, and so on. Both strings have the same length and
        // word breaks, so the amount of text stays level while the content differs each time.
        text->SetText(flip ? b : a);
        UILayoutPass::Run();
        benchmark::DoNotOptimize(canvas->drawList().items.data());
    }
    state.counters["glyphs"] = static_cast<double>(text->layout().glyphs().size());
}
BENCHMARK(BM_UiTextLayoutAndGeometry_1000Glyphs)->Unit(benchmark::kMicrosecond);

// A layout pass over a canvas of 1,000 images and a text in which nothing changed: no rebuild, no
// allocation (both reported per iteration).
void BM_UiLayoutPassUnchanged_1000Graphics(benchmark::State& state) {
    ResetStaticState();
    Engine engine;
    Ref<Canvas> canvas = MakeCanvas();
    for (int i = 0; i < 1000; ++i) {
        auto rect = AddRect(canvas, {10, 10});
        // Index 0 lands at (-240, -150); index 999 falls in column 39 of row 24 and lands at (228,
        // 138).
        rect->SetAnchoredPosition(
            {static_cast<float>(i % 40) * 12.0f - 240, static_cast<float>(i / 40) * 12.0f - 150});
        rect->gameObject()->AddComponent<Image>();
    }
    AddRect(canvas, {200, 40})->gameObject()->AddComponent<Text>()->SetText("Score 1000");
    UILayoutPass::Run();
    UILayoutPass::Run();
    // Both counts are running totals, so these readings, taken after the two warm-up passes, are
    // subtracted later to leave the loop's own share.
    const std::uint64_t rebuilds = canvas->rebuildCount();
    const std::size_t allocations = bench::AllocationCount();
    for (auto _ : state) UILayoutPass::Run();
    const double iterations = static_cast<double>(state.iterations());
    state.counters["rebuilds"] = static_cast<double>(canvas->rebuildCount() - rebuilds) / iterations;
    state.counters["allocs"] = static_cast<double>(bench::AllocationCount() - allocations) / iterations;
}
BENCHMARK(BM_UiLayoutPassUnchanged_1000Graphics)->Unit(benchmark::kMicrosecond);

}  // namespace
