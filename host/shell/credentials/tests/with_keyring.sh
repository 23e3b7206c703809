#!/bin/sh
# Runs a command inside a private D-Bus session with an unlocked gnome-keyring whose files
# live in a throw-away folder, so no user's keyring is touched.
set -eu
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
mkdir -m 700 "$scratch/run"
export HOME="$scratch" XDG_DATA_HOME="$scratch/data" XDG_RUNTIME_DIR="$scratch/run"

dbus-run-session -- sh -c '
  # A non-empty password on standard input unlocks without a prompt.
  echo velk-test | gnome-keyring-daemon --unlock --components=secrets >/dev/null
  for _ in $(seq 100); do
    dbus-send --session --print-reply --dest=org.freedesktop.DBus /org/freedesktop/DBus \
      org.freedesktop.DBus.NameHasOwner string:org.freedesktop.secrets 2>/dev/null \
      | grep -q "boolean true" && break
    sleep 0.05
  done
  exec "$@"' sh "$@"
