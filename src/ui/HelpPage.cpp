#include "HelpPage.h"

#include <QFile>
#include <QVBoxLayout>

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
    const QString text = QString::fromUtf8(file.readAll());
    if (Qt::mightBeRichText(text))
        hELP->setHtml(text);
    else
        hELP->setPlainText(text);
}

}  // namespace blinkora
