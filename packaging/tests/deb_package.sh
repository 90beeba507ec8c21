#!/usr/bin/env bash
# `cpack -G DEB`: the package holds the desktop install under /usr, its
# Depends name the Debian package of every shared library the binaries load,
# and the binaries extracted with `dpkg-deb -x` run from there.
set -euo pipefail
build="$1"; scratch="$2"
fail() { echo "$*" >&2; exit 1; }
rm -rf "$scratch"; mkdir -p "$scratch"
(cd "$scratch" && cpack -G DEB --config "$build/CPackConfig.cmake" >cpack.log 2>&1) \
  || { cat "$scratch/cpack.log" >&2; fail "cpack failed"; }
deb="$(ls "$scratch"/korvex-editor_*.deb)"
echo "package: $(basename "$deb")"
depends="$(dpkg-deb -f "$deb" Depends)"
echo "Depends: $depends"
root="$scratch/root"
dpkg-deb -x "$deb" "$root"
for f in usr/bin/korvex-lng usr/bin/korvex-editor usr/share/doc/korvex-editor/tradux.pdf \
         usr/share/korvex-editor/demo/demo.tradux usr/share/korvex-editor/demo/tradux.pdf \
         usr/share/applications/example.korvex_labs.LanguageEditor.desktop \
         usr/share/mime/packages/korvex-editor-mime.xml; do
  [ -s "$root/$f" ] || fail "not in the package: $f"
done
# Every library the binaries link comes from a package the Depends name.
names="$(tr ',' '\n' <<<"$depends" | sed 's/(.*)//; s/|.*//; s/ //g; s/:.*//' | sed '/^$/d')"
for bin in "$root/usr/bin/korvex-lng" "$root/usr/bin/korvex-editor"; do
  loaded="$(ldd "$bin")"
  while read -r needed; do
    lib="$(sed -n "s|^[[:space:]]*$needed => \(/[^ ]*\) .*|\1|p" <<<"$loaded")"
    [ -n "$lib" ] || fail "$(basename "$bin") needs $needed, which is not found"
    pkg="$(dpkg -S "$(readlink -f "$lib")" 2>/dev/null | head -1 | cut -d: -f1)" || true
    [ -n "$pkg" ] || pkg="$(dpkg -S "$lib" 2>/dev/null | head -1 | cut -d: -f1)" || true
    [ -n "$pkg" ] || fail "$(basename "$bin") loads $lib, which no Debian package holds"
    grep -qx "$pkg" <<<"$names" || fail "$(basename "$bin") needs $lib from $pkg, missing in Depends"
  done < <(objdump -p "$bin" | sed -n 's/^ *NEEDED *//p')
done
cd "$scratch"
out="$("$root/usr/bin/korvex-lng" --version)"
echo "extracted korvex-lng: $out"
grep -q "Korvex Language Editor" <<<"$out" || fail "extracted korvex-lng --version printed \"$out\""
