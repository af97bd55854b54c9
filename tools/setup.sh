#!/bin/bash
# Installs what building and testing need on Debian 12, and builds PCRE 8.x for both Windows
# targets from Debian's pcre3 source package into a cache outside the source tree.
# Idempotent: when everything is present it only checks and returns (well under a second).
set -euo pipefail

CACHE_DIR="${QLS_CACHE_DIR:-$HOME/.cache/quillstone}"
WINDOWS_ARCHES=(x86_64 i686)
PACKAGES=(
  # Native build and unit tests; dpkg-dev fetches and unpacks the PCRE source.
  cmake make g++ libgtest-dev libpcre3-dev dpkg-dev
  # Windows cross builds.
  g++-mingw-w64-x86-64 g++-mingw-w64-i686 binutils-mingw-w64-x86-64 binutils-mingw-w64-i686
  # widl: the type library of the test COM server that fires events.
  mingw-w64-tools
  # Running the Windows build: Wine and its fonts, a virtual display, metric-compatible Arial.
  wine64 fonts-wine xvfb fonts-liberation
  # Looking at and driving that display: xwd (x11-apps), xwininfo and xdpyinfo (x11-utils),
  # convert and import (imagemagick), outside input (xdotool).
  x11-apps x11-utils imagemagick xdotool
  # The launcher's tests and `make run` serve downloads from a local Python HTTP server.
  python3
)
# With --bench, also what bench/run.sh compares against and computes with.
if [ "${1:-}" = --bench ]; then
  PACKAGES+=(lua5.4 bc)
fi
SOURCE_LIST=/etc/apt/sources.list.d/quillstone-src.sources

as_root() { if [ "$(id -u)" = 0 ]; then "$@"; else sudo "$@"; fi; }

# One dpkg-query for the whole list keeps the all-present case fast.
declare -A package_status=()
while read -r name status; do
  [ -n "$name" ] && package_status[$name]="$status"
done < <(dpkg-query -W -f='${Package} ${db:Status-Status}\n' "${PACKAGES[@]}" 2>/dev/null || true)
missing=()
for package in "${PACKAGES[@]}"; do
  [ "${package_status[$package]:-}" = installed ] || missing+=("$package")
done

pcre_needed=0
for arch in "${WINDOWS_ARCHES[@]}"; do
  [ -f "$CACHE_DIR/pcre/$arch/lib/libpcre.a" ] || pcre_needed=1
done
source_root="$CACHE_DIR/pcre-source"
source_needed=0
if [ "$pcre_needed" = 1 ] && ! ls -d "$source_root"/pcre3-*/ >/dev/null 2>&1; then
  source_needed=1
fi

# deb-src entries for the mirror this machine already uses, in a sources file of our own.
# Written before the package index is refreshed so that one apt-get update serves both.
list_added=0
if [ "$source_needed" = 1 ] && [ ! -f "$SOURCE_LIST" ]; then
  uris=$(grep -h '^URIs:' /etc/apt/sources.list.d/debian.sources 2>/dev/null | head -1 | awk '{print $2}' || true)
  [ -n "$uris" ] || uris=$(grep -h '^deb ' /etc/apt/sources.list 2>/dev/null | head -1 | awk '{print $2}' || true)
  [ -n "$uris" ] || uris=http://deb.debian.org/debian
  printf 'Types: deb-src\nURIs: %s\nSuites: bookworm\nComponents: main\nSigned-By: /usr/share/keyrings/debian-archive-keyring.gpg\n' \
    "$uris" | as_root tee "$SOURCE_LIST" >/dev/null
  list_added=1
fi

if [ ${#missing[@]} -gt 0 ] || [ "$list_added" = 1 ]; then
  # A failed refresh must not leave a sources file that later runs would take as indexed.
  if ! as_root apt-get update -qq; then
    [ "$list_added" = 1 ] && as_root rm -f "$SOURCE_LIST"
    echo "setup: apt-get update failed" >&2
    exit 1
  fi
fi
if [ ${#missing[@]} -gt 0 ]; then
  echo "setup: installing ${missing[*]}"
  as_root env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends \
    "${missing[@]}" </dev/null
fi

# PCRE for the Windows targets, built once per architecture.
build_pcre() {
  local arch="$1" prefix="$CACHE_DIR/pcre/$1"
  [ -f "$prefix/lib/libpcre.a" ] && return 0
  if ! ls -d "$source_root"/pcre3-*/ >/dev/null 2>&1; then
    mkdir -p "$source_root"
    # A stale or cleaned package index lacks the source entries: refresh once and retry.
    (cd "$source_root" && apt-get source -qq pcre3 >/dev/null 2>&1) ||
      { as_root apt-get update -qq && (cd "$source_root" && apt-get source -qq pcre3 >/dev/null); } ||
      { echo "setup: could not fetch the pcre3 source package" >&2; exit 1; }
  fi
  local source
  source=$(ls -d "$source_root"/pcre3-*/ | head -1)
  # Debian's patches leave configure.ac newer than the files made from it; make would then
  # want the autotools. The generated files are current, so put their times back in order.
  (cd "$source" && touch aclocal.m4 && touch configure Makefile.in config.h.in)
  local work="$CACHE_DIR/pcre-build/$arch"
  rm -rf "$work" && mkdir -p "$work"
  echo "setup: building PCRE for $arch"
  (cd "$work" && "$source/configure" --host="$arch-w64-mingw32" --prefix="$prefix" \
      --disable-shared --enable-static --disable-cpp --enable-utf8 --enable-unicode-properties \
      --disable-pcregrep-libz --disable-pcregrep-libbz2 CC="$arch-w64-mingw32-gcc-win32" >configure.log 2>&1 &&
   make -j"$(nproc)" libpcre.la >make.log 2>&1 && make install-libLTLIBRARIES install-includeHEADERS install-nodist_includeHEADERS >install.log 2>&1) ||
    { echo "setup: PCRE build for $arch failed; see $work" >&2; exit 1; }
}
for arch in "${WINDOWS_ARCHES[@]}"; do
  build_pcre "$arch"
done
