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


def moves_list(summaries):
    out = ["## Fighters and their moves", "",
           "Inputs are pressed one after another, the last one being the attack key; "
           "Forward and Back are relative to the way the fighter faces. Release Down "
           "before the attack key (Down held makes a low attack). Hold both punch keys to "
           "charge the power gauge; a super empties it. Walk forward and press Heavy punch "
           "close to the opponent to throw.", ""]
    for s in summaries:
        out.append(f"### {s['name']} ({s['style']})")
        out.append("")
        out.append(f"*{s['feel'][0].upper() + s['feel'][1:]}.*")
        out.append("")
        out.append("| Move | Input |")
        out.append("|---|---|")
        for k, name, keys in s["moves"]:
            note = SPECIAL.get(k)
            label = f"{name} ({note})" if note else name
            out.append(f"| {label} | {inputs(keys)} |")
        out.append(f"| {s['low'][0]} / {s['low'][1]} | Down + Punch / Down + Kick |")
        out.append("")
    return "\n".join(out) + "\n"
