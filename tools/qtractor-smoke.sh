#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Copyright (C) 2026 the Trevak Mirvalde authors
# Runs the built plug-in inside a real third-party CLAP host, Debian's qtractor, on a machine with
# no sound card, no ALSA sequencer device and no screen: a private Xvfb (1600 pixels wide),
# jackd with its dummy backend under a server name of its own, a stand-in for the sequencer
# (tools/qtractor/alsa_seq_stub.c, preloaded: qtractor opens no session without a sequencer
# client) and a one-track session written here, whose clip of tone bursts plays through the
# plug-in. Checks that qtractor's scanner reads the plug-in, that the host starts its engine with
# it, that the editor opens inside the host, that audio recorded from the host's output went
# through it, and that the host saves its state. Leaves screenshots (editor.png,
# editor-playing.png), the recording and the logs in WORKDIR. Stops only what it started.
# Optional, not part of the test command; installs the "qtractor" package set on its first run.
# Usage: tools/qtractor-smoke.sh [PLUGIN.clap] [WORKDIR]
set -uo pipefail
case "${1:-}" in
  -h | --help)
    echo "usage: tools/qtractor-smoke.sh [PLUGIN.clap] [WORKDIR]"
    echo "Runs the plug-in (default: build/release/plugin/trevak-mirvalde.clap) in qtractor,"
    echo "headless, and checks scan, engine start, editor, audio and saved state; leaves"
    echo "screenshots, the recording and logs in WORKDIR (default: build/qtractor-smoke)."
    exit 0 ;;
  -*) echo "qtractor-smoke.sh: unknown option $1 (see --help)" >&2; exit 2 ;;
esac
root=$(cd "$(dirname "$0")/.." && pwd)
clap=$(realpath -m "${1:-$root/build/release/plugin/trevak-mirvalde.clap}")
work=$(realpath -m "${2:-$root/build/qtractor-smoke}")
name="Trevak Mirvalde (after Ostrana Vellorix RX 214 M)"
[ -f "$clap" ] || { echo "qtractor-smoke: no plug-in at $clap (build it first)"; exit 1; }
bash "$root/tools/setup-debian.sh" qtractor || exit 1

checks=0 failed=0
check() {  # status, what was checked
  checks=$((checks + 1))
  if [ "$1" = 0 ]; then echo "ok:   $2"; else failed=$((failed + 1)); echo "FAIL: $2"; fi
}
# Polls a condition four times a second for at most the given seconds.
wait_for() {  # seconds, command...
  local tries=$(($1 * 4)); shift
  for ((k = 0; k < tries; k++)); do "$@" >/dev/null 2>&1 && return 0; sleep 0.25; done
  return 1
}

# Number of 10 ms blocks of a sound file (channels mixed) whose peak lies above -40 dBFS.
sounding_blocks() {
  sox "$1" -c 1 -t dat - 2>/dev/null | awk '
    /^;/ { next }
    { b = int($1 * 100); v = $2 < 0 ? -$2 : $2; if (v > peak[b]) peak[b] = v }
    END { n = 0; for (b in peak) if (peak[b] > 0.01) n++; print n }'
}

