#!/usr/bin/env bash
# The checker's decoding speed: orvocheck against `ffmpeg -threads 1 -i FILE
# -f null -` on the same files, which decodes every packet on one thread as
# the checker does (and hands the frames on to the null muxer). The checker
# must be at least as fast: ratio <= 1.
#   run.sh [BUILD_DIR] [RUNS]
# Both run at nice 19, where the checker puts itself beside a conversion,
# one after the other so that both see the same machine. Printed per file:
# the medians of wall and processor time, their ratios, and the checker's
# peak memory (median of the runs' peaks).
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
build="$(cd "${1:-$here/../../build}" && pwd)"
runs="${2:-5}"
checker="$build/bin/orvocheck"
work="$build/bench-check"
[ -x "$checker" ] || { echo "build orvocheck first: $checker" >&2; exit 1; }
mkdir -p "$work"
cd "$work"

# What the converter writes, at the sizes it writes them; made once.
make_source() {
  local name=$1 size=$2 seconds=$3
  shift 3
  [ -s "$name" ] && return
  echo "making $name..."
  nice ffmpeg -nostdin -v error -y \
    -f lavfi -i "testsrc2=size=$size:rate=30:duration=$seconds,noise=alls=6:allf=t" \
    -f lavfi -i "sine=frequency=440:sample_rate=48000:duration=$seconds" -ac 2 "$@" "$name.tmp.${name##*.}"
  mv "$name.tmp.${name##*.}" "$name"
}
make_source psp.mp4 320x240 60 -c:v mpeg4 -b:v 768k -bf 0 -c:a aac -b:a 96k -ar 24000
make_source h264.mp4 1280x720 30 -c:v libx264 -preset veryfast -c:a aac -movflags +faststart
make_source hevc.mp4 1280x720 15 -c:v libx265 -preset ultrafast -x265-params log-level=error \
  -tag:v hvc1 -c:a aac
make_source vp9.webm 1280x720 15 -c:v libvpx-vp9 -deadline realtime -cpu-used 8 -b:v 2M -c:a libopus
make_source av1.mp4 1280x720 15 -c:v libsvtav1 -preset 12 -c:a aac

median() { sort -g | awk '{v[NR]=$1} END {print (NR%2) ? v[(NR+1)/2] : (v[NR/2]+v[NR/2+1])/2}'; }
ratio() { awk -v a="$1" -v b="$2" 'BEGIN {printf "%.3f", a / b}'; }
# Appends "wall processor peak_kB" of one command to a file.
timed() {
  local into="$1"
  shift
  /usr/bin/time -f "%e %U %S %M" -o time.txt nice -n 19 "$@" >/dev/null
  awk '{print $1, $2 + $3, $4}' time.txt >>"$into"
}

printf "%-10s %9s %9s %9s %9s %7s %7s %9s\n" file ours_s ffmpeg_s ours_cpu ffm_cpu wall cpu peak_MB
worst=0
for file in psp.mp4 h264.mp4 hevc.mp4 vp9.webm av1.mp4; do
  rm -f ours.times peer.times
  for ((i = 1; i <= runs; i++)); do
    timed ours.times "$checker" "$file"
    timed peer.times ffmpeg -nostdin -v error -threads 1 -i "$file" -f null -
  done
  verdict=$("$checker" "$file" || true)
  [ "$verdict" = verified ] || echo "$file: $verdict" >&2
  ow=$(awk '{print $1}' ours.times | median) pw=$(awk '{print $1}' peer.times | median)
  oc=$(awk '{print $2}' ours.times | median) pc=$(awk '{print $2}' peer.times | median)
  peak=$(awk '{print $3 / 1024}' ours.times | median)
  wall=$(ratio "$ow" "$pw") cpu=$(ratio "$oc" "$pc")
  worst=$(awk -v a="$worst" -v b="$cpu" 'BEGIN {print (b > a) ? b : a}')
  printf "%-10s %9s %9s %9.2f %9.2f %7s %7s %9.1f\n" "$file" "$ow" "$pw" "$oc" "$pc" "$wall" "$cpu" "$peak"
done
echo "highest processor-time ratio: $worst (target <= 1: $(awk -v r="$worst" 'BEGIN {print (r <= 1) ? "met" : "NOT met"}'))"
