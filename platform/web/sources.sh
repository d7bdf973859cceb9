#!/usr/bin/env bash
# Fetches the Debian source packages the web build compiles for wasm into DIR (once): a
# deb-src entry mirroring the machine's own Debian entry is added when there is none.
set -euo pipefail
DIR=$1
SOURCES=(libsdl2 libsdl2-image libsdl2-ttf libsdl2-mixer freetype zlib box2d tinyxml2
  nlohmann-json3 googletest)
mkdir -p "$DIR"
cd "$DIR"
missing=()
for s in "${SOURCES[@]}"; do
  [ -f "$s.fetched" ] || missing+=("$s")
done
[ ${#missing[@]} -eq 0 ] && exit 0

LIST=/etc/apt/sources.list.d/ilvora-deb-src.sources
if ! grep -rqs '^Types:.*deb-src\|^deb-src' /etc/apt/sources.list /etc/apt/sources.list.d/; then
  [ "$(id -u)" -eq 0 ] || { echo "web: needs a deb-src entry (run as root once)"; exit 1; }
  # The main Debian entry as it is, as source: same mirror, suites, components and key (the
  # security archive is left out: it does not always keep the sources of what it built).
  awk -v RS= '/URIs: *[^ ]*\/debian\/?(\n|$)/ { sub(/Types:[^\n]*/, "Types: deb-src"); print; exit }' \
    /etc/apt/sources.list.d/debian.sources 2>/dev/null > "$LIST" || true
  if [ ! -s "$LIST" ]; then
    rm -f "$LIST"
    grep -h '^deb [^ ]*/debian/\? ' /etc/apt/sources.list 2>/dev/null \
      | sed 's/^deb /deb-src /' > "${LIST%.sources}.list"
  fi
  apt-get update -qq
fi
for s in "${missing[@]}"; do
  rm -rf "$s"
  mkdir -p "$s.tmp"
  (cd "$s.tmp" && apt-get source -qq "$s" >/dev/null 2>&1) || {
    echo "web: apt-get source $s failed"; exit 1; }
  mv "$(find "$s.tmp" -mindepth 1 -maxdepth 1 -type d | head -1)" "$s"
  rm -rf "$s.tmp"
  touch "$s.fetched"
done
