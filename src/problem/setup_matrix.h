// The setup times of one machine: the time a job of setup type `to` needs
// when it follows a job of type `from`, for types 1..n; a pair the input
// gave no time for takes 0.
//
// The matrix costs what the input gives, not n * n: a small or well filled
// matrix is held dense (one int per pair, read with one multiplication), a
// large and sparse one as sorted rows of its pairs that are not 0. Matrices
// are values, but their times are held once and shared by every copy, and a
// load shares one copy among machines with identical matrices; a change
// (set) gives the changed matrix its own times.
#pragma once

#include <cstddef>
#include <memory>
#include <span>
#include <unordered_map>
#include <utility>
#include <vector>

namespace vema {

// The stored times of a matrix. Dense: cells[from * (n + 1) + to]. Sparse:
// the pairs of row `from` that are not 0 are to[k], time[k] for k in
// [row_start[from], row_start[from + 1]), ascending in `to`.
struct SetupTable {
  int n = 0;
  std::vector<int> cells;
  std::vector<int> row_start;
  std::vector<int> to;
  std::vector<int> time;

  bool dense() const { return !cells.empty(); }
  int at(int from, int to_type) const {
    return dense() ? cells[static_cast<size_t>(from) * (n + 1) + to_type]
                   : sparse_at(from, to_type);
  }
  // A binary search in the row, written out so that the timing, which
  // inlines it, makes no call.
  int sparse_at(int from, int to_type) const {
    const int end = row_start[static_cast<size_t>(from) + 1];
    int lo = row_start[static_cast<size_t>(from)];
    int hi = end;
    while (lo < hi) {
      const int mid = lo + (hi - lo) / 2;
      if (to[static_cast<size_t>(mid)] < to_type) {
        lo = mid + 1;
      } else {
        hi = mid;
      }
    }
    return lo < end && to[static_cast<size_t>(lo)] == to_type ? time[static_cast<size_t>(lo)] : 0;
  }
};

class SetupMatrix {
 public:
  // One given time, as a 140 line gives it (types 1-based).
  struct Entry {
    int from = 0;
    int to = 0;
    int time = 0;
  };

  // No matrix at all (a machine before its setup block).
  SetupMatrix() = default;
  // n types, every pair 0.
  explicit SetupMatrix(int n_setup_types);
  // n types with the given times; a later entry of a pair replaces an
  // earlier one, entries outside 1..n are ignored.
  SetupMatrix(int n_setup_types, std::span<const Entry> entries);

  bool empty() const { return table_ == nullptr; }
  int size() const { return table_ == nullptr ? 0 : table_->n; }
  // The time of a pair of types 1..size().
  int at(int from, int to) const { return table_->at(from, to); }

  // matrix[from][to] reads like at(from, to).
  class Row {
   public:
    Row(const SetupTable& table, int from) : table_(table), from_(from) {}
    int operator[](int to) const { return table_.at(from_, to); }

   private:
    const SetupTable& table_;
    int from_;
  };
  Row operator[](int from) const { return Row(*table_, from); }

  // Sets one pair (types 1..size()). The change is this matrix's own: copies
  // that shared its times keep them.
  void set(int from, int to, int time);

  // Calls visit(to, time) for each pair of row `from` whose time is not 0,
  // ascending in `to`.
  template <typename Visit>
  void for_each_set(int from, Visit&& visit) const {
    if (table_ == nullptr) return;
    const SetupTable& t = *table_;
    if (t.dense()) {
      const int* row = t.cells.data() + static_cast<size_t>(from) * (t.n + 1);
      for (int to = 1; to <= t.n; ++to) {
        if (row[to] != 0) visit(to, row[to]);
      }
      return;
    }
    for (int k = t.row_start[from]; k < t.row_start[from + 1]; ++k) visit(t.to[k], t.time[k]);
  }

  // Same number of types and the same time for every pair.
  bool operator==(const SetupMatrix& other) const;

  // For the timing: the stored times (none for an empty matrix), and the
  // dense cells when the matrix is held dense (else null).
  const SetupTable* table() const { return table_.get(); }
  const int* dense_cells() const {
    return table_ != nullptr && table_->dense() ? table_->cells.data() : nullptr;
  }
  // True when both matrices hold their times in one place.
  bool shares_times_with(const SetupMatrix& other) const {
    return table_ != nullptr && table_ == other.table_;
  }

 private:
  friend class SetupMatrixPool;
  explicit SetupMatrix(std::shared_ptr<SetupTable> table) : table_(std::move(table)) {}

  std::shared_ptr<SetupTable> table_;
};

// Builds matrices so that equal ones share their times: a load makes one
// pool and takes every machine's matrix from it.
class SetupMatrixPool {
 public:
  // The matrix of n types with these entries (as SetupMatrix(n, entries));
  // the entries are reordered.
  SetupMatrix make(int n_setup_types, std::vector<SetupMatrix::Entry>& entries);

 private:
  struct Known {
    std::vector<SetupMatrix::Entry> entries;  // sorted pairs that are not 0
    std::shared_ptr<SetupTable> table;
  };
  std::unordered_map<size_t, std::vector<Known>> known_;
};

}  // namespace vema
