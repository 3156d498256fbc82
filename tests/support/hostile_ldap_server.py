#!/usr/bin/env python3
"""An LDAP server of the tests that answers a search with more than any
client should hold: entries without end ("endless"), or one entry whose cn
is SIZE bytes ("huge SIZE"). It declines StartTLS, takes any bind, and
serves each connection on a thread of its own until the client leaves.

Usage: hostile_ldap_server.py PORT endless | huge SIZE
"""
import socket
import sys
import threading


def length(n):
    if n < 0x80:
        return bytes([n])
    octets = n.to_bytes((n.bit_length() + 7) // 8, "big")
    return bytes([0x80 | len(octets)]) + octets


def tlv(tag, content):
    return bytes([tag]) + length(len(content)) + content


def integer(n):
    return tlv(0x02, n.to_bytes(max(1, (n.bit_length() + 8) // 8), "big"))


def message(message_id, op):
    return tlv(0x30, integer(message_id) + op)


def result(tag, code):
    return tlv(tag, tlv(0x0A, bytes([code])) + tlv(0x04, b"") + tlv(0x04, b""))


def entry(dn, attributes):
    listed = b"".join(tlv(0x30, tlv(0x04, name) + tlv(0x31, tlv(0x04, value))) for name, value in attributes)
    return tlv(0x64, tlv(0x04, dn) + tlv(0x30, listed))


def read_exactly(connection, n):
    data = b""
    while len(data) < n:
        piece = connection.recv(n - len(data))
        if not piece:
            raise EOFError
        data += piece
    return data


def read_message(connection):
    """The message id and the operation's tag of the next request."""
    head = read_exactly(connection, 2)
    n = head[1]
    if n & 0x80:
        n = int.from_bytes(read_exactly(connection, n & 0x7F), "big")
    body = read_exactly(connection, n)
    id_length = body[1]
    message_id = int.from_bytes(body[2:2 + id_length], "big")
    return message_id, body[2 + id_length]


def send_huge_entry(connection, message_id, size):
    """An entry whose one cn value is size bytes, written as it goes: the
    server never holds the value whole either."""
    def head(tag, n):
        return bytes([tag]) + length(n)

    def whole(n):  # the size of a TLV whose content is n bytes
        return 1 + len(length(n)) + n

    name = tlv(0x04, b"cn")
    values = whole(size)
    attribute = len(name) + whole(values)
    listed = whole(attribute)
    dn = tlv(0x04, b"cn=huge,dc=example,dc=com")
    op = len(dn) + whole(listed)
    mid = integer(message_id)
    connection.sendall(head(0x30, len(mid) + whole(op)) + mid + head(0x64, op) + dn + head(0x30, listed) +
                       head(0x30, attribute) + name + head(0x31, values) + head(0x04, size))
    block = b"x" * 65536
    left = size
    while left > 0:
        n = min(left, len(block))
        connection.sendall(block[:n])
        left -= n


def serve(connection, mode, size):
    try:
        while True:
            message_id, op = read_message(connection)
            if op == 0x77:  # StartTLS: declined
                connection.sendall(message(message_id, result(0x78, 2)))
            elif op == 0x60:
                connection.sendall(message(message_id, result(0x61, 0)))
            elif op == 0x63:
                if mode == "endless":
                    n = 0
                    while True:
                        n += 1
                        person = b"person %d" % n
                        connection.sendall(message(message_id, entry(
                            b"cn=" + person + b",dc=example,dc=com",
                            [(b"cn", person), (b"mail", person.replace(b" ", b".") + b"@example.com")])))
                else:
                    send_huge_entry(connection, message_id, size)
                    connection.sendall(message(message_id, result(0x65, 0)))
            elif op == 0x42:  # unbind
                return
    except (EOFError, OSError):
        pass
    finally:
        connection.close()


def main():
    port = int(sys.argv[1])
    mode = sys.argv[2]
    size = int(sys.argv[3]) if len(sys.argv) > 3 else 0
    listener = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
    listener.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
    listener.bind(("127.0.0.1", port))
    listener.listen(8)
    while True:
        connection, _ = listener.accept()
        threading.Thread(target=serve, args=(connection, mode, size), daemon=True).start()


if __name__ == "__main__":
    main()
