#pragma once

#include <QString>
#include <QtGlobal>

// The library's intervals and thresholds, each declared once by name beside
// the code that waits for it. Tests scale them all with one factor so that
// timer behaviour takes seconds, not minutes; production never changes it.
class TTiming {
public:
    // One named interval or threshold in milliseconds. Declare it with static
    // storage; it registers itself so tests can find it by name.
    class TInterval {
    public:
        TInterval(const char* name, qint64 milliseconds);
        TInterval(const TInterval&) = delete;
        TInterval& operator=(const TInterval&) = delete;

        const char* Name() const { return fName; }
        // The value as the protocol gives it.
        qint64 Unscaled() const { return fMilliseconds; }
        // The value under the current factor, never below 1 ms.
        qint64 Milliseconds() const;
        // For QTimer intervals.
        int Interval() const;

    private:
        const char* fName;
        qint64 fMilliseconds;
    };

    // 1 unless a test set another; factors at or below 0 are ignored.
    static double Scale();
    static void SetScale(double factor);
    static qint64 Scaled(qint64 milliseconds);

    // The registered interval of that name, or nullptr.
    static const TInterval* Find(const QString& name);
};
