#include "AboutPage.h"

#include <QDesktopServices>
#include <QMouseEvent>
#include <QUrl>

#include "engine/settings/ServerSettings.h"
#include "platform/Errors.h"
#include "ui/FormParts.h"
#include "ui/FrmMail.h"

namespace blinkora {

AboutPage::AboutPage(QWidget* page) : QObject(page)
{
    Memo2 = place(new QPlainTextEdit(page), "Memo2", 8, 8, 487, 148);
    Memo2->setReadOnly(true);
    Memo2->setAccessibleName(tr("O programu"));
    Memo2->setPlainText(
        tr("Blinkora 2006 - světelné efekty na LED diodách\n\n"
          "Program je šířen zdarma. Smíte ho používat, kopírovat a předávat dál, pokud zůstane "
          "celý a beze změn. Program ovládá vaše zařízení jen prostřednictvím pluginů, které si sami "
          "vyberete; za škody vzniklé zapojením LED diod k počítači autoři neodpovídají. "
          "Zapojení k paralelnímu portu nebo jinému rozhraní provádíte na vlastní nebezpečí: "
          "každou diodu připojte přes předřadný odpor.\n\n"
          "Pluginy jsou samostatné knihovny a mají vlastní podmínky svých autorů."));
    Label25 = place(new QLabel(tr("Autoři: vývojářský tým Blinkora"), page), "Label25", 8, 164, 487, 16);
    setTextColor(Label25, Qt::red);
    Label25->setCursor(Qt::PointingHandCursor);
    Label28 = place(new QLabel(tr("Tipy, chyby, návrhy a ostatní posílejte sem ! =D  >>> NOVINKA >>> Nemusíte mít mail"),
                               page),
                    "Label28", 8, 184, 487, 32);
    Label28->setWordWrap(true);
    setTextColor(Label28, Qt::red);
    Label28->setCursor(Qt::PointingHandCursor);
    Label30 = place(new QLabel(page), "Label30", 8, 222, 380, 16);
    Label30->setText(tr("Domovská stránka: ") + LoadServerSettings().webUrl);
    QFont linkFont = Label30->font();
    linkFont.setUnderline(true);
    Label30->setFont(linkFont);
    setTextColor(Label30, Qt::blue);
    Label30->setCursor(Qt::PointingHandCursor);
    Image2 = place(new QLabel(page), "Image2", 407, 236, 88, 31);
    Image2->setPixmap(svgPixmap(":/icons/banner.svg", {88, 31}));
    Image2->setCursor(Qt::PointingHandCursor);
    for (QLabel* l : {Label30, Image2, Label25, Label28}) l->installEventFilter(this);
}

void AboutPage::WebLinkClick()
{
    // A failure of the desktop to open the address is not reported.
    QDesktopServices::openUrl(QUrl(LoadServerSettings().webUrl));
}

void AboutPage::MailClick()
{
    // Without a mail window the click does nothing; with one, exec() holds this call until the
    // window is closed.
    if (frmMailSend) frmMailSend->exec();
}

bool AboutPage::eventFilter(QObject* watched, QEvent* e)
{
    // The type test has to come first: only for a mouse event is the cast to QMouseEvent valid.
    if (e->type() == QEvent::MouseButtonRelease && static_cast<QMouseEvent*>(e)->button() == Qt::LeftButton) {
        if (watched == Label30 || watched == Image2) Guarded([this] { WebLinkClick(); });
        if (watched == Label25 || watched == Label28) Guarded([this] { MailClick(); });
    }
    // The base class answers false, so the label still gets the event after the click was handled.
    return QObject::eventFilter(watched, e);
}

}  // namespace blinkora
