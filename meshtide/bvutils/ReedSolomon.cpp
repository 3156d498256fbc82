#include "meshtide/bvutils/ReedSolomon.h"

#include <QByteArray>

#include <algorithm>

namespace {

constexpr int kBlockSize = 255;
constexpr int kDataSize = 249;
constexpr int kCheckSize = kBlockSize - kDataSize;  // 6
constexpr int kCorrectable = kCheckSize / 2;        // 3
constexpr int kLowPrimitiveBits = 0x1D;             // x^8 + x^4 + x^3 + x^2 + 1 without x^8

}  // namespace

TReedSolomon::TReedSolomon(QObject* parent) : QObject(parent) {
    fLog[0] = -1;
    int value = 1;
    for (int i = 0; i < kBlockSize; ++i) {
        fExp[i] = value;
        fLog[value] = i;
        value <<= 1;
        if (value & 0x100) value = (value & 0xFF) ^ kLowPrimitiveBits;
    }
    fExp[kBlockSize] = 0;

    // g(x) = (x + alpha)(x + alpha^2) ... (x + alpha^6), built in value form.
    int g[kCheckSize + 1] = {fExp[1], 1};
    for (int root = 2; root <= kCheckSize; ++root) {
        g[root] = 1;
        for (int j = root - 1; j > 0; --j) g[j] = g[j - 1] ^ Multiply(g[j], fExp[root]);
        g[0] = Multiply(g[0], fExp[root]);
    }
    for (int j = 0; j <= kCheckSize; ++j) fGenerator[j] = fLog[g[j]];
}

inline int TReedSolomon::ExpOfSum(int logA, int logB) const {
    int sum = logA + logB;
    if (sum >= kBlockSize) sum -= kBlockSize;
    return fExp[sum];
}

inline int TReedSolomon::Multiply(int a, int b) const {
    if (a == 0 || b == 0) return 0;
    return ExpOfSum(fLog[a], fLog[b]);
}

// Horner's rule from the highest coefficient down.
inline int TReedSolomon::Evaluate(const int* coefficients, int count, int point) const {
    int sum = 0;
    for (int j = count - 1; j >= 0; --j) sum = Multiply(sum, point) ^ coefficients[j];
    return sum;
}

// S_i = R(alpha^i) for i = 1..6 by Horner's rule, all six in one pass over
// the received coefficients (the zero padding adds nothing). False when all
// six are zero, that is when the block is a code block.
bool TReedSolomon::Syndromes(const int* block, int received, int* s) const {
    for (int j = received - 1; j >= 0; --j) {
        for (int i = 1; i <= kCheckSize; ++i) {
            s[i] = (s[i] != 0 ? ExpOfSum(fLog[s[i]], i) : 0) ^ block[j];
        }
    }
    for (int i = 1; i <= kCheckSize; ++i) {
        if (s[i] != 0) return true;
    }
    return false;
}

QByteArray TReedSolomon::Encode(const QByteArray& data) const {
    const int blocks = (data.size() + kDataSize - 1) / kDataSize;
    QByteArray out;
    out.reserve(data.size() + blocks * kCheckSize);
    for (int start = 0; start < data.size(); start += kDataSize) {
        const int m = std::min(kDataSize, data.size() - start);
        const auto* chunk = reinterpret_cast<const uchar*>(data.constData()) + start;

        // Remainder of x^6 d(x) / g(x) in a feedback register; data byte i is
        // the coefficient of x^(6 + i), so the division runs from the top.
        // Padding bytes above m are zero and only shift the register.
        int b[kCheckSize] = {};
        for (int i = kDataSize - 1; i >= 0; --i) {
            const int feedback = (i < m ? chunk[i] : 0) ^ b[kCheckSize - 1];
            const int logFeedback = fLog[feedback];
            for (int j = kCheckSize - 1; j > 0; --j) {
                b[j] = b[j - 1];
                if (feedback != 0) b[j] ^= ExpOfSum(fGenerator[j], logFeedback);
            }
            b[0] = feedback != 0 ? ExpOfSum(fGenerator[0], logFeedback) : 0;
        }
        for (int check : b) out.append(char(check));
        out.append(reinterpret_cast<const char*>(chunk), m);
    }
    return out;
}

