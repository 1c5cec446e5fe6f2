#!/usr/bin/env bash
# Installs what is missing, builds and runs every test, builds the fuzz
# targets (build-fuzz/) and runs each briefly from its seeds, then builds the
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

# Each fuzz target (fuzz/fuzz_<name>.cpp) from its seeds in fuzz/corpus/ for a
# few seconds; a crash, leak or hang fails. New inputs go to a scratch folder,
# not among the seeds; what failed is kept in build-fuzz/findings/<target>/.
fuzz_briefly() {
  local source target seeds log work failed=0
  for source in fuzz/fuzz_*.cpp; do
    target=$(basename "$source" .cpp)
    seeds=fuzz/corpus/$target log=build-fuzz/$target.check.log
    if [ ! -d "$seeds" ]; then
      echo "$target: no seeds in $seeds" >&2
      failed=1
      continue
    fi
    mkdir -p "build-fuzz/findings/$target"
    work=$(mktemp -d)
    if ! "build-fuzz/bin/$target" -max_total_time=5 -timeout=30 -rss_limit_mb=4096 \
        -artifact_prefix="build-fuzz/findings/$target/" "$work" "$seeds" >"$log" 2>&1; then
      echo "$target: failed, see $log" >&2
      tail -n 30 "$log" >&2
      failed=1
    fi
    rm -rf "$work"
  done
  return $failed
}

scripts/build.sh
(cd build && run ctest --output-on-failure -j 2 "$@")
scripts/build.sh fuzz
fuzz_briefly
[ "${ORVO_SKIP_ASAN:-0}" = 1 ] && exit 0
scripts/build.sh asan
run ctest --preset asan -j 2 "$@"
