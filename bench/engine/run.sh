#!/usr/bin/env bash
# Engine benchmark: our engine (through orvoencode) and the ffmpeg program
# doing the same jobs, runs alternated so both see the same machine.
#   run.sh [BUILD_DIR] [RUNS]
# Prints median wall times, their ratio, output sizes, SSIM against the
# scaled source, our peak memory, and the probe/thumbnail ratio.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
build="$(cd "${1:-$here/../../build}" && pwd)"
runs="${2:-5}"
driver="$build/bin/orvoencode"
work="$build/bench-engine"
mkdir -p "$work"
cd "$work"
[ -x "$driver" ] || { echo "build orvoencode first: $driver" >&2; exit 1; }

# The source: 60 s of 1280x720 H.264 with AAC, made once.
if [ ! -s source.mp4 ]; then
  echo "making the 60 s 720p source..."
  ffmpeg -nostdin -v error -y \
    -f lavfi -i "testsrc2=size=1280x720:rate=30000/1001:duration=60,noise=alls=6:allf=t" \
    -f lavfi -i "sine=frequency=440:sample_rate=48000:duration=60" -ac 2 \
    -c:v libx264 -preset veryfast -crf 23 -pix_fmt yuv420p -c:a aac -b:a 128k source.mp4
fi

# The psp profile 320x240, 29.97 fps, 768 kbit/s, AAC 96 kbit/s 24 kHz, with
# the 16:9 picture padded above and below: the program's vector...
ours=(-y -ss 00:00:00 -t 60 -i source.mp4 -vol 100 -bitexact -vcodec mpeg4
      -padtop 30 -padbottom 30 -padleft 0 -padright 0 -s 320x240 -r 29.97 -b 768
      -acodec aac -ac 2 -ar 24000 -ab 96 -f psp)
# ...and the same job for the ffmpeg program: same filters, codecs and rates.
picture="scale=320:180:flags=area,setsar=1,pad=320:240:0:30:black"
peer=(-nostdin -v error -y -i source.mp4 -t 60 -vf "$picture" -r 30000/1001
      -c:v mpeg4 -profile:v 0 -bf 0 -b:v 768k -bt 768k
      -c:a aac -b:a 96k -ar 24000 -ac 2
      -fflags +bitexact -flags:v +bitexact -flags:a +bitexact -f psp)

median() { sort -g | awk '{v[NR]=$1} END {print (NR%2) ? v[(NR+1)/2] : (v[NR/2]+v[NR/2+1])/2}'; }

rm -f ours.times peer.times
for ((i = 1; i <= runs; i++)); do
  rm -f ours.mp4 peer.mp4
  /usr/bin/time -f "%e %M %U %S" -o time.txt "$driver" "${ours[@]}" ours.mp4 >/dev/null
  cat time.txt >>ours.times
  /usr/bin/time -f "%e %M %U %S" -o time.txt ffmpeg "${peer[@]}" peer.mp4
  cat time.txt >>peer.times
  echo "run $i: ours $(tail -1 ours.times | cut -d' ' -f1) s, ffmpeg $(tail -1 peer.times | cut -d' ' -f1) s"
done
ours_time=$(cut -d' ' -f1 ours.times | median)
peer_time=$(cut -d' ' -f1 peer.times | median)
ours_peak=$(cut -d' ' -f2 ours.times | sort -g | tail -1)
# Processor time (user + system) does not depend on what else runs.
ours_cpu=$(awk '{print $3 + $4}' ours.times | median)
peer_cpu=$(awk '{print $3 + $4}' peer.times | median)
ours_size=$(stat -c %s ours.mp4)
peer_size=$(stat -c %s peer.mp4)

ssim() { # SSIM of a file's picture against the source scaled the same way
  ffmpeg -nostdin -i "$1" -i source.mp4 -lavfi \
    "[1:v]trim=duration=60,$picture,fps=30000/1001[ref];[0:v][ref]ssim" -f null - 2>&1 |
    sed -n 's/.*All:\([0-9.]*\).*/\1/p' | tail -1
}
ours_ssim=$(ssim ours.mp4)
peer_ssim=$(ssim peer.mp4)

# Probing and thumbnailing 20 files: one process of ours against one ffprobe
# and one ffmpeg thumbnail per file.
mkdir -p files thumbs-ours thumbs-peer
if [ ! -s files/clip19.mp4 ]; then
  echo "making 20 small clips..."
  for ((n = 0; n < 20; n++)); do
    size=$((160 + 32 * (n % 5)))x$((120 + 24 * (n % 5)))
    ffmpeg -nostdin -v error -y -f lavfi -i "testsrc2=size=$size:rate=25:duration=12" \
      -f lavfi -i "sine=frequency=$((300 + 20 * n)):duration=12" \
      -c:v libx264 -preset veryfast -c:a aac "files/clip$n.mp4"
  done
fi
files=(files/clip*.mp4)
probe_peer() {
  local n=0
  for f in "${files[@]}"; do
    ffprobe -v error -show_format -show_streams "$f" >/dev/null
    ffmpeg -nostdin -v error -y -ss 5 -i "$f" -frames:v 1 -s 80x60 "thumbs-peer/snap$n.jpg"
    n=$((n + 1))
  done
}
rm -f probe-ours.times probe-peer.times
for ((i = 1; i <= runs; i++)); do
  /usr/bin/time -f "%e %M" -o time.txt "$driver" --probe --thumbnails thumbs-ours "${files[@]}" >/dev/null
  cat time.txt >>probe-ours.times
  start=$(date +%s.%N)
  probe_peer
  awk -v a="$(date +%s.%N)" -v b="$start" 'BEGIN {print a - b}' >>probe-peer.times
done
probe_ours=$(cut -d' ' -f1 probe-ours.times | median)
probe_peer=$(cut -d' ' -f1 probe-peer.times | median)

ratio() { awk -v a="$1" -v b="$2" 'BEGIN {printf "%.2f", a / b}'; }
echo
echo "convert 60 s 720p H.264+AAC to psp 320x240 29.97 fps 768k, AAC 96k 24 kHz ($runs runs each)"
echo "  wall time, median:   ours ${ours_time} s, ffmpeg ${peer_time} s, ratio $(ratio "$ours_time" "$peer_time") (target <= 0.80)"
echo "  processor time:      ours ${ours_cpu} s, ffmpeg ${peer_cpu} s, ratio $(ratio "$ours_cpu" "$peer_cpu")"
echo "  output size:         ours ${ours_size} B, ffmpeg ${peer_size} B, ratio $(ratio "$ours_size" "$peer_size") (target 0.90..1.10)"
echo "  SSIM vs scaled source: ours ${ours_ssim}, ffmpeg ${peer_ssim}, difference $(awk -v a="$ours_ssim" -v b="$peer_ssim" 'BEGIN {printf "%.4f", a - b}') (target >= -0.01)"
echo "  peak memory, ours:   $((ours_peak / 1024)) MB (target < 150)"
echo "probe and thumbnail 20 files"
echo "  wall time, median:   ours ${probe_ours} s, ffprobe+ffmpeg ${probe_peer} s, ratio $(ratio "$probe_ours" "$probe_peer") (target <= 0.50)"
echo "  load average now:    $(cut -d' ' -f1-3 /proc/loadavg)"
