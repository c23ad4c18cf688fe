# bash completion for the programs of the training log: vltrlog's options and the record
# files of the logbook in the current directory, the report names of vlrpt, the graph
# numbers of vllogg and the options of the others.

# The names of the logbook's files with the extension ext (any case), without it.
_vltr_stems() {
  local ext=$1 f
  local -a stems=()
  shopt -s nullglob nocaseglob
  for f in *."$ext"; do
    [ -f "$f" ] && stems+=("${f%.*}")
  done
  shopt -u nullglob nocaseglob
  printf '%s\n' "${stems[@]}"
}

_vltr_words() {
  local IFS=$'\n'
  COMPREPLY=($(compgen -W "$1" -- "$2"))
}

_vltrlog() {
  local cur=${COMP_WORDS[COMP_CWORD]} prev=${COMP_WORDS[COMP_CWORD-1]}
  case $prev in
    --export) _vltr_words "$(_vltr_stems dat)" "$cur"; return ;;
    --output) COMPREPLY=($(compgen -f -- "$cur")); return ;;
    --init | --sample) COMPREPLY=($(compgen -d -- "$cur")); return ;;
    --ride) return ;;
  esac
  local w
  for w in "${COMP_WORDS[@]:1:COMP_CWORD-1}"; do
    if [ "$w" = --import ] && [[ $cur != -* ]]; then
      COMPREPLY=($(compgen -f -- "$cur"))
      return
    fi
  done
  _vltr_words $'--init\n--sample\n--keys\n--import\n--all-sports\n--quiet\n--export\n--output\n--ride\n--load\n--csv\n--help\n--version\n/B' "$cur"
}

_vlrpt() {
  local cur=${COMP_WORDS[COMP_CWORD]}
  _vltr_words "$(_vltr_stems rpt)"$'\n/B\n--help\n--version' "$cur"
}

_vllogg() {
  local cur=${COMP_WORDS[COMP_CWORD]}
  _vltr_words "$(seq 1 17)"$'\n/B\n--help\n--version' "$cur"
}

_vltr_plain() {
  local cur=${COMP_WORDS[COMP_CWORD]}
  _vltr_words $'/B\n--help\n--version' "$cur"
}

complete -F _vltrlog vltrlog
complete -F _vlrpt vlrpt
complete -F _vllogg vllogg
complete -F _vltr_plain recapgen vlgrph vltrgc vltrtp
