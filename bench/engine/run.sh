#!/usr/bin/env bash
# Engine benchmark: our engine (through orvoencode) against the ffmpeg
# program on the same jobs, and against the floor of merely decoding the
# source. The three are run alternately so that all see the same machine.
#   run.sh [BUILD_DIR] [RUNS] [JOB...]     jobs: psp720 psp1080 3gp1080 mjpeg720 probe
# For each job: median wall and processor time, the ratios the engine aims
# at, peak memory (median of the runs' peaks), output sizes, the SSIM of
# each picture against the scaled source and of ours against the ffmpeg
# program's.
#
# The floor is `ffmpeg -i SOURCE -f null -`: the same FFmpeg libraries as the
# engine (the system's), decoding picture and sound with the decoders'
# automatic thread count, as the engine does, and handing the frames to the
# null muxer untouched; it decodes every frame in full.
#
# Beside them, the work no conversion of the job avoids: decoding only the
# pictures no converter that keeps the picture's quality can skip, and the
# sound alone (decoded, resampled, encoded as the job wants). What the least
# decoding leaves out depends on the job: deblocking always (a shrink to
# half or less averages it away), every picture no other picture refers to
# when the rate drops (more than the rate change drops), and for a codec
# that codes each picture alone the reduced-size decoding the engine uses.
# The two processor times spread perfectly over all cores, with the
# picture's scaling and encoding not even counted, are less than any
# conversion of the job can take here; the script says when that exceeds
# the wall target.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
build="$(cd "${1:-$here/../../build}" && pwd)"
runs="${2:-5}"
shift $(($# < 2 ? $# : 2))
jobs=("$@")
[ ${#jobs[@]} -gt 0 ] || jobs=(psp720 psp1080 3gp1080 mjpeg720 probe)
driver="$build/bin/orvoencode"
work="$build/bench-engine"
mkdir -p "$work"
cd "$work"
[ -x "$driver" ] || { echo "build orvoencode first: $driver" >&2; exit 1; }

# The sources, made once and kept in the work folder.
make_sources() {
  if [ ! -s source.mp4 ]; then
    echo "making the 60 s 720p source..."
    ffmpeg -nostdin -v error -y \
      -f lavfi -i "testsrc2=size=1280x720:rate=30000/1001:duration=60,noise=alls=6:allf=t" \
      -f lavfi -i "sine=frequency=440:sample_rate=48000:duration=60" -ac 2 \
      -c:v libx264 -preset veryfast -crf 23 -pix_fmt yuv420p -c:a aac -b:a 128k source.mp4
  fi
  # A still camera's film: 720p Motion JPEG with PCM sound, in AVI.
  if [ ! -s camera720.avi ]; then
    echo "making the 60 s 720p Motion JPEG source..."
    ffmpeg -nostdin -v error -y \
      -f lavfi -i "testsrc2=size=1280x720:rate=30000/1001:duration=60,noise=alls=6:allf=t" \
      -f lavfi -i "sine=frequency=440:sample_rate=48000:duration=60" -ac 2 \
      -c:v mjpeg -q:v 3 -pix_fmt yuvj422p -c:a pcm_s16le camera720.avi
  fi
  # A phone's clip: 1080p at 60 fps, H.264 High profile at about 8 Mbit/s
  # with B-frames, AAC. Ten seconds are encoded and repeated six times
  # (stream copy): encoding a whole minute of 1080p60 takes too long here.
  if [ ! -s source1080p60.mp4 ]; then
    echo "making the 60 s 1080p60 source (takes a while)..."
    nice ffmpeg -nostdin -v error -y \
      -f lavfi -i "testsrc2=size=1920x1080:rate=60:duration=10,noise=alls=6:allf=t" \
      -f lavfi -i "sine=frequency=440:sample_rate=48000:duration=10" -ac 2 \
      -c:v libx264 -preset veryfast -profile:v high -b:v 8M -maxrate 10M -bufsize 16M -g 60 \
      -pix_fmt yuv420p -c:a aac -b:a 128k part1080.mp4
    for _ in 1 2 3 4 5 6; do echo "file part1080.mp4"; done >parts.txt
    ffmpeg -nostdin -v error -y -f concat -i parts.txt -c copy source1080p60.tmp.mp4
    mv source1080p60.tmp.mp4 source1080p60.mp4
  fi
}

median() { sort -g | awk '{v[NR]=$1} END {print (NR%2) ? v[(NR+1)/2] : (v[NR/2]+v[NR/2+1])/2}'; }
# Three decimals, so that a ratio just over a target is not rounded onto it.
ratio() { awk -v a="$1" -v b="$2" 'BEGIN {printf "%.3f", a / b}'; }
verdict() { awk -v r="$1" -v t="$2" 'BEGIN {print (r <= t) ? "met" : "NOT met"}'; }
# Appends "wall peak_kB user sys" of one command to a file.
timed() {
  local into="$1"
  shift
  /usr/bin/time -f "%e %M %U %S" -o time.txt "$@" >/dev/null
  cat time.txt >>"$into"
}

# convert NAME SOURCE SIZE INNER_H PAD RATE RATE_Q VKBIT AKBIT AHZ CHANNELS FORMAT LEAST
# LEAST: the decoder options of the least decoding, quoted as one word.
# The engine gets the vector the program builds for a profile (the 16:9
# picture kept whole with pads above and below); the ffmpeg program gets the
# same filters, codecs and rates.
convert() {
  local name=$1 src=$2 w=${3%x*} h=${3#*x} inner=$4 pad=$5 rate=$6 rate_q=$7
  local vkbit=$8 akbit=$9 ahz=${10} ch=${11} format=${12} least_options
  read -r -a least_options <<<"${13}"
  local ours=(-y -ss 00:00:00 -t 60 -i "$src" -vol 100 -bitexact -vcodec mpeg4
    -padtop "$pad" -padbottom "$pad" -padleft 0 -padright 0 -s "${w}x${h}" -r "$rate"
    -b "$vkbit" -acodec aac -ac "$ch" -ar "$ahz" -ab "$akbit" -f "$format")
  local picture="scale=$w:$inner:flags=area,setsar=1,pad=$w:$h:0:$pad:black"
  local peer=(-nostdin -v error -y -i "$src" -t 60 -vf "$picture" -r "$rate_q"
    -c:v mpeg4 -profile:v 0 -bf 0 -b:v "${vkbit}k" -bt "${vkbit}k"
    -c:a aac -b:a "${akbit}k" -ar "$ahz" -ac "$ch"
    -fflags +bitexact -flags:v +bitexact -flags:a +bitexact -f "$format")
  local floor=(-nostdin -v error -y -i "$src" -map 0:v:0 -map 0:a:0 -f null -)
  local least=(-nostdin -v error -y -threads "$(nproc)" "${least_options[@]}" -i "$src" -t 60
    -map 0:v:0 -f null -)
  local sound=(-nostdin -v error -y -i "$src" -t 60 -map 0:a:0
    -c:a aac -b:a "${akbit}k" -ar "$ahz" -ac "$ch" -f null -)
  rm -f "$name".{ours,peer,floor,least,sound}.times
  for ((i = 1; i <= runs; i++)); do
    rm -f "$name.ours.$format" "$name.peer.$format"
    timed "$name.ours.times" "$driver" "${ours[@]}" "$name.ours.$format"
    timed "$name.peer.times" ffmpeg "${peer[@]}" "$name.peer.$format"
    timed "$name.floor.times" ffmpeg "${floor[@]}"
    timed "$name.least.times" ffmpeg "${least[@]}"
    timed "$name.sound.times" ffmpeg "${sound[@]}"
    echo "  $name run $i: ours $(tail -1 "$name.ours.times" | cut -d' ' -f1) s," \
      "ffmpeg $(tail -1 "$name.peer.times" | cut -d' ' -f1) s," \
      "decode only $(tail -1 "$name.floor.times" | cut -d' ' -f1) s," \
      "least decoding $(tail -1 "$name.least.times" | cut -d' ' -f1) s"
  done
  local who wall=() cpu=() peak=()
  for who in ours peer floor least sound; do
    wall+=("$(cut -d' ' -f1 "$name.$who.times" | median)")
    cpu+=("$(awk '{print $3 + $4}' "$name.$who.times" | median)")
    peak+=("$(($(cut -d' ' -f2 "$name.$who.times" | median) / 1024))")
  done
  local size_ours size_peer ssim frames_ours frames_peer
  size_ours=$(stat -c %s "$name.ours.$format")
  size_peer=$(stat -c %s "$name.peer.$format")
  # SSIM of each output against the source scaled the same way, at the
  # pictures the fps filter picks for each tick, and of ours against the
  # ffmpeg program's output, pictures paired by time. The ffmpeg program's
  # -r picks other source pictures for some ticks, which on a source with
  # noise in every picture costs it SSIM against this reference and ours.
  ssim() {
    ffmpeg -nostdin -i "$1" -i "$2" -lavfi "[1:v]$3null[b];[0:v][b]ssim" -f null - 2>&1 |
      sed -n 's/.*All:\([0-9.]*\).*/\1/p' | tail -1
  }
  local reference="trim=duration=60,fps=$rate_q,$picture," ssim ssim_ours ssim_peer
  ssim=$(ssim "$name.ours.$format" "$name.peer.$format" "")
  ssim_ours=$(ssim "$name.ours.$format" "$src" "$reference")
  ssim_peer=$(ssim "$name.peer.$format" "$src" "$reference")
  frames() { ffprobe -v error -count_packets -select_streams v:0 \
    -show_entries stream=nb_read_packets -of csv=p=0 "$1"; }
  frames_ours=$(frames "$name.ours.$format")
  frames_peer=$(frames "$name.peer.$format")
  local wr wf cr mr sr
  wr=$(ratio "${wall[0]}" "${wall[1]}")
  wf=$(ratio "${wall[0]}" "${wall[2]}")
  cr=$(ratio "${cpu[0]}" "${cpu[1]}")
  mr=$(ratio "${peak[0]}" "${peak[1]}")
  sr=$(ratio "$size_ours" "$size_peer")
  cat <<EOF >>summary.txt

$name: $src to $format ${w}x${h} (picture ${w}x${inner}) $rate fps ${vkbit}k, AAC ${akbit}k $ahz Hz ${ch} ch ($runs runs each)
  wall time, median:  ours ${wall[0]} s, ffmpeg ${wall[1]} s, decode only ${wall[2]} s
    ours/ffmpeg $wr (target <= 0.50: $(verdict "$wr" 0.50)), ours/decode only $wf (target <= 1.25: $(verdict "$wf" 1.25))
  processor time:     ours ${cpu[0]} s, ffmpeg ${cpu[1]} s, decode only ${cpu[2]} s
    ours/ffmpeg $cr (target <= 0.75: $(verdict "$cr" 0.75))
  least decoding (${13}): ${cpu[3]} s processor; the sound alone: ${cpu[4]} s processor
    both over $(nproc) cores: $(awk -v a="${cpu[3]}" -v b="${cpu[4]}" -v n="$(nproc)" -v p="${wall[1]}" \
      'BEGIN {l = (a + b) / n; printf "%.2f s = %.2fx the ffmpeg program%s", l, l / p, (l / p > 0.5) ? ", above the 0.50x wall target: out of reach here" : ""}')
  peak memory:        ours ${peak[0]} MB, ffmpeg ${peak[1]} MB, decode only ${peak[2]} MB
    ours/ffmpeg $mr (target <= 1.00: $(verdict "$mr" 1.00))
  output size:        ours $size_ours B, ffmpeg $size_peer B, ratio $sr (target 0.90..1.10: $(awk -v r="$sr" 'BEGIN {print (r >= 0.9 && r <= 1.1) ? "met" : "NOT met"}'))
  pictures:           ours $frames_ours, ffmpeg $frames_peer
  SSIM against the scaled source: ours $ssim_ours, ffmpeg $ssim_peer, difference $(awk -v a="$ssim_ours" -v b="$ssim_peer" 'BEGIN {printf "%.4f", a - b}') (target >= -0.01: $(awk -v a="$ssim_ours" -v b="$ssim_peer" 'BEGIN {print (a - b >= -0.01) ? "met" : "NOT met"}'))
  SSIM of ours against ffmpeg's output: $ssim (two lossy encodings)
  load average after: $(cut -d' ' -f1-3 /proc/loadavg)
EOF
}

# Probing and thumbnailing 20 files: one process of ours against one ffprobe
# and one ffmpeg thumbnail per file.
probe() {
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
  local files=(files/clip*.mp4)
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
    timed probe-ours.times "$driver" --probe --thumbnails thumbs-ours "${files[@]}"
    local start
    start=$(date +%s.%N)
    probe_peer
    awk -v a="$(date +%s.%N)" -v b="$start" 'BEGIN {print a - b}' >>probe-peer.times
  done
  local ours peer
  ours=$(cut -d' ' -f1 probe-ours.times | median)
  peer=$(cut -d' ' -f1 probe-peer.times | median)
  cat <<EOF >>summary.txt

probe and thumbnail 20 files ($runs runs each)
  wall time, median:  ours $ours s, ffprobe+ffmpeg $peer s, ratio $(ratio "$ours" "$peer") (target <= 0.50)
EOF
}

make_sources
echo "load average before: $(cut -d' ' -f1-3 /proc/loadavg), $(nproc) cores" >summary.txt
for job in "${jobs[@]}"; do
  case "$job" in
  psp720) convert psp720 source.mp4 320x240 180 30 29.97 30000/1001 768 96 24000 2 psp \
    "-skip_loop_filter all" ;;
  psp1080) convert psp1080 source1080p60.mp4 320x240 180 30 29.97 30000/1001 500 96 48000 2 psp \
    "-skip_loop_filter all -skip_frame noref" ;;
  3gp1080) convert 3gp1080 source1080p60.mp4 176x144 100 22 15 15 128 32 22050 1 3gp \
    "-skip_loop_filter all -skip_frame noref" ;;
  mjpeg720) convert mjpeg720 camera720.avi 320x240 180 30 29.97 30000/1001 768 96 24000 2 psp \
    "-lowres 2" ;;
  probe) probe ;;
  *) echo "no job named $job" >&2; exit 1 ;;
  esac
done
echo
cat summary.txt
