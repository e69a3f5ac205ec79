#!/usr/bin/env bash
# Checks the built help documents: every PDF opens, carries its source's title, and shows no
# markup characters (a sign of a markup the tool did not understand); the HTML page holds every
# document. Usage: check-docs.sh SOURCE_DIR BUILT_DIR
set -euo pipefail
src=$1 built=$2
status=0
for doc in Install Basic Advanced overhelp listhelp downhelp; do
  title=$(sed -n 's/^# //p' "$src/$doc.md" | head -n 1)
  text=$(pdftotext -layout "$built/$doc.pdf" -) || { echo "$doc.pdf: not a readable PDF"; status=1; continue; }
  grep -qF "$title" <<<"$text" || { echo "$doc.pdf: title \"$title\" missing"; status=1; }
  if grep -nE '\*\*|`|!\[|\]\(' <<<"$text"; then echo "$doc.pdf: markup left in the text"; status=1; fi
  fonts=$(pdffonts "$built/$doc.pdf" | tail -n +3 | awk '{print $1}' | sort -u | tr '\n' ' ')
  [ -z "$(tr ' ' '\n' <<<"$fonts" | grep -vE '^(Helvetica(-Bold|-Oblique)?|Courier)?$')" ] ||
    { echo "$doc.pdf: unexpected fonts: $fonts"; status=1; }
done
sections=$(grep -c '<h1' "$built/Veltrona.html")
[ "$sections" -eq 7 ] || { echo "Veltrona.html: $sections documents instead of 7"; status=1; }
exit $status
