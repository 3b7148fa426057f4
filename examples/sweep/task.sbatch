#!/usr/bin/env bash
#SBATCH --job-name=vema-sweep
#SBATCH --array=1-10
#SBATCH --ntasks=1
#SBATCH --cpus-per-task=1
#SBATCH --mem=2G
#SBATCH --time=01:00:00
#SBATCH --output=slurm-%A_%a.out
# One run of a parameter sweep: `vema solve` on one problem with one method,
# its seed the index of the array task. Slurm runs it once per index:
#   sbatch --array=1-10 examples/sweep/task.sbatch OUT PROBLEM METHOD
# (sweep_slurm.sh submits one array per problem and method; sweep_local.sh
# runs the same script on one machine with GNU parallel, setting the index
# itself.) Settings from the environment, which sbatch passes on:
#   VEMA          the command-line tool (default: vema on the PATH)
#   VEMA_OPTIONS  further solve options (default: --steps 500)
# The run writes OUT/runs/NAME.json (the run's JSON summary as one line,
# with its seed), NAME.sch (the best schedule) and NAME.log (the run log),
# NAME being <problem file name>_<method>_<seed>. The JSON appears only
# when the run has ended and its summary is complete; its "end" says how:
# "completed", "time limit" (--time-limit) or "stopped" (SIGTERM or SIGINT,
# as Slurm sends at the job's time limit or scancel).
set -euo pipefail

if (($# != 3)); then
  echo "usage: sbatch --array=SEEDS task.sbatch OUT PROBLEM METHOD" >&2
  exit 64
fi
out=$1
problem=$2
method=$3
seed=${SLURM_ARRAY_TASK_ID:?'not an array task: submit with sbatch --array=SEEDS'}
vema=${VEMA:-vema}
read -r -a options <<<"${VEMA_OPTIONS-"--steps 500"}"

runs=$out/runs
mkdir -p "$runs"
name=$(basename "$problem")
name=${name%.*}_${method}_${seed}
partial=$runs/.$name.json.partial
trap 'rm -f "$partial" "$partial.vema"' EXIT
# At the job's time limit and on scancel Slurm sends SIGTERM to every
# process of the task (Ctrl-C in a terminal sends SIGINT): vema then stops
# at its next step and still writes the best schedule and its summary
# ("end": "stopped"). This script waits for it instead of ending first, and
# the summary goes to a file rather than to a pipe whose reader the signal
# would end too.
trap 'echo "task.sbatch: $name stopped by a signal; its best schedule so far is kept" >&2' TERM INT

"$vema" solve "$problem" --method "$method" --seed "$seed" "${options[@]}" \
  --log "$runs/$name.log" --out "$runs/$name.sch" --json >"$partial.vema"
jq -c --arg seed "$seed" '. + {seed: ($seed | tonumber)}' "$partial.vema" >"$partial"
mv "$partial" "$runs/$name.json"
