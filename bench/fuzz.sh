#!/usr/bin/env bash
# Runs every fuzz target (or those named) for MINUTES minutes each, one after
# another at low priority, starting from the seeds in fuzz/corpus/<target>/.
# New inputs go to build-fuzz/corpus/<target>/, crashes, leaks and hangs to
# build-fuzz/findings/<target>/; the last line of each target's log gives its
# totals. Exits 1 when any target found something.
#   bench/fuzz.sh MINUTES [target...]
set -euo pipefail
cd "$(dirname "$0")/.."
minutes=${1:?usage: bench/fuzz.sh MINUTES [target...]}
shift
targets=("$@")
[ ${#targets[@]} -eq 0 ] &&
  targets=(fuzz_inifile fuzz_skinfield fuzz_profiletext fuzz_statusline fuzz_probe fuzz_references)

launcher=()
if command -v ccache >/dev/null; then
  export CCACHE_BASEDIR="$PWD" CCACHE_NOHASHDIR=1
  launcher=(-DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
fi
cmake --preset fuzz "${launcher[@]}" >/dev/null
cmake --build build-fuzz -j "$(nproc)" --target "${targets[@]}"

found=0
for t in "${targets[@]}"; do
  work=build-fuzz/corpus/$t findings=build-fuzz/findings/$t
  mkdir -p "$work" "$findings"
  log=build-fuzz/$t.log
  echo "== $t: $minutes min, log $log"
  # A single input taking over 10 s is a hang worth keeping.
  if ! nice -n 10 "build-fuzz/bin/$t" -max_total_time=$((minutes * 60)) -timeout=10 \
      -rss_limit_mb=4096 -print_final_stats=1 -artifact_prefix="$findings/" \
      "$work" "fuzz/corpus/$t" >"$log" 2>&1; then
    found=1
  fi
  grep -E '^(stat::number_of_executed_units|stat::peak_rss_mb)|^(==[0-9]+==ERROR|SUMMARY)' \
    "$log" || true
  ls "$findings"
done
exit $found
