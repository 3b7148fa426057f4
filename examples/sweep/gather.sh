#!/usr/bin/env bash
# Gathers the JSON summaries of a sweep's runs (OUT/runs/*.json, one line
# each) into one CSV table on standard output, a row per run sorted by
# problem, method and seed:
#   examples/sweep/gather.sh OUT/runs > results.csv
# Columns: problem, method, seed, end (how the run ended: completed, time
# limit or stopped), best_step, then the best schedule's values as `vema
# solve --json` names them, and saturated (the values held at the 32-bit
# limit, separated by blanks).
set -euo pipefail

if (($# != 1)); then
  echo "usage: gather.sh RUNS_FOLDER > results.csv" >&2
  exit 64
fi
shopt -s nullglob
summaries=("$1"/*.json)
if ((${#summaries[@]} == 0)); then
  echo "gather.sh: no run summaries (*.json) in '$1'" >&2
  exit 1
fi

cat -- "${summaries[@]}" | jq -r -s '
  sort_by(.problem, .method, .seed)
  | (.[0].values | keys_unsorted) as $values
  | (["problem", "method", "seed", "end", "best_step"] + $values + ["saturated"]),
    (.[] | [.problem, .method, .seed, .end, .best_step]
           + [.values[$values[]]]
           + [(.saturated // []) | join(" ")])
  | @csv'
