/*
 * Builds a font from the requested family followed by substitutes, fixed-pitch ones for "Fixedsys"
 * and sans-serif ones for any other name. Qt tries the families in order.
 */
#include "legacyfont.h"

#include <QStringList>

QFont legacyFont(const QString &family, int pixelSize, bool bold)
{
    QFont font;
    const bool monospace = family == QLatin1String("Fixedsys");
    if (monospace) {
        font.setFamilies({family, QStringLiteral("DejaVu Sans Mono"),
                          QStringLiteral("Liberation Mono"), QStringLiteral("Courier New"),
                          QStringLiteral("monospace")});
        // The style hint and fixed pitch steer Qt's choice when no listed family is installed.
        font.setStyleHint(QFont::TypeWriter);
        font.setFixedPitch(true);
    } else {
        font.setFamilies({family, QStringLiteral("DejaVu Sans"), QStringLiteral("Liberation Sans"),
                          QStringLiteral("Arial"), QStringLiteral("sans-serif")});
        font.setStyleHint(QFont::SansSerif);
    }
    font.setPixelSize(pixelSize);
    font.setBold(bold);
    return font;
}
