#pragma once

#include <QString>
#include <QStringList>

#include "ovra/core/refcount.h"

namespace Corlen {
namespace Models {

// The session's smileys: text codes and their pictures, shared by reference
// count. Holds no smileys yet; the chat windows fill it.
class SmileysPtr : public Ovra::Core::RefCountable {
public:
    SmileysPtr() = default;

    QStringList codes() const { return m_Codes; }
    void addCode(const QString& code) { m_Codes << code; }

private:
    QStringList m_Codes;
};

}  // namespace Models
}  // namespace Corlen
