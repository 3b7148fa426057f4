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
# when the run has ended and its summary is complete.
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
trap 'rm -f "$partial"' EXIT

"$vema" solve "$problem" --method "$method" --seed "$seed" "${options[@]}" \
  --log "$runs/$name.log" --out "$runs/$name.sch" --json |
  jq -c --arg seed "$seed" '. + {seed: ($seed | tonumber)}' >"$partial"
mv "$partial" "$runs/$name.json"
