#!/usr/bin/env bash
# Masters small discs with mkdisc and cuts them into the fuzz targets' seed corpora.
# Usage: make_seeds.sh MKDISC FUZZ_SEEDS SEED_FOLDER
set -euo pipefail
mkdisc=$1 seeds=$2 folder=$3
discs="$folder/discs"
mkdir -p "$discs"

# name, then mkdisc options: small pictures, every kind of sound chunk, both orders of
# intra and predicted pictures, each edition.
master() {
  local name=$1
  shift
  "$mkdisc" --output "$discs/$name.iso" --movies 1 --frames 6 "$@" >/dev/null
  "$seeds" "$discs/$name.iso" "$folder" "$name"
  rm -f "$discs/$name.iso"
}
master ac3-delta --edition 2238352 --width-mb 3 --height-mb 2 --kinds IPPP --audio 64
master ntsc-packed1 --edition 2210704 --width-mb 2 --height-mb 2 --kinds IPIP --audio 80
master ntsc-packed2 --edition 2201280 --width-mb 4 --height-mb 1 --kinds PPIP --audio 81
master pal-pcm --edition 2245200 --width-mb 1 --height-mb 1 --kinds IP --audio 25600,30720
master noise --edition 2210704 --width-mb 2 --height-mb 2 --kinds IPPP --pattern noise \
  --intra-quant 1 --pred-quant 2 --audio 0,64
master wide --edition 2238352 --width-mb 40 --height-mb 1 --frames 3 --kinds IPP --audio 81
rmdir "$discs"

# The targets that need no disc: a few inputs of each one's own format.
seed() {
  mkdir -p "$folder/$1"
  printf "$3" >"$folder/$1/$2"
}
seed selection all 'all'
seed selection list '1,5,7-9'
seed selection last '53'
seed disc_check game '\x03\x00FINAL_FANTASY_X                 \x00\x00\x00\x00ja_JP.UTF-8'
seed disc_check not-ready '\x00\x01FINAL_FANTASY_X'
seed image_drive reads '\x00\x40\x00\x00\x40\x00\x00\x00\x00\x00\x00\x00\x10\x00\x01\x10\x00\x02\x20\x00\x05\x05\x00'
seed image_drive shrunk '\x00\x40\x00\x00\x20\x00\x00\x08\x00\x03\x03\x01\x18\x00\x03\x1e\x00\x20\x08\x07\x00'
# The image as a file of the system: read, cut short while open, its path gone and back.
seed image_drive system-file '\x04\x00\x00\x00\x28\x00\x00\x00\x00\x00\x00\x00\x05\x00\x01\x00\x00\x0b\x14\x00\x00\x01\x10\x00\x06\x00\x00\x04\x00\x00\x08\x03\x00\x06\x00\x00\x09\x00\x00\x02\x02\x00\x08\x05\x00\x00'
# An intra picture of one macroblock, then a predicted one whose macroblock has stuffing
# (an escaped increment of 35) after its kind.
seed picture stuffing '\x00\x16\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x04\x06\x01\x01\x00\x00\x00\xc6\x8d\x1a\x30\xc3\x00\x14\x00\x00\x00\x00\x00\x00\x00\x00\x00\x01\x04\x06\x01\x01\x00\x00\x00\x40\x21\xfc\xc0'
# A chunk header and a back-reference, then selected codes: an increment and a pattern; a motion code and a delta;
# an intra block of one coefficient.
seed codes pattern '\x50\x00\x00\x00\x10\x00\x00\x00\x08\x00\x00\x00\x04\x00\x00\x00\xff\xff\x09\x70'
seed codes motion '\x40\x00\x00\x00\x00\x01\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x80\x00\x54\xd0'
seed codes block '\x00\x64\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x93\x21\x88\xc0'
seed scsi_drive drive '\x02\x03sr0\x03sr1\x03\x04\x07\x05\x00\x01\x00\x00\x00\x00\x00\x02\x20\x00\x00\x00\x00\x00\x02\x00'
# Ejects whose unlock is refused, whose eject is refused and whose request fails, and a read
# asked for twice at two attempts.
seed scsi_drive eject '\x01\x03sr0\x13\x73\x70\x00\x05\x00\x1d\x02\x00\x10\x00\x00\x00\x01\x73\x70\x00\x03\x00\x13\x00\x73\x70\x00\x02\x13\x00\x01'
