# The connection to the firm's database for scripts/backup and scripts/restore, sourced by
# both. It comes from the options, else from the program's own settings ([Login] of
# ~/.config/Korvana/Korvana.ini, then /etc/xdg/Korvana/Korvana.ini): the first server of
# its list, its port or socket, the user and the database.
#
# The password is never put on a command line (where every user of the machine sees it):
# it is read from KORVANA_PASSWORD, or asked for on the terminal with --password, and
# handed to the client in an option file only its owner can read, removed on exit.
# --defaults-file FILE uses an option file of the administrator's own instead.

conn_server="" conn_port="" conn_socket="" conn_user="" conn_database=""
conn_defaults="" conn_ask=0 conn_optfile=""

# The value of KEY in the [Login] section of the first settings file that has it.
conn_setting() {
  local key=$1 file
  for file in "${XDG_CONFIG_HOME:-$HOME/.config}/Korvana/Korvana.ini" /etc/xdg/Korvana/Korvana.ini; do
    [ -r "$file" ] || continue
    local v
    v=$(awk -v key="$key" '
      /^\[/ { section = $0; next }
      section == "[Login]" && index($0, key "=") == 1 { print substr($0, length(key) + 2); exit }
    ' "$file")
    if [ -n "$v" ]; then printf '%s\n' "$v"; return 0; fi
  done
  return 0
}

# Consumes one connection option; returns 1 when $1 is not one (the caller's own then).
# Sets conn_shift to how many words it took.
conn_option() {
  conn_shift=2
  case "$1" in
    --server) conn_server=${2?--server needs a value} ;;
    --port) conn_port=${2?--port needs a value} ;;
    --socket) conn_socket=${2?--socket needs a value} ;;
    --user) conn_user=${2?--user needs a value} ;;
    --database) conn_database=${2?--database needs a value} ;;
    --defaults-file) conn_defaults=${2?--defaults-file needs a value} ;;
    --password) conn_ask=1; conn_shift=1 ;;
    *) return 1 ;;
  esac
}

conn_usage() {
  cat <<'USAGE'
connection (from the program's settings when not given):
  --server HOST       the database server (the first of a cluster's list)
  --port PORT         its port (3306)
  --socket PATH       a local socket instead of TCP
  --user NAME         the account (the settings' user, else the system user)
  --database NAME     the database (Korvana)
  --password          ask for the password on the terminal
                      (otherwise it is read from KORVANA_PASSWORD, or none is used)
  --defaults-file F   take everything the options do not give from this client option file
USAGE
}

# Fills the blanks from the settings and writes the client option file.
conn_resolve() {
  [ -n "$conn_database" ] || conn_database=$(conn_setting Database)
  [ -n "$conn_database" ] || conn_database=Korvana
  case "$conn_database" in
    *[!A-Za-z0-9_]*) echo "$(basename "$0"): a database name is letters, digits and _: '$conn_database'" >&2; exit 2 ;;
  esac
  if [ -z "$conn_defaults" ]; then
    if [ -z "$conn_server" ] && [ -z "$conn_socket" ]; then
      local list
      list=$(conn_setting Servers)
      list=${list#\"}; list=${list%\"}
      conn_server=${list%%,*}
      conn_server=$(printf '%s' "$conn_server" | tr -d '[:space:]')
      if [ "$conn_server" = localhost ] || [ -z "$conn_server" ]; then
        conn_socket=$(conn_setting Socket)
      fi
      case "$conn_server" in
        *:*) [ -n "$conn_port" ] || conn_port=${conn_server##*:}; conn_server=${conn_server%:*} ;;
      esac
      [ -n "$conn_port" ] || conn_port=$(conn_setting Port)
    fi
    [ -n "$conn_user" ] || conn_user=$(conn_setting UserName)
    [ -n "$conn_user" ] || conn_user=$(id -un)
  fi
  conn_args=()
  # A port given after the socket would make the client go over TCP after all.
  if [ -n "$conn_socket" ]; then
    conn_args+=(--protocol=socket --socket="$conn_socket")
  else
    [ -n "$conn_server" ] && conn_args+=(--protocol=tcp --host="$conn_server")
    [ -n "$conn_port" ] && conn_args+=(--port="$conn_port")
  fi
  [ -n "$conn_user" ] && conn_args+=(--user="$conn_user")
  conn_args+=(--default-character-set=utf8mb4)
  [ -n "$conn_defaults" ] && return 0
  local password=${KORVANA_PASSWORD:-}
  if [ $conn_ask -eq 1 ]; then
    read -r -s -p "Password for $conn_user: " password </dev/tty; echo >&2
  fi
  conn_optfile=$(umask 077; mktemp "${TMPDIR:-/tmp}/korvana-client.XXXXXX")
  trap 'rm -f "$conn_optfile"' EXIT
  {
    echo "[client]"
    if [ -n "$password" ]; then
      # Option-file quoting: backslash and double quote escaped.
      local quoted=${password//\\/\\\\}
      quoted=${quoted//\"/\\\"}
      echo "password=\"$quoted\""
    fi
  } > "$conn_optfile"
}

conn_bin() {
  local n
  for n in "$@"; do
    command -v "$n" >/dev/null 2>&1 && { command -v "$n"; return 0; }
  done
  echo "$(basename "$0"): none of $* found; install mariadb-client" >&2
  exit 1
}

# The client or dump tool with the connection (the option file must come first).
conn_run() {
  local tool=$1; shift
  "$tool" --defaults-file="${conn_defaults:-$conn_optfile}" "${conn_args[@]}" "$@"
}
