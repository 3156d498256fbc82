"""Re-reads a multipart body with Python's email package.

Standard input holds the body, the first argument its boundary. Prints one
line per part header ("header NAME: VALUE"), per Content-Type parameter
("param NAME=VALUE") and the part's content as a Python repr ("body ...").
"""
import email.parser
import email.policy
import sys


def main():
    boundary = sys.argv[1]
    body = sys.stdin.buffer.read()
    quoted = boundary.replace("\\", "\\\\").replace('"', '\\"')
    head = ('Content-Type: multipart/mixed; boundary="%s"\r\n\r\n' % quoted).encode("ascii")
    message = email.parser.BytesParser(policy=email.policy.compat32).parsebytes(head + body)
    if not message.is_multipart():
        print("not multipart")
        return 1
    if message.defects:
        print("defects %r" % message.defects)
    for part in message.get_payload():
        print("part")
        for name, value in part.items():
            print("header %s: %s" % (name, value))
        for name, value in part.get_params(header="content-type", unquote=True)[1:]:
            print("param %s=%s" % (name, value))
        payload = part.get_payload(decode=True)
        if payload is None and part.get_content_maintype() == "message":
            # message/* parts come back as messages of their own.
            crlf = email.policy.compat32.clone(linesep="\r\n")
            payload = part.get_payload(0).as_bytes(policy=crlf)
        print("body %r" % payload)
        for defect in part.defects:
            print("defect %r" % defect)
    return 0


if __name__ == "__main__":
    sys.exit(main())
