# Shared set-up of the media proxy benchmarks (sourced, not run):
#   an upstream nginx serving the files, a peer nginx proxy_pass to it, and velk-media-proxy
#   with the upstream as its service origin, all on 127.0.0.1.
# Needs bench/setup (nginx-light) and a release build: cmake --preset release && cmake --build
# --preset release --target velk-media-proxy velk-bench-fetch. VELK_BUILD overrides the build folder.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${VELK_BUILD:-$root/build/release}
proxy_bin="$build/velk-media-proxy"
[[ -x "$proxy_bin" ]] || { echo "missing $proxy_bin (build the release preset)" >&2; exit 1; }
command -v nginx >/dev/null || { echo "nginx missing: run bench/setup" >&2; exit 1; }

work=$(mktemp -d /tmp/velk-proxy-bench.XXXXXX)
chmod 755 "$work"  # nginx workers run as an unprivileged user
pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  wait 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

free_port() { python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1",0)); print(s.getsockname()[1])'; }

mkdir -p "$work/www"
head -c 4096 /dev/urandom > "$work/www/small.bin"
if [[ "${PROXY_BENCH_LARGE:-1}" == 1 ]]; then
  dd if=/dev/urandom of="$work/www/large.bin" bs=1M count=1024 status=none
fi

upstream_port=$(free_port)
peer_port=$(free_port)
nginx_conf() {  # NAME WORKERS SERVER-BLOCK
  cat > "$work/$1.conf" <<CONF
worker_processes $2;
daemon off;
pid $work/$1.pid;
error_log $work/$1.error.log;
events { worker_connections 4096; }
http {
  access_log off;
  sendfile on;
  $3
}
CONF
  mkdir -p "$work/$1"
  nginx -p "$work/$1" -e "$work/$1.error.log" -c "$work/$1.conf" &
  pids+=($!)
}
nginx_conf upstream auto "server { listen 127.0.0.1:$upstream_port; root $work/www; }"
# The peer: nginx's ordinary reverse proxy, streaming large answers instead of spooling to disk.
nginx_conf peer "${PEER_WORKERS:-auto}" "server { listen 127.0.0.1:$peer_port;
  location / { proxy_pass http://127.0.0.1:$upstream_port; proxy_max_temp_file_size 0; } }"

"$proxy_bin" --origin "http://127.0.0.1:$upstream_port" --token bench-token > "$work/proxy.port" &
proxy_pid=$!
pids+=($proxy_pid)
for _ in $(seq 50); do [[ -s "$work/proxy.port" ]] && break; sleep 0.1; done
proxy_port=$(head -1 "$work/proxy.port")
sleep 0.3

# URLs of one upstream file through each proxy.
via_velk() { echo "http://127.0.0.1:$proxy_port/media?url=http%3A%2F%2F127.0.0.1%3A$upstream_port%2F$1"; }
via_nginx() { echo "http://127.0.0.1:$peer_port/$1"; }

# Prints bytes per second of one download (extra curl arguments after the URL).
download_rate() { curl -s -o /dev/null -w '%{speed_download}\n' "$@"; }
median() { sort -n | awk '{a[NR]=$1} END {print a[int((NR+1)/2)]}'; }
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", a / b }'; }
