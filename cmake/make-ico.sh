#!/usr/bin/env bash
# Packs PNG pictures into one Windows icon file, each kept as PNG (which Windows reads since Vista).
# Usage: make-ico.sh OUT.ico SIZE:PNG...   (SIZE in pixels, square, at most 256)
set -euo pipefail
out=$1
shift
le16() { printf "\\x$(printf %02x $(($1 & 255)))\\x$(printf %02x $(($1 >> 8 & 255)))"; }
le32() { le16 $(($1 & 65535)); le16 $(($1 >> 16 & 65535)); }
{
    le16 0; le16 1; le16 $# # reserved, type icon, count
    offset=$((6 + 16 * $#))
    for entry in "$@"; do
        size=${entry%%:*} png=${entry#*:}
        bytes=$(stat -c %s "$png")
        side=$((size & 255)) # 256 is written as 0
        printf "\\x$(printf %02x $side)\\x$(printf %02x $side)\\x00\\x00"
        le16 1; le16 32; le32 "$bytes"; le32 "$offset"
        offset=$((offset + bytes))
    done
    for entry in "$@"; do
        cat "${entry#*:}"
    done
} >"$out.tmp"
mv "$out.tmp" "$out"
