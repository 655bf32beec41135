#!/usr/bin/env python3
# Writes data/stress-lexicon.txt; run by scripts/make-stress-lexicon, which
# fetches the source and Hunspell first.
# usage: make-stress-lexicon.py --reformat LEXICON
#        make-stress-lexicon.py SOURCE_SCM LEXICON CORRECTIONS WORK_FOLDER
import os, re, subprocess, sys
from collections import defaultdict
from lexicon_writer import VOWELS, read_lexicon, write_lexicon


def reformat(path):
    stresses = read_lexicon(path)
    write_lexicon(stresses, path)
    print(f"{len(stresses)} слов", file=sys.stderr)


def build(source, target, corrections_file, work):
    entry = re.compile(r'^\("([а-яё-]+)" ([a-z-]*) \((\d+)\)( fix_yo)?\)')

    def vowel_positions(word):
        return [i for i, c in enumerate(word) if c in VOWELS]

    stresses = defaultdict(set)   # word -> 1-based indices of the stressed vowel
    tags = defaultdict(set)
    tagged = defaultdict(set)     # word -> {(index, tag)}
    with open(source, encoding="utf-8") as f:
        for line in f:
            # One line of the source holds two entries glued together.
            for part in line.replace(")(", ")\n(").split("\n"):
                m = entry.match(part.strip())
                if not m:
                    continue
                word, tag, index, fix_yo = m.group(1), m.group(2), int(m.group(3)), m.group(4)
                vowels = vowel_positions(word)
                if index > len(vowels):
                    continue
                if fix_yo and index > 0 and word[vowels[index - 1]] == "е":
                    p = vowels[index - 1]
                    word = word[:p] + "ё" + word[p + 1:]
                stresses[word].add(index)
                tags[word].add(tag)
                tagged[word].add((index, tag))

    # A reading the source gives a form only as a surname or a first name
    # (Ти́шина, Си́нева) goes when the form has a common reading too.
    NAMES = {"surname", "name", "sname"}
    for word, readings in tagged.items():
        common = {i for i, t in readings if t not in NAMES}
        if common and common != stresses[word]:
            stresses[word] = common
            tags[word] -= NAMES

    # The usual reading first. The source gives no frequencies; what comes first
    # is the prior the program falls back on when the metre does not decide:
    # a reading of a noun, an adjective, a pronoun or an adverb before one of a
    # verb form (бу́ри before бури́), which in verse is the rarer of the two.
    VERBAL = {"v", "adv-v"}
    rank = defaultdict(dict)      # word -> {index: rank}, lower first
    for word, readings in tagged.items():
        for i, t in readings:
            r = 1 if t in VERBAL else 0
            rank[word][i] = min(rank[word].get(i, r), r)

    # Second readings from the lexemes a form belongs to: Hunspell's stems. A form
    # the source reads as a verb form (бури́, тени́) may also be a form of a
    # noun or an adjective whose stress stays on its stem (бу́ря: бу́ри). The
    # stem's stress carries over when the stressed vowel lies in the part the
    # form shares with its lemma and the lemma does not stress its last vowel
    # (конь, король, рука́: the stress may move to the ending, nothing is added).
    NOMINAL = {"n", "adj", "adv-j", "pron", "pron-p", "num", "num-p"}
    def vowel_count(w):
        return sum(c in VOWELS for c in w)
    candidates = [w for w in stresses if "-" not in w and vowel_count(w) >= 2 and tags[w] <= VERBAL]
    with open(os.path.join(work, "forms.txt"), "w", encoding="utf-8") as f:
        f.write("\n".join(candidates) + "\n")
    hunspell = subprocess.run(["hunspell", "-s", "-d", "ru_RU", "-i", "utf-8"], stdin=open(os.path.join(work, "forms.txt"), encoding="utf-8"),
                              capture_output=True, text=True, check=True)
    derived = 0
    for line in hunspell.stdout.splitlines():
        parts = line.split()
        if len(parts) != 2 or parts[0] == parts[1]:
            continue
        form, lemma = parts
        if form not in stresses or lemma not in stresses:
            continue
        # The lemma's own reading as a noun or an adjective (бу́ря, not the gerund буря́).
        nominal = {i for i, t in tagged[lemma] if t in NOMINAL}
        if len(nominal) != 1:
            continue
        i = next(iter(nominal))
        if i == 0 or i >= vowel_count(lemma):
            continue
        shared = 0
        while shared < min(len(form), len(lemma)) and form[shared] == lemma[shared]:
            shared += 1
        position = [k for k, c in enumerate(lemma) if c in VOWELS][i - 1]
        if position >= shared or i in stresses[form]:
            continue
        stresses[form].add(i)
        rank[form][i] = 0
        derived += 1

    # Nouns with mobile stress: a stem seen stressed both on itself and on the
    # ending makes its forms in -а/-я/-ы/-и homographs (ру́ки / руки́, сло́ва / слова́).
    ENDINGS = ["", "а", "я", "у", "ю", "е", "о", "ой", "ей", "ом", "ем", "ам", "ям", "ами", "ями",
               "ах", "ях", "ы", "и", "ов", "ев", "ью"]
    stems = defaultdict(lambda: (set(), set()))   # stem with ё read as е -> ({(index, ё?)}, {index})
    for word, idx in stresses.items():
        if "n" not in tags[word] or len(idx) != 1:
            continue
        folded = word.replace("ё", "е")
        i = next(iter(idx))
        yo = word[vowel_positions(word)[i - 1]] == "ё" if i > 0 else False
        for ending in ENDINGS:
            if ending and not folded.endswith(ending):
                continue
            stem = folded[: len(folded) - len(ending)] if ending else folded
            if len(stem) < 2:
                continue
            stem_vowels = len(vowel_positions(stem))
            if stem_vowels == 0:
                continue
            on_stem, on_ending = stems[stem]
            if i <= stem_vowels:
                on_stem.add((i, yo))
            elif any(c in VOWELS for c in ending):
                on_ending.add(i)
    added = 0
    for word in list(stresses):
        if "n" not in tags[word] or word[-1] not in "аяыи" or len(word) < 3 or "ё" in word:
            continue
        stem = word[:-1]
        if stem not in stems:
            continue
        on_stem, on_ending = stems[stem]
        if not on_stem or not on_ending:
            continue
        before = len(stresses[word])
        ending = len(vowel_positions(stem)) + 1
        stresses[word].add(ending)
        # In -ы/-и the plural on the stem is the usual form (ру́ки, го́ры), in
        # -а/-я the plural on the ending (глаза́, слова́).
        plural_on_ending = word[-1] in "ая"
        rank[word][ending] = 0 if plural_on_ending else 0.5
        for i, yo in on_stem:
            if yo:
                p = vowel_positions(word)[i - 1]
                stresses[word[:p] + "ё" + word[p + 1:]].add(i)
            else:
                stresses[word].add(i)
                rank[word][i] = 0.5 if plural_on_ending else 0
        added += len(stresses[word]) > before

    # The corrections: every reading of a form, the usual first, each with a note
    # (scripts/stress-corrections.txt).
    corrected = 0
    seen = {}
    with open(corrections_file, encoding="utf-8") as f:
        for number, line in enumerate(f, start=1):
            line = line.strip()
            if not line or line.startswith("#"):
                continue
            readings, dash, note = line.partition(" — ")
            if not dash or not note.strip():
                sys.exit(f"{corrections_file}:{number}: нет примечания после « — »")
            word, order = None, []
            for reading in readings.split():
                letters = reading.replace("\u0301", "")
                if word is not None and letters != word:
                    sys.exit(f"{corrections_file}:{number}: разные слова в одной строке")
                word = letters
                index = 0
                for c in reading:
                    if c in VOWELS:
                        index += 1
                    if c == "\u0301" or (c == "ё" and "\u0301" not in reading):
                        order.append(index)
                if not order or any(i == 0 for i in order):
                    sys.exit(f"{corrections_file}:{number}: нет ударения в «{reading}»")
            if word in seen:
                sys.exit(f"{corrections_file}:{number}: «{word}» уже исправлено в строке {seen[word]}")
            seen[word] = number
            stresses[word] = set(order)
            rank[word] = {i: k for k, i in enumerate(order)}
            corrected += 1

    ordered = {word: sorted(indices, key=lambda i: (rank[word].get(i, 0), i)) for word, indices in stresses.items()}
    write_lexicon(ordered, target)
    print(f"{len(stresses)} слов, омографов по подвижному ударению: {added}, вторых прочтений по основам Hunspell: {derived}, "
          f"исправлений: {corrected}", file=sys.stderr)


if __name__ == "__main__":
    if sys.argv[1:2] == ["--reformat"] and len(sys.argv) == 3:
        reformat(sys.argv[2])
    elif len(sys.argv) == 5:
        build(*sys.argv[1:5])
    else:
        sys.exit("usage: make-stress-lexicon.py --reformat LEXICON | SOURCE_SCM LEXICON CORRECTIONS WORK_FOLDER")
