#pragma once

// Benchmarks that run our code and git one after the other in each iteration
// report each side's mean per iteration and the ratio of the two.

#include <benchmark/benchmark.h>

#include <chrono>
#include <string>

namespace bench {

/// Sets the counters `reference_name` and `ours_name` to each side's mean in `Unit`, and "ratio" to ours / reference.
template<typename Unit>
void report_paired(benchmark::State& state, std::string const& reference_name, std::chrono::steady_clock::duration reference,
    std::string const& ours_name, std::chrono::steady_clock::duration ours, std::string const& label)
{
    auto iterations = static_cast<double>(state.iterations());
    auto reference_mean = std::chrono::duration<double, Unit>(reference).count() / iterations;
    auto ours_mean = std::chrono::duration<double, Unit>(ours).count() / iterations;
    state.counters[reference_name] = reference_mean;
    state.counters[ours_name] = ours_mean;
    state.counters["ratio"] = ours_mean / reference_mean;
    state.SetLabel(label);
}

}
