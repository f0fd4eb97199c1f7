#!/usr/bin/env bash
# How long a later launch takes to hand its files to the running instance and
# exit (target: well under 2 s). Run by hand on an idle machine:
#   xvfb-run -a bench/desktop/second_launch.sh [path/to/zarvo-pdf]
set -euo pipefail
program="$(realpath "${1:-build/release/zarvo-pdf}")"
work="$(mktemp -d)"
first=""
trap '[ -n "$first" ] && kill "$first" 2>/dev/null && wait "$first" 2>/dev/null; rm -rf "$work"' EXIT
for d in runtime config data cache; do mkdir -m 700 "$work/$d"; done
export XDG_RUNTIME_DIR="$work/runtime" XDG_CONFIG_HOME="$work/config" XDG_DATA_HOME="$work/data" XDG_CACHE_HOME="$work/cache"
printf '%%PDF-1.4\n' > "$work/b.pdf"
"$program" >/dev/null 2>&1 &
first=$!
sleep 5
for i in 1 2 3 4 5; do
  start=$(date +%s.%N)
  "$program" "$work/b.pdf" >/dev/null 2>&1
  end=$(date +%s.%N)
  echo "hand-over $i: $(echo "$end - $start" | bc) s"
done
