// Checking and reading a large input file (1200 machines, 1200 orders of 10
// jobs), and loading and releasing a small problem of many setup types.
#include <benchmark/benchmark.h>

#include <random>
#include <set>
#include <sstream>
#include <string>

#include "bench_support.h"
#include "many_setup_types.h"
#include "problem/input_checker.h"
#include "problem/input_reader.h"
#include "schedule/schedule_file.h"

namespace {

std::string large_input() {
  std::mt19937 rng(7);
  const int machines = 1200, orders = 1200, setups = 4;
  std::ostringstream out;
  out << "001|" << machines << '|' << orders << '|' << setups << '\n';
  for (int m = 0; m < machines; ++m) {
    const int step = m % 4;
    out << "100|" << m << '|' << 5 + rng() % 10 << '|' << step << '|' << step << '\n';
    out << "110|" << m << "|10\n";
    int t = static_cast<int>(rng() % 400);
    for (int k = 0; k < 10; ++k) {
      const int len = 800 + static_cast<int>(rng() % 400);
      out << "120|" << m << '|' << t << '|' << t + len << '\n';
      t += len + 50 + static_cast<int>(rng() % 100);
    }
    out << "130|" << m << '|' << setups * (setups - 1) << '\n';
    for (int f = 0; f < setups; ++f) {
      for (int to = 0; to < setups; ++to) {
        if (f != to) out << "140|" << m << '|' << f << '|' << to << '|' << 30 + rng() % 40 << '\n';
      }
    }
  }
  for (int o = 0; o < orders; ++o) {
    out << "200|" << o << "|5000|" << rng() % 600 << "|10|200|0|3|" << rng() % setups << '\n';
    out << "210|" << o << "|12\n";
    for (int k = 0; k < 12; ++k) {
      const int m = static_cast<int>(rng() % machines);
      out << "220|" << o << '|' << m % 4 << '|' << m % 4 << '|' << m << '\n';
    }
  }
  return out.str();
}

const std::string& input() {
  static const std::string text = large_input();
  return text;
}

void BM_CheckInput(benchmark::State& state) {
  for (auto _ : state) {
    std::istringstream in(input());
    vema::InputCheckLists lists;
    benchmark::DoNotOptimize(vema::check_input_stream(in, lists));
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * input().size()));
}
BENCHMARK(BM_CheckInput)->Unit(benchmark::kMillisecond);

void BM_ReadInput(benchmark::State& state) {
  for (auto _ : state) {
    std::istringstream in(input());
    vema::Problem p;
    benchmark::DoNotOptimize(vema::read_input(in, p));
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * input().size()));
}
BENCHMARK(BM_ReadInput)->Unit(benchmark::kMillisecond);

// 249 machines of 1,000 setup types, each with one setup line of its own,
// and 12 orders: some 18 KB of input. Held as full matrices the setups
// would take about 1 GB (249 x 1001 x 1001 ints); the goal is a load
// (check and read, as the scheduler loads) in under 0.5 s and 50 MB.
// Counters: the input's size, the bytes of setup times the problem holds
// (each shared table once) and the peak memory of one load.
const std::string& many_types_input() {
  static const std::string text = vema::testing::many_setup_types_problem(249, 1000, 12);
  return text;
}

double setup_bytes(const vema::Problem& p) {
  std::set<const vema::SetupTable*> seen;
  double bytes = 0;
  for (int m = 1; m <= p.N_Machine; ++m) {
    const vema::SetupTable* t = p.Machines[m].setup_time.table();
    if (t == nullptr || !seen.insert(t).second) continue;
    bytes += 4.0 * static_cast<double>(t->cells.size() + t->row_start.size() + t->to.size() +
                                       t->time.size());
  }
  return bytes;
}

void BM_LoadManySetupTypes(benchmark::State& state) {
  vema::bench::QuietUi ui;
  double held = 0, peak = 0;
  for (auto _ : state) {
    vema::bench::reset_peak_rss();
    vema::Problem p;
    std::string text = many_types_input();
    if (vema::load_input_text(p, ui, "many.sif", text) != vema::kLoadDone) std::abort();
    held = setup_bytes(p);
    peak = vema::bench::peak_rss_mb();
    benchmark::DoNotOptimize(p);
  }
  state.counters["input_KB"] = static_cast<double>(many_types_input().size()) / 1024;
  state.counters["setup_KB"] = held / 1024;
  state.counters["peak_MB"] = peak;
}
BENCHMARK(BM_LoadManySetupTypes)->Unit(benchmark::kMillisecond);

// The shop part of its released file: one setup line a machine, as given.
void BM_ReleaseManySetupTypes(benchmark::State& state) {
  vema::Problem p;
  std::string text = many_types_input();
  vema::bench::QuietUi ui;
  if (vema::load_input_text(p, ui, "many.sif", text) != vema::kLoadDone) std::abort();
  size_t size = 0;
  for (auto _ : state) {
    std::string out;
    vema::append_shop_text(
        out, vema::ShopRecords{p.N_Machine, p.N_Order, p.N_SetupType, p.Machines, p.Orders});
    size = out.size();
    benchmark::DoNotOptimize(out);
  }
  state.counters["released_KB"] = static_cast<double>(size) / 1024;
}
BENCHMARK(BM_ReleaseManySetupTypes)->Unit(benchmark::kMillisecond);

}  // namespace
