# bash completion for database_reports, attendance_reports and school_tables.
#
# Options, report names and destinations come from the program's own --help, so they follow
# the program; table names are the NAME.DB files of the school's folder (the current one, or
# the one named with -C DIR or --folder DIR), class IDs the Class table's as `school_tables
# export Class` gives them. Needs nothing but bash itself.

# The words before the one being completed and that word, with "--name=" joined up again
# (bash splits such a word at the "="): sets _sr_words (the words before) and _sr_cur.
_sr_split_words() {
  _sr_words=()
  _sr_cur=${COMP_WORDS[COMP_CWORD]}
  local i word
  for ((i = 0; i < COMP_CWORD; i++)); do
    word=${COMP_WORDS[i]}
    if [[ $word == = && ${#_sr_words[@]} -gt 0 && ${_sr_words[-1]} == --* ]]; then
      _sr_words[-1]+==
    elif [[ ${#_sr_words[@]} -gt 0 && ${_sr_words[-1]} == --*= ]]; then
      _sr_words[-1]+=$word
    else
      _sr_words+=("$word")
    fi
  done
  if [[ $_sr_cur == = && ${#_sr_words[@]} -gt 0 && ${_sr_words[-1]} == --* ]]; then
    _sr_cur=
  fi
}

# The option whose value is being completed ("--class" for "--class AL" and "--class=AL"), or
# nothing.
_sr_value_of() {
  local last=${_sr_words[-1]}
  if [[ $last == --*= ]]; then
    printf '%s' "${last%=}"
  elif [[ $last == -C || $last == --* ]]; then
    printf '%s' "$last"
  fi
}

# The school's folder: the value of the last -C or --folder given, else ".".
_sr_folder() {
  local folder=. i word
  for ((i = 1; i < ${#_sr_words[@]}; i++)); do
    word=${_sr_words[i]}
    case $word in
      -C | --folder) ((i + 1 < ${#_sr_words[@]})) && folder=${_sr_words[i + 1]} ;;
      --folder=*) folder=${word#--folder=} ;;
    esac
  done
  [[ $folder == \~* ]] && folder=$HOME${folder:1}
  printf '%s' "$folder"
}

# school_tables beside the program being completed, else the one on the PATH.
_sr_tool() {
  local program=$1
  if [[ $program == */* && -x ${program%/*}/school_tables ]]; then
    printf '%s' "${program%/*}/school_tables"
  else
    command -v school_tables
  fi
}

# Sets COMPREPLY to the lines of standard input that begin with the word being completed (in
# any letter case with -i), each quoted for the shell when it needs it.
_sr_reply() {
  local cur=${_sr_cur//\\/} candidate
  cur=${cur#[\"\']}
  [[ ${1-} == -i ]] && cur=${cur,,}
  COMPREPLY=()
  while IFS= read -r candidate; do
    if [[ ${1-} == -i ]]; then
      [[ -n $candidate && ${candidate,,} == "$cur"* ]] || continue
    else
      [[ -n $candidate && $candidate == "$cur"* ]] || continue
    fi
    if [[ $candidate == *[^A-Za-z0-9_.,:+@%/=-]* ]]; then printf -v candidate '%q' "$candidate"; fi
    COMPREPLY+=("$candidate")
  done
}

# The tables of the folder, the school's own under the names the programs give them.
_sr_tables() {
  local folder file name known
  folder=$(_sr_folder)
  for file in "$folder"/*; do
    name=${file##*/}
    [[ -f $file && ${name,,} == ?*.db ]] || continue
    name=${name%.*}
    for known in School Teacher Student Class Grades Attend LGrades AttCodes Printer; do
      [[ ${name,,} == "${known,,}" ]] && name=$known
    done
    printf '%s\n' "$name"
  done | sort -u
}

# The class IDs: the first column of the Class table's export, without its heading.
_sr_class_ids() {
  local tool line id
  tool=$(_sr_tool "$1")
  [[ -n $tool ]] || return
  while IFS= read -r line; do
    line=${line%$'\r'}
    if [[ $line == \"* ]]; then
      line=${line#\"}
      id=
      while [[ $line == *\"* ]]; do
        id+=${line%%\"*}
        line=${line#*\"}
        [[ $line == \"* ]] || break
        id+=\"
        line=${line#\"}
      done
    else
      id=${line%%,*}
    fi
    printf '%s\n' "$id"
  done < <("$tool" -C "$(_sr_folder)" export Class 2>/dev/null | tail -n +2)
}

# File or folder names, as bash completes them, relative names in the school's folder (where
# the run takes them); -C and --folder themselves take theirs from here (_sr_dirs -here).
_sr_files() {
  mapfile -t COMPREPLY < <(cd "$(_sr_folder)" 2>/dev/null && compgen -f -- "$_sr_cur")
  compopt -o filenames 2>/dev/null
}
_sr_dirs() {
  local folder=.
  [[ ${1-} == -here ]] || folder=$(_sr_folder)
  mapfile -t COMPREPLY < <(cd "$folder" 2>/dev/null && compgen -d -- "$_sr_cur")
  compopt -o filenames 2>/dev/null
}

# The options and value words of a usage text: every --name in it.
_sr_options_in() { grep -o -e '--[a-z][a-z0-9-]*' | sort -u; }

_sr_report_program() {
  local program=$1 option help
  _sr_split_words
  help=$("$program" --help 2>/dev/null)
  option=$(_sr_value_of)
  case $option in
    -C | --folder) _sr_dirs -here; return ;;
    --output) _sr_files; return ;;
    --to) _sr_reply < <(sed -n 's/^  --to \([a-z0-9-]*\).*/\1/p' <<<"$help"); return ;;
    --report)
      _sr_reply < <(sed -n 's/.*of \(all records\|selected classes\): //p' <<<"$help" |
        tr ',' '\n' | tr -d ' ')
      return ;;
    --class | --class-prefix) _sr_reply < <(_sr_class_ids "$program"); return ;;
  esac
  if [[ $_sr_cur == /* ]]; then
    _sr_reply < <(printf '%s\n' /C /M)
  else
    _sr_reply < <(printf '%s\n' -C; _sr_options_in <<<"$help")
  fi
}

# school_tables: the commands are the lines of its --help that name one ("  demo DIR ..."); a
# command's synopsis line tells its options, which of them take a value (and which values),
# and what its other words are (TABLE, FILE, DIR).
# The printer families as printer-settings --families lists them: each by number, entry and
# name.
_sr_family_names() {
  local tool number code name
  tool=$(_sr_tool "$1")
  [[ -n $tool ]] || return
  while read -r number code name; do
    printf '%s\n' "$number" "$code" "$name"
  done < <("$tool" printer-settings --families 2>/dev/null)
}

# The completions of a placeholder of a synopsis ("TABLE", "letter|a4", "OUT.pdf").
_sr_placeholder() {
  local program=$1 placeholder=${2%%]*}
  placeholder=${placeholder%%|--*}
  placeholder=${placeholder%...}
  case $placeholder in
    TABLE*) _sr_reply -i < <(_sr_tables) ;;
    DIR) _sr_dirs ;;
    ID* | P) _sr_reply < <(_sr_class_ids "$program") ;;
    *[a-z0-9]*\|*) _sr_reply < <(tr '|' '\n' <<<"$placeholder") ;;
    FILE* | OUT* | *.*) _sr_files ;;
    *) COMPREPLY=() ;;
  esac
}

_sr_school_tables() {
  local program=$1 help command= synopsis word option i position=0
  _sr_split_words
  option=$(_sr_value_of)
  if [[ $option == -C || $option == --folder ]]; then
    _sr_dirs -here
    return
  fi
  help=$("$program" --help 2>/dev/null)
  # The command: the first word that is neither the folder option nor its value.
  for ((i = 1; i < ${#_sr_words[@]}; i++)); do
    word=${_sr_words[i]}
    case $word in
      -C | --folder) ((i++)) ;;
      --folder=*) ;;
      *) command=$word; break ;;
    esac
  done
  if [[ -z $command ]]; then
    if [[ $_sr_cur == -* ]]; then
      _sr_reply < <(printf '%s\n' -C --folder --help --version)
    else
      _sr_reply < <(sed -n 's/^  \([a-z][a-z-]*\)\( .*\)\?$/\1/p' <<<"$help")
    fi
    return
  fi
  # (a synopsis too long for one line goes on in lines of blanks and "[")
  synopsis=$(awk -v command="$command" '
    found && /^       +\[/ { printf " %s", substr($0, match($0, /\[/)); next }
    found { exit }
    $0 == "  " command || index($0, "  " command " ") == 1 {
      found = 1; printf "%s", substr($0, length(command) + 4)
    }' <<<"$help")
  # The option being given a value, and its placeholder in the synopsis.
  if [[ -n $option ]]; then
    case $option in
      --family) _sr_reply -i < <(_sr_family_names "$program"); return ;;
      --class | --class-prefix) _sr_reply < <(_sr_class_ids "$program"); return ;;
    esac
    local rest=${synopsis#*"[$option "}
    if [[ $rest != "$synopsis" ]]; then
      _sr_placeholder "$program" "${rest%% *}"
      return
    fi
    rest=${synopsis#*"$option "}
    if [[ $rest != "$synopsis" && $rest != [[-]* ]]; then
      _sr_placeholder "$program" "${rest%% *}"
      return
    fi
  fi
  if [[ $_sr_cur == -* ]]; then
    _sr_reply < <(printf '%s\n' -C --folder --help; _sr_options_in <<<"$synopsis")
    return
  fi
  # Which of the command's other words this is: count those before it, skipping options and
  # their values.
  for ((i++; i < ${#_sr_words[@]}; i++)); do
    word=${_sr_words[i]}
    if [[ $word == -C || ( $word == --* && $word != *=* && $synopsis == *"[$word "* ) ]]; then
      ((i++))
    elif [[ $word != -* ]]; then
      ((position++))
    fi
  done
  local placeholders=() parts
  read -ra parts <<<"$synopsis"
  for word in "${parts[@]}"; do
    [[ $word == \[--* || $word == --* ]] && break
    word=${word#[}
    placeholders+=("${word%]}")
  done
  if ((position < ${#placeholders[@]})); then
    _sr_placeholder "$program" "${placeholders[position]}"
  elif ((${#placeholders[@]} > 0)) && [[ ${placeholders[-1]} == *... ]]; then
    _sr_placeholder "$program" "${placeholders[-1]}"
  else
    COMPREPLY=()
  fi
}

complete -F _sr_report_program database_reports attendance_reports
complete -F _sr_school_tables school_tables
