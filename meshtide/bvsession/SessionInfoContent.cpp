#include "meshtide/bvsession/SessionInfoContent.h"

struct TSessionInfoContent::TData {
    QAtomicInt references{1};
    Brevan::EStatus status = Brevan::EStatus(0);
    QString id;
    QString name;
    Brevan::EContentTypes type = Brevan::EContentTypes(0);
    QString context;
    int changeCount = 0;
};

TSessionInfoContent::TSessionInfoContent() : d(new TData) {}

TSessionInfoContent::TSessionInfoContent(const QString& id, Brevan::EContentTypes type,
                                         Brevan::EStatus status, const QString& context)
    : d(new TData) {
    d->id = id;
    d->type = type;
    d->status = status;
    d->context = context;
}

TSessionInfoContent::TSessionInfoContent(const TSessionInfoContent& other) : d(other.d) {
    d->references.ref();
}

TSessionInfoContent& TSessionInfoContent::operator=(const TSessionInfoContent& other) {
    if (d == other.d) return *this;
    other.d->references.ref();
    release();
    d = other.d;
    return *this;
}

TSessionInfoContent::~TSessionInfoContent() { release(); }

void TSessionInfoContent::release() {
    if (!d->references.deref()) delete d;
}

Brevan::EStatus TSessionInfoContent::status() const { return d->status; }
Brevan::EContentTypes TSessionInfoContent::type() const { return d->type; }
int TSessionInfoContent::changeCount() const { return d->changeCount; }
QString TSessionInfoContent::id() const { return d->id; }
QString TSessionInfoContent::name() const { return d->name; }
QString TSessionInfoContent::context() const { return d->context; }

void TSessionInfoContent::setName(const QString& name) { d->name = name; }

void TSessionInfoContent::rename(const QString& name) {
    setName(name);
    ++d->changeCount;
}

void TSessionInfoContent::setContext(const QString& context) { d->context = context; }
