#pragma once

#include <QString>

#include "ui/pc/libqml/window/qml_window.h"

namespace QML {

// The About window: product, version and the acknowledgements of what this
// build ships. Fixed at 490 x 300.
class About : public Window {
    Q_OBJECT
    Q_PROPERTY(QString versionInfo READ getVersionInfo NOTIFY versionInfoChanged)
    Q_PROPERTY(QString productName READ getProductName CONSTANT)
    Q_PROPERTY(QString organizationName READ getOrganizationName CONSTANT)
    Q_PROPERTY(int buildYear READ getBuildYear CONSTANT)
    Q_PROPERTY(QString qtversionInfo READ getQtVersionInfo CONSTANT)
public:
    explicit About(bool alwaysOnTop, QWindow* parent = nullptr);

    QString getVersionInfo() const;
    QString getProductName() const;
    QString getOrganizationName() const;
    int getBuildYear() const;
    QString getQtVersionInfo() const;

    // The year of a date in __DATE__'s form ("Dec 17 2026",
    // the day padded with a blank); 0 when it does not parse.
    static int yearOfBuildDate(const QString& date);

    QSize componentMinimumSize() const override;
    QSize componentMaximumSize() const override;

signals:
    void versionInfoChanged();

protected:
    bool event(QEvent* event) override;

private:
    void applyTitle();
};

}  // namespace QML
