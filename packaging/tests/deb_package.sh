#!/usr/bin/env bash
# `cpack -G DEB`: the package holds the desktop install under /usr, its
# Depends name the Debian package of every shared library the binaries load,
# lintian finds nothing to warn about, and the binaries extracted with
# `dpkg-deb -x` run from there.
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
         usr/share/mime/packages/korvex-editor-mime.xml \
         usr/share/man/man1/korvex-editor.1.gz usr/share/man/man1/korvex-lng.1.gz \
         usr/share/doc/korvex-editor/copyright usr/share/doc/korvex-editor/changelog.gz; do
  [ -s "$root/$f" ] || fail "not in the package: $f"
done
# The change log's latest entry is this package's version.
version="$(dpkg-deb -f "$deb" Version)"
logged="$(zcat "$root/usr/share/doc/korvex-editor/changelog.gz" | sed -n '1s/^korvex-editor (\([^)]*\)).*/\1/p')"
[ "$logged" = "$version" ] || fail "changelog.gz names version \"$logged\", the package is $version"
# Errors and warnings of lintian fail the package (information does not).
lintian --fail-on error,warning --tag-display-limit 0 "$deb" >"$scratch/lintian.log" 2>&1 \
  || { cat "$scratch/lintian.log" >&2; fail "lintian reports errors or warnings for $(basename "$deb")"; }
if grep -q '^[EW]: ' "$scratch/lintian.log"; then
  cat "$scratch/lintian.log" >&2
  fail "lintian reports errors or warnings for $(basename "$deb")"
fi
echo "lintian: $(grep -c '^[IPN]: ' "$scratch/lintian.log" || true) notes, no error, no warning"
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
