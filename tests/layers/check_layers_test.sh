#!/usr/bin/env bash
# The layer check fails on each way of reaching above a folder's layer, planted one at a time
# in a copy of the source folders, and passes on the copy as it is.
set -euo pipefail
source_dir=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
folders="base engine kit core pdf output classsel reports dbreports attreports tools"

fresh() {
  rm -rf "$work/tree"
  mkdir -p "$work/tree"
  for f in $folders; do cp -rL "$source_dir/$f" "$work/tree/$f"; done
}

fresh
bash "$source_dir/scripts/check_layers.sh" "$work/tree" >/dev/null ||
  { echo "the unchanged copy fails the check"; exit 1; }

failed=0
# plant WHAT FILE TEXT: appends TEXT to FILE in a fresh copy; the check must name FILE.
plant() {
  local what=$1 file=$2 text=$3
  fresh
  printf '%s\n' "$text" >>"$work/tree/$file"
  if out=$(bash "$source_dir/scripts/check_layers.sh" "$work/tree" 2>&1); then
    echo "not caught: $what ($file: $text)"
    failed=1
  elif ! grep -qF "$file" <<<"$out"; then
    echo "caught without naming $file: $what"
    failed=1
  fi
}

plant "an include" engine/engine.h '#include "core/status.h"'
plant "spaces after the #" engine/engine.h '#  include "core/status.h"'
plant "spaces before the #" engine/engine.cpp '  #include "core/status.h"'
plant "angle brackets" engine/engine.h '#include <core/status.h>'
plant "a path climbing out" engine/engine.cpp '#include "../core/status.h"'
plant "a path climbing out, in brackets" kit/window.cpp '# include <../engine/engine.h>'
plant "the kit from the PDF layer" pdf/report_pdf.cpp '#include "kit/screen.h"'
plant "a link" engine/CMakeLists.txt 'target_link_libraries(sr_engine PUBLIC sr_core)'
plant "a link over lines" engine/CMakeLists.txt $'target_link_libraries(sr_engine\n  PUBLIC sr_base\n  sr_kit)'
plant "a link of a program's library" output/CMakeLists.txt 'target_link_libraries(sr_output PRIVATE sr_dbreports_program)'
plant "the attendance reports from the tools" tools/school_tables_cli.cpp '#include "attreports/attendance_register.h"'
plant "the kit from the tools" tools/csv.cpp '#include "kit/dialog.h"'
plant "the tools linking the attendance reports" tools/CMakeLists.txt 'target_link_libraries(sr_tools PUBLIC sr_attreports)'
exit "$failed"
