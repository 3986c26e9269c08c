#!/usr/bin/env bash
# scripts/check_layers.sh refuses each kind of line it names, planted one at
# a time in a scratch tree, and passes the tree without it.
#   tests/layer_check_test.sh SOURCE_DIR
set -uo pipefail
check="$1/scripts/check_layers.sh"
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

# folder|line: each must fail the check
planted=(
  'gui|#include "app/main_window.h"'
  'link|#include "gui/panels.h"'
  'popup|#include "app/callback_tables.h"'
  'gui|    SendRequest(&teach, 6, 0, pp);'
  'popup|    parameter[1] = CMD_CALIBRATION;'
  'app|    const char* frame = szWriteBuf;'
  'logo|    std::memcpy(g_line.request, words, 36);'
  'gui|    FillTxBuf(7, 0, pp);'
  'app|    SendBlockRequest();'
)
failures=0
for row in "${planted[@]}"; do
  folder=${row%%|*}
  line=${row#*|}
  rm -rf "$scratch"/*
  mkdir -p "$scratch/$folder"
  printf '%s\n' "$line" > "$scratch/$folder/planted.cpp"
  if bash "$check" "$scratch" >/dev/null 2>&1; then
    echo "not refused in $folder/: $line"
    failures=1
  fi
done

# Two units that include each other.
rm -rf "$scratch"/*
mkdir -p "$scratch/app"
printf '%s\n' '#include "app/connection.h"' > "$scratch/app/start_up.cpp"
printf '%s\n' '#include "app/start_up.h"' > "$scratch/app/connection.h"
if bash "$check" "$scratch" >/dev/null 2>&1; then
  echo "not refused: app/start_up and app/connection include each other"
  failures=1
fi

# What stays allowed: the protocol inside link/, a link function above it.
rm -rf "$scratch"/*
mkdir -p "$scratch/link" "$scratch/gui"
printf '%s\n' 'SendRequest(&ex, CMD_TEACH, 0, pp);' > "$scratch/link/commands.cpp"
printf '%s\n' '#include "link/commands.h"' 'TeachSetpoint("teach");' > "$scratch/gui/teach.cpp"
if ! bash "$check" "$scratch" >/dev/null 2>&1; then
  echo "a clean tree was refused"
  failures=1
fi
exit "$failures"
