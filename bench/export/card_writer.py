#!/usr/bin/env python3
"""The reference writer of the export benchmark: reads a version-4 card file and writes its cards as one
HTML page or one RTF document (title, then the body's paragraphs, table cells as paragraphs of their own),
streaming, so that its memory stays bounded on any number of cards.

    card_writer.py html|rtf CARDFILE OUTPUT
"""
import html
import sys
import xml.etree.ElementTree as ET


def paragraphs(document):
    """The texts of a card body's paragraphs: text runs continuing a line (br="0") join the one before."""
    lines = []
    for element in document.iter():
        if element.tag not in ("utext", "text"):
            continue
        text = element.text or ""
        if lines and element.get("br") == "0":
            lines[-1] += text
        else:
            lines.append(text)
    return lines


def rtf_escape(text):
    out = []
    for ch in text:
        code = ord(ch)
        if ch in "\\{}":
            out.append("\\" + ch)
        elif code < 128:
            out.append(ch)
        else:
            out.append("\\u%d?" % (code - 65536 if code > 32767 else code))
    return "".join(out)


def main():
    kind, source, target = sys.argv[1:4]
    with open(target, "w", encoding="utf-8") as out:
        if kind == "html":
            out.write("<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\"><title>Cards</title></head><body>\n")
        else:
            out.write("{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}}\n")
        for _, element in ET.iterparse(source, events=("end",)):
            if element.tag != "card" or element.find("document") is None:
                continue
            title = element.get("title", "")
            lines = paragraphs(element.find("document"))
            if kind == "html":
                out.write("<h2>%s</h2>\n" % html.escape(title))
                for line in lines:
                    out.write("<p>%s</p>\n" % html.escape(line))
            else:
                out.write("{\\b\\fs24 %s}\\par\n" % rtf_escape(title))
                for line in lines:
                    out.write("%s\\par\n" % rtf_escape(line))
                out.write("\\page\n")
            element.clear()
        out.write("</body></html>\n" if kind == "html" else "}\n")


if __name__ == "__main__":
    main()
