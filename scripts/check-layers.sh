#!/usr/bin/env bash
# Checks that every include goes down the layer order: a folder includes its
# own headers and those of the folders listed for it below, never a header of
# a higher folder or of a folder beside it. Tests of a folder may include what
# the folder may, and the test support. Prints one line per wrong include
# ("file:line: Folder may not include Other/Header.h") and exits 1 when there
# is one.
#
# Usage: check-layers.sh [ROOT]   (default: the source root of this script)
set -euo pipefail
export LC_ALL=C
root="${1:-$(cd "$(dirname "$0")/.." && pwd)}"

# What each folder may include besides itself. Lower layers first; a folder
# lists every folder below it that it may use.
declare -A allowed=(
  [platform/core]=""
  [platform/ui]="platform/core"
  [platform/secrets]="platform/core"
  [platform/sound]="platform/core"
  [platform/pdf]="platform/ui platform/core"
  [DyFoundation]="platform/core"
  [DyXMLParser]="platform/core"
  [DyDOMModel]="DyXMLParser DyFoundation platform/core"
  [DyXMLInterface]="DyDOMModel DyXMLParser DyFoundation platform/core"
  [DyXMLInterface/ui]="DyXMLInterface DyDOMModel DyXMLParser DyFoundation platform/ui platform/core"
  [DyXMLControl]="DyXMLInterface DyDOMModel DyXMLParser DyFoundation platform/core"
  [daybrookLogic]="DyXMLControl DyXMLInterface DyDOMModel DyXMLParser DyFoundation platform/core"
  [daybrook/model]="daybrookLogic DyXMLControl DyXMLInterface DyDOMModel DyXMLParser DyFoundation platform/core"
  [Datefold]="DyFoundation platform/ui platform/core"
)
libraries="${allowed[daybrook/model]} daybrook/model"
platforms="platform/core platform/ui platform/secrets platform/sound platform/pdf"
# The application's layers and what comes after it sit above all of these.
allowed[daybrook/interchange]="daybrook/model DyXMLInterface/ui $libraries $platforms"
allowed[daybrook/views]="daybrook/interchange Datefold ${allowed[daybrook/interchange]}"
allowed[daybrook/inspector]="daybrook/views ${allowed[daybrook/views]}"
allowed[daybrook/printing]="daybrook/views ${allowed[daybrook/views]}"
allowed[daybrook/window]="daybrook/inspector daybrook/printing daybrook/views ${allowed[daybrook/views]}"
allowed[daybrook/app]="daybrook/window ${allowed[daybrook/window]}"
allowed[DyDownload]="${allowed[daybrook/interchange]}"
allowed[plugins]="daybrook/interchange ${allowed[daybrook/interchange]}"
allowed[agent]="platform/core"

# Sets REPLY to the folder (a key of the table) that a path inside the root
# belongs to; plug-ins share one entry. Empty for a path outside every folder.
folder_of() {
  local path="$1" key
  REPLY=""
  case "$path" in plugins/*) REPLY=plugins; return ;; esac
  for key in "${!allowed[@]}"; do
    if [[ "$path" == "$key"/* && ${#key} -gt ${#REPLY} ]]; then REPLY="$key"; fi
  done
}

status=0
# Every include line of the sources as "file:line:text", then one check each.
while IFS= read -r match; do
  rel="${match%%:*}"; rest="${match#*:}"
  lineno="${rest%%:*}"; line="${rest#*:}"
  rel="${rel#"$root"/}"
  owner="$rel"
  tests=0
  if [[ "$rel" == tests/* ]]; then owner="${rel#tests/}"; tests=1; fi
  folder_of "$owner"; folder="$REPLY"
  [ -n "$folder" ] || continue
  [[ "$line" =~ ^[[:space:]]*#[[:space:]]*include[[:space:]]*[\"\<]([^\"\>]+)[\"\>] ]] || continue
  header="${BASH_REMATCH[1]}"
  target="$header"
  # A test includes another folder's test helpers as "tests/Folder/...".
  if [ $tests -eq 1 ] && [[ "$target" == tests/* ]]; then target="${target#tests/}"; fi
  [[ "$target" == */* ]] || continue
  [ $tests -eq 1 ] && [[ "$target" == support/* ]] && continue
  folder_of "$target"; used="$REPLY"
  if [ -z "$used" ]; then
    # A project folder the table does not know yet is a layer no one placed.
    top="${target%%/*}"
    if [ -d "$root/$top" ] && [[ "$top" != tests ]]; then
      echo "$rel:$lineno: $folder may not include $header (no layer for its folder)"
      status=1
    fi
    continue
  fi
  [ "$used" = "$folder" ] && continue
  case " ${allowed[$folder]} " in
    *" $used "*) ;;
    *) echo "$rel:$lineno: $folder may not include $header"; status=1 ;;
  esac
done < <(find "$root" \( -path "$root/build*" -o -path "$root/.git" -o -path "$root/tests/data" \) -prune \
           -o -type f \( -name '*.h' -o -name '*.cpp' \) -print0 | sort -z |
         xargs -0 -r grep -nHE '^[[:space:]]*#[[:space:]]*include' || true)
exit $status
