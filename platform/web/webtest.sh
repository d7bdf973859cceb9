#!/usr/bin/env bash
# The web build's tests (./run webtest, after the builds): the tour under node against the
# native runner's, the engine and game tests under node, then the page in headless Chromium.
set -euo pipefail
cd "$(dirname "$0")/../.."
ROOT=$(pwd)
JOBS=${JOBS:-2}
OUT=$ROOT/build-web/test
rm -rf "$OUT" && mkdir -p "$OUT"
export NODE_PATH=/usr/share/nodejs
NODE=(node --no-experimental-fetch)
start=$(date +%s)

echo "webtest: the tour, native and under node"
build/platform/desktop/ilvora --headless --seed 1 --script scripts/tour.txt \
  --events "$OUT/tour-native.jsonl" --shots "$OUT/tour-native" >/dev/null
"${NODE[@]}" build-web/game/platform/desktop/ilvora.js --headless --seed 1 --script scripts/tour.txt \
  --events "$OUT/tour-wasm.jsonl" --shots "$OUT/tour-wasm" >/dev/null
python3 platform/web/compare_events.py "$OUT/tour-native.jsonl" "$OUT/tour-wasm.jsonl"

# What this build cannot do, and so does not test: an audio device (every SDL audio driver
# but the browser's own plays on a thread of its own), TIFF pictures inside particle files
# (SDL_image is built without libtiff; the kit's own are PNG), and the desktop's SIMD blending
# (SDL's plain C blitter rounds a soft pixel's colour a few steps further from exact). Nor
# libpng's own complaint on stderr (the page decodes PNGs with stb_image, which says nothing)
# or a message box under node (no window to hold one; the page's is the browser's alert).
NOT_HERE=AudioTest.StaleEffectIdsNeverStopANewerSound:AudioTest.ManyEffectsSoundAtOnce
NOT_HERE+=:AudioTest.WithSimulatedTimeEffectsLastTheirLengthOnTheClock:AudioTest.VolumesReachTheMixer
NOT_HERE+=:AudioTest.InspectionMeasuresWhatAFileDecodesTo:BrokenAssets.LoadEmptyAndWarnOnce
NOT_HERE+=:BrokenAssets.AGoodFileIsReportedOnceAndNotMissing:HostileFiles.EveryLoaderTakesThemAsMissing
NOT_HERE+=:ParticleData.PublicSamplesParseWithTheirTextures
NOT_HERE+=:JigsawCut.APieceHoldsThePicturesPixelsWithTheMasksSoftEdge
NOT_HERE+=:PictureCachePreload.ABrokenPictureIsDecodedOnceUntilItChanges:ErrorBox.GivesUpWithoutADisplay
echo "webtest: the engine and game tests under node, $JOBS shards each"
failed=0
for suite in engine_tests game_tests; do
  pids=()
  for ((shard = 0; shard < JOBS; shard++)); do
    XDG_CONFIG_HOME=$OUT/test-config GTEST_TOTAL_SHARDS=$JOBS GTEST_SHARD_INDEX=$shard \
      "${NODE[@]}" "build-web/game/tests/$suite.js" --gtest_brief=1 --gtest_color=no --gtest_filter="-$NOT_HERE" \
      >"$OUT/$suite-$shard.log" 2>&1 &
    pids+=($!)
  done
  for ((shard = 0; shard < JOBS; shard++)); do
    if ! wait "${pids[$shard]}"; then
      failed=1
      # A shard that crashed names no failed test: its last lines say why.
      grep -E '^\[  FAILED  \]|Failure$' "$OUT/$suite-$shard.log" | sort -u | head -40 ||
        tail -5 "$OUT/$suite-$shard.log"
    fi
  done
  passed=$(sed -n 's/^\[  PASSED  \] \([0-9]*\) test.*/\1/p' "$OUT/$suite"-*.log | awk '{s += $1} END {print s + 0}')
  echo "webtest: $suite under node: $passed passed"
done
[ $failed -eq 0 ] || { echo "webtest: tests failed under node (logs in $OUT)"; exit 1; }

echo "webtest: the page in headless Chromium"
TOUR_NATIVE_EVENTS=$OUT/tour-native.jsonl node platform/web/browser_test.cjs build-web/page "$OUT/browser"
echo "webtest: all passed in $(($(date +%s) - start)) s"
