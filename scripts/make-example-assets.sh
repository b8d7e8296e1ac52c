#!/usr/bin/env bash
# Draws the pictures and synthesises the sounds of the example project into examples/Data/.
# Everything is made from gradients, shapes, tones and noise, so the files are ours and the
# same run gives the same bytes: PNGs are stripped of their time stamps and kept to few
# colours, sounds are made in sox's repeatable mode and encoded to mono Ogg Vorbis with a
# fixed stream serial number. Run it again after changing it and commit what it wrote.
# Needs ImageMagick (convert), sox and oggenc (vorbis-tools), which install-deps.sh installs.
set -euo pipefail
cd "$(dirname "$0")/../examples/Data"

W=960
H=540

png() { # png <out> <convert arguments...>: writes a PNG of at most 32 colours, no dates
  local out=$1
  shift
  mkdir -p "$(dirname "$out")"
  convert "$@" -strip -dither None -colors 32 -define png:exclude-chunks=date,time "PNG8:$out"
}

png_alpha() { # as png, keeping a full alpha channel (soft edges)
  local out=$1
  shift
  mkdir -p "$(dirname "$out")"
  convert "$@" -strip -define png:exclude-chunks=date,time "PNG32:$out"
}

# --- backgrounds -------------------------------------------------------------------------

# Title: a night sky over a dark sea, stars, and the lighthouse on its rock.
png Images/bg/title.png -size ${W}x${H} gradient:'#0b1030-#3a2a5c' \
  -fill '#f4f1d0' -draw 'point 80,60 point 200,40 point 310,95 point 420,30 point 520,70 point 640,45
    point 730,100 point 850,55 point 900,120 point 120,150 point 600,140 point 380,170' \
  -fill '#0a1628' -draw "rectangle 0,400 $W,$H" \
  -fill '#101010' -draw 'polygon 620,420 700,360 820,380 900,430 900,440 600,440' \
  -fill '#1a1a1a' -draw 'polygon 730,370 750,150 790,150 810,370' \
  -fill '#e8c050' -draw 'rectangle 748,120 792,150' \
  -fill '#101010' -draw 'polygon 740,120 770,90 800,120'

# Harbour at dusk: an orange sky, the sea, a pier and the town's roofs.
png Images/bg/harbour.png -size ${W}x${H} gradient:'#f0a050-#6a3a70' \
  -fill '#ffe0a0' -draw 'circle 700,330 700,290' \
  -fill '#2a3a60' -draw "rectangle 0,340 $W,$H" \
  -fill '#3a4a78' -draw 'rectangle 0,360 960,364 rectangle 0,400 960,403 rectangle 0,450 960,452' \
  -fill '#2a1a20' -draw 'rectangle 0,300 260,340 polygon 0,300 40,250 90,300 polygon 90,300 150,240 210,300
    rectangle 380,420 960,440 rectangle 420,440 430,540 rectangle 600,440 610,540 rectangle 800,440 810,540'

# Inside the tower: grey stone and the winding stairs.
png Images/bg/stairs.png -size ${W}x${H} gradient:'#50505a-#1a1a22' \
  -fill '#2a2a30' -draw 'rectangle 0,0 120,540 rectangle 840,0 960,540' \
  -fill '#6a6a72' -draw 'polygon 200,500 760,500 720,460 240,460 polygon 260,440 700,440 660,400 300,400
    polygon 320,380 640,380 600,340 360,340 polygon 380,320 580,320 540,280 420,280' \
  -fill '#e8c050' -draw 'rectangle 460,60 500,120'

# The shore at night: a moon, its path on the water, the tower far off.
png Images/bg/shore.png -size ${W}x${H} gradient:'#101a40-#283a70' \
  -fill '#f0f0e0' -draw 'circle 240,120 240,80' \
  -fill '#18284a' -draw "rectangle 0,330 $W,$H" \
  -fill '#c0c8e0' -draw 'rectangle 220,340 260,344 rectangle 210,370 270,373 rectangle 200,410 280,413' \
  -fill '#c8b890' -draw "polygon 0,470 $W,430 $W,$H 0,$H" \
  -fill '#101018' -draw 'rectangle 780,250 796,330 polygon 776,250 788,236 800,250'

# The lamp room: warm light through the glass.
png Images/bg/lamp_room.png -size ${W}x${H} gradient:'#f8d890-#805030' \
  -fill '#402818' -draw 'rectangle 0,0 960,30 rectangle 0,440 960,540 rectangle 150,30 165,440
    rectangle 470,30 485,440 rectangle 790,30 805,440' \
  -fill '#fff4c0' -draw 'circle 480,250 480,190'

# --- characters and effects --------------------------------------------------------------

