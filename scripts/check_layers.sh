#!/usr/bin/env bash
# Fails when a source file includes a header of a layer above its own. The
# layers, bottom up: platform <- link <- screens (gui, popup, logo) <- app;
# popup may use gui, not the reverse. Every folder is reached from the source
# root, so the compiler would accept such an include; this check refuses it.
# It also fails when a file above link/ speaks the protocol itself: a
# command word (CMD_...), the request path (SendRequest, SendBlockRequest,
# FillTxBuf) or the request buffer (szWriteBuf, g_line.request). Every
# sensor command is a link function the screens call.
#   scripts/check_layers.sh [SOURCE_DIR]
set -euo pipefail
cd "${1:-$(dirname "$0")/..}"

# folder: the folders its files must not include from
forbidden=(
  "platform:link gui popup logo app"
  "link:gui popup logo app"
  "gui:popup app"
  "popup:app"
  "logo:app"
)

found=0
for rule in "${forbidden[@]}"; do
  folder=${rule%%:*}
  above=${rule#*:}
  [ -d "$folder" ] || continue
  pattern="^[[:space:]]*#[[:space:]]*include[[:space:]]*[\"<](${above// /|})/"
  if grep -rnE --include='*.h' --include='*.cpp' --include='*.def' "$pattern" "$folder"; then
    found=1
  fi
done

# A unit is a header and its source file. No unit may include another that
# includes it back.
folders=()
for folder in platform link gui popup logo app; do
  [ -d "$folder" ] && folders+=("$folder")
done
units=$( ((${#folders[@]})) && grep -rlE --include='*.cpp' --include='*.h' '^#include "' "${folders[@]}" |
  while read -r file; do
    unit=${file%.*}
    grep -hoE '^[[:space:]]*#[[:space:]]*include[[:space:]]*"[^"]+\.h"' "$file" |
      sed -E 's/.*"(.*)\.h"/\1/' | while read -r used; do
        [ "$used" != "$unit" ] && echo "$unit $used"
      done
  done | sort -u)
while read -r unit used; do
  [ -n "$unit" ] || continue
  if grep -qx "$used $unit" <<<"$units" && [[ "$unit" < "$used" ]]; then
    echo "$unit and $used include each other"
    found=1
  fi
done <<<"$units"

if [ "$found" -ne 0 ]; then
  echo "check_layers: the includes above point up a layer (platform <- link <- gui <- popup, logo <- app) or go round" >&2
  exit 1
fi

protocol='\bCMD_[A-Z0-9_]+|\b(SendRequest|SendBlockRequest|FillTxBuf|szWriteBuf)\b|\bg_line\.request\b'
above_link=()
for folder in gui popup logo app; do
  [ -d "$folder" ] && above_link+=("$folder")
done
if [ "${#above_link[@]}" -gt 0 ] &&
   grep -rnE --include='*.h' --include='*.cpp' --include='*.def' "$protocol" "${above_link[@]}"; then
  echo "check_layers: the lines above speak the protocol above link/; call the command's link function" >&2
  exit 1
fi
echo "check_layers: every include points down, none goes round, and the protocol stays in link/"
