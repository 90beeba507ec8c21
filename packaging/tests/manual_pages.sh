#!/usr/bin/env bash
# The manual built from docs/manual.md is a PDF that pdfinfo reads, with more
# than one page and the title the editor's build gives it.
set -euo pipefail
pdf="$1"
[ -s "$pdf" ] || { echo "no manual at $pdf" >&2; exit 1; }
info="$(pdfinfo "$pdf")"
pages="$(sed -n 's/^Pages: *//p' <<<"$info")"
title="$(sed -n 's/^Title: *//p' <<<"$info")"
echo "$pdf: $pages pages, title \"$title\""
[ "${pages:-0}" -gt 1 ] || { echo "the manual has ${pages:-no} page(s), expected more than one" >&2; exit 1; }
[ "$title" = "Korvex Language Editor - Manual" ] || { echo "unexpected title \"$title\"" >&2; exit 1; }
# The text is real text, not pictures of it: the chapters can be found.
text="$(pdftotext "$pdf" -)"
for heading in "Opening a project" "Check for errors" "korvex-lng"; do
  grep -q "$heading" <<<"$text" || { echo "the manual lacks \"$heading\"" >&2; exit 1; }
done

# The pictures: every one the manual shows is in the PDF, and none is blank.
source="${2:-}"
[ -n "$source" ] || exit 0
mapfile -t pictures < <(grep -o '](images/[^)]*\.png)' "$source" | sed 's/^](//; s/)$//')
dir="$(dirname "$source")"
shown="$(pdfimages -list "$pdf" | tail -n +3 | wc -l)"
echo "$source: ${#pictures[@]} pictures, $shown in the PDF"
[ "$shown" -eq "${#pictures[@]}" ] || { echo "the PDF holds $shown pictures, the manual shows ${#pictures[@]}" >&2; exit 1; }
for picture in "${pictures[@]}"; do
  colours="$(convert "$dir/$picture" -format %k info:)"
  [ "$colours" -gt 50 ] || { echo "$picture has $colours colours: blank?" >&2; exit 1; }
done
# What the manual says of the colours: the translations of the new item of
# tools.lng are yellow as read and red after a check.
share() { convert "$dir/images/$1" -fill black +opaque "$2" -fill white -opaque "$2" -format '%[fx:mean]' info:; }
yellow_read="$(share grid-colours-loaded.png '#FFFF00')"; yellow_checked="$(share grid-colours-checked.png '#FFFF00')"
red_read="$(share grid-colours-loaded.png '#FF0000')"; red_checked="$(share grid-colours-checked.png '#FF0000')"
echo "yellow $yellow_read as read, $yellow_checked checked; red $red_read as read, $red_checked checked"
awk -v yr="$yellow_read" -v yc="$yellow_checked" -v rr="$red_read" -v rc="$red_checked" \
    'BEGIN { exit !(yr > 0.005 && yc < yr / 10 && rc > rr + 0.005) }' \
  || { echo "the close-ups do not show yellow turning red, as the manual says" >&2; exit 1; }
