#!/usr/bin/python3
"""Writes the manual page tagfight(6) from its template and the program's --help.

    manpage.py --binary GAME --template IN --out FILE --version V --date D --datadir DIR
    manpage.py --help-text FILE ...   (the --help text from a file instead)
    manpage.py --gzip-only IN OUT      (a page written by hand, compressed)

The options and the exit status come from --help, so that the manual lists
exactly the options the program reads: an option added to --help appears in
the manual at the next build. --help's layout: an option line starts with two
spaces and "-", the option and its arguments end at the first run of two or
more spaces, the meaning follows and continues on lines indented further; a
paragraph starting "Exit status:" gives the exit status.
"""

import argparse
import gzip
import re
import subprocess
import sys


def parse_help(text):
    """[(option words, meaning)] and the exit status sentence of a --help text."""
    options = []
    exit_status = []
    in_exit = False
    for line in text.splitlines():
        if re.match(r"^  -", line):
            in_exit = False
            m = re.match(r"^  (\S.*?)(?:\s{2,}(.*))?$", line)
            options.append([m.group(1).strip(), (m.group(2) or "").strip()])
        elif line.startswith("Exit status:"):
            in_exit = True
            exit_status.append(line[len("Exit status:"):].strip())
        elif not line.strip():
            in_exit = False
        elif in_exit:
            exit_status.append(line.strip())
        elif options and line.startswith("   "):
            options[-1][1] = (options[-1][1] + " " + line.strip()).strip()
    return options, " ".join(exit_status)


def roff_text(text):
    """Plain text safe for roff: backslashes and leading dots or quotes escaped,
    '-' as a real minus."""
    text = text.replace("\\", "\\e").replace("-", "\\-")
    if text[:1] in (".", "'"):
        text = "\\&" + text
    return text


def roff_option(words):
    """'--window [SCALE]' as bold option names and italic arguments."""
    out = []
    for part in re.split(r"(\s+|,\s*)", words):
        if not part or part.isspace():
            out.append(part)
        elif part.startswith(","):
            out.append(part)
        elif part.startswith("-"):
            out.append("\\fB" + roff_text(part) + "\\fR")
        else:
            bracket = part.startswith("[")
            name = part.strip("[]")
            arg = "\\fI" + roff_text(name) + "\\fR"
            out.append("[" + arg + "]" if bracket else arg)
    return "".join(out)


def options_roff(options):
    lines = []
    for words, meaning in options:
        lines += [".TP", roff_option(words), roff_text(meaning)]
    return "\n".join(lines)


def write_gzip(path, page):
    """Compressed with mtime 0 and no name inside: the same page gives the same bytes."""
    with open(path, "wb") as raw, gzip.GzipFile(filename="", mode="wb", fileobj=raw, mtime=0,
                                                 compresslevel=9) as f:
        f.write(page.encode("utf-8"))


def main():
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    src = ap.add_mutually_exclusive_group(required=True)
    src.add_argument("--binary")
    src.add_argument("--help-text")
    src.add_argument("--gzip-only", nargs=2, metavar=("IN", "OUT"))
    ap.add_argument("--template")
    ap.add_argument("--out")
    ap.add_argument("--version")
    ap.add_argument("--date")
    ap.add_argument("--datadir")
    ap.add_argument("--gzip", help="also write the page compressed to this file")
    a = ap.parse_args()
    if a.gzip_only:
        with open(a.gzip_only[0], encoding="utf-8") as f:
            write_gzip(a.gzip_only[1], f.read())
        return
    if None in (a.template, a.out, a.version, a.date, a.datadir):
        ap.error("--template, --out, --version, --date and --datadir are needed")
    if a.binary:
        text = subprocess.run([a.binary, "--help"], check=True, capture_output=True, text=True).stdout
    else:
        with open(a.help_text, encoding="utf-8") as f:
            text = f.read()
    options, exit_status = parse_help(text)
    if not options or not exit_status:
        sys.exit("manpage: --help shows no options or no exit status")
    with open(a.template, encoding="utf-8") as f:
        page = f.read()
    page = (page.replace("@OPTIONS@", options_roff(options)).replace("@EXIT_STATUS@", roff_text(exit_status))
            .replace("@VERSION@", a.version).replace("@DATE@", a.date).replace("@DATADIR@", a.datadir))
    with open(a.out, "w", encoding="utf-8", newline="\n") as f:
        f.write(page)
    if a.gzip:
        write_gzip(a.gzip, page)


if __name__ == "__main__":
    main()
