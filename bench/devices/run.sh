#!/usr/bin/env bash
# Today's device profiles: our engine (through orvoencode) against
# HandBrakeCLI and the ffmpeg program on the same jobs, run alternately (the
# order turns each run) so that all three see the same machine.
#   run.sh [BUILD_DIR] [RUNS] [JOB...]     jobs: phone720 hdr1080 vp9web
# For each job and converter: median wall and processor time (user + sys of
# the process tree), median peak memory, output size, picture count and the
# SSIM against the source scaled to the output's size the same way for all
# three (bicubic; the HDR job's reference is also tone-mapped, see below);
# then ours against HandBrakeCLI (the promise: wall <= 0.80x, SSIM at most
# 0.005 below, size within 10 %) and against the ffmpeg program, and the
# load average during the job.
#
# The three get the same encoder settings wherever the tool lets them be
# set. Ours gets the vector the program builds for the profile. libx264
# there writes the level's bit-rate ceiling (3.1 at 720p30: 17.5 Mbit/s,
# 4.1 at 1080p30: 62.5 Mbit/s and a 78.1 Mbit buffer, High's values) and
# x264's own key-frame distance (250, at least 25): the peers are given the
# same, and the script prints any x264 setting in which a peer's file still
# differs from ours. HandBrakeCLI's picture filters are all off by default
# (no deinterlace, decomb, comb detection, detelecine, denoise, sharpening,
# deblocking, chroma smoothing, grayscale); they are turned off explicitly
# all the same, as are its automatic crop and anamorphic storage. Its scaler
# cannot be chosen (swscale in its own mode); ours averages (area) when
# shrinking to half or less and scales bicubic otherwise, and the ffmpeg
# program is given the same.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
build="$(cd "${1:-$here/../../build}" && pwd)"
runs="${2:-3}"
shift $(($# < 2 ? $# : 2))
jobs=("$@")
[ ${#jobs[@]} -gt 0 ] || jobs=(phone720 hdr1080 vp9web)
driver="$build/bin/orvoencode"
[ -x "$driver" ] || { echo "build orvoencode first: $driver" >&2; exit 1; }
for tool in HandBrakeCLI:handbrake-cli ffmpeg:ffmpeg ffprobe:ffmpeg; do
  command -v "${tool%:*}" >/dev/null || {
    echo "${tool%:*} is missing: install it with 'sudo apt-get install ${tool#*:}'" >&2
    exit 1
  }
done
work="$build/bench-devices"
mkdir -p "$work"
cd "$work"

# Repeats a short clip into the destination (stream copy): encoding whole
# minutes of 1080p60 or 2160p takes too long here.
repeat_into() {
  local part=$1 times=$2 into=$3
  for ((n = 0; n < times; n++)); do echo "file $part"; done >parts.txt
  ffmpeg -nostdin -v error -y -f concat -i parts.txt -c copy "$into.tmp.mp4"
  mv "$into.tmp.mp4" "$into"
}

# The sources, made once and kept in the work folder.
make_sources() {
  # A phone's clip: 1080p60 H.264 High with B-frames at about 8 Mbit/s, AAC.
  if [ ! -s phone1080p60.mp4 ]; then
    echo "making the 60 s 1080p60 phone clip (takes a while)..."
    nice ffmpeg -nostdin -v error -y \
      -f lavfi -i "testsrc2=size=1920x1080:rate=60:duration=10,noise=alls=6:allf=t" \
      -f lavfi -i "sine=frequency=440:sample_rate=48000:duration=10" -ac 2 \
      -c:v libx264 -preset veryfast -profile:v high -b:v 8M -maxrate 10M -bufsize 16M -g 60 \
      -pix_fmt yuv420p -c:a aac -b:a 128k phone10s.mp4
    repeat_into phone10s.mp4 6 phone1080p60.mp4
  fi
  # A phone's HDR clip: 2160p30 HEVC Main 10, PQ and BT.2020 with HDR10
  # mastering data, about 40 Mbit/s, AAC. The SDR picture is carried into
  # PQ with its white at 1000 cd/m², so the tone-mappers have highlights
  # to roll off.
  if [ ! -s hdr2160p.mp4 ]; then
    echo "making the 30 s 2160p HDR clip (takes a while)..."
    local pq="format=yuv420p,zscale=tin=bt709:min=bt709:pin=bt709:rin=tv:t=linear:p=bt709"
    pq+=",format=gbrpf32le,zscale=p=bt2020:t=smpte2084:m=bt2020nc:r=tv:npl=1000,format=yuv420p10le"
    local hdr10="colorprim=bt2020:transfer=smpte2084:colormatrix=bt2020nc:hdr10=1:repeat-headers=1"
    hdr10+=":master-display=G(13250,34500)B(7500,3000)R(34000,16000)WP(15635,16450)L(10000000,1)"
    hdr10+=":max-cll=1000,400"
    nice ffmpeg -nostdin -v error -y \
      -f lavfi -i "testsrc2=size=3840x2160:rate=30:duration=5,noise=alls=6:allf=t,$pq" \
      -f lavfi -i "sine=frequency=440:sample_rate=48000:duration=5" -ac 2 \
      -c:v libx265 -preset ultrafast -b:v 40M -tag:v hvc1 \
      -x265-params "log-level=error:keyint=30:$hdr10" \
      -color_primaries bt2020 -color_trc smpte2084 -colorspace bt2020nc \
      -c:a aac -b:a 192k hdr5s.mp4
    repeat_into hdr5s.mp4 6 hdr2160p.mp4
  fi
}

median() { sort -g | awk '{v[NR]=$1} END {print (NR%2) ? v[(NR+1)/2] : (v[NR/2]+v[NR/2+1])/2}'; }
# Three decimals, so that a ratio just over a target is not rounded onto it.
ratio() { awk -v a="$1" -v b="$2" 'BEGIN {printf "%.3f", a / b}'; }
at_most() { awk -v r="$1" -v t="$2" 'BEGIN {print (r <= t) ? "met" : "NOT met"}'; }
within() { awk -v r="$1" 'BEGIN {print (r >= 0.9 && r <= 1.1) ? "met" : "NOT met"}'; }
ssim_verdict() { awk -v d="$1" 'BEGIN {print (d >= -0.005) ? "met" : "NOT met"}'; }
load1() { cut -d' ' -f1 /proc/loadavg; }

# Appends "wall peak_kB user sys" of one command to a file; its messages go
# to a log that is shown when it fails.
timed() {
  local into="$1" log="$2"
  shift 2
  echo "$(load1)" >>"$job.load"
  if ! /usr/bin/time -f "%e %M %U %S" -o time.txt "$@" >"$log" 2>&1; then
    tail -20 "$log" >&2
    echo "failed: $*" >&2
    exit 1
  fi
  cat time.txt >>"$into"
}

# SSIM of an output against the source through a reference chain that ends
# at the output's size, pictures paired by their order. STEP is how many
# source pictures make one output picture (2 where the rate is halved).
# Which source picture a converter shows at each time is its own choice:
# the phone clips' pictures start 21 ms after their sound, and ours keeps
# that (each output time shows the picture on screen then, so the first
# one twice), HandBrakeCLI moves its pictures' start, and its peak-rate
# limit takes one or the other of two pictures as the times fall. On the
# sources' changing noise a picture one source picture away scores 0.03 to
# 0.04 lower, more than any encoder setting: so each output picture counts
# against the best of the source pictures within STEP of its place, and
# the choice does not weigh as picture quality. The reference chain runs
# once per output; its copies are shifted.
ssim() {
  local out=$1 src=$2 chain=$3 step=${4:-1} p phases graph
  phases=$((2 * step + 1))
  graph="[0:v]format=yuv420p,setpts=N/(30*TB),split=$phases$(for ((p = 0; p < phases; p++)); do printf '[o%d]' $p; done);"
  graph+="[1:v]tpad=start=$step:start_mode=clone,$chain,format=yuv420p,split=$phases"
  graph+="$(for ((p = 0; p < phases; p++)); do printf '[c%d]' $p; done)"
  for ((p = 0; p < phases; p++)); do
    graph+=";[c$p]trim=start_frame=$p,framestep=$step,setpts=N/(30*TB)[r$p];"
    graph+="[o$p][r$p]ssim=shortest=1:stats_file=ssim$p.txt"
  done
  ffmpeg -nostdin -v error -i "$out" -i "$src" -lavfi "$graph" -f null -
  awk '{ v = $0; sub(/.*All:/, "", v); v += 0; if (!(FNR in best) || v > best[FNR]) best[FNR] = v }
    END { for (n in best) { s += best[n]; c++ } printf "%.6f", s / c }' \
    $(for ((p = 0; p < phases; p++)); do echo "ssim$p.txt"; done)
}
probe() { ffprobe -v error -select_streams v:0 -show_entries "stream=$2" -of csv=p=0 "$1"; }
frames() { ffprobe -v error -count_packets -select_streams v:0 \
  -show_entries stream=nb_read_packets -of csv=p=0 "$1"; }
# x264's settings as it writes them into its stream, one per line.
x264_settings() { strings -n 30 "$1" | grep -m1 -o 'x264 - core.*' | tr ' ' '\n' | grep =; }

# HDR to SDR as our tone-mapping module does it (hable, no desaturation, in
# linear light with SDR's white at 100 cd/m²), for the ffmpeg program and
# for the HDR job's reference, after scaling in 10 bits.
tonemap="zscale=pin=bt2020:tin=smpte2084:min=bt2020nc:rin=tv:t=linear:npl=100,format=gbrpf32le"
tonemap+=",zscale=p=bt709,tonemap=tonemap=hable:desat=0,zscale=t=bt709:m=bt709:r=tv"

# HandBrakeCLI without any picture filter, crop or anamorphic storage.
hb_plain=(--no-deinterlace --no-bwdif --no-decomb --no-comb-detect --no-detelecine
  --no-hqdn3d --no-nlmeans --no-chroma-smooth --no-unsharp --no-lapsharp --no-deblock
  --no-grayscale --crop 0:0:0:0 --non-anamorphic --modulus 2 --no-markers)

# compare JOB TITLE SOURCE EXT REFERENCE STEP NOTE
# with the arrays ours, hb and peer (each converter's arguments before the
# destination, which is appended) set by the caller. REFERENCE is the chain
# from the source to the output's picture with WxH for its size.
compare() {
  job=$1
  local title=$2 src=$3 ext=$4 reference=$5 step=$6 note=$7 i who
  rm -f "$job".{ours,hb,peer}.times "$job.load"
  local order=(ours hb peer)
  for ((i = 0; i < runs; i++)); do
    local line="  $job run $((i + 1)):"
    for ((k = 0; k < 3; k++)); do
      who=${order[(i + k) % 3]}
      rm -f "$job.$who.$ext"
      case $who in
      ours) timed "$job.ours.times" "$job.ours.log" "$driver" "${ours[@]}" "$job.ours.$ext" ;;
      hb) timed "$job.hb.times" "$job.hb.log" HandBrakeCLI "${hb[@]}" -o "$job.hb.$ext" ;;
      peer) timed "$job.peer.times" "$job.peer.log" ffmpeg "${peer[@]}" "$job.peer.$ext" ;;
      esac
      line+=" $who $(tail -1 "$job.$who.times" | cut -d' ' -f1) s"
    done
    echo "$line (load $(load1))"
  done
  local -A name=([ours]=ours [hb]=HandBrakeCLI [peer]=ffmpeg)
  local -A wall cpu peak size count score size_of
  for who in ours hb peer; do
    local out="$job.$who.$ext"
    wall[$who]=$(cut -d' ' -f1 "$job.$who.times" | median)
    cpu[$who]=$(awk '{print $3 + $4}' "$job.$who.times" | median)
    peak[$who]=$(($(cut -d' ' -f2 "$job.$who.times" | median) / 1024))
    size[$who]=$(stat -c %s "$out")
    count[$who]=$(frames "$out")
    size_of[$who]=$(probe "$out" width,height | tr , x)
    score[$who]=$(ssim "$out" "$src" "${reference//WxH/${size_of[$who]/x/:}}" "$step")
  done
  {
    echo
    echo "$job: $title ($runs runs each; load average $(sort -g "$job.load" | head -1)-$(sort -g "$job.load" | tail -1) on $(nproc) cores)"
    printf "  %-13s %9s %12s %9s %11s %10s %9s %7s\n" "" "wall s" "processor s" "peak MB" \
      "size B" "picture" "pictures" "SSIM"
    for who in ours hb peer; do
      printf "  %-13s %9s %12s %9s %11s %10s %9s %7s\n" "${name[$who]}" "${wall[$who]}" \
        "${cpu[$who]}" "${peak[$who]}" "${size[$who]}" "${size_of[$who]}" "${count[$who]}" \
        "${score[$who]}"
    done
    for who in hb peer; do
      local wr sr d
      wr=$(ratio "${wall[ours]}" "${wall[$who]}")
      sr=$(ratio "${size[ours]}" "${size[$who]}")
      d=$(awk -v a="${score[ours]}" -v b="${score[$who]}" 'BEGIN {printf "%.4f", a - b}')
      echo "  ours/${name[$who]}: wall $wr ($(at_most "$wr" 0.80)), processor" \
        "$(ratio "${cpu[ours]}" "${cpu[$who]}"), peak memory $(ratio "${peak[ours]}" "${peak[$who]}")," \
        "size $sr ($(within "$sr")), SSIM $d ($(ssim_verdict "$d"))"
    done
    [ "$ext" = webm ] || for who in hb peer; do
      local differs
      differs=$(comm -3 <(x264_settings "$job.ours.$ext" | sort) \
        <(x264_settings "$job.$who.$ext" | sort) | tr -d '\t' | tr '\n' ' ')
      echo "  x264 settings ours/${name[$who]}: ${differs:-the same}"
    done
    [ -z "$note" ] || echo "  $note"
  } >>summary.txt
}

# 60 s 1080p60 phone clip to "Phone 720p": x264 medium, CRF 23, inside
# 1280x720, at most 30 fps, AAC 128k stereo, index at the front.
phone720() {
  ours=(-y -ss 00:00:00 -t "" -i phone1080p60.mp4 -vol 100 -bitexact -vcodec libx264
    -vprofile high -crf 23 -preset balanced -level auto -fit 1280x720 -rmax 30
    -movflags +faststart -f mp4 -acodec aac -ab 128 -ar 48000 -ac 2)
  hb=(-i phone1080p60.mp4 -f av_mp4 -O -e x264 --encoder-preset medium -q 23
    --encoder-profile high --encoder-level 3.1
    -x keyint=250:min-keyint=25:vbv-maxrate=17500:vbv-bufsize=17500
    -w 1280 -l 720 --rate 30 --pfr "${hb_plain[@]}" -E av_aac -B 128 -R 48 -6 stereo)
  peer=(-nostdin -v error -y -i phone1080p60.mp4 -vf "fps=30,scale=1280:720:flags=bicubic"
    -c:v libx264 -preset medium -crf 23 -profile:v high -level 3.1 -maxrate 17500k
    -bufsize 17500k -movflags +faststart -c:a aac -b:a 128k -ar 48000 -ac 2 -f mp4)
  compare phone720 "60 s 1080p60 H.264 8 Mbit/s to Phone 720p (x264 medium CRF 23, 1280x720, 30 fps, AAC 128k)" \
    phone1080p60.mp4 mp4 "scale=WxH:flags=bicubic" 2 ""
}

# 30 s 2160p HDR clip to "Phone 1080p": x264 medium, CRF 22, inside
# 1920x1080, at most 30 fps, AAC 160k, in SDR (BT.709). Each peer tone-maps
# its own way (hable for both, as our module does); the reference is the
# source scaled and tone-mapped as the ffmpeg program does it.
hdr1080() {
  ours=(-y -ss 00:00:00 -t "" -i hdr2160p.mp4 -vol 100 -bitexact -vcodec libx264
    -vprofile high -crf 22 -preset balanced -level auto -fit 1920x1080 -rmax 30
    -movflags +faststart -f mp4 -acodec aac -ab 160 -ar 48000 -ac 2)
  hb=(-i hdr2160p.mp4 -f av_mp4 -O -e x264 --encoder-preset medium -q 22
    --encoder-profile high --encoder-level 4.1
    -x keyint=250:min-keyint=25:vbv-maxrate=62500:vbv-bufsize=78125
    -w 1920 -l 1080 --rate 30 --pfr "${hb_plain[@]}"
    --colorspace primaries=bt709:transfer=bt709:matrix=bt709:range=limited:tonemap=hable:desat=0
    -E av_aac -B 160 -R 48 -6 stereo)
  peer=(-nostdin -v error -y -i hdr2160p.mp4 -vf "scale=1920:1080:flags=area,$tonemap,format=yuv420p"
    -color_primaries bt709 -color_trc bt709 -colorspace bt709
    -c:v libx264 -preset medium -crf 22 -profile:v high -level 4.1 -maxrate 62500k
    -bufsize 78125k -movflags +faststart -c:a aac -b:a 160k -ar 48000 -ac 2 -f mp4)
  compare hdr1080 "30 s 2160p30 HEVC 10-bit PQ BT.2020 to Phone 1080p in SDR (x264 medium CRF 22, 1920x1080, AAC 160k)" \
    hdr2160p.mp4 mp4 "scale=WxH:flags=bicubic,$tonemap" 1 ""
  if [ "$(probe hdr1080.ours.mp4 color_transfer)" = smpte2084 ]; then
    local size
    size=$(probe hdr1080.ours.mp4 width,height | tr , :)
    echo "  not tone-mapped yet: our output is still tagged PQ; its SSIM against the source" \
      "scaled without tone-mapping: $(ssim hdr1080.ours.mp4 hdr2160p.mp4 "scale=$size:flags=bicubic")" \
      >>summary.txt
  fi
}

# 60 s 1080p60 phone clip to "Web VP9 720p": VP9 at CRF 32 alone (no bit
# rate), good deadline, cpu-used 2, row-mt; Opus 128k in WebM. HandBrakeCLI
# takes the libvpx settings as encoder options; without b=0 its quality
# mode is constrained by a bit rate. Not matched: HandBrakeCLI's VP9
# presets (speed names with no stated libvpx meaning) are left at their
# default under the explicit options; its key-frame distance, lag and
# threads are its own; its scaler cannot be chosen.
vp9web() {
  ours=(-y -ss 00:00:00 -t "" -i phone1080p60.mp4 -vol 100 -bitexact -vcodec libvpx-vp9
    -crf 32 -preset balanced -fit 1280x720 -rmax 30 -f webm -acodec libopus -ab 128
    -ar 48000 -ac 2)
  hb=(-i phone1080p60.mp4 -f av_webm -e VP9 -q 32 -x deadline=good:cpu-used=2:row-mt=1:b=0
    -w 1280 -l 720 --rate 30 --pfr "${hb_plain[@]}" -E opus -B 128 -R 48 -6 stereo)
  peer=(-nostdin -v error -y -i phone1080p60.mp4 -vf "fps=30,scale=1280:720:flags=bicubic"
    -c:v libvpx-vp9 -crf 32 -b:v 0 -deadline good -cpu-used 2 -row-mt 1
    -c:a libopus -b:a 128k -ar 48000 -ac 2 -f webm)
  compare vp9web "60 s 1080p60 H.264 to Web VP9 720p (VP9 CRF 32 good cpu-used 2 row-mt, 1280x720, 30 fps, Opus 128k)" \
    phone1080p60.mp4 webm "scale=WxH:flags=bicubic" 2 \
    "not matched for HandBrakeCLI: key-frame distance, lag-in-frames, threads and scaler are its own"
}

make_sources
echo "load average before: $(cut -d' ' -f1-3 /proc/loadavg), $(nproc) cores; $(HandBrakeCLI --version 2>/dev/null | grep -m1 HandBrake); $(ffmpeg -version | head -1 | cut -d' ' -f1-3)" >summary.txt
for job in "${jobs[@]}"; do
  case "$job" in
  phone720 | hdr1080 | vp9web) "$job" ;;
  *) echo "no job named $job" >&2; exit 1 ;;
  esac
done
echo "load average after: $(cut -d' ' -f1-3 /proc/loadavg)" >>summary.txt
echo
cat summary.txt
