"""The English translation is complete and current: lupdate, run over the sources into a
copy of translations/blinkora_en.ts, finds no text that is new, gone or unfinished."""
import argparse
import os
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
    for p in problems:
        print(p)
    print("%d texts, %d problems" % (len(after), len(problems)))
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
