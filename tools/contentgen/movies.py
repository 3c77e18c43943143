"""The two intro movies of "logo": logo.avi (376 x 240, the studio's
animated mark) and vorn.avi (420 x 340, the game's title intro). Drawn frame
by frame with cairo and encoded by FFmpeg as MS Video 1 in AVI, bit-exact,
so the same frames give the same file; each carries its sound track
(moviesound.py) as 16-bit PCM stereo."""

import math
import os
import subprocess

import numpy as np

import art
import audio as au
import frontend
import moviesound
import textart as ta

FPS = 20
STUDIO = "ZINC LANTERN"
INK = (8, 8, 12)


def _clamp(v, lo=0.0, hi=1.0):
    return max(lo, min(hi, v))


def _ease(t):
    t = _clamp(t)
    return t * t * (3 - 2 * t)


def encode(path, frames, w, h, sound=None):
    """frames: an iterable of cairo ARGB32 surfaces of w x h; sound: stereo
    float samples at the game's rate, or None for a silent movie."""
    with au.TempDir() as tmp:
        audio_in = []
        if sound is not None:
            wav = au.scratch(tmp, "sound.wav")
            au.write_wav(wav, sound, au.RATE, channels=2)
            audio_in = ["-i", wav, "-map", "0:v", "-map", "1:a", "-c:a", "pcm_s16le"]
        _encode(path, frames, w, h, audio_in)


def _encode(path, frames, w, h, audio_in):
    cmd = ["ffmpeg", "-v", "error", "-y", "-f", "rawvideo", "-pix_fmt", "bgra", "-s", f"{w}x{h}",
           "-r", str(FPS), "-i", "-"] + audio_in + [
           "-c:v", "msvideo1", "-pix_fmt", "rgb555le", "-threads", "1",
           "-fflags", "+bitexact", "-flags", "+bitexact", "-map_metadata", "-1", path]
    p = subprocess.Popen(cmd, stdin=subprocess.PIPE, stderr=subprocess.PIPE)
    try:
        for s in frames:
            s.flush()
            buf = np.frombuffer(s.get_data(), dtype=np.uint8).reshape(h, s.get_stride())[:, : w * 4]
            p.stdin.write(buf.tobytes())
        p.stdin.close()
    except BrokenPipeError:
        pass
    err = p.stderr.read()
    if p.wait() != 0:
        raise subprocess.CalledProcessError(p.returncode, cmd, None, err)


# The studio mark ------------------------------------------------------------

def _lantern(ctx, cx, cy, scale, flame, glow):
    """A hanging lantern of zinc: a ring, a cap, a glass body with bars, a
    flame inside."""
    ctx.save()
    ctx.translate(cx, cy)
    ctx.scale(scale, scale)
    if glow > 0:
        ctx.set_source(art.radial(0, 8, 0, 90, [(0, (255, 190, 90), 0.55 * glow), (1, (255, 120, 30), 0)]))
        ctx.paint()
    metal = art.linear(-30, 0, 30, 0, [(0, (90, 100, 115)), (0.4, (215, 225, 235)), (1, (70, 78, 92))])
    # ring and cap
    ctx.arc(0, -46, 8, 0, 2 * math.pi)
    ctx.set_line_width(3)
    ctx.set_source(metal)
    ctx.stroke()
    ctx.move_to(-22, -26)
    ctx.line_to(-12, -38)
    ctx.line_to(12, -38)
    ctx.line_to(22, -26)
    ctx.close_path()
    ctx.set_source(metal)
    ctx.fill()
    # glass
    art.rounded_rect(ctx, -20, -26, 40, 52, 8)
    ctx.set_source(art.radial(0, 6, 2, 34, [(0, (255, 240, 190), 0.6 + 0.4 * flame),
                                             (1, (200, 110, 40), 0.35 + 0.2 * flame)]))
    ctx.fill()
    # flame
    fh = 14 + 6 * flame
    ctx.move_to(0, 14)
    ctx.curve_to(-9, 8, -6, 14 - fh * 0.7, 0, 14 - fh * 1.4)
    ctx.curve_to(6, 14 - fh * 0.7, 9, 8, 0, 14)
    ctx.set_source(art.linear(0, 14 - fh * 1.4, 0, 14, [(0, (255, 255, 230)), (0.6, (255, 200, 60)),
                                                         (1, (230, 80, 10))]))
    ctx.fill()
    # bars and base
    for x in (-20, -7, 7, 20):
        ctx.rectangle(x - 1.5, -26, 3, 52)
    ctx.set_source(metal)
    ctx.fill()
    ctx.move_to(-24, 26)
    ctx.line_to(24, 26)
    ctx.line_to(16, 36)
    ctx.line_to(-16, 36)
    ctx.close_path()
    ctx.fill()
    ctx.restore()


