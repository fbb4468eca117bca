#!/usr/bin/env python3
"""Reads auditra-search's CSV or JSON lines, saved in a file, with Python's own csv and json
modules, as a spreadsheet's or a log shipper's reader would, and prints what they read as one JSON
document for the tests to compare with the database's rows.

    read_formats.py csv|jsonl FILE
"""
import csv
import io
import json
import sys


def read_csv(data):
    text = data.decode("utf-8-sig")
    rows = list(csv.reader(io.StringIO(text, newline=""), delimiter=";", strict=True))
    # The writer of the same dialect gives the same text back: the quoting, the quotes doubled,
    # the line breaks kept inside their field and CR LF after every record.
    again = io.StringIO(newline="")
    csv.writer(again, delimiter=";", lineterminator="\r\n").writerows(rows)
    return {"bom": data.startswith(b"\xef\xbb\xbf"), "rows": rows, "same_text_again": again.getvalue() == text}


def read_jsonl(data):
    lines = data.decode("utf-8").split("\n")
    objects = [json.loads(line) for line in lines[:-1]]
    return {"last_line_ended": lines[-1] == "", "objects": objects, "keys": [list(o) for o in objects]}


def main():
    kind, path = sys.argv[1], sys.argv[2]
    with open(path, "rb") as file:
        data = file.read()
    json.dump(read_csv(data) if kind == "csv" else read_jsonl(data), sys.stdout, ensure_ascii=False)


if __name__ == "__main__":
    main()
