#!/usr/bin/python3
"""Answers PAC cases with pacparser, as an oracle for the library's loader.

Reads {"myip": "10.1.2.3", "cases": [{"script": ..., "url": ..., "host": ...}]}
from standard input and prints one JSON list of answers (null on an error).
Run it where no name lookup can leave the machine (unshare -n).
"""
import json
import sys

import pacparser


def main():
    request = json.load(sys.stdin)
    answers = []
    for case in request["cases"]:
        pacparser.init()
        pacparser.setmyip(request["myip"])
        try:
            pacparser.parse_pac_string(case["script"])
            answers.append(pacparser.find_proxy(case["url"], case["host"]))
        except Exception:  # noqa: BLE001 - any failure is "no answer"
            answers.append(None)
        pacparser.cleanup()
    print(json.dumps(answers))


if __name__ == "__main__":
    main()
