#!/usr/bin/env bash
# A window session under a virtual X server: played with the mouse through xdotool and recorded
# with --record-session, then played back headless. The screens, effects and music must come at
# the same frames as in the window's own trace. Also: a session file that cannot be written fails
# the run with one line naming it.
#   window_session.sh PIPIT WORKDIR
# Exits 77 (skipped) when Xvfb or xdotool is missing.
set -euo pipefail
pipit=$1
work=$2
if ! command -v Xvfb >/dev/null || ! command -v xdotool >/dev/null; then
  echo "window session: skipped, no Xvfb or xdotool (scripts/install-deps installs them)"
  exit 77
fi
rm -rf "$work"
mkdir -p "$work"
cd "$work"

xvfb_pid=
pipit_pid=
cleanup() {
  [ -n "$pipit_pid" ] && kill "$pipit_pid" 2>/dev/null || true
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
}
trap cleanup EXIT

# Xvfb picks a free display and writes its number to the descriptor.
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>display.txt 2>xvfb.log &
xvfb_pid=$!
for _ in $(seq 100); do
  [ -s display.txt ] && break
  sleep 0.1
done
[ -s display.txt ] || { echo "window session: Xvfb did not start"; cat xvfb.log; exit 1; }
export DISPLAY=":$(head -n1 display.txt)"
export SDL_AUDIODRIVER=dummy SDL_FRAMEBUFFER_ACCELERATION=0
# The X client libraries keep what they allocate until the process ends.
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"

# The window, in a process of its own (a subshell, or one started with &), so a signal reaches it.
window() { exec "$pipit" --size 1024x768 --seed 5 --renderer software --data "$work/$1" "${@:2}"; }

# A session file that cannot be made, or not written whole, fails the run naming the file.
set +e
(window data0 --record-session "$work/no/such/dir/s.txt" 2>err0.txt)
rc=$?
set -e
[ $rc -eq 1 ] || { echo "a session in a missing directory: exit $rc, not 1"; exit 1; }
grep -q "cannot write the session to $work/no/such/dir/s.txt" err0.txt ||
  { echo "no line naming the session file:"; cat err0.txt; exit 1; }
window data1 --record-session /dev/full >/dev/null 2>err1.txt &
pipit_pid=$!
sleep 2.5
kill -TERM "$pipit_pid"
set +e
wait "$pipit_pid"
rc=$?
set -e
pipit_pid=
[ $rc -eq 1 ] || { echo "a session on a full disk: exit $rc, not 1"; exit 1; }
grep -q "cannot write the session to /dev/full" err1.txt ||
  { echo "no line naming the full session file:"; cat err1.txt; exit 1; }

# The session: the play button, the instrument card, the piano, a tap and a glide over its keys.
# Window coordinates are design points with y flipped (the window is the design size).
window data2 --trace window.jsonl --record-session session.txt >window.log 2>&1 &
pipit_pid=$!
wid=$(timeout 20 xdotool search --sync --name '^Pipit$' | head -n1)
click() { xdotool mousemove --window "$wid" "$1" "$2" click 1; }
# Waits until the window has played N frames: the session file counts them (it is flushed once a
# second of play), so a loaded machine drawing fewer frames a second still meets every screen.
played() { awk '/^frames /{n+=$2} END{print n+0}' session.txt; }
at_frame() {
  for _ in $(seq 600); do
    [ "$(played)" -ge "$1" ] && return 0
    sleep 0.1
  done
  echo "window session: the window did not reach frame $1"
  exit 1
}
at_frame 180
click 615 332 # play
at_frame 420
click 150 228 # the instrument card
at_frame 600
click 361 72 # the piano's thumbnail
at_frame 720
click 245 618
sleep 0.3
xdotool mousemove --window "$wid" 139 618 mousedown 1
sleep 0.2
xdotool mousemove --window "$wid" 245 618
sleep 0.2
xdotool mousemove --window "$wid" 351 618 mouseup 1
at_frame 840
kill -TERM "$pipit_pid"
wait "$pipit_pid" || { echo "the window run failed:"; tail -n 20 window.log; exit 1; }
pipit_pid=

"$pipit" --headless --host desktop --data "$work/data3" --out "$work/out" --script session.txt \
  --trace headless.jsonl >headless.log 2>&1 || { echo "the replay failed:"; tail -n 20 headless.log; exit 1; }

heard() { grep -E '"ev":"(screen|effect|effect_stop|effects|music|music_op)"' "$1" || true; }
heard window.jsonl >window.txt
heard headless.jsonl >headless.txt
if ! diff -u window.txt headless.txt; then
  echo "the replay differs from the window (session in $work/session.txt)"
  exit 1
fi
touches=$(grep -cE '^(down|move|up) ' session.txt || true)
screens=$(grep -c '"ev":"screen"' window.txt || true)
effects=$(grep -c '"ev":"effect"' window.txt || true)
echo "window session: $touches touches, $screens screens, $effects effects, replayed alike"
piano=$(grep -c '"file":"Piano_white' window.txt || true)
[ "$touches" -ge 10 ] && [ "$screens" -eq 4 ] && [ "$piano" -ge 2 ] ||
  { echo "the session played too little to compare"; cat session.txt; exit 1; }
