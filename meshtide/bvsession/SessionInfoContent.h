#pragma once

#include <QAtomicInt>
#include <QString>

#include "meshtide/bvsession/SessionInfoTypes.h"

// A content item of the session-state model. Explicitly shared: every copy
// sees a change made through any other, so the model's active item and the
// handles callers hold never disagree.
class TSessionInfoContent {
public:
    TSessionInfoContent();
    TSessionInfoContent(const QString& id, Brevan::EContentTypes type, Brevan::EStatus status,
                        const QString& context);
    TSessionInfoContent(const TSessionInfoContent& other);
    TSessionInfoContent& operator=(const TSessionInfoContent& other);
    ~TSessionInfoContent();

    Brevan::EStatus status() const;
    Brevan::EContentTypes type() const;
    int changeCount() const;
    QString id() const;
    QString name() const;
    QString context() const;
    // Only the model knows which item is active.
    bool isActive() const { return false; }

private:
    friend class TSessionInfo;
    struct TData;

    void setName(const QString& name);
    // Counts in the change count; a context change does not.
    void rename(const QString& name);
    void setContext(const QString& context);
    void release();

    TData* d;
};
