// Body state records: encode and decode cost per body and bytes per body, for a
// checker at rest (position and rotation only) and one sliding and spinning.
#include <benchmark/benchmark.h>

#include <array>

#include "table/RigidbodyData.h"

namespace {

// The two non-zero rotation terms are the sine and cosine of 22.5 degrees, which makes a unit
// quaternion for a 45 degree turn.
dd::RigidbodyData AtRest() {
  dd::RigidbodyData r;
  r.index = 4;
  r.position = {1.25f, 0.1f, -3.5f};
  r.rotation = {0.0f, 0.3826834f, 0.0f, 0.9238795f};
  return r;
}

// Keeps the index and position of AtRest and makes every rotation and velocity component non-zero,
// so none of them can be left out as zero.
dd::RigidbodyData Moving() {
  dd::RigidbodyData r = AtRest();
  r.rotation = {0.05f, 0.38f, -0.02f, 0.92f};
  r.velocity = {2.4f, -0.01f, -5.75f};
  r.angularVelocity = {0.3f, 12.5f, -0.2f};
  return r;
}

// Writes into one buffer of the largest record size, reused by every pass. The size outlives the
// loop only to be reported.
void Encode(benchmark::State& state, const dd::RigidbodyData& body) {
  std::array<uint8_t, dd::RigidbodyData::kMaxBytes> buffer;
  size_t size = 0;
  for (auto _ : state) {
    size = dd::RigidbodyData::SerializeInto(body, buffer);
    benchmark::DoNotOptimize(buffer);
  }
  state.counters["bytes_per_body"] = static_cast<double>(size);
  state.SetItemsProcessed(state.iterations());
}

// Takes a newly returned result on each pass; set beside Encode, it shows what that form costs
// over a reused buffer.
void EncodeVector(benchmark::State& state, const dd::RigidbodyData& body) {
  for (auto _ : state) benchmark::DoNotOptimize(dd::RigidbodyData::Serialize(body));
  state.SetItemsProcessed(state.iterations());
}

// The bytes are made once before timing, and the same output object is overwritten on each pass.
void Decode(benchmark::State& state, const dd::RigidbodyData& body) {
  const auto bytes = dd::RigidbodyData::Serialize(body);
  dd::RigidbodyData out;
  for (auto _ : state) {
    benchmark::DoNotOptimize(dd::RigidbodyData::DeserializeInto(bytes, out));
    benchmark::DoNotOptimize(out);
  }
  state.counters["bytes_per_body"] = static_cast<double>(bytes.size());
  state.SetItemsProcessed(state.iterations());
}

BENCHMARK_CAPTURE(Encode, at_rest, AtRest());
BENCHMARK_CAPTURE(Encode, moving, Moving());
BENCHMARK_CAPTURE(EncodeVector, at_rest, AtRest());
BENCHMARK_CAPTURE(EncodeVector, moving, Moving());
BENCHMARK_CAPTURE(Decode, at_rest, AtRest());
BENCHMARK_CAPTURE(Decode, moving, Moving());

}  // namespace

BENCHMARK_MAIN();
