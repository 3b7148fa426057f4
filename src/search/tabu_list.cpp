/*
 * Keeps the tabu list: entries made from solutions or views, linked newest to oldest and mirrored
 * in a ring of hashes for scanning. Each entry holds one stored sequence copy per machine; copies
 * are shared between entries by holder counts and recycled once no entry holds them. A membership
 * test scans the ring's hashes and compares sequences only on a hash match.
 */
#include "search/tabu_list.h"

#include "search/move_evaluator.h"

namespace vema {

// A sum over machines, so a caller can update it by subtracting and adding the hashes of only the
// machines a move changed.
uint64_t sequence_hash(const SearchSolution& s) {
  uint64_t h = 0;
  for (int m = 1; m <= s.n_machines(); ++m) h += machine_sequence_hash(m, s.sequence(m));
  return h;
}

// Reuses a freed slot when one exists; its vector keeps its buffer, so assign usually allocates
// nothing.
int SequenceStore::store(const int* sequence) {
  int copy;
  if (!free_.empty()) {
    copy = free_.back();
    free_.pop_back();
  } else {
    copy = static_cast<int>(copies_.size());
    copies_.emplace_back();
  }
  Copy& c = copies_[static_cast<size_t>(copy)];
  // The copy holds the count at index 0 and then the jobs, sequence[0] + 1 entries in all.
  c.jobs.assign(sequence, sequence + sequence[0] + 1);
  c.holders = 1;
  return copy;
}

void SequenceStore::release(int copy) {
  // The slot is freed only when the last holder releases it; its data stays until store overwrites
  // it.
  if (--copies_[static_cast<size_t>(copy)].holders == 0) free_.push_back(copy);
}

namespace {

bool same_sequence(const int* a, const int* b) {
  if (a[0] != b[0]) return false;
  for (int p = 1; p <= a[0]; ++p) {
    if (a[p] != b[p]) return false;
  }
  return true;
}

}  // namespace

TABU* TABULIST::make_entry(const SearchSolution& s) { return make_entry(s, sequence_hash(s)); }

TABU* TABULIST::make_entry(const SearchSolution& s, uint64_t hash) {
  return make_entry(SequenceView{&s, nullptr, nullptr}, hash);
}

// Machines the view takes from its base share that stored copy with one more holder; changed
// machines, or every machine without a base, get a new copy.
TABU* TABULIST::make_entry(const SequenceView& v, uint64_t hash) {
  TABU* entry;
  if (!free_.empty()) {
    entry = free_.back();
    free_.pop_back();
  } else {
    storage_.push_back(std::make_unique<TABU>());
    entry = storage_.back().get();
  }
  entry->n_machines = v.n_machines();
  entry->hash = hash;
  entry->copies.resize(static_cast<size_t>(entry->n_machines) + 1);
  for (int m = 1; m <= entry->n_machines; ++m) {
    if (v.stored(m)) {
      const int copy = (*v.base)[m];
      store_.hold(copy);
      entry->copies[m] = copy;
    } else {
      entry->copies[m] = store_.store(v.solution->sequence(m));
    }
  }
  // Links are set by add; an entry from make_entry is not in the list yet.
  entry->next = nullptr;
  entry->prev = nullptr;
  return entry;
}

void TABULIST::release(TABU& entry) {
  for (int m = 1; m <= entry.n_machines; ++m) store_.release(entry.copies[m]);
  // n_machines 0 marks the entry as holding nothing, so a recycled entry starts from a clean
  // count.
  entry.n_machines = 0;
}

bool TABULIST::matches(const TABU& entry, const SearchSolution& s) const {
  return matches(entry, SequenceView{&s, nullptr, nullptr});
}

bool TABULIST::matches(const TABU& entry, const SequenceView& v) const {
  if (entry.n_machines != v.n_machines()) return false;
  // Counts of all machines first, then the jobs machine by machine; a
  // machine the view takes from the same stored copy is equal at once.
  for (int m = 1; m <= entry.n_machines; ++m) {
    // The same stored copy means the same sequence, with no comparison needed.
    if (v.stored(m) && (*v.base)[m] == entry.copies[m]) continue;
    const int* seq = v.stored(m) ? store_.sequence((*v.base)[m]) : v.solution->sequence(m);
    if (store_.sequence(entry.copies[m])[0] != seq[0]) return false;
  }
  for (int m = 1; m <= entry.n_machines; ++m) {
    if (v.stored(m) && (*v.base)[m] == entry.copies[m]) continue;
    const int* seq = v.stored(m) ? store_.sequence((*v.base)[m]) : v.solution->sequence(m);
    if (!same_sequence(store_.sequence(entry.copies[m]), seq)) return false;
  }
  return true;
}

void TABULIST::add(TABU* entry) {
  if (static_cast<size_t>(count_) == ring_.size()) {
    // Full: lay the ring out again, oldest first, with room to grow.
    std::vector<std::pair<uint64_t, const TABU*>> grown(ring_.size() * 2 + 16);
    for (size_t i = 0; i < ring_.size(); ++i) grown[i] = ring_[(ring_oldest_ + i) % ring_.size()];
    ring_ = std::move(grown);
    ring_oldest_ = 0;
  }
  // The newest slot is count_ places after the oldest, wrapping at the ring's size.
  ring_[(ring_oldest_ + static_cast<size_t>(count_)) % ring_.size()] = {entry->hash, entry};
  entry->prev = nullptr;
  entry->next = head_;
  if (head_ != nullptr) head_->prev = entry;
  head_ = entry;
  if (tail_ == nullptr) tail_ = entry;
  ++count_;
}

void TABULIST::remember(const SearchSolution& s, uint64_t hash, int capacity) {
  remember(SequenceView{&s, nullptr, nullptr}, hash, capacity);
}

void TABULIST::remember(const SequenceView& v, uint64_t hash, int capacity) {
  add(make_entry(v, hash));
  // Two removals at most: at capacity one removal keeps the size, and after a lowered capacity the
  // list shrinks by one per addition.
  if (count_ > capacity) remove_oldest();
  if (count_ > capacity) remove_oldest();
}

void TABULIST::remove_oldest() {
  if (tail_ == nullptr) return;
  TABU* old = tail_;
  if (tail_ == head_) {
    head_ = tail_ = nullptr;
    count_ = 0;
  } else {
    tail_ = old->prev;
    tail_->next = nullptr;
    --count_;
  }
  old->next = old->prev = nullptr;
  // The ring's oldest moves one slot on, matching the new tail; an emptied list restarts at slot
  // 0.
  ring_oldest_ = count_ == 0 ? 0 : (ring_oldest_ + 1) % ring_.size();
  release(*old);
  free_.push_back(old);
}

void TABULIST::clear() {
  while (count_ > 0) remove_oldest();
}

bool TABULIST::contains(const SearchSolution& s, uint64_t hash) const {
  return contains(SequenceView{&s, nullptr, nullptr}, hash);
}

// Scans oldest to newest through the ring without following the links; matches runs only when the
// hash agrees.
bool TABULIST::contains(const SequenceView& v, uint64_t hash) const {
  const size_t size = ring_.size();
  for (size_t i = 0, at = ring_oldest_; i < static_cast<size_t>(count_); ++i) {
    if (ring_[at].first == hash && matches(*ring_[at].second, v)) return true;
    if (++at == size) at = 0;
  }
  return false;
}

}  // namespace vema
