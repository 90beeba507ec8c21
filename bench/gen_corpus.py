#!/usr/bin/env python3
r"""Generate benchmark corpora of Korvex language files (.lng), with the same
content as Qt Linguist .ts and gettext .po files, and a .tradux project.

Layout of .lng: the editor's own file format (UTF-8 without BOM, CR LF, one element
per line, no indentation, Val sorted by code, attributes Lng, Cnt, Cap).
Equivalent peers (ENU is the source; one peer file per target language):
  ts/<stem>_<LNG>.ts  context = form ("Constants" for *slng items), message
                      id = item name (ID-based: use lrelease -idbased), source =
                      ENU, translation; an unconfirmed caption is type=
                      "unfinished", an empty one an empty unfinished translation;
                      line breaks are "\n". (No disambiguation <comment>: Qt 6.4
                      lrelease is quadratic in messages that carry one.)
  po/<stem>_<LNG>.po  msgctxt = item name, msgid = ENU, msgstr; unconfirmed =
                      "#, fuzzy"; items with placeholders "object-pascal-format".
Comment items exist only in the .lng (the peers have no such entries).
Output depends only on the arguments (same --seed, same bytes).

Example: gen_corpus.py --items 20000 --languages 30 --out corpus_m
"""
import argparse
import os
import random

# (code, locale, script); ENU first: it is the source language of every item.
LANGS = [l.split(":") for l in """ENU:en_US:lat DEU:de_DE:lat FRA:fr_FR:lat
 ITA:it_IT:lat ESP:es_ES:lat NLD:nl_NL:lat PTB:pt_BR:lat JPN:ja_JP:jpn CHS:zh_CN:han
 RUS:ru_RU:cyr PLK:pl_PL:lat CSY:cs_CZ:lat SVE:sv_SE:lat DAN:da_DK:lat NOR:nb_NO:lat
 FIN:fi_FI:lat HUN:hu_HU:lat KOR:ko_KR:kor CHT:zh_TW:han TRK:tr_TR:lat ELL:el_GR:grk
 ARA:ar_SA:ara HEB:he_IL:heb THA:th_TH:tha PTG:pt_PT:lat ROM:ro_RO:lat SKY:sk_SK:lat
 SLV:sl_SI:lat HRV:hr_HR:lat SRB:sr_RS:cyr BGR:bg_BG:cyr UKR:uk_UA:cyr ETI:et_EE:lat
 LVI:lv_LV:lat LTH:lt_LT:lat IND:id_ID:lat VIT:vi_VN:lat CAT:ca_ES:lat ISL:is_IS:lat
 FAR:fa_IR:ara HIN:hi_IN:dev MSL:ms_MY:lat EUQ:eu_ES:lat GLC:gl_ES:lat ENG:en_GB:lat
 FRB:fr_BE:lat DES:de_CH:lat""".split()]
ALPHABET = {
    "lat": "abcdefghiklmnoprstuvz" * 6 + "äöüéèàçñåøłščžőıășđ",
    "cyr": "абвгдежзийклмнопрстуфхцчшщыэюя", "grk": "αβγδεζηθικλμνξοπρστυφχψω",
    "ara": "ابتثجحخدذرزسشصضطظعغفقكلمنهوي", "heb": "אבגדהוזחטיכלמנסעפצקרשת",
    "tha": "กขคงจฉชซญดตถทนบปผพฟภมยรลวศษสหอฮะาิีึืุู",
    "dev": "कखगघचछजझटठडढणतथदधनपफबभमयरलवशसहािीुूेैोौ",
    "jpn": "".join(map(chr, range(0x3041, 0x3094))) + "日本語設定表示保存開閉終了選択",
    "han": "".join(map(chr, range(0x4E00, 0x4E00 + 600))),
    "kor": "".join(map(chr, range(0xAC00, 0xAC00 + 800)))}
NOSPACE = {"jpn", "han", "tha"}          # scripts written without blanks
CASED = {"lat", "cyr", "grk"}
FAREAST = {"jpn", "han", "kor"}          # hot key written as "(&X)" at the end
WORDS = """file folder open save close copy paste delete remove add edit view name value language project
 item items caption hint text default options settings print preview search find replace next
 back finish cancel help about error warning information table column row grid export import
 mail archive select all none selected current new old show hide list tree window dialog message
 messages check translation source target reference unit header title version date time size
 format user account password server connection enter valid invalid empty missing please wait
 loading could not be found the a of to in for with from this that your is are was will has page
 document report update refresh apply reset start stop run test program application tools
 general advanced display filter sort order move up down left right first last record records
 count total progress changes changed confirm confirmed""".split()
