#!/usr/bin/env python3
"""Prints a .docx as an independent reader (python-docx) sees it, as JSON:
the body's paragraphs (each a list of runs: text, bold, italic) and the
tables' cell texts. A file that is not a word-processor document (a template
among them) makes python-docx refuse it: exit status 1."""
import json
import sys

import docx


def runs(paragraph):
    return [[r.text, bool(r.bold), bool(r.italic)] for r in paragraph.runs]


def main(path):
    try:
        document = docx.Document(path)
    except Exception as error:  # noqa: BLE001 - the reader's refusal is the answer
        print(str(error))
        return 1
    print(json.dumps({
        "paragraphs": [runs(p) for p in document.paragraphs],
        "tables": [[[cell.text for cell in row.cells] for row in table.rows]
                   for table in document.tables],
    }, ensure_ascii=False))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1]))
