#!/usr/bin/env bash
# The Windows programs under Wine against the Linux ones on the same schools: demo schools in
# code pages 437 and 866 made by each system's school_tables are the same bytes, and the six
# reports run without the screen (to QJ.OUT) are the same bytes with the same exit codes.
#
# usage: same_reports.sh LINUX_BUILD WINDOWS_BUILD   (Wine set up by the caller: WINEPREFIX...)
set -euo pipefail
linux=$(cd "$1" && pwd)
windows=$(cd "$2" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

program() {  # program SYSTEM NAME: the path of a program of that build
  case "$1" in
    linux) find "$linux" -name "$2" -type f -perm -u+x -print -quit ;;
    windows) find "$windows" -name "$2.exe" -type f -print -quit ;;
  esac
}
run() {  # run SYSTEM NAME ARGS...: the program's exit code, its output to stdout
  local system=$1 name=$2 path
  shift 2
  path=$(program "$system" "$name")
  [ -n "$path" ] || { echo "same_reports: no $name in the $system build" >&2; exit 1; }
  if [ "$system" = windows ]; then wine "$path" "$@"; else "$path" "$@"; fi
}

failures=0
fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}

for cp in 437 866; do
  for system in linux windows; do
    mkdir -p "$work/$cp/$system"
    run "$system" school_tables demo "$work/$cp/$system/school" --code-page "$cp" \
      --students 300 --classes 12 --seed 7 >/dev/null
  done
  if ! diff -r "$work/$cp/linux/school" "$work/$cp/windows/school" >/dev/null; then
    fail "the demo school in $cp differs between the systems"
    diff -r "$work/$cp/linux/school" "$work/$cp/windows/school" | head -5 >&2
  fi
  # Both systems' reports are run on the Linux-made school, each in a copy of its own.
  classes=$(run linux school_tables -C "$work/$cp/linux/school" export Class | tail -n +2 |
              head -n 3 | cut -d, -f1 | tr -d '"')
  class_args=()
  for id in $classes; do class_args+=(--class "$id"); done
  for report in "database_reports teachers" "database_reports classes" \
                "database_reports students" "database_reports roster" \
                "attendance_reports by-student" "attendance_reports by-class"; do
    read -r name what <<<"$report"
    args=(--report "$what")
    case "$what" in students | roster | by-student | by-class) args+=("${class_args[@]}") ;; esac
    for system in linux windows; do
      folder="$work/$cp/$system/run"
      rm -rf "$folder"
      cp -r "$work/$cp/linux/school" "$folder"
      code=0
      (cd "$folder" && run "$system" "$name" "${args[@]}" --to file) \
        >"$work/$cp/$system.out" 2>"$work/$cp/$system.err" || code=$?
      echo "$code" >"$work/$cp/$system.code"
      cp "$folder/QJ.OUT" "$work/$cp/$system.QJ.OUT" 2>/dev/null || : >"$work/$cp/$system.QJ.OUT"
    done
    label="$name --report $what in $cp"
    if ! cmp -s "$work/$cp/linux.code" "$work/$cp/windows.code"; then
      fail "$label: exit $(cat "$work/$cp/linux.code") on Linux, $(cat "$work/$cp/windows.code") under Wine"
      sed 's/^/  wine: /' "$work/$cp/windows.err" | head -5 >&2
    elif [ ! -s "$work/$cp/linux.QJ.OUT" ]; then
      fail "$label: no QJ.OUT on Linux"
    elif ! cmp -s "$work/$cp/linux.QJ.OUT" "$work/$cp/windows.QJ.OUT"; then
      fail "$label: QJ.OUT differs"
      cmp "$work/$cp/linux.QJ.OUT" "$work/$cp/windows.QJ.OUT" >&2 || true
    else
      echo "ok: $label ($(wc -c <"$work/$cp/linux.QJ.OUT") bytes)"
    fi
  done
done
[ "$failures" -eq 0 ] || { echo "$failures checks failed" >&2; exit 1; }
