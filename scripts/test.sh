#!/usr/bin/env bash
# Installs what is missing, builds and runs every test, then builds the
# AddressSanitizer + UndefinedBehaviorSanitizer variant (build-asan/) and runs
# every test again in it (ORVO_SKIP_ASAN=1 leaves that out). Tests that need a
# real X display run under Xvfb when there is none.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh

run() {
  if [ -z "${DISPLAY:-}" ]; then
    xvfb-run -a -s "-screen 0 1280x1024x24" "$@"
  else
    "$@"
  fi
}

scripts/build.sh
(cd build && run ctest --output-on-failure -j 2 "$@")
[ "${ORVO_SKIP_ASAN:-0}" = 1 ] && exit 0
scripts/build.sh asan
run ctest --preset asan -j 2 "$@"
