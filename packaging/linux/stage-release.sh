#!/usr/bin/env bash
# Stages what a release publishes on the download host, laid out as the host
# serves it (the update description lives on the same host under pdf/):
#   <folder>/models/birefnet-lite-512-fp16-<tag>.onnx   the background-removal model
#   <folder>/models/NOTICE                              its source and licences
# The model file (built by `make model`) must have the digest and size the
# program carries; anything else is refused.
# The host must serve the model at that address itself (the page follows no
# redirect) and answer with `Access-Control-Allow-Origin: zarvo://localhost`
# (or `*`): the page fetches it from its own origin, and without that header
# every download fails with the same message as an unreachable host.
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
out="${1:-$root/build/stage}"
model="$root/build/model/segmentation.onnx"
source="$root/app/src/tools/removeBackground/segmentationModel.ts"

digest=$(sed -n "s/^const MODEL_SHA256 = '\([0-9a-f]\{64\}\)';$/\1/p" "$source")
size=$(sed -n 's/^const MODEL_BYTES = \([0-9_]*\);$/\1/p' "$source" | tr -d _)
[ -n "$digest" ] && [ -n "$size" ] || { echo "stage: the program's model digest or size is not readable" >&2; exit 1; }
[ -f "$model" ] || { echo "stage: $model is missing (make model)" >&2; exit 1; }
[ "$(stat -c %s "$model")" = "$size" ] || { echo "stage: $model does not have $size bytes" >&2; exit 1; }
[ "$(sha256sum "$model" | cut -d' ' -f1)" = "$digest" ] || { echo "stage: $model does not have the digest $digest" >&2; exit 1; }

name="birefnet-lite-512-fp16-${digest:0:8}.onnx"
mkdir -p "$out/models"
cp "$model" "$out/models/$name.part"
mv "$out/models/$name.part" "$out/models/$name"
cp "$root/packaging/linux/models/NOTICE" "$out/models/NOTICE"
# The staged copy is what gets published: check it again.
[ "$(sha256sum "$out/models/$name" | cut -d' ' -f1)" = "$digest" ] || { echo "stage: the staged copy differs" >&2; exit 1; }
echo "stage: $out/models/$name ($size bytes, sha256 $digest)"
