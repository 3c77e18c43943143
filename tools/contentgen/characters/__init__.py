"""The twelve fighters of the default content pack.

generate(out_dir) writes, for every character code a..l, the folder
out_dir/c<code> with its sprite sheets (spr1.bmp, spr2.bmp), faces
(face1.bmp, face2.bmp), projectile pictures (fire<n>.bmp, ffire<n>.bmp) and
data files (act.dat, spr.dat, fire.dat), and the front-end portraits
out_dir/logo/ju<i>.bmp, inju<i>.bmp and win<i>.bmp; it returns the moves
list for the README (Markdown), made from the same tables.

`roster` describes the cast for the other generators: code, name, style,
feel, stage hint and voice hints (gender, pitch 0..99, speed in words per
minute, espeak-ng variant, and the hit cry, special-move shout and win line).
"""

import multiprocessing
import os

from . import roster as _roster

roster = [
    {"code": f.code, "name": f.name, "style": f.style_text, "feel": f.feel, "stage": f.stage_hint,
     "voice": dict(f.voice)}
    for f in _roster.ROSTER
]


def generate(out_dir, jobs=None):
    from . import build, readme
    os.makedirs(os.path.join(out_dir, "logo"), exist_ok=True)
    codes = [f.code for f in _roster.ROSTER]
    n = jobs or min(len(codes), max(1, min(4, os.cpu_count() or 1)))
    if n > 1:
        ctx = multiprocessing.get_context("fork")
        with ctx.Pool(n) as pool:
            summaries = pool.starmap(build.make_character, [(c, out_dir) for c in codes])
    else:
        summaries = [build.make_character(c, out_dir) for c in codes]
    return readme.moves_list(summaries)
