#pragma once

#include <QMetaType>
#include <QObject>
#include <QPointer>
#include <QVariant>

namespace Corlen {
namespace Utils {

// Reads one Qt property of a provider object now and again on the property's
// notify signal. The chained form watches the property on whatever object
// another notifier currently holds, following it when that object changes.
class PropertyNotifier : public QObject {
    Q_OBJECT
public:
    PropertyNotifier(const QObject* provider, const char* property, QMetaType::Type type,
                     QObject* parent = nullptr);
    PropertyNotifier(PropertyNotifier* parentNotifier, const char* property,
                     QMetaType::Type type, QObject* parent = nullptr);
    ~PropertyNotifier() override;

    // Every reading of the value, the emitted ones and a setter's copy
    // included, goes through these getters, so a subclass that transforms
    // one changes it everywhere.
    virtual QVariant getAsVariant() const;
    virtual QObject* getAsObject() const;
    virtual QString getAsString() const;
    virtual int getAsInt() const;
    // An object-typed value reads true while it is set.
    virtual bool getAsBool() const;
    QMetaType::Type type() const { return m_Type; }

    // Announces this notifier's value again whenever `other` changes, for a
    // value that depends on both.
    void connectNotifier(const PropertyNotifier* other);

public slots:
    void setProvider(QObject const* provider);

signals:
    void changed(bool value);
    void changed(QObject* value);
    void changed(QString value);
    void changed(int value);
    void changed(QVariant value);

private slots:
    void reread();
    void followObject(QObject* object);
    void emitChanged();

private:

    QPointer<const QObject> m_Provider;
    QByteArray m_Property;
    QMetaType::Type m_Type;
    QVariant m_Value;
    QMetaObject::Connection m_NotifyConnection;
    QMetaObject::Connection m_DestroyedConnection;
};

// Writes a value into a property of a target object: a fixed value whenever
// setProperty() is called, or a notifier's value now and after every change.
class PropertySetter : public QObject {
    Q_OBJECT
public:
    PropertySetter(QObject* target, const char* property, const PropertyNotifier* notifier,
                   QObject* parent = nullptr);
    PropertySetter(QObject* target, const char* property, const QVariant& value,
                   QObject* parent = nullptr);

public slots:
    void setProperty();

private slots:
    void copyFromNotifier();

private:
    QPointer<QObject> m_Target;
    QByteArray m_Property;
    QPointer<const PropertyNotifier> m_Notifier;
    QVariant m_Value;
};

}  // namespace Utils
}  // namespace Corlen
