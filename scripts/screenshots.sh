#!/usr/bin/env bash
# Retakes the README's screenshots (docs/*.png) from the screen: the built
# program runs on an Xvfb of its own with picom blending its companion
# windows, as on most desktops; it is driven with real input (xdotool) and
# each window is cut out of the root window's pixels (import -window root),
# which is what a user sees. Every window is taken twice: in the light look
# (no settings portal: docs/<window>.png) and in the dark one, on a session
# bus of our own whose settings portal prefers dark (the test double
# build/testbin/portaldouble: docs/<window>-dark.png). Needs a build
# (scripts/build.sh, and scripts/build.sh default portaldouble) and the
# packages of scripts/install-deps.sh.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
program=$root/build/bin/OrvoConverter
portal=$root/build/testbin/portaldouble
[ -x "$program" ] || { echo "build first: scripts/build.sh" >&2; exit 1; }
[ -x "$portal" ] || { echo "build first: scripts/build.sh default portaldouble" >&2; exit 1; }

work=$(mktemp -d)
pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  wait 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

# A display of our own: the first number without a server.
n=90
while [ -e "/tmp/.X$n-lock" ] || [ -e "/tmp/.X11-unix/X$n" ]; do n=$((n + 1)); done
export DISPLAY=:$n
Xvfb "$DISPLAY" -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
pids+=($!)
for _ in $(seq 100); do xdotool getmouselocation >/dev/null 2>&1 && break; sleep 0.1; done
picom --backend xrender >/dev/null 2>&1 &
pids+=($!)
for _ in $(seq 100); do xwininfo -root -children | grep -q '"picom"' && break; sleep 0.1; done

# Three clips of different sizes and lengths, made for the pictures.
media=$work/media
mkdir -p "$media"
clip() { # name seconds size
  ffmpeg -v error -f lavfi -i "testsrc2=size=$3:rate=25:duration=$2" \
    -f lavfi -i "sine=frequency=440:duration=$2" -c:v libx264 -pix_fmt yuv420p \
    -c:a aac -shortest "$media/$1"
}
clip city.mp4 12 640x360
clip beach.mp4 8 320x240
clip party.mp4 20 1280x720

# The program with folders of its own, in English.
export HOME=$work/home XDG_CONFIG_HOME=$work/home/.config XDG_DATA_HOME=$work/home/.local/share
export TMPDIR=$work/tmp XDG_RUNTIME_DIR=$work/tmp LANG=C.UTF-8
unset LC_ALL LANGUAGE DBUS_SESSION_BUS_ADDRESS
mkdir -p "$HOME" "$TMPDIR"
chmod 700 "$TMPDIR"

# The dark desktop's session bus: only what we start on it answers.
mkdir -p "$work/bus"
cat >"$work/bus/session.conf" <<EOF
<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <type>session</type>
  <listen>unix:path=$work/bus/socket</listen>
  <auth>EXTERNAL</auth>
  <policy context="default">
    <allow send_destination="*" eavesdrop="true"/>
    <allow eavesdrop="true"/>
    <allow own="*"/>
  </policy>
</busconfig>
EOF

windows() { xdotool search --onlyvisible --maxdepth 1 --name '' 2>/dev/null | sort || true; }
# The first visible window of the given size, as "id x y".
sized() { # width height
  local id
  for id in $(windows); do
    eval "$(xdotool getwindowgeometry --shell "$id")"
    if [ "$WIDTH" = "$1" ] && [ "$HEIGHT" = "$2" ]; then
      echo "$id $X $Y"
      return 0
    fi
  done
  return 1
}
wait_sized() { # width height
  for _ in $(seq 300); do sized "$1" "$2" && return 0; sleep 0.1; done
  echo "no window of $1x$2 appeared" >&2
  exit 1
}
# Clicks at a point of a window placed at wx wy, then leaves every window.
click() { # wx wy x y
  xdotool mousemove $(($1 + $3)) $(($2 + $4)) click 1
  xdotool mousemove 0 0
}
shoot() { # name width height
  local id x y
  read -r id x y < <(wait_sized "$2" "$3")
  sleep 1.5 # the compositing manager's next frames
  import -window root -crop "$2x$3+$x+$y" +repage "$root/docs/$1"
  echo "docs/$1"
}

# The whole tour of the windows, each shot named with the suffix given.
tour() { # suffix
  local suffix=$1
  "$program" &
  program_pid=$!
  pids+=("$program_pid")
  read -r _ mx my < <(wait_sized 792 566)
  sleep 1

  # Add clips: the three files typed into the file dialog.
  before=$(windows)
  click "$mx" "$my" 76 440
  for _ in $(seq 300); do
    dialog=$(comm -13 <(echo "$before") <(windows) | head -n 1)
    [ -n "$dialog" ] && break
    sleep 0.1
  done
  sleep 0.5
  xdotool windowfocus "$dialog"
  xdotool type --delay 5 "\"$media/city.mp4\" \"$media/beach.mp4\" \"$media/party.mp4\""
  xdotool key Return
  sleep 4 # probing and thumbnails, one clip after another

  # The first clip selected and playing in the preview.
  click "$mx" "$my" 200 100
  click "$mx" "$my" 527 334
  sleep 2
  shoot "main-window$suffix.png" 792 566
  click "$mx" "$my" 615 334 # Stop

  # Convert: the progress window, then closed again.
  click "$mx" "$my" 676 440
  shoot "progress-window$suffix.png" 546 346
  read -r _ px py < <(wait_sized 546 346)
  click "$px" "$py" 527 14

  # Edit profile: the editor, then Cancel.
  click "$mx" "$my" 288 440
  shoot "profile-window$suffix.png" 480 366
  read -r _ ex ey < <(wait_sized 480 366)
  click "$ex" "$ey" 397 343

  # Help, About: the about window, then closed.
  before=$(windows)
  click "$mx" "$my" 701 22
  for _ in $(seq 300); do
    menu=$(comm -13 <(echo "$before") <(windows) | head -n 1)
    [ -n "$menu" ] && break
    sleep 0.1
  done
  eval "$(xdotool getwindowgeometry --shell "$menu")"
  click "$X" "$Y" $((WIDTH / 2)) $((HEIGHT - 12))
  shoot "about-window$suffix.png" 392 216
  read -r _ ax ay < <(wait_sized 392 216)
  click "$ax" "$ay" 373 14

  click "$mx" "$my" 761 22 # Close: the program ends
  wait "$program_pid" || true
}

tour ""
dbus-daemon --config-file="$work/bus/session.conf" --nofork >/dev/null 2>&1 &
pids+=($!)
export DBUS_SESSION_BUS_ADDRESS=unix:path=$work/bus/socket
for _ in $(seq 100); do [ -S "$work/bus/socket" ] && break; sleep 0.1; done
"$portal" 1 &
pids+=($!)
sleep 1
tour -dark
