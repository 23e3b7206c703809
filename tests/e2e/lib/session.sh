#!/usr/bin/env bash
# Runs inside Xvfb and a private D-Bus session (see ../run): starts the window manager, an unlocked
# credential store, the stand-in service when it is built, and then the journeys. Every process
# started here is stopped on the way out.
set -euo pipefail
e2e_dir=$(cd "$(dirname "$0")/.." && pwd)
root=$(cd "$e2e_dir/../.." && pwd)
run_dir=${VELK_E2E_RUN_DIR:?}

started=()
cleanup() {
  for pid in "${started[@]}"; do kill "$pid" 2>/dev/null || true; done
  for pid in "${started[@]}"; do wait "$pid" 2>/dev/null || true; done
}
trap cleanup EXIT

wait_for() {  # wait_for SECONDS DESCRIPTION COMMAND...
  local deadline=$((SECONDS + $1)) what=$2
  shift 2
  until "$@" >/dev/null 2>&1; do
    if ((SECONDS >= deadline)); then echo "e2e: timed out waiting for $what" >&2; return 1; fi
    sleep 0.1
  done
}

# Outside resizes below the minimum size are only refused under a window manager.
openbox >"$run_dir/openbox.log" 2>&1 &
started+=($!)

# The credential store: gnome-keyring needs a non-empty password to unlock without a prompt.
printf 'velk-e2e\n' | gnome-keyring-daemon --foreground --unlock --components=secrets \
  >"$run_dir/keyring.log" 2>&1 &
started+=($!)
wait_for 10 "the credential store" \
  dbus-send --session --dest=org.freedesktop.DBus --type=method_call --print-reply \
  /org/freedesktop/DBus org.freedesktop.DBus.GetNameOwner string:org.freedesktop.secrets

# The desktop's notification service: records what the program shows (see notification_server.py).
/usr/bin/python3 "$e2e_dir/lib/notification_server.py" "$run_dir/notifications.jsonl" \
  >"$run_dir/notification-server.log" 2>&1 &
started+=($!)
wait_for 10 "the notification service" \
  dbus-send --session --dest=org.freedesktop.DBus --type=method_call --print-reply \
  /org/freedesktop/DBus org.freedesktop.DBus.GetNameOwner string:org.freedesktop.Notifications

# The stand-in service with the demo data, in memory: every run starts from the same state.
devserver="$root/build/e2e/velk-devserver"
if [[ -x "$devserver" && "${VELK_E2E_SERVICE:-}" != off ]]; then
  if bash -c 'exec 3<>/dev/tcp/127.0.0.1/8787' 2>/dev/null; then
    echo "e2e: 127.0.0.1:8787 is already taken; stop what listens there (a running scripts/run?)" >&2
    exit 1
  fi
  admin_token=$(head -c 16 /dev/urandom | od -An -tx1 | tr -d ' \n')
  # Journeys publish signed releases here (build/e2e/velk-release) for the updater to find.
  releases_dir="$run_dir/releases"
  mkdir -p "$releases_dir"
  "$devserver" --port 8787 --seed demo --admin-token "$admin_token" --releases-dir "$releases_dir" \
    >"$run_dir/devserver.log" 2>&1 &
  started+=($!)
  wait_for 20 "the stand-in service on 127.0.0.1:8787" grep -q "^listening on" "$run_dir/devserver.log"
  export VELK_E2E_SERVICE=http://127.0.0.1:8787 VELK_E2E_ADMIN_TOKEN="$admin_token"
  export VELK_E2E_RELEASES_DIR="$releases_dir"
fi

[[ "${VELK_E2E_SERVICE:-}" == off ]] && unset VELK_E2E_SERVICE
cd "$e2e_dir"
journeys=("${@:-journeys/}")
# Bounded whatever a journey leaves behind: each test has 3 minutes, the whole run 40.
timeout --kill-after=15 "${VELK_E2E_TIMEOUT:-2400}" \
  node --test --test-force-exit --test-concurrency=1 --test-timeout=180000 "${journeys[@]}"
