"""Renders one pose of a fighter into an RGBA picture, with its body and
attack boxes in picture coordinates (x right, y down)."""

import math

import cairo
import numpy as np

import palette

from . import painter, skeleton


class Drawing:
    """A rendered pose: rgba (h, w, 4), the floor anchor at column ax and the
    floor line at row gy (the first row below the feet), and boxes as
    (x1, y1, x2, y2) in pixel coordinates, or None."""

    def __init__(self, rgba, ax, gy, body, attack, joints, scale):
        self.rgba = rgba
        self.ax = ax
        self.gy = gy
        self.body = body
        self.attack = attack
        self.joints = joints
        self.scale = scale

    def to_px(self, q):
        return (self.ax + q[0] * self.scale, self.gy - q[1] * self.scale)


def _box_px(box, ax, gy, s):
    if box is None:
        return None
    x1, y1, x2, y2 = box
    return (ax + x1 * s, gy - y2 * s, ax + x2 * s, gy - y1 * s)


def render_pose(build, look, pose, scale=1.0, width=None, height=None, ground_clip=True):
    H = build.height * scale
    w = int(width or math.ceil(H * 2.8))
    h = int(height or math.ceil(H * 1.6))
    ax = w // 2
    gy = h - max(2, int(H * 0.05))
    surf = cairo.ImageSurface(cairo.FORMAT_ARGB32, w, h)
    ctx = cairo.Context(surf)
    ctx.set_antialias(cairo.ANTIALIAS_GRAY)
    ctx.translate(ax, gy)
    ctx.scale(scale, -scale)
    if ground_clip:
        ctx.rectangle(-w, 0, 2 * w, 2 * h)
        ctx.clip()
    j = skeleton.solve(build, pose)
    painter.paint(ctx, build, look, j, pose, detail=scale)
    rgba = palette.cairo_to_rgba(surf)
    body = _box_px(skeleton.body_box(build, j, pose), ax, gy, scale)
    atk = _box_px(skeleton.attack_box(build, j, pose), ax, gy, scale)
    return Drawing(rgba, ax, gy, body, atk, j, scale)


def preview_png(path, rgba, boxes=(), bg=(90, 110, 140)):
    """Debug helper: writes rgba over a flat background with box outlines."""
    h, w = rgba.shape[:2]
    out = np.zeros((h, w, 3), dtype=np.float32)
    out[:] = bg
    a = (rgba[..., 3:4] >= 128).astype(np.float32)
    out = out * (1 - a) + rgba[..., :3] * a
    img = out.astype(np.uint8)
    for (box, col) in boxes:
        if box is None:
            continue
        x1, y1, x2, y2 = [int(round(v)) for v in box]
        x1, x2 = max(0, x1), min(w - 1, x2)
        y1, y2 = max(0, y1), min(h - 1, y2)
        img[y1, x1:x2 + 1] = col
        img[y2, x1:x2 + 1] = col
        img[y1:y2 + 1, x1] = col
        img[y1:y2 + 1, x2] = col
    surf = cairo.ImageSurface(cairo.FORMAT_RGB24, w, h)
    buf = np.frombuffer(surf.get_data(), dtype=np.uint8).reshape(h, surf.get_stride())
    px = buf[:, : w * 4].reshape(h, w, 4)
    px[..., 0] = img[..., 2]
    px[..., 1] = img[..., 1]
    px[..., 2] = img[..., 0]
    surf.mark_dirty()
    surf.write_to_png(path)
