#include "Downloader.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QGridLayout>

#include "engine/settings/ServerSettings.h"
#include "platform/Convert.h"
#include "ui/widgets/ErrorBox.h"

namespace blinkora {

TfrmDownloader* frmDownloader = nullptr;

TfrmDownloader::TfrmDownloader(QWidget* parent)
    : QDialog(parent), Edit1(new QLineEdit(this)), Edit2(new QLineEdit(this)), Label3(new QLabel("-", this)),
      ProgressBar1(new TQProgressBar(this)), Label6(new QLabel(this)),
      Button1(new QPushButton(tr("Začít stahovat"), this)),
      Button2(new QPushButton(tr("Zastavit"), this)),
      Button3(new QPushButton(tr("Pokračovat"), this)),
      Button4(new QPushButton(tr("Zrušit"), this))
{
    frmDownloader = this;
    setObjectName("frmDownloader");
    setWindowTitle(tr("Aktualizace"));
    for (auto [w, name] : {std::pair<QWidget*, const char*>{Edit1, "Edit1"}, {Edit2, "Edit2"}, {Label3, "Label3"},
                           {ProgressBar1, "ProgressBar1"}, {Label6, "Label6"}, {Button1, "Button1"},
                           {Button2, "Button2"}, {Button3, "Button3"}, {Button4, "Button4"}})
        w->setObjectName(name);
    Edit1->setText(LoadServerSettings().updateUrl);
    Edit2->setReadOnly(true);
    ProgressBar1->setMaxValue(100);
    ProgressBar1->setFixedHeight(16);
    Button2->setEnabled(false);
    Button3->setEnabled(false);
    auto* grid = new QGridLayout(this);
    grid->addWidget(Label6, 0, 0, 1, 4);
    // Each field named by its label, as a screen reader says it.
    auto labelFor = [this](const QString& text, QWidget* field) {
        auto* label = new QLabel(text, this);
        label->setBuddy(field);
        return label;
    };
    grid->addWidget(labelFor(tr("Zdroj:"), Edit1), 1, 0);
    grid->addWidget(Edit1, 1, 1, 1, 3);
    grid->addWidget(labelFor(tr("Cíl:"), Edit2), 2, 0);
    grid->addWidget(Edit2, 2, 1, 1, 3);
    grid->addWidget(new QLabel(tr("Stav:"), this), 3, 0);
    grid->addWidget(Label3, 3, 1, 1, 3);
    grid->addWidget(new QLabel(tr("Průběh:"), this), 4, 0);
    grid->addWidget(ProgressBar1, 4, 1, 1, 3);
    grid->addWidget(Button1, 5, 0);
    grid->addWidget(Button2, 5, 1);
    grid->addWidget(Button3, 5, 2);
    grid->addWidget(Button4, 5, 3);
    resize(460, 170);
    connect(Button1, &QPushButton::clicked, this, guard([this] { Button1Click(); }));
    connect(Button2, &QPushButton::clicked, this, guard([this] { Button2Click(); }));
    connect(Button3, &QPushButton::clicked, this, guard([this] { Button3Click(); }));
    connect(Button4, &QPushButton::clicked, this, guard([this] { Button4Click(); }));
}

TfrmDownloader::~TfrmDownloader()
{
    // A download under way is stopped at its next report, then let go.
    cancel_ = true;
    // The join is needed for two reasons: the worker uses this object's members, and destroying a
    // std::thread that is still joinable ends the program.
    if (worker_.joinable()) worker_.join();
    // The global pointer is cleared only if it still means this window, so a newer window's entry
    // is kept.
    if (frmDownloader == this) frmDownloader = nullptr;
}

void TfrmDownloader::Button1Click()
{
    // A stop request left from earlier would otherwise cancel the new download at its first
    // report.
    StopRequested = false;
    DoDownload();
}

void TfrmDownloader::Button2Click()
{
    StopRequested = true;
    Button3->setEnabled(true);
    Button2->setEnabled(false);
}

void TfrmDownloader::Button3Click() { DoDownload(); }

void TfrmDownloader::Button4Click() { close(); }

void TfrmDownloader::DoDownload()
{
    // While a download runs only "Zastavit" and "Zrušit" can be used; afterwards a new
    // download can be started, and "Pokračovat" starts a stopped one again.
    Button1->setEnabled(false);
    Button3->setEnabled(false);
    Button2->setEnabled(true);
    downloading_ = true;
    stopped_ = false;
    cancel_ = false;
    if (worker_.joinable()) worker_.join();
    // Both texts are copied into the lambda here, on the window's thread, because the worker must
    // not read widgets.
    worker_ = std::thread([this, url = Edit1->text(), file = Edit2->text()] {
        UrlDownload download;  // a fresh one for every download
        download.Url = url;
        download.FileName = file;
        // Runs on the worker. At most one showProgress is queued at a time: if three reports
        // arrive before the window gets round to it, it is called once and shows the third. This
        // keeps a fast download from flooding the event queue.
        download.OnProgress = [this](const DownloadReport& report, bool& cancel) {
            {
                std::lock_guard<std::mutex> lock(reportLock_);
                report_ = report;
                if (!reportPosted_) {
                    reportPosted_ = true;
                    QMetaObject::invokeMethod(this, [this] { showProgress(); }, Qt::QueuedConnection);
                }
            }
            cancel = cancel_;
        };
        // The outcome travels to the window as plain values, since an exception can't cross to
        // another thread by itself.
        bool ok = true;
        QString error;
        try {
            download.Execute();
        } catch (const AppError& e) {
            ok = false;
            error = QString::fromUtf8(e.what());
        }
        // The window lives until this thread is joined.
        QMetaObject::invokeMethod(this, [this, ok, error] { finished(ok, error); }, Qt::QueuedConnection);
    });
}

void TfrmDownloader::showProgress()
{
    DownloadReport report;
    {
        // The report is copied and the flag cleared under the same lock. A report stored after
        // that queues a new call, so the latest one isn't missed, and the widgets are updated
        // without holding up the worker.
        std::lock_guard<std::mutex> lock(reportLock_);
        report = report_;
        reportPosted_ = false;
    }
    if (stopped_) return;  // what was on its way when it was stopped
    bool cancel = false;
    DownloadProgress(report, cancel);
    // stopped_ is for the window's thread, where it drops late reports and shapes the ending;
    // cancel_ is the one the worker reads.
    if (cancel) {
        stopped_ = true;
        cancel_ = true;
    }
}

void TfrmDownloader::finished(bool ok, const QString& error)
{
    // Queuing this call is the last thing the worker does, so the join has hardly anything to wait
    // for.
    if (worker_.joinable()) worker_.join();
    // A failed or stopped download ends without a message box; the status line tells
    // how it ended.
    if (ok)
        Label3->setText(tr("Staženo"));
    else if (!stopped_)
        Label3->setText(tr("Chyba: ") + error);
    // This must be cleared before close() below, or closeEvent would put the closing off once
    // more.
    downloading_ = false;
    Button1->setEnabled(true);
    Button2->setEnabled(false);
    Button3->setEnabled(stopped_);
    if (closeWhenDone_) {
        closeWhenDone_ = false;
        close();
    }
}

void TfrmDownloader::DownloadProgress(const DownloadReport& report, bool& cancel)
{
    // The bar takes an int, so larger counts are capped: 3000000000 becomes 2147483647. The label
    // below shows the uncapped numbers.
    ProgressBar1->setMaxValue(int(std::min<std::uint32_t>(report.progressMax, INT32_MAX)));
    ProgressBar1->setPosition(int(std::min<std::uint32_t>(report.progress, INT32_MAX)));
    Label3->setText(report.statusText.trimmed());
    Label6->setText(QString(" [ %1/%2 ]").arg(report.progress).arg(report.progressMax));
    // The request is used up here, so it cancels once. This comes after the normal update so that
    // its text and the empty bar are what stays visible.
    if (StopRequested) {
        StopRequested = false;
        cancel = true;
        Label3->setText(tr("Zrušeno"));
        ProgressBar1->setPosition(0);
    }
}

void TfrmDownloader::closeEvent(QCloseEvent* e)
{
    // "Zrušit" during a download stops it; the window closes once it has ended.
    if (downloading_) {
        StopRequested = true;
        closeWhenDone_ = true;
        e->ignore();
        return;
    }
    QDialog::closeEvent(e);
}

void TfrmDownloader::reject()
{
    // Escape reaches a dialog through reject() and not closeEvent(), so the same delay is needed
    // here.
    if (downloading_) {
        StopRequested = true;
        closeWhenDone_ = true;
        return;
    }
    QDialog::reject();
}

}  // namespace blinkora
