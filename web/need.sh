# Sourced by the scripts: `need COMMAND PACKAGE` makes sure a Debian package's
# command is there, installing it when running as root, otherwise naming the
# one command that installs it and failing.
need() {
  command -v "$1" >/dev/null 2>&1 && return 0
  if [ "$(id -u)" = 0 ]; then
    echo "$1 is missing: installing the $2 package" >&2
    apt-get update >/dev/null && DEBIAN_FRONTEND=noninteractive apt-get install -y "$2" >/dev/null
    command -v "$1" >/dev/null 2>&1 && return 0
  fi
  echo "$1 is missing; install it with: sudo apt-get install -y $2" >&2
  exit 1
}
