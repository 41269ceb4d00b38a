# Helpers for end-to-end tests: each test starts a real program in a detached tmux session,
# types keys into it, reads the pane, and checks files the program wrote.
#
# The test scripts get, through the environment set by ctest: BUILD_DIR (the build tree).
set -u

E2E_FAILURES=0
SESSION="e2e_$$_${RANDOM}"
WORK=$(mktemp -d "${TMPDIR:-/tmp}/e2e.XXXXXX")
export TMUX_TMPDIR="$WORK/tmux"   # a tmux server of our own, gone with the folder
mkdir -p "$TMUX_TMPDIR"

cleanup() {
  tmux kill-server 2>/dev/null || true
  rm -rf "$WORK"
}
trap cleanup EXIT

fail() {
  echo "FAIL: $*" >&2
  E2E_FAILURES=$((E2E_FAILURES + 1))
}

# make_school DIR [demo options...]: a demo school in DIR.
make_school() {
  local dir=$1
  shift
  "$BUILD_DIR/tools/school_tables" demo "$dir" "$@" >/dev/null || {
    echo "cannot make the demo school" >&2
    exit 1
  }
}

# start_app DIR PROGRAM [ARGS...]: runs PROGRAM in DIR in a 100x30 pane; its exit code goes to
# $WORK/exit_code when it ends.
start_app() {
  local dir=$1 prog=$2
  shift 2
  rm -f "$WORK/exit_code"
  local cmd="cd '$dir' && '$BUILD_DIR/$prog' $*; echo \$? > '$WORK/exit_code'; sleep 600"
  tmux new-session -d -s "$SESSION" -x 100 -y 30 "$cmd"
  wait_for_text "Menu" 10 || fail "the program did not show its menu"
}

send() { tmux send-keys -t "$SESSION" "$@"; }

screen() { tmux capture-pane -p -t "$SESSION"; }

# screen_row N: row N (from 1) of the pane.
screen_row() { screen | sed -n "${1}p"; }

# wait_for_text TEXT [SECONDS]: true once TEXT is on the screen.
wait_for_text() {
  local text=$1 limit=${2:-5} i
  for ((i = 0; i < limit * 20; i++)); do
    if screen | grep -qF -- "$text"; then return 0; fi
    sleep 0.05
  done
  return 1
}

# wait_gone TEXT [SECONDS]: true once TEXT is no longer on the screen.
wait_gone() {
  local text=$1 limit=${2:-5} i
  for ((i = 0; i < limit * 20; i++)); do
    if ! screen | grep -qF -- "$text"; then return 0; fi
    sleep 0.05
  done
  return 1
}

expect_text() {
  wait_for_text "$1" "${2:-5}" || { fail "expected on screen: '$1'"; screen >&2; }
}

expect_no_text() {
  sleep 0.3
  if screen | grep -qF -- "$1"; then fail "not expected on screen: '$1'"; screen >&2; fi
}

# wait_exit [SECONDS]: the program's exit code, or 255 when it did not end.
wait_exit() {
  local limit=${1:-5} i
  for ((i = 0; i < limit * 20; i++)); do
    if [ -f "$WORK/exit_code" ]; then cat "$WORK/exit_code"; return 0; fi
    sleep 0.05
  done
  echo 255
}

expect_exit() {
  local want=$1 got
  got=$(wait_exit "${2:-5}")
  [ "$got" = "$want" ] || fail "exit code $got, expected $want"
}

stop_app() { tmux kill-session -t "$SESSION" 2>/dev/null || true; }

finish() {
  stop_app
  if [ "$E2E_FAILURES" -ne 0 ]; then
    echo "$E2E_FAILURES check(s) failed" >&2
    exit 1
  fi
  echo "ok"
  exit 0
}

# row_of WIDTH COL TEXT [COL TEXT ...]: a row of WIDTH blanks with each TEXT placed at its
# column (from 1); for comparing a screen row with what the rules place where.
row_of() {
  python3 - "$@" <<'PY'
import sys
width = int(sys.argv[1])
row = [" "] * width
args = sys.argv[2:]
for i in range(0, len(args), 2):
    col, text = int(args[i]), args[i + 1]
    for j, ch in enumerate(text):
        row[col - 1 + j] = ch
print("".join(row))
PY
}
