#!/usr/bin/env bash
# Sets everything up (Debian 12), builds the web version and serves it as a static site on
# http://127.0.0.1:8000 (--port N for another port). --lan serves it on every interface, for a
# phone or tablet on the same Wi-Fi: open http://THIS-MACHINE'S-ADDRESS:PORT there. Other
# arguments go to tools/build-web.sh (--third-party DIR).
set -euo pipefail
cd "$(dirname "$0")/.."
bind=127.0.0.1
port=8000
build_args=()
while [ $# -gt 0 ]; do
  case "$1" in
    --lan) bind=0.0.0.0; shift ;;
    --port) port="$2"; shift 2 ;;
    *) build_args+=("$1"); shift ;;
  esac
done
bash tools/install-deps.sh
bash tools/build-web.sh --out build/web/site "${build_args[@]}"
echo "serving build/web/site on http://$bind:$port/ (Ctrl-C stops)"
if [ "$bind" = 0.0.0.0 ]; then
  echo "on the local network: http://$(hostname -I 2>/dev/null | cut -d' ' -f1):$port/"
fi
exec python3 -m http.server "$port" --bind "$bind" --directory build/web/site
