#!/usr/bin/env bash
# Copy benchmark: a 60 s 1080p H.264 High + AAC phone clip that already
# meets "Phone 1080p", copied by our engine (-copy auto) against the same
# engine encoding it again, run alternately; and the check's cost on a
# run's wall time: the program's command-line run of three clips with
# orvocheck proving each output, against the same run from a copy of the
# program folder without orvocheck (nothing is proved).
#   run.sh [BUILD_DIR] [RUNS]
# Prints each run's wall times, the medians and their ratios with the
# targets (copy <= 0.05 of the encode; checked run <= 1.15 of unchecked),
# and the load average before and after.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
build="$(cd "${1:-$here/../../build}" && pwd)"
runs="${2:-3}"
bin="$build/bin"
work="$build/bench-copy"
mkdir -p "$work"
cd "$work"
for tool in orvoencode orvocheck OrvoConverter; do
  [ -x "$bin/$tool" ] || { echo "build $tool first: $bin/$tool" >&2; exit 1; }
done

# A phone's clip: 1080p30 H.264 High at about 10 Mbit/s with B-frames, a
# key frame each 2 s, AAC 160 kbit/s stereo at 48 kHz. Ten seconds are
# encoded and repeated six times (stream copy).
if [ ! -s phone1080.mp4 ]; then
  echo "making the 60 s 1080p phone clip..."
  ffmpeg -nostdin -v error -y \
    -f lavfi -i "testsrc2=size=1920x1080:rate=30:duration=10,noise=alls=6:allf=t" \
    -f lavfi -i "sine=frequency=440:sample_rate=48000:duration=10" -ac 2 \
    -c:v libx264 -preset veryfast -profile:v high -pix_fmt yuv420p -b:v 10M -maxrate 12M \
    -bufsize 20M -g 60 -c:a aac -b:a 160k phone10.mp4
  ffmpeg -nostdin -v error -y -stream_loop 5 -i phone10.mp4 -c copy phone1080.mp4
  rm -f phone10.mp4
fi

# "Phone 1080p" as the program sends it (after the 38 texts).
phone=(-vcodec libx264 -acodec aac -crf 22 -preset balanced -vprofile high -level auto
       -fit 1920x1080 -rmax 30 -ab 160 -ac 2 -ar 48000 -f mp4 -movflags +faststart)

seconds() { # runs "$@", prints its wall time in seconds
  local start end
  start=$(date +%s.%N)
  "$@" >/dev/null 2>&1 || { echo "failed: $*" >&2; exit 1; }
  end=$(date +%s.%N)
  echo "$end - $start" | bc -l
}
median() { printf '%s\n' "$@" | sort -g | awk '{a[NR]=$1} END {print (NR%2) ? a[(NR+1)/2] : (a[NR/2]+a[NR/2+1])/2}'; }

echo "load average before: $(cut -d' ' -f1-3 /proc/loadavg)"
copies=(); encodes=()
for ((i = 1; i <= runs; i++)); do
  rm -f copy.mp4 encode.mp4
  c=$(seconds "$bin/orvoencode" -i phone1080.mp4 "${phone[@]}" -copy auto copy.mp4)
  e=$(seconds "$bin/orvoencode" -i phone1080.mp4 "${phone[@]}" encode.mp4)
  copies+=("$c"); encodes+=("$e")
  printf 'run %d: copy %.2f s, encode %.2f s\n' "$i" "$c" "$e"
done
same=$(cmp -s <(ffprobe -v error -show_entries packet=size -of csv=p=0 phone1080.mp4) \
              <(ffprobe -v error -show_entries packet=size -of csv=p=0 copy.mp4) && echo yes || echo no)
mc=$(median "${copies[@]}"); me=$(median "${encodes[@]}")
printf 'copy: median %.2f s, encode: median %.2f s; copy / encode = %.4f (target <= 0.05); packets as the source'"'"'s: %s\n' \
  "$mc" "$me" "$(echo "$mc / $me" | bc -l)" "$same"

# The check's cost: three clips (20 s 720p each) to "Phone 720p" through the
# program's command line, with and without orvocheck beside the engine.
for n in 1 2 3; do
  [ -s clip$n.mp4 ] || ffmpeg -nostdin -v error -y \
    -f lavfi -i "testsrc2=size=1920x1080:rate=30:duration=20,noise=alls=$((4 * n)):allf=t" \
    -f lavfi -i "sine=frequency=$((300 * n)):sample_rate=44100:duration=20" -ac 2 \
    -c:v libx264 -preset veryfast -crf 20 -c:a aac clip$n.mp4
done
rm -rf unchecked && mkdir unchecked
cp -r "$bin"/. unchecked/ && rm -f unchecked/orvocheck
checked=(); plain=()
for ((i = 1; i <= runs; i++)); do
  rm -rf out-checked out-plain
  a=$(seconds "$bin/OrvoConverter" --convert --profile "Phone 720p" --output "$work/out-checked" \
        clip1.mp4 clip2.mp4 clip3.mp4)
  # Without the checker every clip ends "not verified": the exit code is 1.
  start=$(date +%s.%N)
  unchecked/OrvoConverter --convert --profile "Phone 720p" --output "$work/out-plain" \
    clip1.mp4 clip2.mp4 clip3.mp4 >/dev/null 2>&1 || true
  b=$(echo "$(date +%s.%N) - $start" | bc -l)
  checked+=("$a"); plain+=("$b")
  printf 'run %d: checked %.2f s, unchecked %.2f s\n' "$i" "$a" "$b"
done
ma=$(median "${checked[@]}"); mb=$(median "${plain[@]}")
printf 'run of three clips: checked median %.2f s, unchecked %.2f s; checked / unchecked = %.3f (target <= 1.15)\n' \
  "$ma" "$mb" "$(echo "$ma / $mb" | bc -l)"
echo "load average after: $(cut -d' ' -f1-3 /proc/loadavg)"