TS_HEAD = ('<?xml version="1.0" encoding="utf-8"?>\n<!DOCTYPE TS>\n'
           '<TS version="2.1" language="%(loc)s" sourcelanguage="en_US">\n')
PO_HEAD = "".join(['msgid ""\nmsgstr ""\n'] + ['"%s\\n"\n' % h for h in (
    "Project-Id-Version: %(stem)s", "PO-Revision-Date: %(date)s 12:00+0000",
    "Last-Translator: corpus <corpus@example.org>", "Language-Team: %(code)s <corpus@example.org>",
    "Language: %(loc)s", "MIME-Version: 1.0", "Content-Type: text/plain; charset=UTF-8",
    "Content-Transfer-Encoding: 8bit", "Plural-Forms: nplurals=2; plural=(n != 1);")] + ["\n"])
CONTROLS = "Btn Lbl Edt Chk Rb Cmb Mnu Act Tab Grp Pnl".split()
GENERAL = "OkCap CancelCap CloseCap SaveCap DeleteCap BtnHelp Yes No".split()


def attr(s):   # escaping of an attribute value; CR LF becomes &#13;&#10;
    return (s.replace("&", "&amp;").replace("<", "&lt;").replace(">", "&gt;")
            .replace('"', "&quot;").replace("\r", "&#13;").replace("\n", "&#10;"))


def text(s):   # escaping of element text (.lng UnitID, .ts)
    return s.replace("&", "&amp;").replace("<", "&lt;").replace(">", "&gt;")


def po_str(s):
    return '"%s"' % s.replace("\\", "\\\\").replace('"', '\\"').replace(
        "\r\n", "\\n").replace("\t", "\\t")


class Translator:
    """Deterministic pseudo-translation of one word into one language."""
    def __init__(self, seed):
        self.seed, self.cache = seed, {}

    def word(self, code, script, w):
        key = (code, w)
        if key not in self.cache:
            rnd = random.Random("%s:%s:%s" % (self.seed, code, w.lower()))
            if script == "lat" and code in ("ENU", "ENG"):
                t = w.lower()
            else:
                n = rnd.randint(1, 3) if script in FAREAST else max(2, len(w) + rnd.randint(-1, 4))
                t = "".join(rnd.choice(ALPHABET[script]) for _ in range(n))
            if w[0].isupper() and script in CASED:
                t = t[0].upper() + t[1:]
            self.cache[key] = t
        return self.cache[key]

    def render(self, code, script, toks):
        """Turn a token list into a caption of language `code`."""
        sep = "" if script in NOSPACE else " "
        out, glue = [], True
        for kind, val in toks:
            if kind in "wh":
                s = self.word(code, script, val)
                if kind == "h":
                    s = s + "(&%s)" % val[0].upper() if script in FAREAST else "&" + s
            else:
                s = val
            out.append(s if glue or kind in ".>n" else sep + s)
            glue = kind in "<n"
        return "".join(out)


class Gen:
    """Items of one file: (name, tokens or None for a comment, ENU counter)."""
    def __init__(self, rng):
        self.rng, self.names, self.forms, self.consts = rng, set(), 0, []

    def unique(self, name):
        base, i = name, 1
        while name.lower() in self.names:
            i += 1
            name = "%s%d" % (base, i)
        self.names.add(name.lower())
        return name

    def words(self, lo, hi, title=False):
        r = self.rng
        ws = [r.choice(WORDS) for _ in range(r.randint(lo, hi))]
        ws = [w.capitalize() for w in ws] if title else [ws[0].capitalize()] + ws[1:]
        return [("w", w) for w in ws]

    def caption(self):                           # 1-4 words, hot key, "..."
        t = self.words(1, 4, title=self.rng.random() < 0.5)
        if self.rng.random() < 0.6:
            t[0] = ("h", t[0][1])
        return t + ([(".", "...")] if self.rng.random() < 0.1 else [])

    def message(self, lo=2, hi=12):            # sentence with extras
        r, t = self.rng, self.words(lo, hi)
        x = r.random()
        if x < 0.40:                            # placeholders
            ph = (["%0:s", "%1:s"] if r.random() < 0.3 else
                  [r.choice(["%s", "%d", "%s", "%.1f"]) for _ in range(r.randint(1, 2))])
            for p in ph:
                t.insert(r.randint(1, len(t)), ("p", p))
        elif x < 0.46 and len(t) > 2:           # <link>..</link> around one word
            i = r.randint(1, len(t) - 1)
            t[i:i + 1] = [("<", "<link>"), t[i], (">", "</link>")]
        if r.random() < 0.06:                   # a line break between two sentences
            t += [(".", "."), ("n", "\r\n")] + self.words(2, 6)
        return t + [(".", r.choice([".", ".", "?", "!"]))]

    def block(self, n_items):
        r, items = self.rng, []
        if r.random() < 0.2:                    # block of *slng constants
            items.append((self.unique("Constants %d" % len(self.consts)), None, 0))
            while len(items) < n_items:
                name = self.unique("*slng" + "".join(w.capitalize() for w in r.sample(WORDS, 2)))
                if self.consts and r.random() < 0.02:
                    toks = [("r", "!$!Ref!" + r.choice(self.consts))]
                else:
                    toks = self.message()
                self.consts.append(name)
                items.append((name, toks, self.counter()))
            return items
        self.forms += 1
        form = "Form%d" % self.forms
        items.append((self.unique("%s - %s" % (form, " ".join(r.sample(WORDS, 2)))), None, 0))
        if n_items > 1:
            items.append((self.unique(form + ".Caption"), self.words(1, 3, True), self.counter()))
        while len(items) < n_items:
            comp = form + "." + r.choice(CONTROLS) + "".join(w.capitalize() for w in r.sample(WORDS, 2))
            cap = self.unique(comp + ".Caption")
            toks = ([("r", "!$!Ref!*slngDef" + r.choice(GENERAL))] if r.random() < 0.03
                    else self.caption())
            items.append((cap, toks, self.counter()))
            if r.random() < 0.5 and len(items) < n_items:
                toks = ([("r", "!$!ShRef!" + cap)] if r.random() < 0.35 else self.message(3, 12))
                items.append((self.unique(cap[:-8] + ".Hint"), toks, self.counter()))
        return items

    def counter(self):
        return 1 if self.rng.random() < 0.65 else self.rng.randint(2, 6)

    def items(self, n):
        out = []
        while len(out) < n:
            out += self.block(min(n - len(out), self.rng.randint(8, 30)))
        return out


