// The blurred backdrop's picture work: StackBlur on the half-size capture of a 1080 × 1920
// screen (540 × 960, radius 15), against a plain two-pass box blur of the same picture
// and window as a sanity ratio, and the backdrop's whole picture path.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <vector>

#include "effects/StackBlur.h"

namespace {

constexpr int kW = 540, kH = 960;
constexpr unsigned kRadius = 15;

std::vector<uint8_t> Picture(int w, int h) {
  std::mt19937 rng(42);
  std::vector<uint8_t> px(static_cast<size_t>(w) * h * 4);
  for (uint8_t& b : px) b = static_cast<uint8_t>(rng() & 0xFF);
  return px;
}

// The straightforward blur: each pass a running sum over a window of 2r + 1 pixels
// (edges repeated), divided by the window's size.
void BoxBlur(uint8_t* px, int w, int h, int r) {
  const int window = 2 * r + 1;
  std::vector<uint8_t> line(static_cast<size_t>(std::max(w, h)) * 4);
  auto pass = [&](int lines, int len, size_t lineStep, size_t pixelStep) {
    for (int l = 0; l < lines; ++l) {
      uint8_t* base = px + l * lineStep;
      for (int i = 0; i < len; ++i)
        for (int c = 0; c < 4; ++c) line[static_cast<size_t>(i) * 4 + c] = base[i * pixelStep + c];
      uint32_t sum[4] = {0, 0, 0, 0};
      for (int k = -r; k <= r; ++k)
        for (int c = 0; c < 4; ++c) sum[c] += line[static_cast<size_t>(std::clamp(k, 0, len - 1)) * 4 + c];
      for (int i = 0; i < len; ++i) {
        for (int c = 0; c < 4; ++c) base[i * pixelStep + c] = static_cast<uint8_t>(sum[c] / window);
        const int out = std::clamp(i - r, 0, len - 1), in = std::clamp(i + r + 1, 0, len - 1);
        for (int c = 0; c < 4; ++c)
          sum[c] += line[static_cast<size_t>(in) * 4 + c] - line[static_cast<size_t>(out) * 4 + c];
      }
    }
  };
  pass(h, w, static_cast<size_t>(w) * 4, 4);
  pass(w, h, 4, static_cast<size_t>(w) * 4);
}

void BM_StackBlur540x960(benchmark::State& state) {
  const std::vector<uint8_t> original = Picture(kW, kH);
  std::vector<uint8_t> px = original;
  const int cores = static_cast<int>(state.range(0));
  for (auto _ : state) {
    px = original;
    stackblur(px.data(), kW, kH, kRadius, cores);
    benchmark::DoNotOptimize(px.data());
  }
}
BENCHMARK(BM_StackBlur540x960)->Arg(1)->Arg(4)->Unit(benchmark::kMillisecond);

void BM_BoxBlur540x960(benchmark::State& state) {
  const std::vector<uint8_t> original = Picture(kW, kH);
  std::vector<uint8_t> px = original;
  for (auto _ : state) {
    px = original;
    BoxBlur(px.data(), kW, kH, static_cast<int>(kRadius));
    benchmark::DoNotOptimize(px.data());
  }
}
BENCHMARK(BM_BoxBlur540x960)->Unit(benchmark::kMillisecond);

// What the backdrop does with a 1080 × 1920 capture: halve, blur, enlarge to 690 × 1186.
void BM_BackdropPicture1080x1920(benchmark::State& state) {
  std::vector<uint8_t> capture = Picture(1080, 1920);
  std::vector<uint8_t> half(static_cast<size_t>(kW) * kH * 4), out(690 * 1186 * 4);
  for (auto _ : state) {
    PicZoom2(TPicRegion{half.data(), kW, kH}, TPicRegion{capture.data(), 1080, 1920});
    stackblur(half.data(), kW, kH, kRadius, 1);
    PicZoom2(TPicRegion{out.data(), 690, 1186}, TPicRegion{half.data(), kW, kH});
    benchmark::DoNotOptimize(out.data());
  }
}
BENCHMARK(BM_BackdropPicture1080x1920)->Unit(benchmark::kMillisecond);

}  // namespace
