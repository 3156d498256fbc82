#pragma once

#include <QString>

// The "{OEM}" placeholder of action texts, replaced by the product name of
// the collaboration settings ("OemName", else the firm's name).
class TOemPlaceholder {
public:
    static const QString ksPlaceholder;

    // Reads the settings anew, and only when the text holds the placeholder.
    static void Substitute(QString& text);
};
