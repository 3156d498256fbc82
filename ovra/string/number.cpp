#include "ovra/string/number.h"

#include <type_traits>

namespace Ovra {
namespace {

template <typename T>
int render(char* dst, int radix, char fill, int width, T value, bool upper) {
    if (radix < 2 || radix > 36) radix = 10;
    const char* digitSet = upper ? "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ"
                                 : "0123456789abcdefghijklmnopqrstuvwxyz";

    // Digits come out least significant first; the remainder is taken as an
    // absolute value so the most negative value of a type needs no negation.
    char digits[72];
    int count = 0;
    const bool negative = value < 0;
    do {
        int remainder = static_cast<int>(value % static_cast<T>(radix));
        if (remainder < 0) remainder = -remainder;
        digits[count++] = digitSet[remainder];
        value = static_cast<T>(value / static_cast<T>(radix));
    } while (value != 0 && (width == 0 || count < width));

    int out = 0;
    const int used = count + (negative ? 1 : 0);
    const int padding = (width != 0 && used < width) ? width - used : 0;
    const bool blankFill =
        fill == 0 || (std::is_signed<T>::value && static_cast<unsigned char>(fill) >= 0x80);

    if (blankFill) {
        for (int i = 0; i < padding; ++i) dst[out++] = ' ';
        if (negative) dst[out++] = '-';
    } else {
        if (negative) dst[out++] = '-';
        for (int i = 0; i < padding; ++i) dst[out++] = fill;
    }
    while (count > 0) dst[out++] = digits[--count];
    dst[out] = '\0';
    return out;
}

}  // namespace

#define OVRA_NUMBER_TO_STRING(T)                                                   \
    int numberToString(char* dst, int radix, char fill, int width, T value, bool upper) { \
        return render<T>(dst, radix, fill, width, value, upper);                   \
    }

OVRA_NUMBER_TO_STRING(char)
OVRA_NUMBER_TO_STRING(signed char)
OVRA_NUMBER_TO_STRING(unsigned char)
OVRA_NUMBER_TO_STRING(short)
OVRA_NUMBER_TO_STRING(unsigned short)
OVRA_NUMBER_TO_STRING(int)
OVRA_NUMBER_TO_STRING(unsigned int)
OVRA_NUMBER_TO_STRING(long long)
OVRA_NUMBER_TO_STRING(unsigned long long)

#undef OVRA_NUMBER_TO_STRING

}  // namespace Ovra
