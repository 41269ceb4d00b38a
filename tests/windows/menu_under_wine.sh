#!/usr/bin/env bash
# The report programs under Wine in a tmux pane of 80 by 25 against the Linux ones in another:
# the same keys choose the File destination in database_reports and run the Teachers and Classes
# reports, then show the Classes report in the viewer; in attendance_reports they run By Class
# on two classes marked in the pick list. Each screen on the way (the menus, the open pull-down,
# the menu after each report, the viewer's first and second page, the pick list before and
# after the marks) is the same character for character, QJ.OUT is the same bytes, and
# " Main Menu " ends each program with exit code 0.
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

# session SYSTEM PROGRAM TITLE STEPS: runs the system's PROGRAM (dbreports/database_reports,
# attreports/attendance_reports) in a copy of the school, waits for the menu TITLE, runs the
# function STEPS (which types keys and takes screens with snap and QJ.OUT with keep), then
# " Main Menu "; the screens go to $work/SYSTEM.N, QJ.OUT to $work/SYSTEM.QJ.OUT.NAME.
session() {
  local system=$1 program=$2 title=$3 steps=$4 command
  s="menu_$system"
  rm -rf "$work/$system-school"
  cp -r "$work/school" "$work/$system-school"
  if [ "$system" = windows ]; then
    command="wine $(printf '%q' "$windows/$program.exe")"
  else
    command=$(printf '%q' "$linux/$program")
  fi
  tmux new-session -d -s "$s" -x 80 -y 25 \
    "cd $(printf '%q' "$work/$system-school") && $command; echo \"exit code \$?\"; sleep 600"
  snap() { n=$((n + 1)); settled "$s" >"$work/$system.$n"; }
  keep() {
    cp "$work/$system-school/QJ.OUT" "$work/$system.QJ.OUT.$1" 2>/dev/null ||
      : >"$work/$system.QJ.OUT.$1"
  }
  wait_for "$s" "$title" 60 || { fail "$system: no menu"; screen "$s" >&2; return; }
  snap
  "$steps" "$system"
  tmux send-keys -t "$s" m
  wait_for "$s" "exit code" 20 || fail "$system: Main Menu did not end the program"
  screen "$s" | grep -qF "exit code 0" || { fail "$system: the exit code was not 0"; screen "$s" >&2; }
  tmux kill-session -t "$s"
}

# The menu is back once the pull-down opens again; it closes with Esc. Wine's console on a
# terminal takes Esc and a key within about a second as Alt+key: the next key waits.
menu_again() {
  tmux send-keys -t "$s" o
  wait_for "$s" "Display report output" 60 || fail "$1: the menu did not come back"
  tmux send-keys -t "$s" Escape
  wait_gone "$s" "Display report output" || fail "$1: the pull-down did not close"
  sleep 1.5
}

choose_destination() {  # choose_destination SYSTEM LETTER: " Options " and its item LETTER
  tmux send-keys -t "$s" o
  wait_for "$s" "File report output" || fail "$1: the pull-down did not open"
  snap
  tmux send-keys -t "$s" "$2"
  wait_gone "$s" "File report output" || fail "$1: the pull-down did not close"
}

# database_reports: File, Teachers and Classes, then Classes in the viewer (its first page and
# the next), Esc.
database_steps() {
  choose_destination "$1" f
  for key in t c; do
    tmux send-keys -t "$s" "$key"
    sleep 0.5
    menu_again "$1"
    snap
    keep "$key"
  done
  choose_destination "$1" d
  tmux send-keys -t "$s" c
  wait_for "$s" "Class Information Report" 60 || fail "$1: the viewer did not show the report"
  snap
  tmux send-keys -t "$s" PageDown
  sleep 0.5
  snap
  tmux send-keys -t "$s" Escape
  wait_gone "$s" "Class Information Report" || fail "$1: Esc did not leave the viewer"
  sleep 1.5
  snap
}

# attendance_reports: File, By Class with the first and third classes marked in the pick list.
attendance_steps() {
  choose_destination "$1" f
  tmux send-keys -t "$s" c
  wait_for "$s" " Select Classes " 30 || fail "$1: no class pick list"
  snap
  tmux send-keys -t "$s" Space
  tmux send-keys -t "$s" Down
  tmux send-keys -t "$s" Down
  tmux send-keys -t "$s" Space
  sleep 0.5
  snap
  tmux send-keys -t "$s" Enter
  wait_gone "$s" " Select Classes " || fail "$1: the pick list did not close"
  menu_again "$1"
  snap
  keep b
}

for cp in 437 866; do
  rm -rf "$work/school"
  "$linux/tools/school_tables" demo "$work/school" --students 120 --classes 6 --seed 3 \
    --code-page "$cp" >/dev/null
  rm -f "$work"/linux.* "$work"/windows.*
  for system in linux windows; do
    n=0  # the screens of both programs are numbered on
    session "$system" dbreports/database_reports "Database Reports Menu" database_steps
    session "$system" attreports/attendance_reports "Attendance Reports Menu" attendance_steps
  done
  for f in "$work"/linux.[0-9]*; do
    n=${f##*.}
    if ! diff -u "$f" "$work/windows.$n" >"$work/diff.$n"; then
      fail "code page $cp: screen $n differs (- Linux, + Wine)"
      head -20 "$work/diff.$n" >&2
    else
      echo "ok: code page $cp: screen $n"
    fi
  done
  for key in t c b; do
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
