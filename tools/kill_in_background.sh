#!/bin/sh
# The game killed (SIGKILL) right after it goes to the background keeps every count it had
# shown: scripts/progress_background.txt traces capital A in a window with the progress kept
# on the device and goes to the background the frame after; as soon as the game logs that it
# has gone there, it is killed, and A must be in progress.json. RUNS times (default 100), each
# with a config folder of its own; without DISPLAY, JOBS Xvfb displays (default 4) share them.
#
#   tools/kill_in_background.sh [RUNS]
#
# ILVORA names the runner (default build/platform/desktop/ilvora).
set -eu
cd "$(dirname "$0")/.."
runs=${1:-100}
jobs=${JOBS:-4}
ilvora=${ILVORA:-build/platform/desktop/ilvora}
work=$(mktemp -d /tmp/ilvora-kill-XXXXXX)
servers=
cleanup() {
    for server in $servers; do
        kill "$server" 2>/dev/null || true
    done
    rm -rf "$work"
}
trap cleanup EXIT
# A copy of its own, so that a build during the loop does not pull the runner from under it.
cp "$ilvora" "$work/ilvora"
ilvora=$work/ilvora
# A window that loses the focus goes to the background, so windows side by side would send
# each other there: each job has a display of its own, or all share the one given, in turn.
displays=
if [ -n "${DISPLAY:-}" ]; then
    displays=$DISPLAY
else
    # Each server picks a display number no one else uses and writes it once it is ready.
    slot=0
    while [ "$slot" -lt "$jobs" ]; do
        Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$work/display$slot" \
            >/dev/null 2>&1 &
        servers="$servers $!"
        waited=0
        until [ -s "$work/display$slot" ]; do
            if [ "$waited" -gt 100 ]; then
                echo "kill in background: Xvfb did not start" >&2
                exit 1
            fi
            sleep 0.1
            waited=$((waited + 1))
        done
        displays="$displays :$(cat "$work/display$slot")"
        slot=$((slot + 1))
    done
fi

# True once the events in $1 show A done (its sparkle), then true once they show the game gone
# to the background after it (a window may also be sent there as it opens).
traced() {
    grep -q '"file":"particle.mp3"' "$1" 2>/dev/null
}
gone() {
    awk '/"file":"particle.mp3"/ { done = 1 }
        done && /gone to the background with the progress on the device/ { found = 1; exit }
        END { exit !found }' "$1" 2>/dev/null
}

# Waits until `$1 FILE` holds, polling every $2 seconds at most $3 times; false when the game
# ($pid) ended or the polls ran out first.
await() {
    polls=0
    until "$1" "$events"; do
        if ! kill -0 "$pid" 2>/dev/null || [ "$polls" -ge "$3" ]; then
            return 1
        fi
        sleep "$2"
        polls=$((polls + 1))
    done
}

# One run: the verdict lands in $work/N/verdict.
run() {
    dir=$work/$1
    events=$dir/events.jsonl
    mkdir -p "$dir"
    XDG_CONFIG_HOME=$dir SDL_AUDIODRIVER=dummy LP_NUM_THREADS=1 "$ilvora" --seed 1 \
        --window 512x384 --keep-progress --script scripts/progress_background.txt \
        --events "$events" >"$dir/out" 2>&1 &
    pid=$!
    # Slow polls while A is traced, then quick ones so the kill comes right after.
    if ! await traced 0.1 1200 || ! await gone 0.002 5000; then
        echo "run $1: the game never went to the background ($(tail -c 300 "$dir/out"))" \
            >"$dir/verdict"
        kill -KILL "$pid" 2>/dev/null || true
        wait "$pid" 2>/dev/null || true
        return
    fi
    kill -KILL "$pid"
    wait "$pid" 2>/dev/null || true
    if /usr/bin/python3 -c 'import json, sys
counts = json.load(open(sys.argv[1]))
sys.exit(0 if counts.get("capital_1") == 1 and counts.get("boards_1") == 1 else 1)' \
        "$dir/ilvora-abc/progress.json" 2>/dev/null; then
        echo ok >"$dir/verdict"
    else
        echo "run $1: A is not in progress.json after the kill" >"$dir/verdict"
    fi
}

# Each display plays its share of the runs one after the other.
slot=0
pids=
for display in $displays; do
    (
        n=$((slot + 1))
        while [ "$n" -le "$runs" ]; do
            DISPLAY=$display run "$n"
            n=$((n + $(echo $displays | wc -w)))
        done
    ) &
    pids="$pids $!"
    slot=$((slot + 1))
done
for pid in $pids; do
    wait "$pid"
done

failed=0
for verdict in "$work"/*/verdict; do
    if [ "$(cat "$verdict")" != ok ]; then
        cat "$verdict"
        failed=$((failed + 1))
    fi
done
echo "kill in background: $((runs - failed)) of $runs runs kept the count"
[ "$failed" -eq 0 ]
