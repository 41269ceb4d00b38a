#!/usr/bin/env bash
# database_reports.exe under Wine in a tmux pane of 80 by 25 against the Linux program in
# another: the same keys choose the File destination and run the Teachers and Classes reports,
# then show the Classes report in the viewer; each screen on the way (the menu, the open
# pull-down, the menu after each report, the viewer's first and second page, the menu again) is
# the same character for character, QJ.OUT is the same bytes, and " Main Menu " ends both with
# exit code 0.
#
# Demo schools in code pages 437 and 866.
#
# usage: menu_under_wine.sh LINUX_BUILD WINDOWS_BUILD   (Wine set up by the caller: WINEPREFIX...)
set -euo pipefail
linux=$(cd "$1" && pwd)
windows=$(cd "$2" && pwd)
work=$(mktemp -d)
export TMUX_TMPDIR="$work/tmux"
mkdir -p "$TMUX_TMPDIR"
trap 'tmux kill-server 2>/dev/null || true; rm -rf "$work"' EXIT

failures=0
fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}


screen() { tmux capture-pane -p -t "$1"; }
wait_for() {  # wait_for SESSION TEXT [SECONDS]
  local i
  for ((i = 0; i < ${3:-20} * 20; i++)); do
    screen "$1" | grep -qF -- "$2" && return 0
    sleep 0.05
  done
  return 1
}
wait_gone() {
  local i
  for ((i = 0; i < ${3:-10} * 20; i++)); do
    screen "$1" | grep -qF -- "$2" || return 0
    sleep 0.05
  done
  return 1
}
# The screen once it has stood still for a moment (Wine's console draws in steps).
settled() {
  local before now i
  before=$(screen "$1")
  for ((i = 0; i < 40; i++)); do
    sleep 0.15
    now=$(screen "$1")
    [ "$now" = "$before" ] && break
    before=$now
  done
  printf '%s\n' "$now"
}

# session SYSTEM: runs the system's database_reports in a copy of the school, records the
# screens in $work/SYSTEM.N and QJ.OUT in $work/SYSTEM.QJ.OUT.
session() {
  local system=$1 s="menu_$1" n=0 command
  rm -rf "$work/$system-school"
  cp -r "$work/school" "$work/$system-school"
  if [ "$system" = windows ]; then
    command="wine $(printf '%q' "$windows/dbreports/database_reports.exe")"
  else
    command=$(printf '%q' "$linux/dbreports/database_reports")
  fi
  tmux new-session -d -s "$s" -x 80 -y 25 \
    "cd $(printf '%q' "$work/$system-school") && $command; echo \"exit code \$?\"; sleep 600"
  snap() { n=$((n + 1)); settled "$s" >"$work/$system.$n"; }
  wait_for "$s" "Database Reports Menu" 60 || { fail "$system: no menu"; screen "$s" >&2; return; }
  snap
  tmux send-keys -t "$s" o
  wait_for "$s" "File report output" || fail "$system: the pull-down did not open"
  snap
  tmux send-keys -t "$s" f
  wait_gone "$s" "File report output" || fail "$system: the pull-down did not close"
  for key in t c; do
    tmux send-keys -t "$s" "$key"
    sleep 0.5
    # The menu is back once the pull-down opens again; it closes with Esc.
    tmux send-keys -t "$s" o
    wait_for "$s" "Display report output" 60 || fail "$system: the menu did not come back"
    tmux send-keys -t "$s" Escape
    wait_gone "$s" "Display report output" || fail "$system: the pull-down did not close"
    # Wine's console on a terminal takes Esc and a key within about a second as Alt+key.
    sleep 1.5
    snap
    cp "$work/$system-school/QJ.OUT" "$work/$system.QJ.OUT.$key" 2>/dev/null || : >"$work/$system.QJ.OUT.$key"
  done
  # The viewer: the Classes report on the screen, its first page and the next.
  tmux send-keys -t "$s" o
  wait_for "$s" "Display report output" || fail "$system: the pull-down did not open"
  tmux send-keys -t "$s" d
  wait_gone "$s" "Display report output" || fail "$system: the pull-down did not close"
  tmux send-keys -t "$s" c
  wait_for "$s" "Class Information Report" 60 || fail "$system: the viewer did not show the report"
  snap
  tmux send-keys -t "$s" PageDown
  sleep 0.5
  snap
  tmux send-keys -t "$s" Escape
  wait_gone "$s" "Class Information Report" || fail "$system: Esc did not leave the viewer"
  sleep 1.5
  snap
  tmux send-keys -t "$s" m
  wait_for "$s" "exit code" 20 || fail "$system: Main Menu did not end the program"
  screen "$s" | grep -qF "exit code 0" || { fail "$system: the exit code was not 0"; screen "$s" >&2; }
  tmux kill-session -t "$s"
}

for cp in 437 866; do
  rm -rf "$work/school" "$work"/linux.* "$work"/windows.*
  "$linux/tools/school_tables" demo "$work/school" --students 120 --classes 6 --seed 3 \
    --code-page "$cp" >/dev/null
  session linux
  session windows
  for f in "$work"/linux.[0-9]*; do
    n=${f##*.}
    if ! diff -u "$f" "$work/windows.$n" >"$work/diff.$n"; then
      fail "code page $cp: screen $n differs (- Linux, + Wine)"
      head -20 "$work/diff.$n" >&2
    else
      echo "ok: code page $cp: screen $n"
    fi
  done
  for key in t c; do
    if [ ! -s "$work/linux.QJ.OUT.$key" ]; then
      fail "code page $cp: report $key: no QJ.OUT on Linux"
    elif ! cmp -s "$work/linux.QJ.OUT.$key" "$work/windows.QJ.OUT.$key"; then
      fail "code page $cp: report $key: QJ.OUT differs"
    else
      echo "ok: code page $cp: QJ.OUT of report $key ($(wc -c <"$work/linux.QJ.OUT.$key") bytes)"
    fi
  done
done
[ "$failures" -eq 0 ] || { echo "$failures checks failed" >&2; exit 1; }
