#!/usr/bin/env bash
# The parameter sweep of examples/sweep as its README section runs it: on
# one machine with GNU parallel (two problems x two seeds x two methods),
# one task alone as a Slurm array task runs, one stopped by SIGTERM as at
# Slurm's time limit, and the Slurm form through a
# stand-in for sbatch that runs every submitted job at once from a copy of
# its script, as Slurm does. Both forms must give the same table.
#   sweep_example.sh VEMA SOURCE_DIR WORK_DIR
set -euo pipefail
VEMA=$(realpath -- "$1")
export VEMA
src=$2
work=$3
sweep=$src/examples/sweep
fail() {
  echo "FAIL: $*" >&2
  exit 1
}
command -v parallel >/dev/null || fail "GNU parallel is missing (Debian package parallel)"
command -v jq >/dev/null || fail "jq is missing (Debian package jq)"
for script in "$sweep"/*.sh "$sweep"/task.sbatch; do bash -n "$script"; done

rm -rf "$work"
mkdir -p "$work"
work=$(cd "$work" && pwd)
problems=("$src/examples/small_shop.sif" "$src/examples/busy_shop.sif")
export SEEDS=1-2 METHODS="tabu ig" VEMA_OPTIONS="--steps 30 --loops 10"

# One machine.
JOBS=2 "$sweep/sweep_local.sh" "$work/local" "${problems[@]}" >/dev/null
csv=$work/local/results.csv
[[ $(head -1 "$csv") == '"problem","method","seed","end","best_step",'* ]] ||
  fail "header: $(head -1 "$csv")"
[[ $(head -1 "$csv") == *',"saturated"' ]] || fail "header: $(head -1 "$csv")"
# Every problem x method x seed once, in order, each ended as it should.
expected=$(for p in "${problems[@]}"; do for m in ig tabu; do for s in 1 2; do
  echo "\"$p\",\"$m\",$s"
done; done; done | LC_ALL=C sort)
[[ $(tail -n +2 "$csv" | cut -d, -f1-3) == "$expected" ]] ||
  fail "rows: $(tail -n +2 "$csv" | cut -d, -f1-3)"
ends=$(tail -n +2 "$csv" | cut -d, -f4 | sort -u)
[[ $ends == '"completed"' ]] || fail "end column: $ends"
# The values are numbers, the same count in every row.
fields=$(head -1 "$csv" | tr ',' '\n' | wc -l)
tail -n +2 "$csv" | awk -F, -v n="$fields" '
  NF != n { exit 1 }
  { for (i = 5; i < NF; ++i) if ($i !~ /^-?[0-9]+$/) exit 1 }' ||
  fail "values: $(cat "$csv")"
[[ -s $work/local/runs/busy_shop_ig_2.sch && -s $work/local/runs/busy_shop_ig_2.log ]] ||
  fail "a run's schedule and log"

# One array task alone gives its seed's run again; outside an array it refuses.
SLURM_ARRAY_TASK_ID=2 "$sweep/task.sbatch" "$work/alone" "${problems[1]}" ig
same='[.best_step, .values, .seed]'
[[ $(jq -c "$same" "$work/alone/runs/busy_shop_ig_2.json") == \
  "$(jq -c "$same" "$work/local/runs/busy_shop_ig_2.json")" ]] || fail "the task alone differs"
if env -u SLURM_ARRAY_TASK_ID "$sweep/task.sbatch" "$work/alone" "${problems[1]}" ig 2>/dev/null; then
  fail "task.sbatch ran outside an array"
fi

# A task stopped by SIGTERM to all its processes, as Slurm stops one at its
# time limit: vema keeps the best schedule so far and the row says
# "stopped" (--time-limit only guards against a lost signal).
stopped=$work/stopped/runs/busy_shop_tabu_3
set -m  # the task in a process group of its own, as a Slurm task is
VEMA_OPTIONS="--steps 9999 --loops 999 --time-limit 1" SLURM_ARRAY_TASK_ID=3 \
  "$sweep/task.sbatch" "$work/stopped" "${problems[1]}" tabu 2>"$work/stopped.txt" &
task=$!
set +m
# vema has started once its summary file is there (the log is written at
# the end); a second later it is searching (busy_shop loads in milliseconds).
partial=$work/stopped/runs/.busy_shop_tabu_3.json.partial
for ((i = 0; i < 600; ++i)); do [[ -e $partial.vema ]] && break; sleep 0.05; done
sleep 1
kill -TERM -- "-$task"
wait "$task" || fail "the stopped task failed: $(cat "$work/stopped.txt")"
[[ $("$sweep/gather.sh" "$work/stopped/runs" | tail -n +2 | cut -d, -f2-4) == '"tabu",3,"stopped"' ]] ||
  fail "the stopped run's row: $("$sweep/gather.sh" "$work/stopped/runs")"
[[ -s $stopped.sch && ! -e $partial && ! -e $partial.vema ]] ||
  fail "the stopped run's schedule, or a partial summary left"

# Slurm, stood in for by an sbatch that runs each job at once, from a copy
# of the script in a spool folder, with the array index and output files.
mkdir -p "$work/bin" "$work/spool"
cat >"$work/bin/sbatch" <<'SBATCH'
#!/usr/bin/env bash
set -euo pipefail
spool=$(dirname "$0")/../spool
echo "$*" >>"$spool/calls"
id=$(($(wc -l <"$spool/calls") + 100))
array="" output="slurm-%j.out" error=""
while [[ $1 == --* ]]; do
  case $1 in
    --array=*) array=${1#--array=} ;;
    --output=*) output=${1#--output=} ;;
    --error=*) error=${1#--error=} ;;
    --dependency=afterany:*) ;;
    --parsable | --job-name=*) ;;
    *) echo "sbatch stand-in: unknown option $1" >&2; exit 1 ;;
  esac
  shift
done
script=$spool/job$id
cp "$1" "$script"
shift
run() {
  local out=${output//%A/$id}
  out=${out//%a/${SLURM_ARRAY_TASK_ID:-}}
  out=${out//%j/$id}
  if [[ -n $error ]]; then
    bash "$script" "$@" >"$out" 2>"${error//%j/$id}"
  else
    bash "$script" "$@" >"$out" 2>&1
  fi
}
if [[ -n $array ]]; then
  IFS=- read -r first last <<<"$array"
  for ((i = first; i <= last; ++i)); do SLURM_ARRAY_TASK_ID=$i run "$@"; done
else
  run "$@"
fi
echo "$id"
SBATCH
chmod +x "$work/bin/sbatch"
(cd "$work" && PATH=$work/bin:$PATH "$sweep/sweep_slurm.sh" slurm "${problems[@]}" >/dev/null)
cmp "$csv" "$work/slurm/results.csv" || fail "the Slurm form's table differs from the local one"
[[ $(grep -c -- '--array=1-2 ' "$work/spool/calls") == 4 ]] || fail "array jobs: $(cat "$work/spool/calls")"
grep -q -- '--dependency=afterany:101:102:103:104 ' "$work/spool/calls" ||
  fail "the gathering job does not wait for the arrays: $(cat "$work/spool/calls")"
echo "sweep example OK"
