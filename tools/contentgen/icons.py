"""The desktop icon: the title's burst backdrop and stacked TAG / FIGHT logo
on a rounded square, drawn at 256 pixels and scaled down for the smaller
sizes. Not part of the content pack: the build installs the icons for the
desktop's menu (contentgen.py --icons DIR)."""

import os

import cairo

import art
import frontend

SIZES = (48, 128, 256)
BASE = 256


def _base_icon():
    """The 256-pixel icon as a cairo surface with transparent corners."""
    back, _ = frontend._backdrop(BASE, BASE, 11)
    icon = cairo.ImageSurface(cairo.FORMAT_ARGB32, BASE, BASE)
    ctx = cairo.Context(icon)
    art.rounded_rect(ctx, 4, 4, BASE - 8, BASE - 8, 40)
    ctx.clip_preserve()
    ctx.set_source_surface(back, 0, 0)
    ctx.paint()
    frontend.draw_logo_stacked(ctx, BASE / 2 - 4, 30, BASE - 40, BASE - 70)
    ctx.reset_clip()
    ctx.set_line_width(6)
    ctx.set_source(art.linear(0, 0, 0, BASE, [(0, (255, 200, 80)), (1, (120, 60, 20))]))
    ctx.stroke()
    return icon


def write(out_dir):
    """Writes out_dir/<N>x<N>/tagfight.png for every size."""
    base = _base_icon()
    for size in SIZES:
        surf = cairo.ImageSurface(cairo.FORMAT_ARGB32, size, size)
        ctx = cairo.Context(surf)
        ctx.scale(size / BASE, size / BASE)
        ctx.set_source_surface(base, 0, 0)
        ctx.get_source().set_filter(cairo.FILTER_BEST)
        ctx.paint()
        folder = os.path.join(out_dir, f"{size}x{size}")
        os.makedirs(folder, exist_ok=True)
        surf.write_to_png(os.path.join(folder, "tagfight.png"))
