#!/usr/bin/env bash
# Packs the web build's assets into BUILD/site/flockup.data (with its loader flockup.data.js): the
# shipped assets, the generated sound clips stored as Ogg Vorbis (clips the build already made as
# .ogg are taken as they are), and the font cut down to the characters the game can draw.
#   tools/web/pack.sh BUILD CLIPS     (CLIPS: the folder the sound generator wrote)
set -euo pipefail
cd "$(dirname "$0")/../.."
build="${1:?usage: tools/web/pack.sh BUILD CLIPS}"
clip_dir="${2:?usage: tools/web/pack.sh BUILD CLIPS}"
stage="$build/pack"
site="$build/site"
font_source="${FLOCKUP_WEB_FONT:-/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf}"

rm -rf "$stage"
mkdir -p "$stage/AudioClip" "$stage/Font" "$site"
cp -r assets/. "$stage/"

# ---- sound: Ogg Vorbis (the mixer decodes it with stb_vorbis)
shopt -s nullglob
clips=0
for f in "$clip_dir"/*.ogg "$clip_dir"/*.wav; do
  name="$(basename "${f%.*}")"
  out="$stage/AudioClip/$name.ogg"
  [ -f "$out" ] && continue
  if [ "${f##*.}" = ogg ]; then
    cp "$f" "$out"
  else
    # The music is long and soft: a lower quality is enough; the short clips keep more.
    quality=3
    [ "$name" = Bg ] && quality=1
    oggenc -Q -q "$quality" -o "$out" "$f"
  fi
  clips=$((clips + 1))
done
[ "$clips" -gt 0 ] || { echo "pack: no sound clips under $clip_dir" >&2; exit 1; }

# ---- font: every character of the game's texts and tables, and all of printable ASCII
chars="$stage/.chars"
/usr/bin/python3 - "$chars" <<'EOF'
import pathlib, re, sys
text = {chr(c) for c in range(0x20, 0x7f)}
for folder, pattern in (("src", "**/*.cpp"), ("src", "**/*.h"), ("engine", "**/*.cpp"), ("assets/Config", "*")):
    for path in pathlib.Path(folder).glob(pattern):
        body = path.read_text(encoding="utf-8", errors="ignore")
        if path.suffix in (".cpp", ".h"):
            for literal in re.findall(r'"((?:[^"\\\n]|\\.)*)"', body):
                text.update(literal)
        else:
            text.update(body)
text.update("…–—‘’“”×·•")
text -= {"\n", "\r", "\t"}
pathlib.Path(sys.argv[1]).write_text("".join(sorted(text)), encoding="utf-8")
EOF
/usr/bin/python3 -m fontTools.subset "$font_source" --text-file="$chars" --output-file="$stage/Font/$(basename "$font_source")" \
  --no-hinting --legacy-kern --layout-features='kern' --name-IDs='*' --drop-tables+=DSIG,FFTM
rm -f "$chars"

# ---- the data file and its loader
/usr/bin/python3 /usr/share/emscripten/tools/file_packager.py "$site/flockup.data" \
  --preload "$stage@/share/flockup/assets" --js-output="$site/flockup.data.js" \
  >/dev/null 2>"$build/pack.log" || { cat "$build/pack.log" >&2; exit 1; }
echo "pack: $(du -k "$site/flockup.data" | cut -f1) KB of assets in $site/flockup.data"
