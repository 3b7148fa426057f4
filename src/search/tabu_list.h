// The tabu list: a first-in, first-out memory of recently generated
// solutions, each remembered by its machine sequences only. Entries carry a
// 64-bit hash of their sequences, so a membership test compares sequences
// only when the hashes agree. An entry holds each machine's sequence as a
// stored copy that entries share: a neighbour differs from the solution the
// search stands on in a few machines, so remembering it stores only those
// and compares only those. Removed entries and copies keep their storage
// for reuse; the list owns every entry and copy.
#pragma once

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "search/search_solution.h"

namespace vema {

// Hash of a solution's machine sequences (counts and jobs of machines 1..M):
// the sum of machine_sequence_hash over the machines, so that a move
// changes it by the machines it changed.
uint64_t sequence_hash(const SearchSolution& s);

// Stored copies of machine sequences (count, then the jobs), shared by the
// entries that hold them and released when the last one lets go.
class SequenceStore {
 public:
  // A new copy of the sequence, held once (by the caller).
  int store(const int* sequence);
  void hold(int copy) { ++copies_[static_cast<size_t>(copy)].holders; }
  void release(int copy);
  const int* sequence(int copy) const { return copies_[static_cast<size_t>(copy)].jobs.data(); }
  // Copies in use.
  int in_use() const { return static_cast<int>(copies_.size() - free_.size()); }

 private:
  struct Copy {
    std::vector<int> jobs;
    int holders = 0;
  };
  std::vector<Copy> copies_;
  std::vector<int> free_;
};

// A solution as the tabu list sees it: the sequences of another solution
// already stored (base, one copy per machine), except the machines in
// `changed`, whose sequences are read from `solution`. With no base every
// machine is read from the solution.
struct SequenceView {
  const SearchSolution* solution = nullptr;
  const std::vector<int>* base = nullptr;  // copies of machines 1..M (index 0 unused)
  const ChangeSet* changed = nullptr;

  int n_machines() const { return solution->n_machines(); }
  bool stored(int m) const { return base != nullptr && !changed->has_machine(m); }
};

// One remembered solution: a stored copy per machine.
struct TABU {
  int n_machines = 0;
  uint64_t hash = 0;
  std::vector<int> copies;  // machines 1..n_machines (index 0 unused)
  TABU* next = nullptr;     // next older entry
  TABU* prev = nullptr;     // next newer entry
};

class TABULIST {
 public:
  TABULIST() = default;
  ~TABULIST() = default;
  TABULIST(const TABULIST&) = delete;
  TABULIST& operator=(const TABULIST&) = delete;

  // A new entry holding s's sequences, made from recycled storage when there is some.
  TABU* make_entry(const SearchSolution& s);
  // As make_entry, with the hash already computed for s.
  TABU* make_entry(const SearchSolution& s, uint64_t hash);
  TABU* make_entry(const SequenceView& v, uint64_t hash);
  // Makes entry (from make_entry) the newest.
  void add(TABU* entry);
  // Adds the solution as the newest entry, then drops old entries while the
  // list is over capacity, at most two: at capacity the list keeps its size,
  // above it (the capacity was lowered) it shrinks by one per addition.
  void remember(const SearchSolution& s, uint64_t hash, int capacity);
  void remember(const SequenceView& v, uint64_t hash, int capacity);
  // Drops the oldest entry; nothing when empty.
  void remove_oldest();
  // Drops every entry (their storage is kept for reuse).
  void clear();
  bool contains(const SearchSolution& s) const { return contains(s, sequence_hash(s)); }
  bool contains(const SearchSolution& s, uint64_t hash) const;
  bool contains(const SequenceView& v, uint64_t hash) const;
  // Whether the entry holds exactly the solution's sequences.
  bool matches(const TABU& entry, const SearchSolution& s) const;
  bool matches(const TABU& entry, const SequenceView& v) const;

  const TABU* head() const { return head_; }
  const TABU* tail() const { return tail_; }
  int count() const { return count_; }

  // The copies the entries share: a caller keeping a solution's copies for
  // views of its neighbours stores and releases them here.
  SequenceStore& store() { return store_; }

 private:
  void release(TABU& entry);

  // The entries' hashes from the oldest to the newest, in a ring, so that
  // a membership test scans them without following the links.
  std::vector<std::pair<uint64_t, const TABU*>> ring_;
  size_t ring_oldest_ = 0;

  TABU* head_ = nullptr;
  TABU* tail_ = nullptr;
  int count_ = 0;
  SequenceStore store_;
  std::vector<std::unique_ptr<TABU>> storage_;  // every entry ever made
  std::vector<TABU*> free_;                     // removed entries ready for reuse
};

}  // namespace vema
