/*
 * Times rotating a vector by a quaternion and transforming a point by a matrix, one operation per
 * iteration. The operands are built before each loop, so the cost of the Euler and TRS
 * construction stays out of the figures.
 */
#include <benchmark/benchmark.h>

#include "engine/math/Matrix4x4.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"

namespace {

using eng::Matrix4x4;
using eng::Quaternion;
using eng::Vector3;

void BM_Quaternion_MulVector3(benchmark::State& state) {
    Quaternion q = Quaternion::Euler(30.0f, 45.0f, 60.0f);
    Vector3 v(1.0f, 2.0f, 3.0f);
    for (auto _ : state) {
        // Hide the inputs from the optimiser so the rotation is computed every time.
        benchmark::DoNotOptimize(q);
        benchmark::DoNotOptimize(v);
        Vector3 r = q * v;
        // Counting the result as used stops the compiler from dropping the product as dead code.
        benchmark::DoNotOptimize(r);
    }
}
BENCHMARK(BM_Quaternion_MulVector3);

void BM_Matrix4x4_MultiplyPoint3x4(benchmark::State& state) {
    Matrix4x4 m =
        Matrix4x4::TRS({1.0f, -2.0f, 3.0f}, Quaternion::Euler(10.0f, 20.0f, 30.0f), {2.0f, 2.0f, 2.0f});
    Vector3 v(1.0f, 2.0f, 3.0f);
    for (auto _ : state) {
        benchmark::DoNotOptimize(m);
        benchmark::DoNotOptimize(v);
        Vector3 r = m.MultiplyPoint3x4(v);
        benchmark::DoNotOptimize(r);
    }
}
BENCHMARK(BM_Matrix4x4_MultiplyPoint3x4);

}  // namespace
