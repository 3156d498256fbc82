#pragma once

class QByteArray;

// The traditional DES-based crypt(3): the first two bytes of input are the
// salt (a missing one counts as "A"), its first eight bytes the password.
// Returns the 13 characters: the salt as given, then 11 of the digest.
QByteArray UnixCrypt(const QByteArray& input);

// The 6-bit value one salt byte stands for: its place in "./0-9A-Za-z", the
// bytes 58..64 give 5..11 and 91..96 give 32..37, any other byte 0.
int UnixCryptSaltValue(unsigned char c);
