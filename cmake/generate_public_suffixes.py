#!/usr/bin/env python3
"""Writes the public suffix rules of Debian's list as a sorted C++ table.

usage: generate_public_suffixes.py public_suffix_list.dat output.cpp
"""
import sys


def main():
    source, output = sys.argv[1], sys.argv[2]
    rules = set()
    with open(source, encoding="utf-8") as f:
        for line in f:
            line = line.strip()
            if not line or line.startswith("//"):
                continue
            rules.add(line.split()[0].lower())
    rules = sorted(r for r in rules if r.isascii())
    with open(output, "w", encoding="utf-8") as out:
        out.write("// Generated from %s; do not edit.\n" % source)
        out.write('#include "meshtide/bvutils/PublicSuffix.h"\n\n')
        out.write("namespace TPublicSuffix {\n\n")
        out.write("const char* const kRules[] = {\n")
        for rule in rules:
            out.write('    "%s",\n' % rule.replace("\\", "\\\\").replace('"', '\\"'))
        out.write("};\n")
        out.write("const int kRuleCount = %d;\n\n" % len(rules))
        out.write("}  // namespace TPublicSuffix\n")


if __name__ == "__main__":
    main()
