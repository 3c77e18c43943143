#!/usr/bin/env bash
# Pictures of the game for its software-centre entry, from headless runs
# (--frames): the title menu and a match between two computer players.
# The runs are seeded, so the pictures are the same at every build.
#   screenshots.sh GAME OUTDIR      writes OUTDIR/title.png and OUTDIR/match.png
set -euo pipefail
game=$1 out=$2
work=$(mktemp -d "${TMPDIR:-/tmp}/tagfight-shots-XXXXXX")
trap 'rm -rf "$work"' EXIT
mkdir -p "$out"
# The intro's two movies skipped, then the title menu.
printf '200 tap Space\n400 tap Space\n600 tap Space\n5000 quit\n' >"$work/title.script"
"$game" --headless --seed 1 --script "$work/title.script" --frames "$work/title" >/dev/null
"$game" --headless --seed 3 --versus a0c0 --cpu2 --quit-after 9000 --frames "$work/match" >/dev/null
for shot in title match; do
  last=$(find "$work/$shot" -name '*.bmp' | sort | tail -1)
  [ -n "$last" ] || { echo "screenshots: the $shot run showed no picture" >&2; exit 1; }
  ffmpeg -v error -y -i "$last" -fflags +bitexact -flags +bitexact "$out/$shot.png"
done
