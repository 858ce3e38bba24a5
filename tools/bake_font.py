#!/usr/bin/env python3
"""Bakes one bitmap strike of a font into a C++ table for the toolkit.

Each glyph is loaded and rendered exactly as the toolkit once did at run time through FreeType (monochrome,
bold by FreeType's own emboldening), so the baked pixels are FreeType's. Every character of the font's
Unicode map is baked, plus glyph 0, the font's placeholder for characters it lacks.

Runs on the build host only (it needs Debian's python3-freetype), so a cross build uses it unchanged.
"""

import argparse
import os
import sys

import freetype
import freetype.raw

LOAD_FLAGS = freetype.FT_LOAD_DEFAULT | freetype.FT_LOAD_TARGET_MONO


class Glyph:
    def __init__(self, advance=0, left=0, top=0, width=0, rows=0, ink=()):
        self.advance, self.left, self.top, self.width, self.rows = advance, left, top, width, rows
        self.ink = ink  # rows of 0/1


def render(face, index, bold):
    try:
        face.load_glyph(index, LOAD_FLAGS)
        slot = face.glyph
        if bold:
            freetype.raw.FT_GlyphSlot_Embolden(slot._FT_GlyphSlot)
        slot.render(freetype.FT_RENDER_MODE_MONO)
    except freetype.FT_Exception:
        return Glyph()  # drawn as nothing, as a glyph FreeType cannot render always was
    bitmap = slot.bitmap
    buffer = bitmap.buffer
    mono = bitmap.pixel_mode == freetype.FT_PIXEL_MODE_MONO
    ink = []
    for y in range(bitmap.rows):
        row = y * bitmap.pitch
        if mono:
            ink.append([(buffer[row + (x >> 3)] >> (7 - (x & 7))) & 1 for x in range(bitmap.width)])
        else:
            ink.append([1 if buffer[row + x] >= 128 else 0 for x in range(bitmap.width)])
    return Glyph((slot.advance.x + 32) >> 6, slot.bitmap_left, slot.bitmap_top, bitmap.width, bitmap.rows, ink)


def packed(glyph):
    """Rows of (width + 7) / 8 bytes, the leftmost pixel in the high bit."""
    out = []
    for row in glyph.ink:
        for start in range(0, glyph.width, 8):
            byte = 0
            for bit, value in enumerate(row[start:start + 8]):
                byte |= value << (7 - bit)
            out.append(byte)
    return out


def check_range(name, glyph):
    for field, low, high in (("advance", -128, 127), ("left", -128, 127), ("top", -128, 127),
                             ("width", 0, 255), ("rows", 0, 255)):
        value = getattr(glyph, field)
        if not low <= value <= high:
            sys.exit(f"bake_font: glyph {name}: {field} {value} does not fit the table")


def bake_strike(path, height, bold):
    try:
        face = freetype.Face(path)
    except freetype.FT_Exception as error:
        sys.exit(f"bake_font: cannot open {path}: {error}")
    if face.charmap is None or face.charmap.encoding != freetype.FT_ENCODING_UNICODE:
        sys.exit(f"bake_font: {path} has no Unicode character map")
    strikes = [s.height for s in face.available_sizes]
    if height not in strikes:
        sys.exit(f"bake_font: {path} has no {height}-pixel strike (it has {strikes})")
    face.select_size(strikes.index(height))
    ascent = face.size.ascender >> 6
    chars = sorted(code for code, index in face.get_chars() if index != 0)
    placeholder = render(face, 0, bold)
    glyphs = [(code, render(face, face.get_char_index(code), bold)) for code in chars]
    return ascent, placeholder, glyphs


def emit_strike(out, name, height, strike):
    ascent, placeholder, glyphs = strike
    bits = []
    entries = []
    for code, glyph in [(None, placeholder)] + glyphs:
        check_range(f"U+{code:04X}" if code is not None else "placeholder", glyph)
        entries.append((glyph, len(bits)))
        bits.extend(packed(glyph))
    out.append(f"constexpr std::uint8_t k{name}Bits[] = {{")
    for start in range(0, len(bits), 24):
        out.append("    " + ", ".join(f"0x{b:02X}" for b in bits[start:start + 24]) + ",")
    out.append("};")
    out.append(f"constexpr char32_t k{name}Codes[] = {{")
    for start in range(0, len(glyphs), 12):
        out.append("    " + ", ".join(f"0x{code:04X}" for code, _ in glyphs[start:start + 12]) + ",")
    out.append("};")
    out.append("// The placeholder first, then one glyph for each code above, in the same order.")
    out.append(f"constexpr GlyphBitmap k{name}Glyphs[] = {{")
    for glyph, offset in entries:
        out.append(f"    {{{glyph.advance}, {glyph.left}, {glyph.top}, {glyph.width}, {glyph.rows}, "
                   f"k{name}Bits + {offset}}},")
    out.append("};")
    out.append("")
    return f"{{{ascent}, {height}, k{name}Glyphs, k{name}Codes}}"


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("font", help="the font file")
    parser.add_argument("output", help="the C++ file to write")
    parser.add_argument("--height", type=int, default=13, help="the strike's height in pixels")
    args = parser.parse_args()

    out = [
        f"// Baked from {os.path.basename(args.font)} by tools/bake_font.py at build time; not edited by hand.",
        "#include \"toolkit/graphics/BakedFont.h\"",
        "",
        "namespace tk::baked {",
        "",
        "namespace {",
        "",
    ]
    regular = emit_strike(out, "Regular", args.height, bake_strike(args.font, args.height, False))
    bold = emit_strike(out, "Bold", args.height, bake_strike(args.font, args.height, True))
    out += [
        "}  // namespace",
        "",
        f"constinit const Strike kRegular = {regular};",
        f"constinit const Strike kBold = {bold};",
        "",
        "}  // namespace tk::baked",
        "",
    ]
    os.makedirs(os.path.dirname(os.path.abspath(args.output)), exist_ok=True)
    temp = args.output + ".tmp"
    with open(temp, "w", encoding="utf-8") as f:
        f.write("\n".join(out))
    os.replace(temp, args.output)


if __name__ == "__main__":
    main()
