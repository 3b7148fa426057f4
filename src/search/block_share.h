// Closed forms of what a block of jobs adds to the objectives.
#pragma once

#include <algorithm>
#include <cstdint>

namespace vema {

// What a block of `count` jobs completing at first, first + gap, ... (gap
// >= 0) adds to the objectives against the due time: the closed forms of
// the sums over its jobs.
struct BlockShare {
  int64_t late = 0;
  int64_t tardiness = 0;
  int64_t max_tardiness = 0;
  int64_t abs_lateness = 0;
  int64_t completions = 0;
  int64_t last = 0;  // the last job's completion
};

inline BlockShare block_share(int64_t first, int64_t gap, int64_t count, int64_t due) {
  BlockShare x;
  const int64_t lateness = first - due;  // of the first job; the others gap apart
  x.last = first + (count - 1) * gap;
  x.completions = count * first + gap * (count * (count - 1) / 2);
  x.max_tardiness = std::max<int64_t>(0, lateness + (count - 1) * gap);
  // The first job that is late: b0 = the least b with lateness + b * gap > 0.
  int64_t b0 = count;
  if (lateness > 0) {
    b0 = 0;
  } else if (gap > 0) {
    b0 = std::min(count, -lateness / gap + 1);
  }
  x.late = count - b0;
  // Late jobs b0 .. count - 1, early or punctual ones 0 .. b0 - 1.
  x.tardiness = lateness * x.late + gap * (count * (count - 1) / 2 - b0 * (b0 - 1) / 2);
  const int64_t early = lateness * b0 + gap * (b0 * (b0 - 1) / 2);  // <= 0
  x.abs_lateness = x.tardiness - early;
  return x;
}

}  // namespace vema
