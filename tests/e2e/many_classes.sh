#!/usr/bin/env bash
# Class selection with more than 50 classes (the roster of database_reports, to QJ.OUT): the
# partial class ID dialog with its title cut to the frame; a lower-case prefix matching several
# classes offers only those in the pick list; a prefix matching nothing gives "No matching Class
# ID." and the dialog again with the text trimmed and upper-cased; Esc there cancels; a prefix
# matching one class runs the report on it without the pick list.
source "$(dirname "$0")/lib.sh"

school="$WORK/school"
make_school "$school" --classes 60
out="$school/QJ.OUT"
want="$WORK/want.out"
mapfile -t class_ids < <(table_csv "$school" Class | tail -n +2 | cut -d, -f1)
[ "${#class_ids[@]}" -eq 60 ] || fail "the demo school has ${#class_ids[@]} classes, not 60"

# The classes whose ID begins with ENG1 in any case, in table order.
mapfile -t eng1 < <(printf '%s\n' "${class_ids[@]}" | awk 'toupper(substr($0, 1, 4)) == "ENG1"')
[ "${#eng1[@]}" -ge 3 ] || fail "the demo school has too few ENG1 classes: ${eng1[*]}"
mapfile -t comp < <(printf '%s\n' "${class_ids[@]}" | awk 'toupper(substr($0, 1, 4)) == "COMP"')
[ "${#comp[@]}" -eq 1 ] || fail "the demo school should have one COMP class: ${comp[*]}"

# upto COL TEXT: the first COL characters of TEXT.
upto() { echo "${2:0:$1}"; }

open_search() {
  send r
  wait_for_text "Enter Partial Class ID" || { fail "no partial class ID dialog"; screen >&2; }
}

start_app "$school" dbreports/database_reports
file_destination

open_search
# Inside columns 3 to 26, rows 3 to 6: the frame stands on columns 2 and 27, rows 2 and 7, and
# the title stays within it.
row=$(screen_row 2)
[[ "$(upto 27 "$row")" == "│╒"*"Enter Partial Class ID"*"╕" ]] || fail "search dialog top: '$row'"
row=$(screen_row 7)
[[ "$(upto 27 "$row")" == " ╘"*"╛" ]] || fail "search dialog bottom: '$row'"
expect_row 5 27 "$(row_of 27 2 "│" 7 "OK" 17 "Cancel" 27 "│")" "search dialog buttons"

send -l eng1
send Enter
wait_for_text " Select Classes " || { fail "no pick list after the search"; screen >&2; }
shown=$(screen | sed -n '3,12p' | while IFS= read -r line; do
  item=${line:2:20}
  item=${item//►/}
  item=${item//◄/}
  read -r item <<<"$item"
  echo "$item"
done | sed '/^$/d' | tr '\n' ' ')
expect_eq "${eng1[*]} " "$shown" "classes offered after the search"
# The second and the fourth, marked in reverse order.
send Down Down Down Space Up Up Space Enter
sync_menu
school_py "$school" "$want" "${eng1[1]}" "${eng1[3]}" <<'PY'
write_report(ARGS[0], roster_report(ARGS[1:]))
PY
expect_report "$out" "$want" "roster of two classes found by the search"

# Nothing matches: the message, then the dialog with the text trimmed and upper-cased.
open_search
send -l "  zz "
send Enter
expect_text "No matching Class ID."
expect_text " ERROR "
send Enter
wait_gone "No matching Class ID." || fail "the message did not close"
expect_text "Enter Partial Class ID"
expect_row 3 27 "$(row_of 27 1 "╘" 2 "│" 8 "ZZ" 27 "│")" "the search text shown again"
esc
wait_gone "Enter Partial Class ID" || fail "Esc did not close the search dialog"
expect_no_text " Select Classes "
expect_empty_file "$out" "QJ.OUT after a cancelled search"

# One class matches: the roster runs on it at once.
open_search
send -l comp
send Enter
sync_menu
expect_no_text " Select Classes "
school_py "$school" "$want" "${comp[0]}" <<'PY'
write_report(ARGS[0], roster_report(ARGS[1:]))
PY
expect_report "$out" "$want" "roster of the one class found"

send m
expect_exit 0
finish
