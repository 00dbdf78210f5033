# Sourced by the scripts. `--help` or `-h` among a script's arguments prints the script's usage (its
# opening comment) and ends the script there, before it installs, builds or writes anything; so does an
# argument the script does not take, or an option without its value, with the usage on stderr and
# status 2.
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

# Ends the script with status 2: "scripts/NAME <why>" and the usage on stderr.
refuse() {
  printf 'scripts/%s %s\n\n' "$(basename "$0")" "$1" >&2
  usage >&2
  exit 2
}

refuse_argument() {
  refuse "does not take \"$1\""
}

# For an option that takes a value, called with the arguments from that option on: refuses it when
# nothing follows it.
needs_value() {
  (($# > 1)) || refuse "takes a value after \"$1\""
}
