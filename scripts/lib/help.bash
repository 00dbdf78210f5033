# Sourced by the scripts. `--help` or `-h` among a script's arguments prints the script's usage (its
# opening comment) and ends the script there, before it installs, builds or writes anything.
help_if_asked() {
  local arg
  for arg; do
    case "$arg" in
      -h | --help)
        sed -n '2,/^[^#]/s/^# \{0,1\}//p' "$0"
        exit 0
        ;;
    esac
  done
}
