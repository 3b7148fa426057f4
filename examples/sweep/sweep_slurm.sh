#!/usr/bin/env bash
# The sweep of sweep_local.sh on a Slurm cluster: one job array per problem
# and method, its indices the seeds, each task one run of task.sbatch; then
# one job, after all of them, that gathers OUT/results.csv (gather.sh).
#   examples/sweep/sweep_slurm.sh OUT PROBLEM...
# Same settings as sweep_local.sh (SEEDS, METHODS, VEMA, VEMA_OPTIONS);
# SBATCH_OPTIONS adds options to every sbatch call (--partition=..., an
# account, a time limit). OUT and the problems must lie on a file system
# the compute nodes share; vema must be on their PATH, or VEMA name it.
set -euo pipefail

if (($# < 2)); then
  echo "usage: sweep_slurm.sh OUT PROBLEM..." >&2
  exit 64
fi
# Slurm runs a copy of the submitted script: everything is named by its
# absolute path, so the tasks find it from wherever they start.
here=$(realpath -- "$(dirname "$0")")
mkdir -p "$1"
out=$(realpath -- "$1")
shift
problems=()
for p in "$@"; do problems+=("$(realpath -- "$p")"); done
names=$(for p in "${problems[@]}"; do basename "${p%.*}"; done | sort | uniq -d)
if [[ -n $names ]]; then
  echo "sweep_slurm.sh: problems with the same file name: $names" >&2
  exit 64
fi
if [[ ${VEMA:-} == */* ]]; then
  VEMA=$(realpath -- "$VEMA")
  export VEMA
fi
read -r -a methods <<<"${METHODS:-tabu ig}"
read -r -a sbatch_options <<<"${SBATCH_OPTIONS:-}"

jobs=()
for problem in "${problems[@]}"; do
  for method in "${methods[@]}"; do
    jobs+=("$(sbatch --parsable "${sbatch_options[@]}" --array="${SEEDS:-1-3}" \
      --output="$out/slurm-%A_%a.out" "$here/task.sbatch" "$out" "$problem" "$method")")
  done
done
# --parsable prints "jobid" or "jobid;cluster".
ids=$(printf '%s\n' "${jobs[@]%%;*}" | paste -sd:)
# The gathering job's standard output is the table.
gather=$(sbatch --parsable "${sbatch_options[@]}" --dependency="afterany:$ids" \
  --job-name=vema-sweep-gather --output="$out/results.csv" --error="$out/slurm-gather-%j.err" \
  "$here/gather.sh" "$out/runs")
echo "Submitted ${#jobs[@]} job arrays ($ids) and the gathering job ${gather%%;*}:"
echo "$out/results.csv once they have ended (squeue --me shows them)."
