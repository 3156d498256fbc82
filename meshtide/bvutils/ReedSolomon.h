#pragma once

#include <QObject>

class QByteArray;

// Systematic, shortened RS(255, 249) over GF(2^8) for datagrams: six check
// bytes per block of up to 249 data bytes, up to three wrong bytes corrected
// per block. Nothing is reported: a block beyond repair comes back as
// received (or miscorrected), and the caller's own checks reject it.
// The tables are fixed after construction, so one object may serve several
// threads at once.
class TReedSolomon : public QObject {
    Q_OBJECT
public:
    explicit TReedSolomon(QObject* parent = nullptr);

    // Each started group of 249 bytes becomes its six check bytes followed by
    // the data; only the last block may be shorter than 255 bytes.
    QByteArray Encode(const QByteArray& data) const;
    // Cuts at every 255 bytes, corrects each block where it can and returns
    // the data bytes of all blocks.
    QByteArray Decode(const QByteArray& received) const;

private:
    // alpha^(logA + logB); both logarithms of nonzero elements.
    int ExpOfSum(int logA, int logB) const;
    int Multiply(int a, int b) const;
    int Evaluate(const int* coefficients, int count, int point) const;
    bool Syndromes(const int* block, int received, int* s) const;
    // block holds 255 coefficients, of which the first `received` arrived.
    void CorrectBlock(int* block, int received) const;

    int fExp[256];      // fExp[i] = alpha^i; fExp[255] = 0
    int fLog[256];      // fLog[alpha^i] = i; fLog[0] = -1 stands for zero
    int fGenerator[7];  // g(x) from x^0 to x^6, as logarithms
};
