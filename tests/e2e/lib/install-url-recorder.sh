#!/usr/bin/env bash
# Makes a recorder the system's default handler for http, https, mailto and tel URLs and for
# folders in the current XDG folders: every URL the program opens is appended to FILE (one a line).
set -euo pipefail
file=${1:?usage: install-url-recorder.sh FILE}
apps="$XDG_DATA_HOME/applications"
mkdir -p "$apps"
recorder="$apps/velk-e2e-url-recorder.sh"
printf '#!/bin/sh\nprintf "%%s\\n" "$1" >> "%s"\n' "$file" >"$recorder"
chmod +x "$recorder"
schemes="x-scheme-handler/http;x-scheme-handler/https;x-scheme-handler/mailto;x-scheme-handler/tel;inode/directory;"
cat >"$apps/velk-e2e-url-recorder.desktop" <<DESKTOP
[Desktop Entry]
Type=Application
Name=URL recorder
Exec=$recorder %u
MimeType=$schemes
NoDisplay=true
DESKTOP
{
  echo "[Default Applications]"
  for scheme in http https mailto tel; do
    echo "x-scheme-handler/$scheme=velk-e2e-url-recorder.desktop"
  done
  echo "inode/directory=velk-e2e-url-recorder.desktop"
} >"$XDG_CONFIG_HOME/mimeapps.list"
