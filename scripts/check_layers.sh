#!/usr/bin/env bash
# Checks that no folder includes a header of a layer it may not know: each folder's own
# headers, base/ (known to all) and the folders listed for it below, in the order of the
# layers, lowest first. Prints each include that breaks the order and exits 1 when any does.
set -euo pipefail
cd "$(dirname "$0")/.."

declare -A knows=(
  [base]=""
  [engine]="base"
  [kit]="base"
  [core]="base engine kit"
  [pdf]="base engine"
  [output]="base core engine kit"
  [classsel]="base core engine kit"
  [reports]="base classsel core engine output pdf"
  [dbreports]="base engine kit core pdf output classsel reports"
  [attreports]="base engine kit core pdf output classsel reports"
  # school_tables draws the attendance picture from the attendance reports' own run.
  [tools]="base engine kit core pdf output classsel reports attreports"
)
layered="${!knows[*]}"

broken=0
for folder in "${!knows[@]}"; do
  allowed=" $folder ${knows[$folder]} "
  while IFS=: read -r file line text; do
    included=$(sed -E 's/.*#include "([^/"]+)\/.*/\1/' <<<"$text")
    # Only the project's own folders are layers; other includes are not checked here.
    case " $layered " in *" $included "*) ;; *) continue ;; esac
    case "$allowed" in *" $included "*) ;; *)
      echo "$file:$line: $folder/ may not include $included/ ($text)"
      broken=1
      ;;
    esac
  done < <(grep -rnE '^[[:space:]]*#[[:space:]]*include "[^/"]+/' "$folder" || true)
done
if [ "$broken" -ne 0 ]; then
  echo "check_layers: includes above a folder's layer (the table is in scripts/check_layers.sh)" >&2
  exit 1
fi
echo "check_layers: every include keeps to the layers"
