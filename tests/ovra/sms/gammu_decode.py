#!/usr/bin/python3
"""Decodes SMS-SUBMIT TPDUs with python3-gammu, an independent reader of
TS 23.040: one hexadecimal TPDU (without SMSC part) per line of the input
file, one JSON object per line out (number, reference, coding, validity,
user data in hexadecimal). Run with Debian's python3, which has the module.
"""

import binascii
import json
import sys

try:
    import gammu
except ImportError:
    sys.exit("python3-gammu is missing: install the Debian package python3-gammu "
             "(scripts/install-deps)")


def main():
    with open(sys.argv[1]) as f:
        for line in f:
            line = line.strip()
            if not line:
                continue
            sms = gammu.DecodePDU(binascii.unhexlify(line), False)
            print(json.dumps({
                "type": sms["Type"],
                "number": sms["Number"],
                "reference": sms["MessageReference"],
                "coding": sms["Coding"],
                "validity": sms["SMSC"]["Validity"],
                "data": binascii.hexlify(sms["Text"]).decode().upper(),
            }))


if __name__ == "__main__":
    main()
