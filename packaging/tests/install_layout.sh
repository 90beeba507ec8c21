#!/usr/bin/env bash
# `cmake --install` into a scratch prefix: every file of the desktop install is
# there, the desktop entry and the AppStream file pass their validators, the
# MIME types the desktop entry claims are the ones the MIME package defines
# and map .lng and .tradux files to them, and the installed tools run from
# another folder.
set -euo pipefail
build="$1"; prefix="$2"; demo="$3"
rm -rf "$prefix"
cmake --install "$build" --prefix "$prefix" >/dev/null
id=example.korvex_labs.LanguageEditor
share="$prefix/share"
fail() { echo "$*" >&2; exit 1; }
for f in bin/korvex-lng bin/korvex-editor share/doc/korvex-editor/tradux.pdf \
         "share/applications/$id.desktop" "share/metainfo/$id.metainfo.xml" \
         "share/icons/hicolor/scalable/apps/$id.svg" share/mime/packages/korvex-editor-mime.xml \
         share/korvex-editor/demo/demo.tradux share/korvex-editor/demo/main.lng \
         share/korvex-editor/demo/tradux.pdf share/man/man1/korvex-editor.1.gz share/man/man1/korvex-lng.1.gz \
         share/doc/korvex-editor/copyright share/doc/korvex-editor/changelog.gz; do
  [ -s "$prefix/$f" ] || fail "not installed: $f"
done
[ -x "$prefix/bin/korvex-editor" ] && [ -x "$prefix/bin/korvex-lng" ] || fail "binaries not executable"
# Where the editor looks for its manual: beside the binary's folder.
[ -s "$prefix/bin/../share/doc/korvex-editor/tradux.pdf" ] || fail "manual not at bin/../share/doc/korvex-editor"

desktop-file-validate "$share/applications/$id.desktop" || fail "desktop-file-validate failed"
appstreamcli validate --no-net "$share/metainfo/$id.metainfo.xml" || fail "appstreamcli validate failed"
grep -qx "Icon=$id" "$share/applications/$id.desktop" || fail "desktop entry names another icon"

# The MIME types of the desktop entry are exactly those of the MIME package.
claimed="$(sed -n 's/^MimeType=//p' "$share/applications/$id.desktop" | tr ';' '\n' | sed '/^$/d' | sort)"
defined="$(sed -n 's/.*<mime-type type="\([^"]*\)".*/\1/p' "$share/mime/packages/korvex-editor-mime.xml" | sort)"
[ -n "$claimed" ] && [ "$claimed" = "$defined" ] || fail "MimeType ($claimed) differs from the MIME package ($defined)"
update-mime-database "$share/mime" 2>/dev/null
for pair in "*.lng:application/x-korvex-lng" "*.tradux:application/x-korvex-tradux"; do
  awk -F: -v t="${pair#*:}" -v g="${pair%%:*}" '$2 == t && $3 == g { found = 1 } END { exit !found }' \
      "$share/mime/globs2" || fail "the MIME database does not map ${pair%%:*} to ${pair#*:}"
done

# Runs from any folder.
cd /
out="$("$prefix/bin/korvex-lng" --version)"
echo "installed korvex-lng: $out"
grep -q "Korvex Language Editor" <<<"$out" || fail "installed korvex-lng --version printed \"$out\""

# The installed editor starts from another folder and loads the installed
# demo project (a copy: the installed files stay as they are).
scratch="$(mktemp -d)"
trap 'kill "$editor" 2>/dev/null || true; rm -rf "$scratch"' EXIT
cp -r "$prefix/share/korvex-editor/demo" "$scratch/demo"
cmp -s "$demo/demo.tradux" "$scratch/demo/demo.tradux" || fail "the installed demo project differs from $demo"
mkdir "$scratch/elsewhere" && cd "$scratch/elsewhere"
# Its own runtime folder: another editor running at the same time must not
# take its single-instance lock. Its own data folder: no recovery files of others.
mkdir -m 700 "$scratch/runtime"
QT_QPA_PLATFORM=offscreen XDG_CONFIG_HOME="$scratch/config" XDG_RUNTIME_DIR="$scratch/runtime" \
  XDG_DATA_HOME="$scratch/data" KORVEX_READY_FILE="$scratch/ready" \
  "$prefix/bin/korvex-editor" "$scratch/demo/demo.tradux" >"$scratch/editor.log" 2>&1 &
editor=$!
for _ in $(seq 1 300); do
  grep -q '^loaded' "$scratch/ready" 2>/dev/null && break
  kill -0 "$editor" 2>/dev/null || { cat "$scratch/editor.log" >&2; fail "the installed editor ended at start-up"; }
  sleep 0.1
done
grep -q '^loaded' "$scratch/ready" 2>/dev/null || { cat "$scratch/editor.log" >&2; fail "the installed editor did not load the demo project"; }
echo "installed korvex-editor: $(head -1 "$scratch/ready")"