pids=()
stop_all() {  # the processes this script started, newest first, by their ids only
  for ((k = ${#pids[@]} - 1; k >= 0; k--)); do kill "${pids[k]}" 2>/dev/null; done
  for p in "${pids[@]}"; do wait "$p" 2>/dev/null; done
  pids=()
}
trap stop_all EXIT

rm -rf "$work"
mkdir -p "$work/config" "$work/session"
cc -shared -fPIC -O2 -o "$work/libalsa_seq_stub.so" "$root/tools/qtractor/alsa_seq_stub.c" -lasound ||
  { echo "qtractor-smoke: the sequencer stand-in does not build"; exit 1; }
cp "$clap" "$work/plugin.clap"
clap=$work/plugin.clap

# 1. The host's own plug-in scanner: one line "CLAP|name|...".
scan=$(echo "CLAP:$clap" | timeout 60 /usr/lib/x86_64-linux-gnu/qtractor/qtractor_plugin_scan 2>/dev/null | head -n 1)
echo "info: scanner says: $scan"
[ "$(printf '%s' "$scan" | cut -d'|' -f2)" = "$name" ]
check $? "qtractor's scanner reads the plug-in as \"$name\""

# 2. A session: five 150 ms tone bursts (stereo, 48 kHz) on one audio track carrying the plug-in.
sox -n -r 48000 -c 2 "$work/session/bursts.wav" synth 0.15 sine 440 fade 0.005 0.15 0.05 \
  pad 0 0.85 repeat 4 vol 0.3
sed -e "s|@DIR@|$work/session|g" -e "s|@CLAP@|$clap|g" -e "s|@LABEL@|${name//[ .]/_}|g" \
  "$root/tools/qtractor/session.qtr" >"$work/session/smoke.qtr"

# 3. The headless machine: X server, JACK server, then the host with the session.
Xvfb -displayfd 3 -screen 0 1600x1000x24 -nolisten tcp 3>"$work/display" >"$work/xvfb.log" 2>&1 &
pids+=($!)
wait_for 20 grep -q . "$work/display" || { echo "qtractor-smoke: Xvfb did not start"; exit 1; }
export DISPLAY=:$(head -n 1 "$work/display")
export JACK_DEFAULT_SERVER=trevak-smoke-$$ XDG_CONFIG_HOME=$work/config
jackd --no-realtime -n "$JACK_DEFAULT_SERVER" -d dummy -r 48000 -p 256 >"$work/jackd.log" 2>&1 &
pids+=($!)
wait_for 20 jack_lsp || { echo "qtractor-smoke: jackd did not start"; exit 1; }
LD_PRELOAD=$work/libalsa_seq_stub.so qtractor "$work/session/smoke.qtr" >"$work/qtractor.log" 2>&1 &
qtractor=$!
pids+=($qtractor)
wait_for 60 sh -c 'jack_lsp | grep -q "^Qtractor:Master/out_1$"'
check $? "qtractor starts its engine with the session"
wait_for 30 xdotool search --name "smoke.qtr"
check $? "qtractor shows its main window"
sleep 2
import -window root "$work/before-editor.png"

# 4. The editor, opened the way a user opens it: a double click on the plug-in in the track's
# plug-in list (its place in qtractor's default layout on a 1600 x 1000 screen).
window=$(xdotool search --name "smoke.qtr" | head -n 1)
xdotool windowfocus --sync "$window"
xdotool mousemove --window "$window" 185 179 click --repeat 2 --delay 80 1
sleep 3
import -window root "$work/editor.png"
changed=$(compare -metric AE "$work/before-editor.png" "$work/editor.png" null: 2>&1 | cut -d' ' -f1)
echo "info: pixels changed by opening the editor: $changed"
[ "${changed%.*}" -gt 50000 ] 2>/dev/null
check $? "the editor opens inside the host"

# 5. Play the clip and record the host's output through JACK.
jack_capture -dc -ns -d 5 -p Qtractor:Master/out_1 -p Qtractor:Master/out_2 "$work/out.wav" \
  >"$work/capture.log" 2>&1 &
capture=$!
pids+=($capture)
sleep 0.5
printf 'locate 0\nplay\n' | jack_transport >/dev/null 2>&1
sleep 2.5
import -window root "$work/editor-playing.png"
wait_for 20 sh -c "! kill -0 $capture"
kill -0 "$qtractor" 2>/dev/null
check $? "qtractor is still running after playing through the plug-in"
peak=$(sox "$work/out.wav" -n stat 2>&1 | awk '/Maximum amplitude/ {print $3}')
echo "info: peak of the recorded output: ${peak:-none}"
awk -v p="${peak:-0}" 'BEGIN { exit !(p > 0.01 && p < 4) }'
check $? "audio came out of the host"
# The clip sounds in 15 % of the time; the echo's repeats fill the gaps between the bursts.
played=$(sounding_blocks "$work/session/bursts.wav") heard=$(sounding_blocks "$work/out.wav")
echo "info: 10 ms blocks above -40 dBFS: $played in the clip, $heard in the recording"
[ "$heard" -ge $((2 * played)) ] 2>/dev/null
check $? "the recording carries the plug-in's echoes between the bursts"

# 6. Saving: qtractor saves its session on SIGUSR1, with the plug-in's state inside.
kill -USR1 "$qtractor"
wait_for 10 grep -q 'key="state"' "$work/session/smoke.qtr"
check $? "the saved session holds the plug-in's state"
# The state is base64 over several lines of what Qt's qCompress made (a 4-byte length, then
# zlib); unpacked it is the plug-in's own text, 25 "id=value" lines.
sed -n '/<config key="state">/,/<\/config>/p' "$work/session/smoke.qtr" |
  sed -e 's/.*<config key="state">//' -e 's/<\/config>.*//' | tr -d ' \n' | base64 -d 2>/dev/null |
  perl -MCompress::Zlib -0777 -ne 'print uncompress(substr($_, 4)) // ""' >"$work/state.txt"
[ "$(grep -cE '^[0-9]+=[-+0-9.eE]+$' "$work/state.txt")" = 25 ]
check $? "the saved state holds the plug-in's 25 parameter values"

stop_all
echo "qtractor-smoke: $((checks - failed)) of $checks checks held (screenshots, recording and logs in $work)"
[ "$failed" = 0 ]
