# The layout of data/stress-lexicon.txt: reading it back and writing forms
# given as a dict {form: [1-based stressed vowels, the usual first]}, for
# scripts/make-stress-lexicon.py.
VOWELS = "аеёиоуыэюя"
DIGITS = "0123456789abcdefghijklmnopqrstuvwxyz"
# The order the program keeps its forms in: а..я, then the hyphen, then ё.
ORDER = {c: i + 1 for i, c in enumerate("абвгдежзийклмнопрстуфхцчшщъыьэюя")}
ORDER["-"], ORDER["ё"] = 34, 40
MAX_SUFFIX = 5

def read_lexicon(path):
    stresses, previous = {}, ""
    with open(path, encoding="utf-8") as f:
        for line in f:
            line = line.rstrip("\n")
            if not line or line[0] in "#~":
                continue
            shared, i = DIGITS.index(line[0]), 1
            while i < len(line) and line[i] not in DIGITS:
                i += 1
            word = previous[:shared] + line[1:i]
            stresses[word] = [DIGITS.index(c) for c in line[i:]]
            previous = word
    return stresses

def suffix_model(stresses):
    # Endings of 1-5 letters (ё read as е) of the forms with one stress, and
    # how often the stress falls on the last, second-last... vowel; endings
    # seen fewer than three times never decide and are left out.
    counts = {}
    for word, indices in stresses.items():
        stressed = sorted(set(indices) - {0})
        vowels = sum(c in VOWELS for c in word)
        if len(stressed) != 1 or vowels < 2:
            continue
        from_end = vowels - stressed[0]
        if from_end > 3:
            continue
        folded = word.replace("ё", "е")
        for length in range(1, min(MAX_SUFFIX, len(word) - 1) + 1):
            counts.setdefault(folded[-length:], [0, 0, 0, 0])[from_end] += 1
    return sorted((e, c) for e, c in counts.items() if sum(c) >= 3)

def write_lexicon(stresses, target):
    # Front coding: the count of letters shared with the previous word, the
    # rest of the word, then the stressed vowels (1-based, 0 = none), one
    # digit each, the usual reading first. Then the suffix model: ~ending
    # and its four counts.
    out = ["# Словарь ударений Tarvelin: изменённая выборка из festvox-ru, см. stress-lexicon.NOTICE",
           "# формат: общих букв с предыдущим словом, остаток слова, номера ударных гласных;",
           "# затем модель окончаний: ~окончание и сколько форм с ударением на последней, предпоследней... гласной"]
    previous = ""
    for word in sorted(stresses, key=lambda w: [ORDER[c] for c in w]):
        shared = 0
        while shared < min(len(word), len(previous), len(DIGITS) - 1) and word[shared] == previous[shared]:
            shared += 1
        if shared == len(word):
            shared -= 1
        out.append(DIGITS[shared] + word[shared:] + "".join(DIGITS[i] for i in stresses[word]))
        previous = word
    for ending, counts in suffix_model(stresses):
        out.append("~" + ending + " " + " ".join(map(str, counts)))
    # The program refuses a file without this line: it was cut short.
    out.append("# конец словаря")
    with open(target, "w", encoding="utf-8") as f:
        f.write("\n".join(out) + "\n")
