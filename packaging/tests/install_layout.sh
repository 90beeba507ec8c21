#!/usr/bin/env bash
# `cmake --install` into a scratch prefix: every file of the desktop install is
# there, the desktop entry and the AppStream file pass their validators, the
# MIME types the desktop entry claims are the ones the MIME package defines
# and map .lng and .tradux files to them, and the installed tools run from
# another folder.
set -euo pipefail
build="$1"; prefix="$2"
rm -rf "$prefix"
cmake --install "$build" --prefix "$prefix" >/dev/null
id=example.korvex_labs.LanguageEditor
share="$prefix/share"
fail() { echo "$*" >&2; exit 1; }
for f in bin/korvex-lng bin/korvex-editor share/doc/korvex-editor/tradux.pdf \
         "share/applications/$id.desktop" "share/metainfo/$id.metainfo.xml" \
         "share/icons/hicolor/scalable/apps/$id.svg" share/mime/packages/korvex-editor-mime.xml; do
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
cd "$(mktemp -d)"
out="$("$prefix/bin/korvex-lng" --version)"
echo "installed korvex-lng: $out"
grep -q "Korvex Language Editor" <<<"$out" || fail "installed korvex-lng --version printed \"$out\""
