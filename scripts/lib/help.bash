# Sourced by the scripts. `--help` or `-h` among a script's arguments prints the script's usage (its
# opening comment) and ends the script there, before it installs, builds or writes anything; so does an
# argument the script does not take, with the usage on stderr and status 2.
usage() {
  sed -n '2,/^[^#]/s/^# \{0,1\}//p' "$0"
}

help_if_asked() {
  local arg
  for arg; do
    case "$arg" in
      -h | --help)
        usage
        exit 0
        ;;
    esac
  done
}

refuse_argument() {
  printf 'scripts/%s does not take "%s"\n\n' "$(basename "$0")" "$1" >&2
  usage >&2
  exit 2
}