def _logo_frame(k, n, w=376, h=240):
    s = art.surface(w, h)
    ctx = art.context(s)
    art.set_rgb(ctx, (0, 0, 0))
    ctx.paint()
    fade = _ease(k / 14) * (1 - _ease((k - (n - 16)) / 15))
    flame = 0.5 + 0.25 * math.sin(k * 0.9) + 0.15 * math.sin(k * 2.3 + 1)
    lit = _ease((k - 10) / 20)
    # the lantern drops in on its chain and swings to rest
    drop = 1 - _ease(k / 24)
    swing = 0.25 * math.exp(-k / 25) * math.sin(k / 4.0)
    ctx.save()
    ctx.translate(w / 2, 0)
    ctx.rotate(swing)
    ctx.move_to(0, 0)
    ctx.line_to(0, 48 - drop * 80)
    ctx.set_line_width(1.5)
    art.set_rgb(ctx, (120, 125, 140), fade)
    ctx.stroke()
    ctx.push_group()
    _lantern(ctx, 0, 95 - drop * 80, 1.0, flame * lit, lit)
    ctx.pop_group_to_source()
    ctx.paint_with_alpha(fade)
    ctx.restore()
    # the name appears letter by letter once the flame is lit
    shown = int(_clamp((k - 34) / 30) * len(STUDIO) + 0.999)
    if shown > 0:
        lay = ta.layout(ctx, STUDIO, 28, ta.FAMILY_SERIF, "Bold", spacing=4)
        ox, oy = ta.place(ctx, lay, w / 2, 182)
        ctx.save()
        ix, iy, iw, ih = ta.ink_box(lay)
        ctx.rectangle(ox + ix - 4, 0, (iw + 8) * shown / len(STUDIO), h)
        ctx.clip()
        ta.caption(ctx, STUDIO, w / 2, 182, 28,
                   ta.vgrad([(0, (240, 245, 255)), (0.5, (180, 190, 205)), (1, (110, 118, 135))]),
                   outline=(20, 20, 26), outline_w=1.5, family=ta.FAMILY_SERIF, spacing=4)
        ctx.restore()
    sub = _clamp((k - 70) / 12) * fade
    if sub > 0:
        ctx.push_group()
        ta.caption(ctx, "W O R K S", w / 2, 214, 14, (255, 190, 90), outline_w=0, family=ta.FAMILY_SERIF)
        ctx.pop_group_to_source()
        ctx.paint_with_alpha(sub)
    if fade < 1:
        art.set_rgb(ctx, (0, 0, 0), 1 - fade)
        ctx.paint()
    # a light sweep across the name
    if 80 <= k < 100:
        x = (k - 80) / 20 * (w + 120) - 60
        ctx.rectangle(0, 160, w, 40)
        ctx.set_source(art.linear(x - 40, 0, x + 40, 0, [(0, (255, 255, 255), 0), (0.5, (255, 255, 255), 0.35),
                                                          (1, (255, 255, 255), 0)]))
        ctx.fill()
    return s


def logo(out):
    n = 126
    encode(os.path.join(out, "logo", "logo.avi"), (_logo_frame(k, n) for k in range(n)), 376, 240,
           moviesound.logo_sting(n, FPS))


# The title intro ------------------------------------------------------------