def translations(rng, tr, toks, cnt, langs):
    """Yield (code, caption, counter, state) with state 'ok', 'unconfirmed', 'empty'."""
    is_ref = toks[0][0] == "r"
    for code, _, script in langs:
        if code == "ENU":
            yield code, (toks[0][1] if is_ref else tr.render(code, script, toks)), cnt, "ok"
            continue
        x = rng.random()
        if x < 0.05:                            # empty: no Cap, or the "_empty_" marker
            yield code, rng.choice(["", "_empty_"]), rng.choice([0, cnt]), "empty"
            continue
        state, c = ("unconfirmed", cnt - 1) if x < 0.15 else ("ok", cnt)
        if is_ref:
            yield code, toks[0][1], c, state
            continue
        t = toks
        phs = [i for i, k in enumerate(t) if k[0] == "p"]
        if phs and rng.random() < 0.01:         # placeholder error: one dropped or changed
            t = list(t)
            i = rng.choice(phs)
            t[i:i + 1] = [] if rng.random() < 0.5 else [("p", "%x")]
        elif len(phs) == 2 and t[phs[0]][1] == "%0:s" and rng.random() < 0.3:
            t = list(t)                         # reordered with indices: still valid
            t[phs[0]], t[phs[1]] = t[phs[1]], t[phs[0]]
        yield code, tr.render(code, script, t), c, state


