"""The English translation is complete and current: lupdate, run over the sources into a
copy of translations/blinkora_en.ts, finds no text that is new, gone or unfinished; and no
text in Czech in the program's or the plug-ins' sources (a label, a message on standard
error) is left outside the translation, where lupdate would not see it."""
import argparse
import os
import re
import shutil
import subprocess
import sys
import tempfile
import xml.etree.ElementTree as ET


def messages(path):
    root = ET.parse(path).getroot()
    for context in root.findall("context"):
        for message in context.findall("message"):
            translation = message.find("translation")
            yield (context.findtext("name"), message.findtext("source"),
                   translation.get("type"), translation.text or "")


CZECH = re.compile(r"[áčďéěíňóřšťúůýžÁČĎÉĚÍŇÓŘŠŤÚŮÝŽ]")
LITERAL = re.compile(r'"(?:[^"\\\n]|\\.)*"')
# A plug-in in C without Qt gives both texts itself: IN_LANGUAGE(czech, english).
TRANSLATED = re.compile(r"(\btranslate\(|\btr\(|QT_TR_NOOP\(|QT_TRANSLATE_NOOP\(|\bIN_LANGUAGE\()")


def untranslated_czech(source):
    """Czech string literals of src/ and plugins/ that no translation call takes: each as
    file:line: text. Texts that are Czech on purpose, as a desktop file's [cs] keys, are
    not counted."""
    found = []
    for top in ("src", "plugins"):
        for folder, _, names in os.walk(os.path.join(source, top)):
            for name in names:
                if not name.endswith((".cpp", ".c", ".h")):
                    continue
                path = os.path.join(folder, name)
                with open(path, encoding="utf-8") as f:
                    text = f.read()
                # Comments out, then the literals' insides masked, so that a ';' in a text
                # is not taken for the end of a statement.
                text = re.sub(r"/\*.*?\*/", lambda m: re.sub(r"[^\n]", " ", m.group(0)), text, flags=re.S)
                text = re.sub(r"//[^\n]*", lambda m: " " * len(m.group(0)), text)
                masked = LITERAL.sub(lambda m: '"' + "x" * (len(m.group(0)) - 2) + '"', text)
                for m in LITERAL.finditer(text):
                    literal = m.group(0)
                    if not CZECH.search(literal) or "[cs]=" in literal:
                        continue
                    start = max(masked.rfind(c, 0, m.start()) for c in ";{}")
                    if TRANSLATED.search(masked[start + 1:m.start()]):
                        continue
                    line = text.count("\n", 0, m.start()) + 1
                    found.append("%s:%d: %s" % (os.path.relpath(path, source), line, literal[:80]))
    return found


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--lupdate", required=True)
    parser.add_argument("--source", required=True)
    args = parser.parse_args()
    committed = os.path.join(args.source, "translations", "blinkora_en.ts")
    with tempfile.TemporaryDirectory() as tmp:
        current = os.path.join(tmp, "blinkora_en.ts")
        shutil.copy(committed, current)
        out = subprocess.run([args.lupdate, "-recursive", "src", "plugins", "-extensions", "cpp,h,c",
                              "-source-language", "cs_CZ", "-target-language", "en", "-locations", "none",
                              "-no-obsolete", "-ts", current],
                             cwd=args.source, capture_output=True, text=True, check=True)
        # What lupdate could not read in the sources (a text it would miss) is a problem too.
        problems = [line for line in (out.stdout + out.stderr).splitlines()
                    if "warning" in line.lower() or "error" in line.lower() or ".cpp:" in line or ".h:" in line]
        before = {(c, s) for c, s, _, _ in messages(committed)}
        after = list(messages(current))
        now = {(c, s) for c, s, _, _ in after}
        problems += ["new text, not in the translation: %s: %r" % m for m in sorted(now - before)]
        problems += ["text no longer in the sources: %s: %r" % m for m in sorted(before - now)]
        problems += ["unfinished: %s: %r" % (c, s) for c, s, kind, text in after
                     if kind in ("unfinished", "vanished", "obsolete") or not text.strip()]
    problems += ["a Czech text outside the translation: " + t for t in untranslated_czech(args.source)]
    for p in problems:
        print(p)
    print("%d texts, %d problems" % (len(after), len(problems)))
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
