#include "HelpPage.h"

#include <QFile>
#include <QVBoxLayout>

#include "engine/effects/Effects.h"
#include "platform/AppPaths.h"
#include "platform/Convert.h"

namespace blinkora {

HelpPage::HelpPage(QWidget* page) : QObject(page)
{
    hELP = new QTextBrowser(page);
    hELP->setObjectName("hELP");
    hELP->setReadOnly(true);
    hELP->setOpenLinks(false);
    hELP->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addWidget(hELP);
}

void HelpPage::LoadHelp()
{
    const QString path = HelpFile();
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw AppError(QStringLiteral("Cannot open file \"%1\". %2").arg(path, file.errorString()).toStdString());
    QString text = QString::fromUtf8(file.readAll());
    // The table of effects comes from the program's own table, so the help never lists an
    // effect or a parameter the program does not draw: at its place, or at the end.
    static const QString place = QStringLiteral("<!-- the table of effects and their parameters is put here by the program -->");
    if (Qt::mightBeRichText(text)) {
        if (text.contains(place))
            text.replace(place, EffectTableHtml());
        else if (text.contains(QStringLiteral("</body>")))
            text.replace(QStringLiteral("</body>"), EffectTableHtml() + QStringLiteral("</body>"));
    }
    if (Qt::mightBeRichText(text))
        hELP->setHtml(text);
    else
        hELP->setPlainText(text);
}

}  // namespace blinkora
