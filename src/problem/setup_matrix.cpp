/*
 * Builds and changes the shared tables behind SetupMatrix. Entries are first made canonical, and
 * then table_of picks dense or sparse storage for them. SetupMatrixPool hashes the canonical
 * entries so that machines with identical times get one table. set copies a shared dense table
 * before writing, or rebuilds a sparse one, so other holders never see the change.
 */
#include "problem/setup_matrix.h"

#include <algorithm>
#include <cstdint>

namespace vema {

namespace {

using Entry = SetupMatrix::Entry;

// Up to this many cells a matrix is held dense whatever it holds (256 KiB,
// 255 setup types); a larger one only when at least a quarter of its pairs
// are not 0, where the dense form takes at most twice the sparse one.
constexpr size_t kSmallDenseCells = size_t{1} << 16;

// Row and column 0 are unused, hence n + 1 on each side.
size_t cell_count(int n) { return static_cast<size_t>(n + 1) * static_cast<size_t>(n + 1); }

// The pairs within 1..n that are not 0, sorted, each with the time of its
// last entry.
void canonical(int n, std::vector<Entry>& entries) {
  std::erase_if(entries,
                [n](const Entry& e) { return e.from < 1 || e.from > n || e.to < 1 || e.to > n; });
  // A stable sort keeps equal pairs in input order, so the last entry of each run is the latest. A
  // latest time of 0 drops the pair: (2,3,5) followed by (2,3,0) leaves nothing for (2,3).
  std::stable_sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) {
    return a.from != b.from ? a.from < b.from : a.to < b.to;
  });
  size_t kept = 0;
  for (size_t i = 0; i < entries.size(); ++i) {
    const bool last_of_pair = i + 1 == entries.size() || entries[i + 1].from != entries[i].from ||
                              entries[i + 1].to != entries[i].to;
    if (last_of_pair && entries[i].time != 0) entries[kept++] = entries[i];
  }
  entries.resize(kept);
}

// The table of n types holding exactly these canonical entries.
std::shared_ptr<SetupTable> table_of(int n, const std::vector<Entry>& entries) {
  auto table = std::make_shared<SetupTable>();
  table->n = n;
  const size_t cells = cell_count(n);
  // Example: n = 300 gives 301 * 301 = 90601 cells, which is above the small limit, so the table
  // is dense only with at least 22651 entries.
  if (cells <= kSmallDenseCells || entries.size() * 4 >= cells) {
    table->cells.assign(cells, 0);
    for (const Entry& e : entries) {
      table->cells[static_cast<size_t>(e.from) * (n + 1) + e.to] = e.time;
    }
    return table;
  }
  table->row_start.assign(static_cast<size_t>(n) + 2, 0);
  // Counts each row at from + 1, and the prefix sums then turn the counts into row starts. The
  // entries are already sorted, so to and time are appended in order.
  for (const Entry& e : entries) ++table->row_start[static_cast<size_t>(e.from) + 1];
  for (size_t r = 1; r < table->row_start.size(); ++r) {
    table->row_start[r] += table->row_start[r - 1];
  }
  table->to.reserve(entries.size());
  table->time.reserve(entries.size());
  for (const Entry& e : entries) {
    table->to.push_back(e.to);
    table->time.push_back(e.time);
  }
  return table;
}

// The pairs of a table that are not 0, sorted.
std::vector<Entry> entries_of(const SetupMatrix& matrix) {
  std::vector<Entry> entries;
  for (int from = 1; from <= matrix.size(); ++from) {
    matrix.for_each_set(from, [&](int to, int time) { entries.push_back({from, to, time}); });
  }
  return entries;
}

bool same_entries(const std::vector<Entry>& a, const std::vector<Entry>& b) {
  return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](const Entry& x, const Entry& y) {
    return x.from == y.from && x.to == y.to && x.time == y.time;
  });
}

}  // namespace

SetupMatrix::SetupMatrix(int n_setup_types) : table_(table_of(std::max(n_setup_types, 0), {})) {}

SetupMatrix::SetupMatrix(int n_setup_types, std::span<const Entry> entries) {
  std::vector<Entry> own(entries.begin(), entries.end());
  const int n = std::max(n_setup_types, 0);
  canonical(n, own);
  table_ = table_of(n, own);
}

void SetupMatrix::set(int from, int to, int time) {
  if (table_ == nullptr || from < 1 || to < 1 || from > table_->n || to > table_->n) return;
  if (table_->dense()) {
    // Copy on write: another matrix holding this table keeps its times.
    if (table_.use_count() > 1) table_ = std::make_shared<SetupTable>(*table_);
    table_->cells[static_cast<size_t>(from) * (table_->n + 1) + to] = time;
    return;
  }
  // A sparse table is rebuilt. The new entry comes last, so it wins in canonical; a time of 0
  // removes the pair, and the rebuilt table may turn dense.
  std::vector<Entry> entries = entries_of(*this);
  entries.push_back({from, to, time});
  *this = SetupMatrix(table_->n, entries);
}

bool SetupMatrix::operator==(const SetupMatrix& other) const {
  if (table_ == other.table_) return true;
  // Different tables may still hold the same times, so the pairs themselves are compared.
  if (size() != other.size() || empty() != other.empty()) return false;
  return same_entries(entries_of(*this), entries_of(other));
}

SetupMatrix SetupMatrixPool::make(int n_setup_types, std::vector<SetupMatrix::Entry>& entries) {
  const int n = std::max(n_setup_types, 0);
  canonical(n, entries);
  // A 64-bit multiply-and-xor hash over n and every canonical entry. Matrices that collide share a
  // bucket and are told apart by comparing n and their entries.
  uint64_t hash = 1469598103934665603ULL ^ static_cast<uint64_t>(n);
  const auto mix = [&hash](int v) {
    hash ^= static_cast<uint32_t>(v);
    hash *= 1099511628211ULL;
  };
  for (const Entry& e : entries) {
    mix(e.from);
    mix(e.to);
    mix(e.time);
  }
  std::vector<Known>& bucket = known_[static_cast<size_t>(hash)];
  for (const Known& k : bucket) {
    if (k.table->n == n && same_entries(k.entries, entries)) return SetupMatrix(k.table);
  }
  std::shared_ptr<SetupTable> table = table_of(n, entries);
  // The bucket keeps its own copy of the canonical entries for later comparisons.
  bucket.push_back({entries, table});
  return SetupMatrix(std::move(table));
}

}  // namespace vema
