"""Builds one fighter's folder: poses and actions from the roster, the
sheets, the data files, the projectile pictures, the faces and the
front-end portraits."""

import os

import palette

from . import datafiles, moves, portraits, poses, projectiles, sheet
from .roster import BY_CODE


def prepare(code):
    """The fighter's poses, actions and sprite names (in sprite order)."""
    f = BY_CODE[code]
    P = poses.base_poses(f.style)
    if f.poses:
        P = f.poses(P)
    A = moves.build(f.moves)
    if f.actions:
        A = f.actions(A, f.moves)
    A = moves.with_tells(A)
    names = []
    for k in sorted(A):
        for fr in A[k].frames:
            if fr.pose not in names:
                names.append(fr.pose)
    assert len(names) <= 40, (code, len(names), names)
    moves.check(A, {n: bool(P[n].strike) for n in names})
    return f, P, A, names


def make_character(code, out):
    f, P, A, names = prepare(code)
    folder = os.path.join(out, "c" + code)
    os.makedirs(folder, exist_ok=True)
    sh = sheet.build(f, P, names)
    palette.write_bmp8(os.path.join(folder, "spr1.bmp"), sh.indices)
    palette.write_bmp8(os.path.join(folder, "spr2.bmp"), sheet.side2(sh.indices, code))
    datafiles.write(os.path.join(folder, "act.dat"), datafiles.act_lines(f, A, sh))
    datafiles.write(os.path.join(folder, "spr.dat"), datafiles.sprite_lines(sh))
    with open(os.path.join(folder, "moves.txt"), "w", encoding="utf-8", newline="") as names:
        names.write("".join(datafiles.move_name_lines(A)))
    shots = []
    for prefix, shot, act in (("fire", f.fire, 22), ("ffire", f.super_, 15)):
        boxes = []
        for i in range(shot.count):
            img = projectiles.render(shot, i)
            palette.write_bmp8(os.path.join(folder, f"{prefix}{i + 1}.bmp"), img)
            boxes.append(projectiles.core_box(img))
        last = A[act].frames[-1]
        spr = sh.by_name(last.pose)
        lx, lh = spr.launch
        height = lh + last.h
        shots.append(projectiles.flight(shot, boxes, lx, height, sh.cell_w))
    datafiles.write(os.path.join(folder, "fire.dat"), datafiles.fire_lines(shots))
    portraits.write_all(f, P, out)
    return summary(f, A)


def summary(f, A):
    """What the moves list needs of a fighter."""
    keyed = []
    for k in sorted(A):
        if A[k].keys:
            keyed.append((k, A[k].name, tuple(A[k].keys)))
    return {"code": f.code, "name": f.name, "style": f.style_text, "feel": f.feel, "moves": keyed,
            "low": [A[20].name, A[21].name], "throw": A[14].name}
