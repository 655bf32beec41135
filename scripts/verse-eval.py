#!/usr/bin/env python3
"""Measures the verse analysis of tarvelin-check on hand-labelled verse.

Two kinds of labels:
- poems of the shared folder with their metre, feet and rhymes (dev-labels.json):
  metre and feet per poem, rhyme pairs, ending types, and the share of lines of
  classical metres flagged as breaking the metre;
- fragments with hand-marked stresses (U+0301 primary, U+0302 secondary) and a
  rhyme scheme per stanza (a JSON list of {poem_text, accentuation_markup,
  rhyme_scheme}): word stress, line stress, stanza rhyme scheme, rhyme-pair F1.

Word stress counts the words of two or more vowels written without ё: a word is
right when the program stresses exactly the vowels marked primary. A line is
right when all its counted words are. Stanza schemes are compared with their
letters renamed in order of appearance (ABAB = CDCD), case ignored, '-' for an
unrhymed line; rhyme pairs are pairs of lines of one stanza sharing a letter.

usage: scripts/verse-eval.py [--labels FILE] [--poems FOLDER] [--stresses FILE]
                             [--program PATH] [--errors FILE]
"""
import argparse
import json
import os
import subprocess
import sys
import tempfile
from collections import Counter

VOWELS = set("аеёиоуыэюяАЕЁИОУЫЭЮЯ")
ACUTE, CIRCUMFLEX = "\u0301", "\u0302"
CLASSICAL = {"iamb", "trochee", "dactyl", "amphibrach", "anapaest"}


def is_letter(c):
    return ("а" <= c.lower() <= "я") or c in "ёЁ"


def run_program(program, paths):
    """One JSON object per file, in the order given (files in batches)."""
    out = []
    for start in range(0, len(paths), 200):
        batch = paths[start:start + 200]
        reply = subprocess.run([program, "--json", "--verse", "--spelling=off", *batch],
                               capture_output=True, text=True)
        lines = [l for l in reply.stdout.splitlines() if l.strip()]
        if len(lines) != len(batch):
            sys.exit(f"tarvelin-check answered {len(lines)} of {len(batch)} files: {reply.stderr[:500]}")
        out.extend(json.loads(l)["verse"] for l in lines)
    return out


def rhyme_pairs(letters, reach=None):
    out = set()
    for i, a in enumerate(letters):
        end = len(letters) if reach is None else min(len(letters), i + reach + 1)
        for j in range(i + 1, end):
            b = letters[j]
            if a not in (None, "-") and b not in (None, "-") and a.lower() == b.lower():
                out.add((i, j))
    return out


def normalised(letters):
    names, out = {}, []
    for c in letters:
        if c in (None, "-"):
            out.append("-")
            continue
        names.setdefault(c.lower(), "abcdefghijklmnopqrstuvwxyz"[len(names)])
        out.append(names[c.lower()])
    return "".join(out)


# ---------------------------------------------------------------- poems
def poems_report(labels_path, poems, program):
    labels = json.load(open(labels_path, encoding="utf-8"))["poems"]
    replies = run_program(program, [f"{poems}/{p['file']}" for p in labels])
    metre_right = feet_right = both_classical = classical_poems = 0
    tp = fp = fn = 0
    ending_right = ending_total = 0
    flagged = classical_lines = 0
    print(f"{'стихотворение':44} {'метр':22} {'стопы':14} рифмы (верно/наших/эталон)")
    for poem, verse in zip(labels, replies):
        lines = verse["lines"][poem.get("skip_head", 0):]
        metre_ok = verse["metre"] == poem["metre"]
        feet_ok = verse["feet"] == poem["feet"]
        metre_right += metre_ok
        feet_right += feet_ok
        rhyme_note = "—"
        if poem["rhyme"]:
            gold = list(poem["rhyme"].replace(" ", ""))
            if len(gold) != len(lines):
                rhyme_note = f"строк {len(lines)}, в разметке {len(gold)}"
            else:
                ours = [l["rhyme"] for l in lines]
                g, o = rhyme_pairs(gold, 4), rhyme_pairs(ours, 4)
                tp += len(g & o); fp += len(o - g); fn += len(g - o)
                rhyme_note = f"{len(g & o)}/{len(o)}/{len(g)}"
                for letter, line in zip(gold, lines):
                    if letter != "-":
                        ending_total += 1
                        ending_right += (letter.islower()) == (line["ending"] == "masculine")
        if poem["metre"] in CLASSICAL:
            classical_poems += 1
            both_classical += metre_ok and feet_ok
            classical_lines += len(lines)
            flagged += sum(1 for l in lines if l["breaks"])
        mark = lambda ok: "✓" if ok else "✗"
        print(f"{poem['title'][:44]:44} {mark(metre_ok)} {str(verse['metre']):20} {mark(feet_ok)} "
              f"{str(verse['feet']):12} {rhyme_note}")
    n = len(labels)
    precision = tp / (tp + fp) if tp + fp else 0.0
    recall = tp / (tp + fn) if tp + fn else 0.0
    f1 = 2 * precision * recall / (precision + recall) if precision + recall else 0.0
    print()
    print(f"метр верно: {metre_right}/{n}")
    print(f"стопность верно: {feet_right}/{n}")
    print(f"метр и стопность классических стихов: {both_classical}/{classical_poems}"
          f" = {both_classical / max(classical_poems, 1):.3f}")
    print(f"пары рифм: точность {precision:.3f}, полнота {recall:.3f}, F1 {f1:.3f}")
    print(f"тип окончания: {ending_right}/{ending_total} = {ending_right / max(ending_total, 1):.3f}")
    print(f"строк со сбоем метра в классических стихах: {flagged}/{classical_lines}"
          f" = {flagged / max(classical_lines, 1):.3f}")