QByteArray TReedSolomon::Decode(const QByteArray& received) const {
    QByteArray out;
    out.reserve(received.size());
    for (int start = 0; start < received.size(); start += kBlockSize) {
        const int r = std::min(kBlockSize, received.size() - start);
        const auto* chunk = reinterpret_cast<const uchar*>(received.constData()) + start;
        int block[kBlockSize] = {};
        std::copy(chunk, chunk + r, block);
        CorrectBlock(block, r);
        // A correction that landed in the unsent zero padding is dropped here.
        const int end = out.size();
        if (r > kCheckSize) out.resize(end + r - kCheckSize);
        for (int j = kCheckSize; j < r; ++j) out[end + j - kCheckSize] = char(block[j]);
    }
    return out;
}

// Berlekamp's iteration as Lin and Costello give it, then a Chien search and
// the error values from Z(x). The block is left as received whenever the
// locator cannot describe at most three errors consistently.
void TReedSolomon::CorrectBlock(int* block, int received) const {
    int s[kCheckSize + 1] = {};  // S_1..S_6 (index 0 unused)
    if (!Syndromes(block, received, s)) return;

    // Rows mu = -1 .. 6 are stored at index mu + 1. Each row keeps its locator
    // sigma (value form), discrepancy d, degree l, and mu - l.
    constexpr int kRows = kCheckSize + 2;
    int sigma[kRows][kCheckSize + 1] = {};
    int d[kRows] = {};
    int l[kRows] = {};
    int muMinusL[kRows] = {};
    sigma[0][0] = 1, d[0] = 1, l[0] = 0, muMinusL[0] = -1;
    sigma[1][0] = 1, d[1] = s[1], l[1] = 0, muMinusL[1] = 0;

    int row = 1;  // mu = 0
    for (int mu = 0; mu < kCheckSize && l[row] <= kCorrectable; ++mu, ++row) {
        const int next = row + 1;
        if (d[row] == 0) {
            std::copy(sigma[row], sigma[row] + kCheckSize + 1, sigma[next]);
            l[next] = l[row];
        } else {
            // The earlier row with a nonzero discrepancy and the largest mu - l.
            int best = -1;
            for (int q = row - 1; q >= 0; --q) {
                if (d[q] != 0 && (best < 0 || muMinusL[q] > muMinusL[best])) best = q;
            }
            const int shift = row - best;
            l[next] = std::max(l[row], l[best] + shift);
            if (l[next] > kCheckSize) return;
            const int factor = fExp[(fLog[d[row]] - fLog[d[best]] + kBlockSize) % kBlockSize];
            std::copy(sigma[row], sigma[row] + kCheckSize + 1, sigma[next]);
            for (int j = 0; j + shift <= kCheckSize; ++j) {
                sigma[next][j + shift] ^= Multiply(factor, sigma[best][j]);
            }
        }
        muMinusL[next] = mu + 1 - l[next];
        if (mu + 1 < kCheckSize) {
            // d = S_(mu+2) + sigma_1 S_(mu+1) + ... + sigma_l S_(mu+2-l)
            int discrepancy = s[mu + 2];
            for (int j = 1; j <= l[next] && j <= mu + 1; ++j) {
                discrepancy ^= Multiply(sigma[next][j], s[mu + 2 - j]);
            }
            d[next] = discrepancy;
        }
    }
    const int degree = l[row];
    if (degree > kCorrectable) return;
    const int* locator = sigma[row];

    int roots[kCorrectable];  // i with sigma(alpha^i) = 0
    int count = 0;
    for (int i = 1; i <= kBlockSize; ++i) {
        if (Evaluate(locator, degree + 1, fExp[i % kBlockSize]) != 0) continue;
        if (count == degree) return;  // more roots than the degree allows
        roots[count++] = i;
    }
    if (count != degree) return;

    // Z(x) = 1 + z_1 x + ... + z_L x^L, z_i = S_i + sigma_i + sum S_j sigma_(i-j)
    int z[kCorrectable + 1] = {1};
    for (int i = 1; i <= degree; ++i) {
        z[i] = s[i] ^ locator[i];
        for (int j = 1; j < i; ++j) z[i] ^= Multiply(s[j], locator[i - j]);
    }
    for (int k = 0; k < count; ++k) {
        const int i = roots[k] % kBlockSize;
        const int position = (kBlockSize - roots[k]) % kBlockSize;
        const int numerator = Evaluate(z, degree + 1, fExp[i]);
        if (numerator == 0) continue;
        int denominator = 1;
        for (int other = 0; other < count; ++other) {
            if (other == k) continue;
            const int q = (kBlockSize - roots[other]) % kBlockSize;
            denominator = Multiply(denominator, 1 ^ fExp[(q + i) % kBlockSize]);
        }
        if (denominator == 0) return;
        block[position] ^= fExp[(fLog[numerator] - fLog[denominator] + kBlockSize) % kBlockSize];
    }
}
