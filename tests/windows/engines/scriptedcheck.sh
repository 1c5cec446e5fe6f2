#!/bin/sh
# The checker that goes with the scripted engine, which writes no clips: it
# notes each call's arguments (tab-separated, one line a call) in checks.log
# beside it and answers with the first line of the file "answer" there,
# "verified" when there is none, as orvocheck answers (exit 0 verified, 1 not).
dir=$(dirname "$0")
for word in "$@"; do printf '%s\t' "$word"; done >>"$dir/checks.log"
echo >>"$dir/checks.log"
answer=verified
[ -f "$dir/answer" ] && answer=$(head -n 1 "$dir/answer")
echo "$answer"
[ "$answer" = verified ]
