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
# What the manual says of the pictures, measured in them: the faults of
# tools.lng are red as the window opens and after a check; main.lng filtered
# to the work left shows yellow and red cells; spelling draws red wavy lines
# in rows that hold no red cell.
share() { convert "$dir/images/$1" -fuzz "${3:-0}%" -fill black +opaque "$2" -fill white -opaque "$2" -format '%[fx:mean]' info:; }
red_opened="$(share grid-colours.png '#FF0000')"; red_checked="$(share check-findings.png '#FF0000')"
red_left="$(share work-left.png '#FF0000')"; yellow_left="$(share work-left.png '#FFFF00')"
waves="$(share spelling.png '#FF0000' 30)"
echo "red $red_opened as opened, $red_checked checked; work left red $red_left, yellow $yellow_left; waves $waves"
awk -v ro="$red_opened" -v rc="$red_checked" -v rl="$red_left" -v yl="$yellow_left" -v w="$waves" \
    'BEGIN { exit !(ro > 0.01 && rc > 0.005 && rl > 0.005 && yl > 0.002 && w > 0.0002) }' \
  || { echo "the pictures do not show the colours the manual describes" >&2; exit 1; }
