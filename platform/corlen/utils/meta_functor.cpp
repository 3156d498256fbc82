#include "platform/corlen/utils/meta_functor.h"

#include <QGenericArgument>
#include <QMetaMethod>

namespace Corlen {
namespace Utils {

MetaFunctor::MetaFunctor(QObject* target, const char* method, const QVariantList& arguments,
                         QObject* parent)
    : QObject(parent),
      m_Target(target),
      m_Method(QMetaObject::normalizedSignature(method)),
      m_Arguments(arguments) {}

bool MetaFunctor::exec() {
    if (!m_Target || m_Arguments.size() > 10) return false;
    const QMetaObject* meta = m_Target->metaObject();
    const int index = meta->indexOfMethod(m_Method.constData());
    if (index < 0) return false;
    const QMetaMethod method = meta->method(index);
    if (method.parameterCount() != m_Arguments.size()) return false;
    // The method's own parameter types, so a pointer stored under another
    // class's name still passes under the declared one.
    const QList<QByteArray> types = method.parameterTypes();
    QGenericArgument arguments[10];
    for (int i = 0; i < m_Arguments.size(); ++i)
        arguments[i] = QGenericArgument(types.at(i).constData(), m_Arguments.at(i).constData());
    return method.invoke(m_Target, Qt::DirectConnection, arguments[0], arguments[1], arguments[2],
                         arguments[3], arguments[4], arguments[5], arguments[6], arguments[7],
                         arguments[8], arguments[9]);
}

}  // namespace Utils
}  // namespace Corlen
