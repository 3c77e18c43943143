"""Lettering for the game's pictures: Pango text laid out in a DejaVu font and
drawn through cairo as outlined, gradient-filled captions."""

import gi

gi.require_version("Pango", "1.0")
gi.require_version("PangoCairo", "1.0")
gi.require_foreign("cairo")
from gi.repository import Pango, PangoCairo  # noqa: E402

import art  # noqa: E402

FAMILY = "DejaVu Sans"
FAMILY_CONDENSED = "DejaVu Sans Condensed"
FAMILY_SERIF = "DejaVu Serif"
FAMILY_MONO = "DejaVu Sans Mono"
# Every face the lettering uses. A missing face would be faked by the font
# system (a slanted or squeezed copy), and the pictures would differ from
# machine to machine: fonts-dejavu-core has the upright faces,
# fonts-dejavu-extra the oblique and condensed ones.
REQUIRED_FACES = (("DejaVu Sans", "Bold"), ("DejaVu Sans", "Bold Oblique"), ("DejaVu Sans", "Condensed Bold"),
                  ("DejaVu Serif", "Bold"))


def missing_fonts():
    """The faces ("family face") the lettering needs that fontconfig lacks."""
    have = set()
    for fam in PangoCairo.FontMap.get_default().list_families():
        for face in fam.list_faces():
            have.add((fam.get_name(), face.get_face_name()))
    return [f"{fam} {face}" for fam, face in REQUIRED_FACES if (fam, face) not in have]


def layout(ctx, text, size_px, family=FAMILY, weight="Bold", spacing=0, italic=False):
    """A Pango layout of one line of text at a pixel size."""
    lay = PangoCairo.create_layout(ctx)
    desc = Pango.FontDescription.from_string(f"{family} {weight}{' Oblique' if italic else ''}")
    desc.set_absolute_size(size_px * Pango.SCALE)
    lay.set_font_description(desc)
    if spacing:
        attrs = Pango.AttrList()
        attrs.insert(Pango.attr_letter_spacing_new(int(spacing * Pango.SCALE)))
        lay.set_attributes(attrs)
    lay.set_text(text, -1)
    fo = cairo_font_options()
    PangoCairo.context_set_font_options(lay.get_context(), fo)
    lay.context_changed()
    return lay


def cairo_font_options():
    import cairo
    fo = cairo.FontOptions()
    fo.set_antialias(cairo.ANTIALIAS_GRAY)
    fo.set_hint_style(cairo.HINT_STYLE_NONE)
    fo.set_hint_metrics(cairo.HINT_METRICS_OFF)
    return fo


def ink_box(lay):
    """Ink rectangle (x, y, w, h) of a layout in pixels."""
    ink, _ = lay.get_pixel_extents()
    return ink.x, ink.y, ink.width, ink.height


def place(ctx, lay, x, y, anchor="center"):
    """Moves to where the layout must start so that its ink box is anchored at
    (x, y): "center", "left" (left middle), "right" (right middle),
    "topleft"."""
    ix, iy, iw, ih = ink_box(lay)
    if anchor == "center":
        ox, oy = x - iw / 2 - ix, y - ih / 2 - iy
    elif anchor == "left":
        ox, oy = x - ix, y - ih / 2 - iy
    elif anchor == "right":
        ox, oy = x - iw - ix, y - ih / 2 - iy
    else:
        ox, oy = x - ix, y - iy
    return ox, oy


def fit_size(ctx, text, max_w, max_h, family=FAMILY, weight="Bold", spacing=0, start=200, italic=False):
    """The largest pixel size (down from start) at which the text's ink fits."""
    key = (text, max_w, max_h, family, weight, spacing, start, italic)
    if key not in _FIT:
        _FIT[key] = _fit_size(ctx, text, max_w, max_h, family, weight, spacing, start, italic)
    return _FIT[key]


_FIT = {}


def _fit_size(ctx, text, max_w, max_h, family, weight, spacing, start, italic):
    size = start
    while size > 6:
        lay = layout(ctx, text, size, family, weight, spacing, italic)
        _, _, iw, ih = ink_box(lay)
        if iw <= max_w and ih <= max_h:
            return size
        size -= 1
    return size


def caption(ctx, text, x, y, size_px, fill, outline=(6, 6, 8), outline_w=4.0, anchor="center",
            family=FAMILY, weight="Bold", spacing=0, shadow=None, glow=None, inner=None, italic=False,
            scale_x=1.0):
    """Draws an outlined caption. fill is an (r, g, b) or a cairo pattern
    factory f(x0, y0, x1, y1) for the ink box. shadow: (dx, dy, colour).
    glow: (width, colour, alpha) drawn under the outline. inner: (width,
    colour) a thin inner line over the fill edge. Returns the ink box."""
    lay = layout(ctx, text, size_px, family, weight, spacing, italic)
    ox, oy = place(ctx, lay, x, y, anchor)
    ix, iy, iw, ih = ink_box(lay)
    ctx.save()
    if scale_x != 1.0:
        ctx.translate(x, 0)
        ctx.scale(scale_x, 1.0)
        ctx.translate(-x, 0)

    def path():
        ctx.new_path()
        ctx.move_to(ox, oy)
        PangoCairo.layout_path(ctx, lay)

    ctx.set_line_join(1)  # round
    if glow:
        gw, gc, ga = glow
        for k in range(3, 0, -1):
            path()
            art.set_rgb(ctx, gc, ga / k)
            ctx.set_line_width(outline_w * 2 + gw * k / 3)
            ctx.stroke()
    if shadow:
        dx, dy, sc = shadow
        ctx.save()
        ctx.translate(dx, dy)
        path()
        art.set_rgb(ctx, sc)
        ctx.fill_preserve()
        ctx.set_line_width(outline_w * 2)
        ctx.stroke()
        ctx.restore()
    if outline_w > 0:
        path()
        art.set_rgb(ctx, outline)
        ctx.set_line_width(outline_w * 2)
        ctx.stroke()
    path()
    bx0, by0 = ox + ix, oy + iy
    if callable(fill):
        ctx.set_source(fill(bx0, by0, bx0 + iw, by0 + ih))
    else:
        art.set_rgb(ctx, fill)
    ctx.fill()
    if inner:
        iwid, icol = inner
        path()
        art.set_rgb(ctx, icol)
        ctx.set_line_width(iwid)
        ctx.stroke()
    ctx.restore()
    return bx0, by0, iw, ih


def vgrad(stops):
    """A fill factory: vertical gradient over the ink box."""
    def f(x0, y0, x1, y1):
        return art.linear(0, y0, 0, y1, stops)
    return f
