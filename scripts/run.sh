#!/usr/bin/env bash
# Installs what is missing, builds an optimised Zerifex and starts it.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release
cmake --build build
if [ -x build/src/app/zerifex ]; then
  exec build/src/app/zerifex "$@"
fi
echo "Built everything; the zerifex program itself is not part of the build yet."