# The keeper: a coat, a head, a lantern in one hand; transparent around.
png_alpha Images/cg/keeper.png -size 280x460 xc:none \
  -fill '#2c3e50' -draw 'polygon 60,460 80,200 200,200 220,460' \
  -fill '#e0b890' -draw 'circle 140,130 140,70' \
  -fill '#5a3a28' -draw 'polygon 78,120 140,50 202,120 196,96 140,64 84,96' \
  -fill '#2a2020' -draw 'circle 118,128 118,134 circle 162,128 162,134' \
  -fill none -stroke '#8a4a3a' -strokewidth 3 -draw 'arc 118,140 162,166 20,160' -stroke none \
  -fill '#1c2a38' -draw 'rectangle 40,210 80,360 rectangle 200,210 240,300' \
  -fill '#e8c050' -draw 'rectangle 226,300 262,344' -fill '#403020' -draw 'rectangle 236,290 252,300'

# A spark of the lamp: a soft dot; the particles tint and scale it.
png_alpha Images/fx/spark.png -size 24x24 radial-gradient:'#fff8d0ff-#ffb04000'
# The lamp's glow, pulsed by a looping tween.
png_alpha Images/fx/glow.png -size 200x200 radial-gradient:'#ffe890c0-#ffb04000'

# --- interface ---------------------------------------------------------------------------

png_alpha Images/ui/textbox.png -size 900x150 xc:none -fill '#101828d8' -stroke '#c8a860' -strokewidth 2 \
  -draw 'roundrectangle 1,1 898,148 14,14'
# The backlog's backdrop: a darker panel above the dialogue box, shown while the backlog is.
png_alpha Images/ui/backlog.png -size 880x330 xc:none -fill '#080c18e8' -stroke '#c8a860' -strokewidth 2 \
  -draw 'roundrectangle 1,1 878,328 14,14'
png_alpha Images/ui/namebox.png -size 220x40 xc:none -fill '#c8a860e0' -draw 'roundrectangle 0,0 219,39 10,10'
# The backlog's voice button: a small speaker.
png_alpha Images/ui/voice.png -size 36x28 xc:none -fill '#c8a860' -draw 'rectangle 4,9 12,19 polygon 12,9 22,2 22,26 12,19' \
  -fill none -stroke '#c8a860' -strokewidth 2 -draw 'arc 20,6 34,22 -60,60'
for state in up:'#203048' over:'#38507a' down:'#c8a860'; do
  png_alpha "Images/ui/choice_${state%%:*}.png" -size 420x56 xc:none -fill "${state#*:}" -stroke '#c8a860' \
    -strokewidth 2 -draw 'roundrectangle 1,1 418,54 12,12'
done

# --- sounds ------------------------------------------------------------------------------

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# synth <name> <sox arguments after the output>: a mono 22050 Hz sound made from nothing.
synth() {
  local name=$1
  shift
  sox -R -n -r 22050 -c 1 -b 16 "$work/$name.wav" "$@"
}
# encode <name> <out>: the sound as low-quality Ogg Vorbis with a fixed stream serial number.
encode() {
  mkdir -p "$(dirname "$2")"
  oggenc -Q -q 0 --serial 35 -o "$2" "$work/$1.wav"
}

# The harbour theme: a slow tune in A minor over a drone, eight seconds, loops cleanly.
notes=()
for n in A3 C4 E4 A4 G4 E4 D4 E4 A3 C4 E4 G4 A4 E4 C4 B3; do
  synth "note${#notes[@]}" synth 0.5 pluck "$n" fade 0 0.5 0.3
  notes+=("$work/note${#notes[@]}.wav")
done
sox -R "${notes[@]}" "$work/tune.wav"
synth drone synth 8 sine A2 vol 0.15
sox -R -m "$work/drone.wav" "$work/tune.wav" "$work/theme.wav" gain -n -3
encode theme BGM/harbour.ogg

# Waves: brown noise swelling in and out.
synth waves synth 3 brownnoise vol 0.6 fade q 1.2 3 1.4 lowpass 900
encode waves SFX/waves.ogg
# Steps on stone: three dull knocks.
synth steps synth 0.09 brownnoise fade 0 0.09 0.07 lowpass 500 pad 0 0.25 repeat 2
encode steps SFX/steps.ogg
# The choice: a short chime.
synth chime synth 0.6 pluck E5 pluck B5 fade 0 0.6 0.4 vol 0.7
encode chime SFX/chime.ogg
# The keeper's voice: a hummed greeting, two rising vowels.
synth voice synth 0.7 sawtooth 180-230 sawtooth 360-460 lowpass 1200 fade 0.05 0.7 0.2 vol 0.5 pad 0 0.1 repeat 1
encode voice Voices/keeper_001.ogg