def write_file(args, idx, stem, langs, tr):
    rng = random.Random("%s:file%d" % (args.seed, idx))
    items = Gen(rng).items(args.items)
    fmts = set(args.formats.split(","))
    targets = [l for l in langs if l[0] != "ENU"]
    opened = {}

    for code, loc, _ in targets:
        for kind in ("ts", "po"):
            if kind in fmts:
                os.makedirs(os.path.join(args.out, kind), exist_ok=True)
                opened[kind, code] = open(os.path.join(args.out, kind, "%s_%s.%s" % (stem, code, kind)),
                                          "w", encoding="utf-8", newline="")
                opened[kind, code].write((TS_HEAD if kind == "ts" else PO_HEAD) % dict(
                    stem=stem, date=args.date[:10], code=code, loc=loc))
    out = ['<?xml version="1.0" encoding="UTF-8" standalone="yes"?>', "<Korvex_XML>",
           "<DocumentProperties>", "<Title>Korvex Language File</Title>", "<Version>02.00</Version>",
           "<SaveInfo>", "<SaveDate>%s</SaveDate>" % args.date, "<ApplicationInfo>",
           "<Title>gen_corpus</Title>", "<Version>R2014.0924</Version>", "</ApplicationInfo>",
           "</SaveInfo>", "</DocumentProperties>", "<Content>", "<LanguageUnits>", "<LanguageUnit>",
           "<UnitID>%s</UnitID>" % text(stem), "<Header>",
           '<Item Value="%s"/>' % attr("Title:=Benchmark corpus %d" % idx),
           '<Item Value="%s"/>' % attr("Contents:=%d items, %d languages, seed %s"
                                       % (args.items, len(langs), args.seed)),
           "</Header>", "<LanguageItems>"]
    lng = open(os.path.join(args.out, stem + ".lng"), "w", encoding="utf-8", newline="") \
        if "lng" in fmts else None
    ctx = None
    for name, toks, cnt in items:
        if toks is None:                        # comment item: a Name only
            out.append('<Item Name="%s"/>' % attr(name))
            continue
        out += ['<Item Name="%s">' % attr(name), "<Values>"]
        vals = sorted(translations(rng, tr, toks, cnt, langs))   # ordinal order of codes
        for code, cap, c, _ in vals:
            out.append('<Val Lng="%s"%s%s/>' % (code, ' Cnt="%d"' % c if c else "",
                                                 ' Cap="%s"' % attr(cap) if cap else ""))
        out += ["</Values>", "</Item>"]
        src = next(v[1] for v in vals if v[0] == "ENU")
        form = "Constants" if name.startswith("*") else name.partition(".")[0]
        for code, cap, c, state in vals:
            if code == "ENU":
                continue
            cap = "" if state == "empty" else cap
            if "ts" in fmts:
                f = opened["ts", code]
                if form != ctx:
                    f.write("%s<context>\n    <name>%s</name>\n"
                            % ("</context>\n" if ctx else "", text(form)))
                f.write('    <message id="%s">\n        <source>%s</source>\n'
                        "        <translation%s>%s</translation>\n    </message>\n"
                        % (attr(name), text(src.replace("\r\n", "\n")),
                           ' type="unfinished"' if state != "ok" else "",
                           text(cap.replace("\r\n", "\n"))))
            if "po" in fmts:
                flags = (["fuzzy"] if state == "unconfirmed" and cap else []) + \
                        (["object-pascal-format"] if any(k == "p" for k, _ in toks) else [])
                opened["po", code].write("%smsgctxt %s\nmsgid %s\nmsgstr %s\n\n" % (
                    "#, %s\n" % ", ".join(flags) if flags else "",
                    po_str(name), po_str(src), po_str(cap)))
        ctx = form
        if lng and len(out) > 5000:
            lng.write("\r\n".join(out) + "\r\n")
            out = []
    out += ["</LanguageItems>", "</LanguageUnit>", "</LanguageUnits>", "</Content>", "</Korvex_XML>"]
    if lng:
        lng.write("\r\n".join(out) + "\r\n")
        lng.close()
    for (kind, _), f in opened.items():
        if kind == "ts":
            f.write("</context>\n</TS>\n" if ctx else "</TS>\n")
        f.close()


def main():
    p = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    p.add_argument("--items", type=int, default=2000, help="items per file, comments included (2000)")
    p.add_argument("--languages", type=int, default=10,
                   help="languages per file, ENU included (10; at most %d)" % len(LANGS))
    p.add_argument("--files", type=int, default=1, help="number of .lng files (1)")
    p.add_argument("--out", required=True, help="output folder (created)")
    p.add_argument("--formats", default="lng", help="comma list of lng, ts, po (lng)")
    p.add_argument("--seed", default="1", help="random seed (1)")
    p.add_argument("--prefix", default="corpus", help="file name stem prefix (corpus)")
    p.add_argument("--date", default="2014-09-24T12:24:54.415Z", help="SaveDate written")
    args = p.parse_args()
    if not 1 <= args.languages <= len(LANGS) or args.items < 1 or args.files < 1:
        p.error("--languages must be 1..%d, --items >= 1, --files >= 1" % len(LANGS))
    if set(args.formats.split(",")) - {"lng", "ts", "po"}:
        p.error("--formats takes lng, ts, po")
    os.makedirs(args.out, exist_ok=True)
    langs, tr, stems = LANGS[:args.languages], Translator(args.seed), []
    for i in range(1, args.files + 1):
        stems.append("%s%02d" % (args.prefix, i))
        write_file(args, i, stems[-1], langs, tr)
    codes = ",".join(l[0] for l in langs)
    ini = ["[Project]", "ProjectName=Benchmark corpus (seed %s)" % args.seed,
           "RequiredVersion=2014.0301", "[Autoload]"]
    ini += ["%d=%s.lng" % (i + 1, s) for i, s in enumerate(stems)] + ["[TreeInfo]"]
    ini += ["%s=Group %d" % (s, i % 3 + 1) for i, s in enumerate(stems)]
    ini += ["[Options]", "ValidLanguagesEdit=" + codes, "ValidLanguagesRun=" + codes, "Version=2.00"]
    with open(os.path.join(args.out, args.prefix + ".tradux"), "w", encoding="utf-8", newline="") as f:
        f.write("\r\n".join(ini) + "\r\n")


if __name__ == "__main__":
    main()
