#pragma once

#include "meshtide/bvutils/Logger.h"

#include <QDebug>
#include <QString>

// One debug line of an HTTP back-end, written with << as to QDebug and
// logged through the library's log (debug type, the source as context) when
// the statement ends, so a host decides whether it is kept and where.
class THttpTrace {
public:
    explicit THttpTrace(const char* source) : fSource(source) {}
    ~THttpTrace() { TLogger::instance()->log(eLogDebug, fText, QString::fromLatin1(fSource)); }
    THttpTrace(const THttpTrace&) = delete;
    THttpTrace& operator=(const THttpTrace&) = delete;

    template <typename TValue>
    THttpTrace& operator<<(const TValue& value) {
        QDebug(&fText).noquote().nospace() << value;
        return *this;
    }

private:
    const char* fSource;
    QString fText;
};

// In a file that names its source in kSource.
#define HTTP_DEBUG() THttpTrace(kSource)
