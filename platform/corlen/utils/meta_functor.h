#pragma once

#include <QByteArray>
#include <QObject>
#include <QPointer>
#include <QVariantList>

namespace Corlen {
namespace Utils {

// Calls one method of a target, named by its signature, with stored
// arguments whenever exec() runs. Nothing runs once the target is gone.
class MetaFunctor : public QObject {
    Q_OBJECT
public:
    MetaFunctor(QObject* target, const char* method, const QVariantList& arguments,
                QObject* parent = nullptr);

public slots:
    // False when the target is gone or has no such method.
    bool exec();

private:
    QPointer<QObject> m_Target;
    QByteArray m_Method;
    QVariantList m_Arguments;
};

}  // namespace Utils
}  // namespace Corlen
