"""The README's moves list, written from the same action tables as the
characters' act.dat files."""

KEY_WORDS = {
    "D": "Down", "A": "Forward", "B": "Back", "U": "Up",
    "H": "Punch", "H1": "Light punch", "H2": "Heavy punch",
    "F": "Kick", "F1": "Light kick", "F2": "Heavy kick",
}

SPECIAL = {15: "super, needs a full power gauge", 22: "projectile", 17: "command move"}


def inputs(keys):
    return ", ".join(KEY_WORDS.get(k, k) for k in keys)


ORDER = [16, 19, 23, 24, 18, 22, 25, 26, 17, 15]  # normals, throw, specials, super


def moves_list(summaries):
    out = ["## Fighters and their moves", "",
           "Inputs are pressed one after another, each within 260 ms of the one before (a pause "
           "longer than 390 ms always forgets the motion), the last one being the attack key; "
           "Forward and Back are relative to the way the fighter faces, Punch and Kick mean "
           "either key of the pair. Let go of Down before the attack key: with Down still held "
           "it makes the low attack (Down + Punch or Kick). Hold both punch keys to charge the power gauge; a super needs it full and "
           "empties it. Up jumps (with Left or Right: forward or back), a punch or kick in the "
           "air attacks. Walk forward and press Heavy punch close to the opponent to throw; a "
           "grab that cannot throw becomes a shove.", ""]
    out += ["Character codes, as `--versus`, `--training` and `tagfight --help` name them (0 leaves a "
            "team slot empty):", "", "| code | character |", "|---|---|"]
    out += [f"| {s['code']} | {s['name']} ({s['style']}) |" for s in summaries]
    out.append("")
    for s in summaries:
        out.append(f"### {s['name']} ({s['style']})")
        out.append("")
        out.append(f"*{s['feel'][0].upper() + s['feel'][1:]}.*")
        out.append("")
        out.append("| Move | Input |")
        out.append("|---|---|")
        by_number = {k: (name, keys) for k, name, keys in s["moves"]}
        rest = [k for k in by_number if k not in ORDER]
        for k in [k for k in ORDER if k in by_number] + sorted(rest):
            name, keys = by_number[k]
            note = SPECIAL.get(k)
            label = f"{name} ({note})" if note else name
            out.append(f"| {label} | {inputs(keys)} |")
            if k == 24:
                out.append(f"| {s['low'][0]} / {s['low'][1]} | Down + Punch / Down + Kick |")
        out.append("")
    return "\n".join(out) + "\n"