def _comet(ctx, x, y, direction, colour, length):
    ctx.save()
    ctx.move_to(x, y - 10)
    ctx.line_to(x - direction * length, y - 2)
    ctx.line_to(x - direction * length, y + 2)
    ctx.line_to(x, y + 10)
    ctx.close_path()
    ctx.set_source(art.linear(x, 0, x - direction * length, 0, [(0, colour, 0.95), (1, colour, 0)]))
    ctx.fill()
    ctx.arc(x, y, 12, 0, 2 * math.pi)
    ctx.set_source(art.radial(x, y, 0, 12, [(0, (255, 255, 255)), (0.5, colour), (1, colour, 0)]))
    ctx.fill()
    ctx.restore()


def _intro_frame(k, n, w=420, h=340):
    s = art.surface(w, h)
    ctx = art.context(s)
    ctx.set_source(art.linear(0, 0, 0, h, [(0, (14, 6, 30)), (1, (2, 2, 10))]))
    ctx.paint()
    cx, cy = w / 2, h / 2 - 10
    hit = 40
    rng = np.random.default_rng(5)
    stars = rng.uniform(0, 1, (60, 3))
    for sx, sy, sb in stars:
        ctx.arc(sx * w, sy * h, 0.6 + sb, 0, 2 * math.pi)
        art.set_rgb(ctx, (180, 190, 255), 0.25 + 0.5 * sb)
        ctx.fill()
    if k < hit:
        # two fighters' auras rush at each other: red from the left, blue from the right
        t = _ease(k / hit) ** 1.6
        off = (1 - t) * (w / 2 + 60)
        _comet(ctx, cx - off, cy + 20 * (1 - t), 1, (255, 80, 40), 60 + 160 * t)
        _comet(ctx, cx + off, cy - 20 * (1 - t), -1, (60, 140, 255), 60 + 160 * t)
    else:
        j = k - hit
        # rays turning behind the name
        rays = 16
        for i in range(rays):
            a0 = i * 2 * math.pi / rays + j * 0.02
            ctx.move_to(cx, cy)
            ctx.arc(cx, cy, 400, a0, a0 + math.pi / rays)
            ctx.close_path()
            ctx.set_source(art.radial(cx, cy, 0, 300, [(0, (255, 150, 60), 0.45 * _ease(j / 10)),
                                                       (1, (255, 80, 20), 0)]))
            ctx.fill()
        # shock ring of the clash
        if j < 24:
            r = 10 + j * 16
            ctx.arc(cx, cy, r, 0, 2 * math.pi)
            ctx.set_line_width(10 * (1 - j / 24) + 1)
            art.set_rgb(ctx, (255, 240, 200), 1 - j / 24)
            ctx.stroke()
        # the name slams in, shrinking to its place, with a small shake
        t = _ease(j / 8)
        scale = 3.0 - 2.0 * t
        shake = 0 if j > 16 else (16 - j) / 16 * 4 * math.sin(j * 2.7)
        ctx.save()
        ctx.translate(cx + shake, cy - 20 + shake * 0.5)
        ctx.scale(scale, scale)
        ctx.push_group()
        frontend.draw_logo(ctx, 0, 0, 360, 96)
        ctx.pop_group_to_source()
        ctx.paint_with_alpha(_clamp(j / 4))
        ctx.restore()
        sub = _clamp((j - 22) / 10)
        if sub > 0:
            ctx.push_group()
            ta.caption(ctx, "TAG TEAM BATTLE", cx, cy + 60, 20, (220, 225, 255), outline=INK, outline_w=2.5,
                       spacing=5)
            ctx.pop_group_to_source()
            ctx.paint_with_alpha(sub)
        flash = 1 - _clamp(j / 6)
        if flash > 0:
            art.set_rgb(ctx, (255, 255, 255), flash)
            ctx.paint()
    fade_out = _clamp((k - (n - 12)) / 11)
    if fade_out > 0:
        art.set_rgb(ctx, (0, 0, 0), fade_out)
        ctx.paint()
    return s


def vorn(out):
    n = 136
    encode(os.path.join(out, "logo", "vorn.avi"), (_intro_frame(k, n) for k in range(n)), 420, 340,
           moviesound.title_sting(n, FPS))


JOBS = [logo, vorn]
