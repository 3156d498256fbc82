#!/usr/bin/env python3
"""Writes crowded inputs, one folder per fuzz target, into the folder given:
a SIP message with 10,000 parameters (about what its 64 KiB header section
holds) or 5,000 header names in ascending order, a URI with 100,000 (parseUri has no size limit), XML elements with
100,000 attributes or 50,000 namespace declarations, a ZIP archive of
131,072 entries. Run through their targets with a timeout, they fail a
reader whose work grows with the square of its input."""
import io
import os
import sys
import zipfile


def sip_message():
    contact = "Contact: <sip:alice@192.0.2.1>" + "".join(";p%d" % i for i in range(10000))
    return ("MESSAGE sip:bob@example.com SIP/2.0\r\n"
            "Via: SIP/2.0/UDP 192.0.2.1:5060;branch=z9hG4bK74bf9\r\n"
            "Max-Forwards: 70\r\n"
            "From: <sip:alice@example.com>;tag=9fxced76sl\r\n"
            "To: <sip:bob@example.com>\r\n"
            "Call-ID: 3848276298220188511@example.com\r\n"
            "CSeq: 1 MESSAGE\r\n" + contact + "\r\n"
            "Content-Length: 0\r\n\r\n").encode()


def sip_ascending_headers():
    names = "".join("h%04d:1\r\n" % i for i in range(5000))
    return ("MESSAGE sip:bob@example.com SIP/2.0\r\n" + names + "\r\n").encode()


def sip_uri():
    return ("sip:alice@example.com" + "".join(";p%d" % i for i in range(100000))).encode()


def xml_attributes():
    return ("<e" + "".join(" a%d='v'" % i for i in range(100000)) + "/>").encode()


def xml_declarations():
    return ("<e" + "".join(" xmlns:p%d='urn:x'" % i for i in range(50000)) + "/>").encode()


def zip_entries():
    out = io.BytesIO()
    with zipfile.ZipFile(out, "w", zipfile.ZIP_STORED) as z:
        for i in range(131072):
            z.writestr("e%d" % i, b"")
    return out.getvalue()


SEEDS = {
    "ovra_sip_parser_fuzz": {"contact_params": sip_message,
                             "ascending_headers": sip_ascending_headers},
    "ovra_sip_uri_parser_fuzz": {"params": sip_uri},
    "ovra_xml_parser_fuzz": {"attributes": xml_attributes, "declarations": xml_declarations},
    "zip_reader_fuzz": {"entries": zip_entries},
}

if __name__ == "__main__":
    root = sys.argv[1]
    for target, seeds in SEEDS.items():
        os.makedirs(os.path.join(root, target), exist_ok=True)
        for name, make in seeds.items():
            with open(os.path.join(root, target, name), "wb") as f:
                f.write(make())
