#!/usr/bin/env bash
# A parameter sweep on one machine: every problem x method x seed solved by
# task.sbatch (the script Slurm runs per array task), as many runs at once
# as the machine has cores, with GNU parallel; then the results gathered
# into OUT/results.csv (gather.sh).
#   examples/sweep/sweep_local.sh OUT PROBLEM...
# Settings from the environment:
#   SEEDS         seeds as Slurm writes array indices: 1-10, 1,5,9 or 1-4,8
#                 (default 1-3)
#   METHODS       solve methods (default "tabu ig")
#   JOBS          runs at once (default: one per core)
#   VEMA, VEMA_OPTIONS  as for task.sbatch
# A run that fails leaves no JSON; the sweep goes on and exits 1 at the end
# naming how many failed (OUT/joblog.tsv has each run's exit status).
set -euo pipefail

if (($# < 2)); then
  echo "usage: sweep_local.sh OUT PROBLEM..." >&2
  exit 64
fi
here=$(cd "$(dirname "$0")" && pwd)
out=$1
shift
# Runs are named after the problem file's name: two problems may not share one.
names=$(for p in "$@"; do basename "${p%.*}"; done | sort | uniq -d)
if [[ -n $names ]]; then
  echo "sweep_local.sh: problems with the same file name: $names" >&2
  exit 64
fi

# 1-4,8 -> 1 2 3 4 8
seeds=()
IFS=, read -r -a ranges <<<"${SEEDS:-1-3}"
for range in "${ranges[@]}"; do
  if [[ $range =~ ^([0-9]+)-([0-9]+)$ ]]; then
    mapfile -t -O "${#seeds[@]}" seeds < <(seq "${BASH_REMATCH[1]}" "${BASH_REMATCH[2]}")
  elif [[ $range =~ ^[0-9]+$ ]]; then
    seeds+=("$range")
  else
    echo "sweep_local.sh: SEEDS: '$range' is not N or A-B" >&2
    exit 64
  fi
done
read -r -a methods <<<"${METHODS:-tabu ig}"

mkdir -p "$out"
failed=0
# Each run is task.sbatch with its seed where Slurm puts the array index.
parallel --jobs "${JOBS:-100%}" --joblog "$out/joblog.tsv" --quote \
  env "SLURM_ARRAY_TASK_ID={3}" "$here/task.sbatch" "$out" {1} {2} \
  ::: "$@" ::: "${methods[@]}" ::: "${seeds[@]}" || failed=$?
"$here/gather.sh" "$out/runs" >"$out/results.csv"
echo "$out/results.csv: $(($(wc -l <"$out/results.csv") - 1)) runs"
if ((failed > 0)); then
  echo "sweep_local.sh: $failed runs failed (see $out/joblog.tsv)" >&2
  exit 1
fi
