#pragma once

// The one routine that renders integers as text: log lines, byte-string
// number appends and formatters all go through it.
//
// Writes the text and a terminating zero into dst (which must be large
// enough: 64 bytes hold any case) and returns the characters written, the zero
// not counted. A non-zero width keeps only the low-order width digits and pads
// shorter numbers; fill 0 pads with blanks with the sign next to the digits,
// any other fill pads with that character behind the sign.
namespace Ovra {

int numberToString(char* dst, int radix, char fill, int width, char value, bool upper);
int numberToString(char* dst, int radix, char fill, int width, signed char value, bool upper);
int numberToString(char* dst, int radix, char fill, int width, unsigned char value, bool upper);
int numberToString(char* dst, int radix, char fill, int width, short value, bool upper);
int numberToString(char* dst, int radix, char fill, int width, unsigned short value, bool upper);
int numberToString(char* dst, int radix, char fill, int width, int value, bool upper);
int numberToString(char* dst, int radix, char fill, int width, unsigned int value, bool upper);
int numberToString(char* dst, int radix, char fill, int width, long long value, bool upper);
int numberToString(char* dst, int radix, char fill, int width, unsigned long long value,
                   bool upper);

}  // namespace Ovra
