#!/usr/bin/env bash
# Checks that no folder reaches a layer it may not know, in its includes and in what its
# targets link: each folder's own headers and libraries, base/ (known to all) and the folders
# listed for it below, in the order of the layers, lowest first.
#
# Includes are read in every form the compiler takes: spaces after the # and before the name,
# quotes or angle brackets, a path that climbs out of the folder first ("../core/status.h").
# Links are read from every target_link_libraries of a folder's CMakeLists.txt (over several
# lines too): each of the project's libraries named there belongs to the folder whose
# CMakeLists.txt adds it.
#
# Prints each include or link that breaks the order and exits 1 when any does. With a folder
# as its argument it checks that tree instead of this one (the test of the check plants
# bypasses in a copy).
set -euo pipefail
root=${1:-"$(dirname "$0")/.."}
cd "$root"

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
  # The attendance picture's command is made with the attendance reports (attreports/), and
  # school_tables is put together with it in the top CMakeLists.txt.
  [tools]="base engine core pdf output"
)
layered="${!knows[*]}"
broken=0

# reach WHERE FOLDER REACHED WHAT: tells a reach of FOLDER into REACHED when its layer does not
# know that folder.
reach() {
  local where=$1 folder=$2 reached=$3 what=$4
  case " $layered " in *" $reached "*) ;; *) return 0 ;; esac
  case " $folder ${knows[$folder]} " in *" $reached "*) return 0 ;; esac
  echo "$where: $folder/ may not use $reached/ ($what)"
  broken=1
}

# Includes: the folder each one names, found in one pass over each folder's files.
include_re='^[[:space:]]*#[[:space:]]*include[[:space:]]*[<"]'
for folder in "${!knows[@]}"; do
  [ -d "$folder" ] || continue
  while IFS=$'\t' read -r where reached text; do
    reach "$where" "$folder" "$reached" "$text"
  done < <(grep -rnE "${include_re}" "$folder" --include='*.h' --include='*.cpp' \
    --include='*.in' | awk '{
      # FILE:LINE:TEXT; the name between the quotes or brackets, climbing out of the folder
      # first ("../core/status.h" names core).
      if (!match($0, /^[^:]*:[0-9]+:/)) next
      where = substr($0, 1, RLENGTH - 1)
      text = substr($0, RLENGTH + 1); sub(/^[[:space:]]+/, "", text)
      name = text; sub(/^#[[:space:]]*include[[:space:]]*[<"]/, "", name); sub(/[">].*$/, "", name)
      while (name ~ /^\.\.?\//) sub(/^[^\/]*\//, "", name)
      if (name !~ /\//) next
      split(name, part, "/")
      printf "%s\t%s\t%s\n", where, part[1], text
    }' || true)
done

# Links: which folder adds each library, then what each folder's targets link.
declare -A home=()
for folder in "${!knows[@]}"; do
  [ -f "$folder/CMakeLists.txt" ] || continue
  while read -r lib; do home[$lib]=$folder; done < <(
    tr '\n' ' ' <"$folder/CMakeLists.txt" |
      grep -oE 'add_library[[:space:]]*\([[:space:]]*[A-Za-z0-9_]+' | sed -E 's/.*\([[:space:]]*//')
done
for folder in "${!knows[@]}"; do
  [ -f "$folder/CMakeLists.txt" ] || continue
  while read -r lib; do
    [ -n "${home[$lib]:-}" ] || continue
    reach "$folder/CMakeLists.txt" "$folder" "${home[$lib]}" "it links $lib"
  done < <(
    tr '\n' ' ' <"$folder/CMakeLists.txt" |
      grep -oE 'target_link_libraries[[:space:]]*\([^)]*\)' |
      sed -E 's/target_link_libraries[[:space:]]*\([[:space:]]*[^[:space:])]+//; s/\)$//' |
      tr ' ' '\n' | grep -E '^[A-Za-z0-9_]+$' || true)
done

if [ "$broken" -ne 0 ]; then
  echo "check_layers: includes or links above a folder's layer (the table is in scripts/check_layers.sh)" >&2
  exit 1
fi
echo "check_layers: every include and link keeps to the layers"