# ---------------------------------------------------------------- stresses
def gold_words(marked_line):
    """The words of a marked line: (first column, end column in the plain
    line, plain text, set of columns marked primary)."""
    plain_col = 0
    words, current = [], None
    for c in marked_line:
        if c in (ACUTE, CIRCUMFLEX):
            if current is not None and c == ACUTE and plain_col > 0:
                current[3].add(plain_col - 1)
            continue
        if is_letter(c) or (current is not None and c == "\u0300"):
            if current is None:
                current = [plain_col, plain_col, "", set()]
            current[2] += c
            current[1] = plain_col + 1
        else:
            if current is not None:
                words.append(current)
            current = None
        plain_col += 1
    if current is not None:
        words.append(current)
    return words


def stresses_report(path, program, errors_path):
    fragments = json.load(open(path, encoding="utf-8"))
    with tempfile.TemporaryDirectory() as folder:
        paths = []
        for k, f in enumerate(fragments):
            p = os.path.join(folder, f"{k:05}.txt")
            with open(p, "w", encoding="utf-8") as out:
                out.write(f["poem_text"])
            paths.append(p)
        replies = run_program(program, paths)
    words_right = words_total = lines_right = lines_total = 0
    stanzas_right = stanzas_total = 0
    tp = fp = fn = 0
    unaligned = 0
    errors = []
    for f, verse in zip(fragments, replies):
        text_lines = f["poem_text"].split("\n")
        marked_lines = f["accentuation_markup"].split("\n")
        ours = {l["number"]: l for l in verse["lines"]}
        for number, (plain, marked) in enumerate(zip(text_lines, marked_lines), start=1):
            line = ours.get(number)
            stressed = set(line["stresses"]) if line else set()
            line_ok, counted = True, False
            for first, end, word, gold in gold_words(marked):
                vowels = sum(c in VOWELS for c in word)
                if vowels < 2 or "ё" in word.lower():
                    continue
                counted = True
                mine = {c for c in stressed if first <= c < end}
                ok = mine == gold
                words_total += 1
                words_right += ok
                line_ok = line_ok and ok
                if not ok:
                    show = lambda cols: "".join(ch + (ACUTE if first + i in cols else "") for i, ch in enumerate(word))
                    errors.append((show(gold), show(mine), plain))
            if counted:
                lines_total += 1
                lines_right += line_ok
        # Rhymes: our letters of the verse lines, cut into the labelled stanzas.
        gold_stanzas = f["rhyme_scheme"].split()
        letters = [l["rhyme"] for l in verse["lines"]]
        if sum(map(len, gold_stanzas)) != len(letters):
            unaligned += 1
            continue
        at = 0
        for stanza in gold_stanzas:
            mine = letters[at:at + len(stanza)]
            at += len(stanza)
            stanzas_total += 1
            stanzas_right += normalised(mine) == normalised(stanza)
            g, o = rhyme_pairs(stanza), rhyme_pairs(mine)
            tp += len(g & o); fp += len(o - g); fn += len(g - o)
    precision = tp / (tp + fp) if tp + fp else 0.0
    recall = tp / (tp + fn) if tp + fn else 0.0
    f1 = 2 * precision * recall / (precision + recall) if precision + recall else 0.0
    print(f"фрагментов: {len(fragments)}")
    print(f"ударение в слове: {words_right}/{words_total} = {words_right / max(words_total, 1):.4f}")
    print(f"ударения всей строки: {lines_right}/{lines_total} = {lines_right / max(lines_total, 1):.4f}")
    print(f"рифмовка строфы: {stanzas_right}/{stanzas_total} = {stanzas_right / max(stanzas_total, 1):.4f}"
          + (f" (фрагментов с другим числом строк: {unaligned})" if unaligned else ""))
    print(f"пары рифм: точность {precision:.3f}, полнота {recall:.3f}, F1 {f1:.3f}")
    if errors_path:
        with open(errors_path, "w", encoding="utf-8") as out:
            for gold, mine, line in errors:
                out.write(f"{gold}\t{mine}\t{line}\n")
        counts = Counter(g for g, _, _ in errors)
        print(f"ошибки ({len(errors)}) записаны в {errors_path}; чаще всего: "
              + ", ".join(f"{w} {n}" for w, n in counts.most_common(12)))


def main():
    root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    # The shared folder beside the repository (or beside a worktree's parent).
    shared = next((p for p in (os.path.join(root, "..", "shared"), os.path.join(root, "..", "..", "shared"))
                   if os.path.isdir(p)), os.path.join(root, "..", "shared"))
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--labels", default=os.path.join(shared, "verse", "dev-labels.json"))
    parser.add_argument("--poems", default=None, help="folder of the labelled poems (default: ../poems beside the labels)")
    parser.add_argument("--stresses", default=os.path.join(shared, "verse", "rifma-dev.json"))
    parser.add_argument("--program", default=os.path.join(root, "build", "tarvelin-check"))
    parser.add_argument("--errors", default=None, help="write the wrongly stressed words here (gold, ours, line)")
    args = parser.parse_args()
    if args.labels and os.path.exists(args.labels):
        poems = args.poems or os.path.join(os.path.dirname(args.labels), "..", "poems")
        print("== стихотворения с разметкой метра и рифм:", args.labels)
        poems_report(args.labels, poems, args.program)
        print()
    if args.stresses and os.path.exists(args.stresses):
        print("== фрагменты с разметкой ударений и рифмовки:", args.stresses)
        stresses_report(args.stresses, args.program, args.errors)


if __name__ == "__main__":
    main()
