#!/usr/bin/env bash
# Draws the four vendor label bitmaps shown in the picture control at the top
# of the main window (hv.bmp, quintaflex.bmp, fenward.bmp, oskarin.bmp) and
# the program's icon (org.karvo.divar.png).
# Simple home-made wordmarks, 24-bit BMP, small enough for the 160 x 22 picture
# control. Needs ImageMagick 6 (convert) and the DejaVu fonts.
set -euo pipefail
cd "$(dirname "$0")/../resources"

BOLD=/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf
BOOK=/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf

# 24-bit, no alpha, no colour table: the oldest BMP variant every loader reads.
out() { convert "$@" -alpha off -type TrueColor -define bmp:format=bmp3 "BMP3:$OUT"; }

# Halvesta: white "HV" on a blue block, the name in blue beside it.
OUT=hv.bmp out -size 132x22 xc:white \
    -fill '#0080FF' -draw 'roundrectangle 0,0 33,21 4,4' \
    -font "$BOLD" -pointsize 14 -fill white -annotate +4+17 'HV' \
    -font "$BOLD" -pointsize 12 -fill '#0080FF' -annotate +39+16 'HALVESTA'

# quintaflex: lower-case wordmark in teal with a grey underline bar.
OUT=quintaflex.bmp out -size 120x22 xc:white \
    -font "$BOLD" -pointsize 14 -fill '#00808C' -annotate +2+15 'quintaflex' \
    -fill '#808080' -draw 'rectangle 2,18 117,19'

# Fenward: red wedge and the name in dark blue capitals.
OUT=fenward.bmp out -size 124x22 xc:white \
    -fill '#D02020' -draw 'polygon 0,21 14,0 22,0 8,21' \
    -font "$BOLD" -pointsize 13 -fill '#1A3C8C' -annotate +26+16 'FENWARD'

# Oskarin: green ring and the name in green.
OUT=oskarin.bmp out -size 116x22 xc:white \
    -fill none -stroke '#1E8C3C' -strokewidth 3 -draw 'circle 10,11 10,3' \
    -stroke none -font "$BOOK" -pointsize 13 -fill '#1E8C3C' -annotate +24+16 'Oskarin'

# The program's icon as a PNG, the same drawing as org.karvo.divar.svg (a
# light band over a CCD line, an object casting its shadow): the window icon,
# and the icon of desktops that show no SVG.
convert -size 128x128 xc:none \
    -fill '#0080ff' -draw 'roundrectangle 4,4 123,123 18,18' \
    -fill '#ff3030d9' -draw 'polygon 64,18 24,92 104,92' \
    -fill '#1a3c8c' -draw 'rectangle 50,52 77,91' \
    -fill '#ffffff' -draw 'roundrectangle 16,94 111,107 3,3' \
    -fill '#404040' -draw 'rectangle 50,94 77,107' \
    -define png:exclude-chunks=date,time PNG32:org.karvo.divar.png
