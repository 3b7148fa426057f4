#!/usr/bin/env bash
# The installed tree as a user gets it: staged with DESTDIR from the built
# programs (nothing is built again), then the installed vema run on an
# installed example, the desktop entry validated against the installed
# programs and file types, the file types read as the desktop reads them,
# and the manual pages rendered.
#   installed_tree.sh BUILD_DIR WORK_DIR
set -euo pipefail
build=$1
work=$2
fail() {
  echo "FAIL: $*" >&2
  exit 1
}
need() {
  command -v "$1" >/dev/null || fail "$1 is missing (Debian package $2; scripts/setup installs it)"
}
need desktop-file-validate desktop-file-utils
need update-mime-database shared-mime-info
need jq jq

rm -rf "$work"
mkdir -p "$work/home"
work=$(cd "$work" && pwd)
stage=$work/stage
DESTDIR=$stage cmake --install "$build" --prefix /usr >"$work/install.txt"
root=$stage/usr
[[ $(ls -A "$stage") == usr ]] || fail "installed outside the prefix: $(ls -A "$stage")"
for f in bin/vema bin/vema_scheduler share/applications/vema-scheduler.desktop \
  share/icons/hicolor/scalable/apps/vema-scheduler.svg share/mime/packages/vema-scheduler.xml \
  share/vema-scheduler/examples/busy_shop.sif share/vema-scheduler/examples/small_shop.sif \
  share/vema-scheduler/examples/sweep/gather.sh; do
  [[ -f $root/$f ]] || fail "not installed: $f"
done
for f in bin/vema bin/vema_scheduler share/vema-scheduler/examples/sweep/sweep_local.sh; do
  [[ -x $root/$f ]] || fail "not executable: $f"
done

# The installed programs, with a home of their own: an installed program
# keeps its files in the per-user folder, never beside itself.
export HOME=$work/home XDG_DATA_HOME=$work/home/data
user=$XDG_DATA_HOME/vema-scheduler
"$root/bin/vema" --help | grep -q "solve" || fail "vema --help names no solve"
"$root/bin/vema_scheduler" --help | grep -q "Usage: vema_scheduler \[FILE\]" ||
  fail "vema_scheduler --help"
example=$root/share/vema-scheduler/examples/busy_shop.sif
(cd "$work" && "$root/bin/vema" solve "$example" --steps 20 --seed 4 --json) >"$work/solve.json"
jq -e '.values.n_of_Late_Jobs >= 0 and .end == "completed"' "$work/solve.json" \
  >/dev/null || fail "vema solve on the installed example: $(cat "$work/solve.json")"
[[ $(jq -r .log "$work/solve.json") == "$user/__last_run__.txt" && -f $user/__last_run__.txt ]] ||
  fail "the run log is not in the per-user folder: $(jq -r .log "$work/solve.json")"
[[ $(ls "$root/bin") == $'vema\nvema_scheduler' ]] || fail "written beside the programs"
[[ $(readlink "$user/examples") == "$root/share/vema-scheduler/examples" ]] ||
  fail "no link to the examples in the per-user folder"

# The desktop entry: valid, its programs installed, its file types defined.
entry=$root/share/applications/vema-scheduler.desktop
desktop-file-validate "$entry" || fail "desktop-file-validate $entry"
grep -qx 'Exec=vema_scheduler %f' "$entry" || fail "the entry does not pass the file"
grep -qx 'Icon=vema-scheduler' "$entry" || fail "the entry's icon"
mime=$work/mime
cp -r "$root/share/mime" "$mime"
update-mime-database "$mime" 2>"$work/mime.txt" || fail "update-mime-database: $(cat "$work/mime.txt")"
for type in $(sed -n 's/^MimeType=//p' "$entry" | tr ';' ' '); do
  [[ -f $mime/$type.xml ]] || fail "the entry's type $type is not defined"
done
for glob in 'application/x-vema-problem:\*.sif' 'application/x-vema-schedule:\*.sch' \
  'application/x-vema-released-schedule:\*.rsf'; do
  grep -q "^$glob\$" "$mime/globs" || fail "no glob $glob"
done

# The manual pages, when help2man made them.
if [[ -f $build/man/vema.1 ]]; then
  for page in vema vema_scheduler; do
    installed=$root/share/man/man1/$page.1
    [[ -f $installed ]] || fail "not installed: $page.1"
    if command -v man >/dev/null; then
      warnings=$(MANWIDTH=100 man --warnings -l "$installed" 2>&1 >"$work/$page.txt")
      [[ -z $warnings ]] || fail "$page.1: $warnings"
    fi
  done
  for command in check solve evaluate release reschedule gantt; do
    grep -q "vema $command" "$root/share/man/man1/vema.1" || fail "vema.1 has no vema $command"
  done
fi
echo "installed tree OK"
