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
