#include "CustomPage.h"

#include <QDir>
#include <QFileInfo>
#include <QListWidgetItem>
#include <QMap>
#include <QInputDialog>
#include <QMessageBox>
#include <QPainter>
#include <QTimer>

#include "engine/modes/ModeTable.h"
#include "engine/settings/SchemeFile.h"
#include "engine/modes/Sequence.h"
#include "platform/AppPaths.h"
#include "platform/Errors.h"
#include "ui/FormParts.h"
#include "ui/FrmAddItm.h"
#include "ui/FrmPresets.h"
#include "ui/FrmQED.h"
#include "ui/ModePages.h"

namespace blinkora {

namespace {
const bool registered = RegisterModePage(Mode::Custom, [](QWidget* sheet, CommandLayer& commands) -> ModePage* { return new CustomPage(sheet, commands); });
}  // namespace

CustomPage::CustomPage(QWidget* page, CommandLayer& commands)
    : ModePage(page, Mode::Custom), page_(page), commands_(commands), engine_(commands.View())
{
    SestavyFB = place(new QListWidget(page), "SestavyFB", 8, 8, 150, 156);
    SestavyFB->setToolTip(tr("Vyberte schéma a pak kliněte na šipku \"Vložit do sestavy\""));
    VlozitDoSestavy = button(page, "VlozitDoSestavy", tr("Vložit do sestavy"), 8, 168, 150, 24);
    VlozitDoSestavy->setToolTip(tr("Přidat soubor do sestavy"));
    NahratJakoSestavu = button(page, "NahratJakoSestavu", tr("Nahrát jako sestavu"), 8, 194, 150, 24);
    NahratJakoSestavu->setToolTip(tr("Přidat soubor do sestavy"));
    SmazatRadky = button(page, "SmazatRadky", tr("Smazat řádky sestavy"), 8, 220, 150, 24);
    SmazatRadky->setToolTip(tr("Smazat řádky"));
    UlozitSestavu = button(page, "UlozitSestavu", tr("Uložit sestavu"), 8, 246, 150, 24);
    UlozitSestavu->setToolTip(tr("Uložit sestavu do souboru"));
    connect(VlozitDoSestavy, &QPushButton::clicked, this, guard([this] { VlozitDoSestavyClick(); }));
    connect(NahratJakoSestavu, &QPushButton::clicked, this, guard([this] { NahratJakoSestavuClick(); }));
    connect(SmazatRadky, &QPushButton::clicked, this, guard([this] { SmazatRadkyClick(); }));
    connect(UlozitSestavu, &QPushButton::clicked, this, guard([this] { UlozitSestavuClick(); }));

    Sestava = place(new TDragListBox(page), "Sestava", 168, 8, 196, 262);
    Sestava->OnDrawItem = [this](QPainter& p, const QRect& r, int, const QString& text) { SestavaDrawItem(p, r, text); };
    Sestava->OnDragDrop = [this](int target) { Guarded([&] { SestavaDragDrop(target); }); };
    connect(Sestava, &TDragListBox::doubleClicked, this, guard([this] { SestavaDblClick(); }));
    showRows();
    OnRowsChanged(Sestava, this, [this] { takeRows(); });
    connect(&commands_, &CommandLayer::rowsChanged, this, [this] { showRows(); });

    SpeedButton6 = speedButton(page, "SpeedButton6", tr("+ Přidat"), 374, 8, 120, 26);
    SpeedButton5 = speedButton(page, "SpeedButton5", tr("- Smazat"), 374, 38, 120, 26);
    SpeedButton7 = speedButton(page, "SpeedButton7", tr("Upravit"), 374, 68, 120, 26);
    SpeedButton8 = speedButton(page, "SpeedButton8", tr("Quick editor"), 374, 98, 120, 26);
    connect(SpeedButton6, &QToolButton::clicked, this, guard([this] { SpeedButton6Click(); }));
    connect(SpeedButton5, &QToolButton::clicked, this, guard([this] { SpeedButton5Click(); }));
    connect(SpeedButton7, &QToolButton::clicked, this, guard([this] { SpeedButton7Click(); }));
    connect(SpeedButton8, &QToolButton::clicked, this, guard([this] { SpeedButton8Click(); }));
    PrehratDolu = speedButton(page, "PrehratDolu", tr("Přehrát dolů"), 374, 184, 120, 26, tr("Start směr DOLŮ"));
    PrehratNahoru = speedButton(page, "PrehratNahoru", tr("Přehrát nahoru"), 374, 214, 120, 26, tr("Start směr NAHORU"));
    Stop1 = speedButton(page, "Stop1", tr("Stopnout"), 374, 244, 120, 26);
    connect(PrehratDolu, &QToolButton::clicked, this, guard([this] { PrehratDoluClick(); }));
    connect(PrehratNahoru, &QToolButton::clicked, this, guard([this] { PrehratNahoruClick(); }));
    connect(Stop1, &QToolButton::clicked, this, guard([this] { Stop1Click(); }));
    StopOff = place(new QCheckBox(tr("Po Stop zhasnout"), page), "StopOff", 374, 140, 124, 20);
    StopOff->setToolTip(tr("Když se kterýkoli režim zastaví, poslat OffFormat a pustit síťový pásek: řadič (WLED) se po své "
                           "prodlevě vrátí ke svým efektům"));
    connect(StopOff, &QCheckBox::toggled, this, guard([this](bool on) { commands_.SetStopOff(on); }));
    // The presets, named looks, in a dialog of their own.
    Predvolby = speedButton(page, "Predvolby", tr("Předvolby…"), 374, 160, 120, 22, tr("Uložené vzhledy pásku: vyvolat, uložit současný, přejmenovat, smazat"));
    connect(Predvolby, &QToolButton::clicked, this, guard([this, page] {
        TfrmPresets dialog(commands_, page->window());
        dialog.exec();
    }));
    FollowControl(commands_, StopOff, "stopoff", [this] { showOptions(); });
}

void CustomPage::showOptions()
{
    // Without the blocker setChecked would emit toggled, and the value just read from the engine
    // would be sent back to it as a new command. Signals come back when the blocker goes out of
    // scope.
    const QSignalBlocker quiet(StopOff);
    StopOff->setChecked(engine_.Output.StopOff);
}

void CustomPage::showRows()
{
    // Rows the list gave the engine come back here: the list shows them already.
    if (shownRows() == engine_.Sequence.Rows()) return;
    // clear() and addItems() each raise change signals. Without the flag takeRows would answer the
    // first one by handing the engine an empty list, and the rows to be shown next would be gone.
    showing_ = true;
    Sestava->clear();
    Sestava->addItems(engine_.Sequence.Rows());
    showing_ = false;
}

QStringList CustomPage::shownRows() const
{
    // The rows are read in the order shown, from the top down, so the result can be compared
    // directly with the engine's rows and passed to SetRows.
    QStringList rows;
    rows.reserve(Sestava->count());
    for (int i = 0; i < Sestava->count(); ++i) rows << Sestava->item(i)->text();
    return rows;
}

void CustomPage::takeRows()
{
    if (showing_) return;
    // This runs inside the list's own change signal, where refilling the list would disturb a
    // change still in progress. The zero timer puts showRows off until control is back in the
    // event loop.
    Guarded([this] {
        try {
            commands_.SetRows(shownRows());
        } catch (...) {
            // A row the settings could not keep is not taken: the list shows the rows
            // again as they are, and the reason is told.
            QTimer::singleShot(0, this, [this] { showRows(); });
            // The exception is passed on so that Guarded, around this block, still gets it;
            // swallowing it here would hide the refusal.
            throw;
        }
    });
}

// ---- Scheme files -------------------------------------------------------------------

QString CustomPage::SchemesFolder() const { return blinkora::SchemesFolder(); }

void CustomPage::OpenSchemeFolder()
{
    // A missing folder is made, so that saving and the list work from the first start.
    QDir().mkpath(SchemesFolder());
    // The user's schemes, then those shipped with an installed program that no file of
    // the user's hides, in one list by name; each item knows its file.
    QMap<QString, QString> files;  // lower-case name → path
    // The first folder to supply a name wins. With "Red.cl" in the first folder and "red.cl" in
    // the second, both have the key "red.cl" and only the first path is kept. The path is folder
    // and name simply joined, so each folder must end with a separator. Walking the map later
    // gives the files sorted by the lower-case key.
    for (const QString& folder : blinkora::SchemeFolders())
        for (const QString& name : QDir(folder).entryList({"*.cl"}, QDir::Files | QDir::Hidden | QDir::System))
            if (!files.contains(name.toLower())) files.insert(name.toLower(), folder + name);
    SestavyFB->clear();
    for (const QString& path : files) {
        auto* item = new QListWidgetItem(QFileInfo(path).fileName(), SestavyFB);
        // The item shows only the file name; the full path kept here tells selectedScheme which
        // folder it came from.
        item->setData(Qt::UserRole, path);
    }
}

QString CustomPage::selectedScheme() const
{
    const auto selected = SestavyFB->selectedItems();
    // With nothing selected the file error names the folder, as a file list does.
    return selected.isEmpty() ? SchemesFolder() : selected.first()->data(Qt::UserRole).toString();
}

// Appends the file's rows below the present ones. The file is read before the list is touched, so
// a failed read adds nothing; the insertion itself then brings the rows to the engine through
// takeRows.
void CustomPage::VlozitDoSestavyClick() { Sestava->addItems(ReadSchemeFile(selectedScheme())); }

void CustomPage::NahratJakoSestavuClick()
{
    // The player is stopped before its rows are replaced. Unlike the insertion above, this sets
    // the engine's rows directly, and the list follows through showRows.
    commands_.Stop();
    commands_.SetRows(ReadSchemeFile(selectedScheme()));
}

void CustomPage::SmazatRadkyClick()
{
    commands_.Stop();
    // An empty list of rows clears the sequence; the shown list is emptied by showRows, not here.
    commands_.SetRows({});
}

void CustomPage::UlozitSestavuClick()
{
    QInputDialog box(page_);
    box.setObjectName("SchemeNameBox");
    box.setWindowTitle(tr("Název schémata"));
    box.setLabelText(tr("Název:"));
    box.setTextValue(tr("Nové schéma"));
    if (box.exec() == QDialog::Accepted) {
        const QString name = box.textValue();
        // The name is checked as typed, before it becomes part of a path. The check returns
        // nothing, so it can refuse only by throwing, and then neither the writing nor the refresh
        // below takes place.
        CheckSchemeName(name);
        WriteSchemeFile(SchemesFolder() + name + "." + ModeRowOf(mode())->extension, engine_.Sequence.Rows());
    }
    // The list of files is read again after a cancelled box too, which also picks up files changed
    // outside the program.
    OpenSchemeFolder();
}

// ---- The editor ---------------------------------------------------------------------

void CustomPage::SestavaDrawItem(QPainter& p, const QRect& rect, const QString& text)
{
    // The background is painted first, because this callback draws the whole row by itself.
    // Interval rows come out red and italic, other rows blue and upright.
    p.fillRect(rect, Qt::white);
    QFont font = Sestava->font();
    const bool interval = IsIntervalRow(text.toStdString());
    font.setItalic(interval);
    p.setFont(font);
    p.setPen(interval ? Qt::red : Qt::blue);
    p.drawText(rect.adjusted(2, 0, 0, 0), Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, text);
}

void CustomPage::SpeedButton6Click()
{
    // A row opened with "Upravit" and left without "Přidat" is forgotten here, so that
    // "+ Přidat" always adds a row.
    AddItm->EditIndex = -1;
    AddItm->exec();
}

void CustomPage::SpeedButton5Click()
{
    const auto selected = Sestava->selectedItems();
    // takeItem takes the item out of the list and hands its ownership to the caller, so it has to
    // be deleted here. The removal signal then passes the shorter list to the engine.
    if (!selected.isEmpty()) delete Sestava->takeItem(Sestava->row(selected.first()));
}

void CustomPage::SpeedButton7Click()
{
    const auto selected = Sestava->selectedItems();
    if (selected.isEmpty()) {
        QMessageBox box(QMessageBox::NoIcon, u(kApplicationTitle), tr("Není vybrán žádný řádek !"), QMessageBox::Ok,
                        page_->window());
        box.setObjectName("NoRowBox");
        box.exec();
        return;
    }
    // The window gets the row's position along with its text, so that it knows which row is being
    // edited; SpeedButton6Click sets that position to -1 for a new row.
    AddItm->EditRow(Sestava->row(selected.first()), selected.first()->text());
    AddItm->exec();
}

void CustomPage::SestavaDblClick() { SpeedButton7Click(); }

void CustomPage::SestavaDragDrop(int target)
{
    const auto selected = Sestava->selectedItems();
    // In the call below, a target of -1 in a list of five rows becomes 4, the last index, since
    // rows count from 0.
    if (selected.isEmpty()) return;
    // A drop below the last row moves the row to the end of the list.
    MoveListRow(Sestava, Sestava->row(selected.first()), target < 0 ? Sestava->count() - 1 : target);
}

void CustomPage::SpeedButton8Click()
{
    // The editor is filled from the engine at each opening, so text left in it from an earlier
    // visit is replaced.
    QED->Memo1->setPlainText(MemoText(engine_.Sequence.Rows()));
    QED->exec();
}

// ---- The player ---------------------------------------------------------------------

void CustomPage::play(int start)
{
    // The number picks one of the mode's starts in the mode table, 0 for down and 1 for up, and
    // its name is what the command takes. Only a CommandError gets the box here; any other
    // exception goes on to the guard around the button's handler. Which button closes the box
    // makes no difference.
    try {
        commands_.Start(QString::fromLatin1(ModeRowOf(mode())->starts.at(std::size_t(start)).name));
    } catch (const CommandError& e) {
        // The light show's own box for its refusal ("Sestava je prázdná").
        QMessageBox box(QMessageBox::Critical, tr("Chyba"), QString::fromUtf8(e.what()),
                        QMessageBox::Ok | QMessageBox::Cancel, page_->window());
        box.setObjectName("EmptySequenceBox");
        box.exec();
    }
}

// The light show starts down (its first start) or up (its second).
void CustomPage::PrehratDoluClick() { play(0); }
void CustomPage::PrehratNahoruClick() { play(1); }
void CustomPage::Stop1Click() { commands_.Stop(); }

void CustomPage::SetModeButtons(Mode running, bool)
{
    // Both directions can be started only while no mode runs. Stop is for this mode alone and
    // stays off while another one is playing.
    const bool idle = running == Mode::None;
    PrehratDolu->setEnabled(idle);
    PrehratNahoru->setEnabled(idle);
    Stop1->setEnabled(running == Mode::Custom);
}

}  // namespace blinkora
