"""Writes a fighter's act.dat, spr.dat and fire.dat: comma-separated lines
ending in CR LF, numbers in decimal."""

PARKED_ABOVE = 400  # a sprite that does not strike parks its attack box this far above its top


def _line(tokens):
    return ",".join(str(t) for t in tokens) + "\r\n"


def act_lines(fighter, actions, sheet):
    """The lines of act.dat. actions: {number: Act}, numbered 0..n-1."""
    n = len(actions)
    assert sorted(actions) == list(range(n)) and n <= 31
    name = fighter.name
    assert len(name) <= 20 and "," not in name
    lines = [_line([n, name, fighter.throw_range, fighter.cpu_a, fighter.cpu_b, 0, 0])]
    for k in range(n):
        act = actions[k]
        toks = [len(act.frames), len(act.keys)] + list(act.keys)
        for f in act.frames:
            s = sheet.by_name(f.pose)
            dy = int(round(f.h + s.offset)) if (f.h or s.offset) else 0
            toks += [sheet.number(f.pose), dy, f.dx, f.d1, f.d2, 1 if f.g1 else 0, 1 if f.g2 else 0]
        lines.append(_line(toks))
    return lines


def sprite_lines(sheet):
    lines = [_line([len(sheet.sprites)])]
    for i, s in enumerate(sheet.sprites):
        atk = s.attack if s.attack is not None else (s.left, s.top - PARKED_ABOVE, s.left, s.top - PARKED_ABOVE)
        lines.append(_line([i + 1, s.left, s.top, s.right, s.bottom] + list(s.body) + list(atk)))
    return lines


def fire_lines(shots):
    """shots: two dicts with mirror, count, life, y0, x0, w, h, steps [(box, rise, advance)]."""
    lines = []
    for sh in shots:
        toks = [1 if sh["mirror"] else 0, sh["count"], sh["life"], sh["y0"], sh["x0"], sh["w"], sh["h"]]
        for (box, rise, adv) in sh["steps"]:
            toks += list(box) + [rise, adv]
        lines.append(_line(toks))
    return lines


def write(path, lines):
    with open(path, "w", encoding="ascii", newline="") as f:
        f.write("".join(lines))


def move_name_lines(A):
    """moves.txt: "ACTION,NAME" for every named action, for the frame-data
    table of the content checker (the game itself does not read it)."""
    return [f"{k},{A[k].name}\r\n" for k in sorted(A) if A[k].name]
