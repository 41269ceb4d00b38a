#!/usr/bin/env bash
# Every example of the documentation runs: the lines of each manual page's EXAMPLES section
# (its .EX blocks) and each ```sh block of the README, a block at a time, in a fresh demo
# school, must end with exit status 0. A block that starts a program's menu gets the menu
# closed with its " Main Menu " item, as a user would: a block runs in a terminal, its
# standard output on the screen. Printers are plain files here and `lp`
# is a stand-in that keeps what it is given, so nothing leaves the test's folder.
source "$(dirname "$0")/lib.sh"
SOURCE_DIR=$(cd "$(dirname "$0")/../.." && pwd)

make_school "$WORK/demo"
mkdir -p "$WORK/bin"
cat >"$WORK/bin/lp" <<EOF
#!/bin/sh
cat >> "$WORK/lp.out"
EOF
chmod +x "$WORK/bin/lp"
PROGRAM_PATH="$WORK/bin:$BUILD_DIR/dbreports:$BUILD_DIR/attreports:$BUILD_DIR/tools:$PATH"

# The example lines of a manual page, blocks parted by an empty line, with the page's
# escapes made plain again.
man_examples() {
  awk '
    /^\.SH / { inExamples = ($0 ~ /^\.SH "?EXAMPLES"?$/) }
    inExamples && /^\.EX/ { inBlock = 1; next }
    inExamples && /^\.EE/ { inBlock = 0; print ""; next }
    inBlock { print }
  ' "$1" | sed -e 's/\\-/-/g' -e 's/\\(aq/'"'"'/g' -e 's/\\(dq/"/g' -e 's/\\&//g' -e 's/\\e/\\/g'
}

# The lines of the README's ```sh blocks, blocks parted by an empty line.
readme_examples() {
  awk '
    /^```sh$/ { inBlock = 1; next }
    inBlock && /^```$/ { inBlock = 0; print ""; next }
    inBlock { print }
  ' "$1"
}

BLOCKS=0
# run_block NAME FILE: the lines in FILE run with bash -e in a copy of the demo school.
run_block() {
  local name=$1 file=$2 i
  BLOCKS=$((BLOCKS + 1))
  local school="$WORK/school.$BLOCKS"
  rm -rf "$school"
  cp -a "$WORK/demo" "$school"
  rm -f "$WORK/block_code"
  local cmd
  cmd="cd $(printf '%q' "$school") && env PATH=$(printf '%q' "$PROGRAM_PATH")"
  cmd+=" LPT1=$(printf '%q' "$WORK/lpt1.out") LPT2=$(printf '%q' "$WORK/lpt2.out")"
  cmd+=" LPT3=$(printf '%q' "$WORK/lpt3.out") TERM=xterm LANG=C.UTF-8"
  cmd+=" bash -e $(printf '%q' "$file") 2> $(printf '%q' "$WORK/block_err");"
  cmd+=" echo \$? > $(printf '%q' "$WORK/block_code"); sleep 600"
  tmux new-session -d -s "$SESSION" -x 100 -y 30 "$cmd"
  for ((i = 0; i < 60 * 10; i++)); do
    [ -f "$WORK/block_code" ] && break
    if screen | grep -qF " Main Menu "; then
      send m
      sleep 0.3
    fi
    sleep 0.1
  done
  local code
  code=$(cat "$WORK/block_code" 2>/dev/null || echo "none (it did not end)")
  if [ "$code" != 0 ]; then
    fail "$name: the example ended with exit status $code:"
    sed 's/^/    /' "$file" >&2
    sed 's/^/  stderr: /' "$WORK/block_err" >&2
  fi
  stop_app
}

# run_blocks NAME: the blocks on standard input, each run by run_block.
run_blocks() {
  local name=$1 line n=0
  local file="$WORK/block.sh"
  : >"$file"
  while IFS= read -r line || [ -n "$line" ]; do
    if [ -z "$line" ]; then
      if [ -s "$file" ]; then
        n=$((n + 1))
        run_block "$name, example $n" "$file" </dev/null
      fi
      : >"$file"
    else
      printf '%s\n' "$line" >>"$file"
    fi
  done
}

for page in "$BUILD_DIR"/man/*.1; do
  before=$BLOCKS
  run_blocks "$(basename "$page")" < <(man_examples "$page")
  [ "$BLOCKS" -gt "$before" ] || fail "$(basename "$page") has no example to run"
done
# The first CUPS example of each report program's page prints on any queue: given a report to
# print, it hands lp the report as UTF-8 text (a Cyrillic school's letters too), not raw bytes.
make_school "$WORK/cyrillic" --code-page 866
for program in database_reports attendance_reports; do
  example=$(man_examples "$BUILD_DIR/man/$program.1" | grep -m 1 "lp -d")
  case $example in *"-o raw"*) fail "$program(1): the first CUPS example prints raw" ;; esac
  setting=$(sed -n "s/^LPT1='\\(.*\\)' $program\$/\\1/p" <<<"$example")
  [ -n "$setting" ] || { fail "$program(1): no LPT1='|...' example: $example"; continue; }
  report=(--report classes)
  [ "$program" = attendance_reports ] && report=(--report by-class --class-prefix "")
  rm -f "$WORK/lp.out"
  (cd "$WORK/cyrillic" && env PATH="$PROGRAM_PATH" LPT1="$setting" "$program" "${report[@]}" \
    --to printer </dev/null) || fail "$program(1): the first CUPS example did not print"
  iconv -f UTF-8 -t UTF-8 "$WORK/lp.out" >/dev/null 2>&1 || fail "$program(1): lp got no UTF-8"
  grep -qF "Средняя школа № 57" "$WORK/lp.out" || fail "$program(1): lp got no Cyrillic school name"
done

before=$BLOCKS
run_blocks README.md < <(readme_examples "$SOURCE_DIR/README.md")
[ "$BLOCKS" -gt "$before" ] || fail "README.md has no example to run"
echo "ran $BLOCKS example blocks"
finish
