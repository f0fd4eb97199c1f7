#!/usr/bin/env bash
# Builds the fuzz harnesses with clang and runs each for a fixed time
# (FUZZ_SECONDS, 30 by default). Installs clang and its fuzzing runtime when missing.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
root="$(cd "$here/../../.." && pwd)"
build="$root/build/fuzz"
seconds="${FUZZ_SECONDS:-30}"

missing=()
for p in clang-14 libclang-rt-14-dev; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if ((${#missing[@]})); then
  SUDO=""; [ "$(id -u)" = 0 ] || SUDO=sudo
  $SUDO apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

cmake -S "$here" -B "$build" -G Ninja -DCMAKE_CXX_COMPILER=clang++-14 -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build"
status=0
for target in handover_frame percent_decoding request_headers release_description minisign semver; do
  corpus="$build/corpus/$target"
  mkdir -p "$corpus"
  echo "== fuzz_$target for ${seconds}s"
  "$build/fuzz_$target" "$corpus" -max_total_time="$seconds" -max_len=262144 -print_final_stats=1 2>"$build/$target.log" \
    || { status=1; tail -40 "$build/$target.log"; }
  grep -E "stat::number_of_executed_units" "$build/$target.log" || true
done
exit $status
