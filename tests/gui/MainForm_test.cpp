#include "ui/FrmMain.h"

#include <QAccessible>
#include <QApplication>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QColorDialog>
#include <QDialogButtonBox>
#include <QPushButton>
#include <QDesktopServices>
#include <QUrl>
#include <QDir>
#include <QFile>
#include <QInputDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QTest>
#include <QComboBox>
#include <QToolButton>
#include <QSpinBox>
#include <QSlider>
#include <gtest/gtest.h>

#include "MainFormFixture.h"
#include "engine/effects/Effects.h"
#include "engine/output/LedColours.h"
#include "ui/LedPainter.h"
#include "platform/Language.h"
#include "TestSupport.h"
#include "ui/FrmAddItm.h"
#include "ui/FrmPresets.h"
#include "ui/FrmSL.h"
#include "platform/AppPaths.h"
#include "platform/Autostart.h"

using namespace blinkora;

// Collects the addresses the program asks the desktop to open.
class UrlCatcher : public QObject {
    Q_OBJECT
public:
    QList<QUrl> urls;
public slots:
    void open(const QUrl& url) { urls << url; }
};


TEST_F(MainFormTest, StartLoadsEveryPluginOnceAndTitlesTheWindow)
{
    start({"b.xdll", "A.xdll", "sub/c.xdll"});
    EXPECT_EQ(form->windowTitle(), "Blinkora 2006 - 2");
    EXPECT_EQ(form->size(), QSize(654, 425));
    EXPECT_EQ(form.engine().Output.CurrentFormat, "00000000");
    EXPECT_EQ(calls(), (QStringList{"A.xdll Init host", "A.xdll GetName", "b.xdll Init host", "b.xdll GetName",
                                    "c.xdll Init host", "c.xdll GetName"}));
    QStringList menu;
    for (QAction* a : form->settingsPage->Plugs->actions()) menu << a->text();
    EXPECT_EQ(menu, (QStringList{"Záznam A.xdll", "Záznam b.xdll", "Záznam c.xdll"}));
    // Every stored path carries the doubled separator before Plugins.
    EXPECT_EQ(QString::fromStdString(form.engine().Output.Host.PluginList[2]->FileName), dir.path() + "//Plugins/sub/c.xdll");
    // The help lists every effect and every parameter of the program's own table.
    const QString help = form->helpPage->hELP->toPlainText();
    for (const EffectDef& d : EffectTable()) {
        EXPECT_TRUE(help.contains(QString::fromLatin1(d.name) + "\n" + EffectText(d.meaning))) << d.name;
        for (EffectParam p : d.params) EXPECT_TRUE(help.contains(QString::fromLatin1(EffectParams()[std::size_t(p)].name))) << d.name;
    }
    EXPECT_FALSE(help.contains("is put here by the program"));
    // The buttons as they are at program start: only Stop3 of the stop buttons is enabled.
    EXPECT_FALSE(form->customPage->Stop1->isEnabled());
    EXPECT_FALSE(form->keyboardPage->Stop2->isEnabled());
    EXPECT_TRUE(form->musicPage->Stop3->isEnabled());
    EXPECT_FALSE(form->cpuRamPage->Stop4->isEnabled());
}

TEST_F(MainFormTest, EverySentFormatReachesOnlyTheCurrentPluginMerged)
{
    start();
    const struct {
        const char* before;
        const char* sent;
        const char* result;
    } cases[] = {{"11111111", "????0000", "11110000"},
                 {"11111000", "???00???", "11100000"},
                 {"11111111", "1", "1"},
                 {"1", "????", "1000"},
                 {"1000", "101010101010", "101010101010"}};
    for (const auto& c : cases) {
        form->SendFormat(c.before);
        form->SendFormat(c.sent);
        EXPECT_EQ(form.engine().Output.CurrentFormat, c.result);
        EXPECT_EQ(form->StrPanel->caption(), c.result);
        EXPECT_EQ(calls().last(), QString("a.xdll SetLED ") + c.result);
    }
    const int sent = calls().size();
    EXPECT_EQ(sent, 4 + 2 * int(std::size(cases)));

    // Choosing another plug-in sends nothing; the next format and "Nastavit" go to it.
    form->settingsPage->PluginMenuItemClick(form->settingsPage->Plugs->actions().at(1));
    EXPECT_EQ(calls().size(), sent);
    form->SendFormat("0110");
    QTest::mouseClick(form->settingsPage->Button1, Qt::LeftButton);
    EXPECT_EQ(calls().mid(sent), (QStringList{"b.xdll SetLED 0110", "b.xdll SetLEDSettings"}));
}

TEST_F(MainFormTest, TheStripDrawsLitLedsInTheListColours)
{
    start();
    const QColor background = form->settingsPage->backColor();
    form->SendFormat("10101010");
    const QColor lime(0, 255, 0), white(255, 255, 255), red(255, 0, 0);
    EXPECT_EQ(led(1), lime);
    EXPECT_EQ(led(2), background);
    EXPECT_EQ(led(3), white);
    EXPECT_EQ(led(5), lime);
    EXPECT_EQ(led(7), red);
    EXPECT_EQ(led(8), background);
    EXPECT_EQ(pixel(form->PaintBox1, 0, 0), QColor(Qt::black));  // the frame
    EXPECT_EQ(pixel(form->PaintBox1, 20 - 10, 17), QColor(Qt::black));  // LED 1's outline

    // An empty entry keeps the fill of the previous lit LED, or the background.
    form->settingsPage->Barvy->item(2)->setText("");
    form->settingsPage->Barvy->item(0)->setText("");
    form->SendFormat("11100000");
    EXPECT_EQ(led(1), background);
    EXPECT_EQ(led(2), QColor(255, 128, 0));
    EXPECT_EQ(led(3), QColor(255, 128, 0));

    // The count is read at each drawing; past the end of the format LEDs are dark.
    form->settingsPage->LEDNumber->setText("2");
    form->SendFormat("111");
    EXPECT_EQ(led(3), background);
    form->settingsPage->LEDNumber->setText("0");
    form->SendFormat("1111");
    EXPECT_EQ(led(2), background);
    // A count that is no integer keeps the last one.
    form->settingsPage->LEDNumber->setText("8");
    form->SendFormat("11111111");
    form->settingsPage->LEDNumber->setText("x");
    form->repaint();
    EXPECT_EQ(led(7), red);
}

TEST_F(MainFormTest, TheLedCountAppliesOnEnter)
{
    start();
    EXPECT_EQ(MaxLength(form->settingsPage->OffFormat), 8);
    EXPECT_EQ(MaxLength(AddItm->Edit2), 8);
    EXPECT_EQ(Sl->width(), 175);
    form->settingsPage->LEDNumber->setText("12");
    QTest::keyClick(form->settingsPage->LEDNumber, Qt::Key_A);  // other keys change nothing in force
    EXPECT_EQ(MaxLength(form->settingsPage->OffFormat), 8);
    form->settingsPage->LEDNumber->setText("12");
    QTest::keyClick(form->settingsPage->LEDNumber, Qt::Key_Return);
    EXPECT_EQ(MaxLength(form->settingsPage->OffFormat), 12);
    EXPECT_EQ(MaxLength(AddItm->Edit2), 12);
    form->settingsPage->OffFormat->clear();
    QTest::keyClicks(form->settingsPage->OffFormat, "00000000000000000");
    EXPECT_EQ(form->settingsPage->OffFormat->text().size(), 12);  // typing stops at the LED count
    form->settingsPage->OffFormat->setText("00000000000000000");
    EXPECT_EQ(form->settingsPage->OffFormat->text().size(), 17);  // text the program puts there stays whole
    EXPECT_EQ(Sl->width(), 255);
    EXPECT_EQ(Sl->PaintBox1->width(), 255);
    EXPECT_EQ(form->PaintBox1->width(), 415);
    // A count that is no number is kept as typed, and Enter says that the last count stays.
    form->settingsPage->LEDNumber->setText("abc");
    const QString box = boxTextOf([&] { QTest::keyClick(form->settingsPage->LEDNumber, Qt::Key_Enter); });
    EXPECT_EQ(box, QString::fromUtf8("„abc“ není celé číslo, počet LEDek zůstává 12."));
    EXPECT_EQ(MaxLength(form->settingsPage->OffFormat), 12);
    EXPECT_EQ(form->settingsPage->LEDNumber->text(), "abc");
}

TEST_F(MainFormTest, EveryTypedCharacterIsOneLed)
{
    start();
    auto rawLog = [&] {
        form.engine().Output.Host.WaitDelivered(5000);
        QFile f(log);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    };
    // "é" is one LED, dark, and reaches a plug-in of the four functions as "0", as does a
    // character that Windows-1250 lacks.
    const struct {
        const char* typed;
        QByteArray sent;
        const char* shown;
    } cases[] = {{"1é1", "101", "1é1"}, {"ř1?", "011", "ř11"}, {"1ж1", "101", "101"}};
    for (const auto& c : cases) {
        whenModal([&](QWidget* w) {
            static_cast<QInputDialog*>(w)->setTextValue(QString::fromUtf8(c.typed));
            static_cast<QInputDialog*>(w)->accept();
        });
        QTest::mouseDClick(form->StrPanel, Qt::LeftButton);
        EXPECT_TRUE(rawLog().endsWith("a.xdll SetLED " + c.sent + "\n")) << c.typed;
        EXPECT_EQ(form->StrPanel->caption(), QString::fromUtf8(c.shown)) << c.typed;
        form->repaint();
        EXPECT_EQ(led(3), QColor(255, 255, 255)) << c.typed;  // LED 3 lit in its colour
        EXPECT_EQ(led(2), c.sent[1] == '1' ? QColor(255, 128, 0) : form->settingsPage->backColor()) << c.typed;
    }
    // The box opens on the state as it was typed.
    QString preset;
    whenModal([&](QWidget* w) {
        preset = static_cast<QInputDialog*>(w)->textValue();
        static_cast<QDialog*>(w)->reject();
    });
    form->SendFormat("0é");
    QTest::mouseDClick(form->StrPanel, Qt::LeftButton);
    EXPECT_EQ(preset, QString::fromUtf8("0é"));
    // A plug-in of the four functions gets every character that lights no LED as 0.
    EXPECT_TRUE(rawLog().endsWith("a.xdll SetLED 00\n"));
}

// Levels and palette letters on the screen, in the colours the plug-ins get before gamma and
// brightness; a palette swatch on the settings page changes its letter's colour at once.
TEST_F(MainFormTest, TheStripDrawsLevelsAndPaletteLetters)
{
    start();
    form->SendFormat("R5b0Wg19");
    EXPECT_EQ(led(1), QColor(255, 0, 0));
    EXPECT_EQ(led(2), QColor(128, 64, 0));  // LED 2's orange of the list at 50 %
    EXPECT_EQ(led(3), QColor(0, 0, 128));
    EXPECT_EQ(led(4), form->settingsPage->backColor());
    EXPECT_EQ(led(5), QColor(255, 255, 255));
    EXPECT_EQ(led(6), QColor(0, 128, 0));
    EXPECT_EQ(led(7), QColor(255, 0, 0));  // the list's clRed
    EXPECT_EQ(led(8), QColor(0, 0, 230));  // its clBlue at 90 %
    EXPECT_EQ(form->StrPanel->caption(), "R5b0Wg19");
    whenModal([](QWidget* w) {
        auto* d = static_cast<QColorDialog*>(w);
        d->setCurrentColor(QColor(16, 32, 48));
        d->accept();
    });
    QTest::mouseClick(form->settingsPage->PaletteSwatches['R' - 'A'], Qt::LeftButton);
    EXPECT_EQ(form.engine().Output.palette()['R' - 'A'], 0x102030u);
    EXPECT_EQ(led(1), QColor(16, 32, 48));
    QTest::mouseClick(form->settingsPage->PaletteDefaults, Qt::LeftButton);
    EXPECT_EQ(led(1), QColor(255, 0, 0));
}

// The add-row dialog's palette bar puts its letter on the selected LEDs, or at the cursor.
TEST_F(MainFormTest, TheAddRowDialogsPaletteBarTypesItsLetter)
{
    start();
    AddItm->Edit2->setText("000000");
    AddItm->Edit2->setSelection(2, 3);
    QTest::mouseClick(AddItm->PaletteBar['G' - 'A'], Qt::LeftButton);
    EXPECT_EQ(AddItm->Edit2->text(), "00GGG0");
    AddItm->Edit2->deselect();
    AddItm->Edit2->setCursorPosition(0);
    QTest::mouseClick(AddItm->PaletteBar['R' - 'A'], Qt::LeftButton);
    EXPECT_EQ(AddItm->Edit2->text(), "R00GGG0");
    EXPECT_EQ(pixel(AddItm->PaintBox1, 20 * 4 - 3, 17), QColor(0, 255, 0));  // the preview
    QTest::mouseClick(AddItm->Button1, Qt::LeftButton);
    EXPECT_EQ(form->customPage->Sestava->item(form->customPage->Sestava->count() - 1)->text(), "R00GGG0");
}

// The add-row dialog makes an effect row from the table's names and the parameters typed,
// plays it in its preview, refuses one the table cannot draw, and opens an effect row again.
TEST_F(MainFormTest, TheAddRowDialogMakesAnEffectRow)
{
    start();
    form->settingsPage->LEDNumber->setText("10");
    AddItm->RadioButton3->click();
    EXPECT_TRUE(AddItm->EffectName->isEnabled());
    EXPECT_FALSE(AddItm->Edit2->isEnabled());
    EXPECT_EQ(AddItm->EffectName->count(), int(EffectTable().size()));
    AddItm->EffectName->setCurrentText("solid");
    AddItm->EffectParams->setText("colors=G");
    EXPECT_EQ(AddItm->EffectRow(), "E=solid,colors=G");
    EXPECT_EQ(pixel(AddItm->PaintBox1, 20 * 1 - 3, 17), QColor(0, 255, 0));  // the preview plays it
    const int before = form->customPage->Sestava->count();
    QTest::mouseClick(AddItm->Button1, Qt::LeftButton);
    ASSERT_EQ(form->customPage->Sestava->count(), before + 1);
    EXPECT_EQ(form->customPage->Sestava->item(before)->text(), "E=solid,colors=G");
    // A parameter the effect does not take: the reason in a box, no row.
    AddItm->EffectParams->setText("decay=5");
    const QString said = boxTextOf([&] { QTest::mouseClick(AddItm->Button1, Qt::LeftButton); });
    EXPECT_TRUE(said.contains(QString::fromUtf8("nemá parametr „decay“"))) << said.toStdString();
    EXPECT_EQ(form->customPage->Sestava->count(), before + 1);
    // An effect row opened for editing fills the controls.
    AddItm->EditRow(0, "E=chase,colors=R.B,size=2");
    EXPECT_TRUE(AddItm->RadioButton3->isChecked());
    EXPECT_EQ(AddItm->EffectName->currentText(), "chase");
    EXPECT_EQ(AddItm->EffectParams->text(), "colors=R.B,size=2");
    // A control for each parameter the table gives the effect, which writes the text (only
    // what differs from the defaults) and follows it.
    QWidget* controls = AddItm->EffectControls;
    for (EffectParam p : EffectDefOf("chase")->params)
        EXPECT_NE(controls->findChild<QWidget*>(QString("Param_") + EffectParams()[std::size_t(p)].name), nullptr);
    EXPECT_EQ(controls->findChild<QWidget*>("Param_decay"), nullptr);
    EXPECT_EQ(controls->findChild<QSpinBox*>("Value_size")->value(), 2);
    EXPECT_EQ(controls->findChild<QLineEdit*>("Param_colors")->text(), "R.B");
    controls->findChild<QSlider*>("Param_speed")->setValue(250);
    EXPECT_EQ(AddItm->EffectParams->text(), "speed=250,size=2,colors=R.B");
    QTest::mouseClick(controls->findChild<QToolButton*>("ColourG"), Qt::LeftButton);
    controls->findChild<QComboBox*>("Param_dir")->setCurrentIndex(1);
    controls->findChild<QSpinBox*>("Value_size")->setValue(3);
    EXPECT_EQ(AddItm->EffectRow(), "E=chase,speed=250,colors=R.B.G,dir=rev");
    AddItm->EffectParams->setText("size=7");
    EXPECT_EQ(controls->findChild<QSlider*>("Param_size")->value(), 7);
    EXPECT_EQ(controls->findChild<QSlider*>("Param_speed")->value(), 100);
    // The dialog grows to show them, and every control lies inside it.
    EXPECT_GE(AddItm->height(), controls->geometry().bottom());
    EXPECT_GT(controls->height(), 100);
    // The same as the user does it, with the dialog open: each control has its room.
    AddItm->RadioButton1->click();
    AddItm->show();
    AddItm->RadioButton3->click();
    AddItm->EffectName->setCurrentText("rainbow");
    QApplication::processEvents();
    EXPECT_GT(AddItm->height(), 200);
    for (QWidget* w : controls->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        EXPECT_TRUE(w->isVisible()) << w->objectName().toStdString();
        EXPECT_GE(w->height(), std::min(w->sizeHint().height(), 20) - 2) << w->objectName().toStdString();
    }
    AddItm->hide();
}

TEST_F(MainFormTest, WithTheExternalWindowOnTheMainStripShowsItsBackground)
{
    start();
    whenModal([](QWidget* w) {
        static_cast<QColorDialog*>(w)->setCurrentColor(QColor(0x20, 0x20, 0x80));
        static_cast<QColorDialog*>(w)->accept();
    });
    QTest::mouseClick(form->settingsPage->Button2, Qt::LeftButton);
    form->settingsPage->CheckBox1->setChecked(true);
    form->SendFormat("11111111");
    form->repaint();
    QApplication::processEvents();
    for (int k : {1, 4, 8}) EXPECT_EQ(led(k), QColor(0x20, 0x20, 0x80)) << k;
    EXPECT_EQ(pixel(form->PaintBox1, 5, 5), QColor(0x20, 0x20, 0x80));
}

TEST_F(MainFormTest, ManualEntrySendsTheTypedFormatAndCancelSendsTheStateAgain)
{
    start();
    form->SendFormat("11110000");
    QString caption, prompt, preset;
    whenModal([&](QWidget* w) {
        auto* box = qobject_cast<QInputDialog*>(w);
        ASSERT_NE(box, nullptr);
        caption = box->windowTitle();
        prompt = box->labelText();
        preset = box->textValue();
        box->setTextValue("1?1?");
        box->accept();
    });
    QTest::mouseDClick(form->StrPanel, Qt::LeftButton);
    EXPECT_EQ(caption, "Zadejte formát");
    EXPECT_EQ(prompt, "Formát:");
    EXPECT_EQ(preset, "11110000");
    EXPECT_EQ(form.engine().Output.CurrentFormat, "1111");

    whenModal([](QWidget* w) { static_cast<QDialog*>(w)->reject(); });
    QTest::mouseDClick(form->PaintBox1, Qt::LeftButton);
    EXPECT_EQ(calls().mid(calls().size() - 2), (QStringList{"a.xdll SetLED 1111", "a.xdll SetLED 1111"}));
}

TEST_F(MainFormTest, CloseSendsTheOffFormatLastAndReleasesThePlugins)
{
    start();
    form->SendFormat("11111111");
    form->settingsPage->OffFormat->setText("00000001");
    QString shown;
    whenModal([&](QWidget* w) {  // the saved plug-in path, shown to the user who closed
        shown = static_cast<QMessageBox*>(w)->text();
        w->close();
    });
    form->close();
    EXPECT_EQ(shown, dir.path() + "//Plugins/a.xdll");
    EXPECT_EQ(calls().last(), "a.xdll SetLED 00000001");
    EXPECT_TRUE(form.engine().Output.Host.PluginList.empty());
    form->SendFormat("1");  // after release nothing reaches a library
    EXPECT_EQ(calls().last(), "a.xdll SetLED 00000001");
}

TEST_F(MainFormTest, CloseWithoutSendOffSendsNothing)
{
    start();
    form->settingsPage->SendOff->setChecked(false);
    const int before = calls().size();
    form->CloseFromSystem();  // as on SIGTERM: no box waits for a click
    EXPECT_EQ(calls().size(), before);
}

// Once the program ends, every change is refused: the layer's setters say why, and the
// window's fields changed as it goes away (a list cleared, a field edited) send nothing,
// show no box and end nothing early.
TEST_F(MainFormTest, FieldsChangedWhileTheProgramEndsAreRefusedQuietly)
{
    start();
    form->CloseFromSystem();
    ASSERT_TRUE(form.engine().ShuttingDown);
    const int brightness = form.engine().Output.Colouring.Brightness();
    const int leds = form.engine().Output.LedCount();
    const bool sendOff = form.engine().Output.SendOff;
    const QStringList colours = form.engine().Output.Colors;
    SettingsPage* s = form->settingsPage;
    // A box would be queued for the next turn of the event loop; the wait is many turns.
    EXPECT_EQ(boxTextsDuring([&] {
        s->Brightness->setValue(brightness == 40 ? 41 : 40);
        s->Gamma->setValue(1.5);
        s->LEDNumber->setText("12");
        s->SendOff->setChecked(!sendOff);
        s->Barvy->clear();
        form->musicPage->CheckBoxAgc->toggle();
    }, 200), QStringList());
    EXPECT_EQ(form.engine().Output.Colouring.Brightness(), brightness);
    EXPECT_EQ(form.engine().Output.LedCount(), leds);
    EXPECT_EQ(form.engine().Output.SendOff, sendOff);
    EXPECT_EQ(form.engine().Output.Colors, colours);
    for (const auto& refused : std::vector<std::function<void()>>{
             [&] { form.engine().Commands.SetBrightness(40); }, [&] { form.engine().Commands.SetGamma(1.5); },
             [&] { form.engine().Commands.SetLedNumber("12"); }, [&] { form.engine().Commands.SetSendOff(!sendOff); },
             [&] { form.engine().Commands.SetColours({}); }, [&] { form.engine().Commands.SetBackground(0); },
             [&] { form.engine().Commands.SetAgc(true); }, [&] { form.engine().Commands.ApplyGain(); },
             [&] { form.engine().Commands.ApplyMusic(MusicSetting(0)); }}) {
        try {
            refused();
            ADD_FAILURE() << "not refused";
        } catch (const CommandError& e) {
            EXPECT_EQ(QString::fromStdString(e.what()), "Blinkora se právě ukončuje");
        }
    }
}

// The custom page's presets: the current look saved under a name, recalled, renamed and
// deleted in the dialog; a name a preset cannot have is refused in a box with the reason.
TEST_F(MainFormTest, ThePresetsDialogSavesRecallsRenamesAndDeletesALook)
{
    start();
    auto answer = [](const QString& text) {
        whenModal([text](QWidget* w) {
            if (auto* input = qobject_cast<QInputDialog*>(w)) {
                input->setTextValue(text);
                input->accept();
            } else if (auto* box = qobject_cast<QMessageBox*>(w)) {
                box->button(QMessageBox::Yes)->click();
            }
        });
    };
    form->SendFormat("11110000");
    QString opened;  // the dialog is gone once closed: its name is kept
    whenModal([&](QWidget* w) {
        opened = w->objectName();
        w->close();
    });
    QTest::mouseClick(form->customPage->Predvolby, Qt::LeftButton);
    EXPECT_EQ(opened, "frmPresets");

    TfrmPresets dialog(form.program().commands(), form.get());
    answer("Ctyri");
    QTest::mouseClick(dialog.PresetSave, Qt::LeftButton);
    ASSERT_EQ(dialog.PresetList->findItems("Ctyri", Qt::MatchExactly).size(), 1);
    form->SendFormat("00000000");
    dialog.PresetList->setCurrentItem(dialog.PresetList->findItems("Ctyri", Qt::MatchExactly).first());
    QTest::mouseClick(dialog.PresetRecall, Qt::LeftButton);
    EXPECT_EQ(form.engine().Output.CurrentFormat, "11110000");
    EXPECT_EQ(calls().last(), "a.xdll SetLED 11110000");
    answer("Pet");
    QTest::mouseClick(dialog.PresetRename, Qt::LeftButton);
    EXPECT_EQ(dialog.PresetList->currentItem()->text(), "Pet");
    answer({});
    QTest::mouseClick(dialog.PresetDelete, Qt::LeftButton);
    EXPECT_TRUE(dialog.PresetList->findItems("Pet", Qt::MatchExactly).isEmpty());
    EXPECT_FALSE(form.engine().Commands.PresetNames().contains("Pet"));
    QString refused;
    whenModal([&](QWidget* w) {
        static_cast<QInputDialog*>(w)->setTextValue("two words");
        static_cast<QInputDialog*>(w)->accept();
        whenModal([&](QWidget* box) {
            refused = static_cast<QMessageBox*>(box)->text();
            box->close();
        });
    });
    QTest::mouseClick(dialog.PresetSave, Qt::LeftButton);
    EXPECT_TRUE(refused.contains("two words")) << refused.toStdString();
}

TEST_F(MainFormTest, WithoutPluginsFormatsAreStillStoredDrawnAndShown)
{
    start({});
    EXPECT_TRUE(form.engine().Output.Host.PluginList.empty());
    form->SendFormat("1");
    EXPECT_EQ(form->StrPanel->caption(), "1");
    EXPECT_EQ(led(1), QColor(0, 255, 0));
    QTest::mouseClick(form->settingsPage->Button1, Qt::LeftButton);
    form->close();
    EXPECT_TRUE(calls().isEmpty());
}

TEST_F(MainFormTest, QtsOwnDialogsSpeakCzech)
{
    SetProgramLanguageForTesting(Language::Czech);
    ASSERT_TRUE(InstallLanguage(*qApp));
    start();
    QStringList buttons;
    auto cancelOf = [&](QWidget* w) {
        if (auto* box = w->findChild<QDialogButtonBox*>())
            if (QPushButton* cancel = box->button(QDialogButtonBox::Cancel)) buttons << cancel->text().remove('&');
        static_cast<QDialog*>(w)->reject();
    };
    whenModal(cancelOf);
    QTest::mouseDClick(form->StrPanel, Qt::LeftButton);  // the input box
    whenModal(cancelOf);
    QTest::mouseClick(form->settingsPage->Button2, Qt::LeftButton);  // the colour dialog
    EXPECT_EQ(buttons, (QStringList{QString::fromUtf8("Zrušit"), QString::fromUtf8("Zrušit")}));
}

TEST_F(MainFormTest, AMissingHelpFileIsReportedAndTheWindowStillOpens)
{
    QFile::remove(dir.path() + "/Help.hlp.32");
    QString message;
    whenModal([&](QWidget* w) {
        message = static_cast<QMessageBox*>(w)->text();
        w->close();
    });
    start();
    EXPECT_TRUE(message.startsWith("Cannot open file \"" + dir.path() + "/Help.hlp.32\"")) << message.toStdString();
    EXPECT_TRUE(form->isVisible());
    EXPECT_EQ(form->windowTitle(), "Blinkora 2006 - 2");  // the steps before the failing one ran
    EXPECT_EQ(form.engine().Output.Host.PluginList.size(), 2u);
}

TEST_F(MainFormTest, NavigationAndThePageRestore)
{
    start();
    EXPECT_EQ(form->PageControl1->activePageIndex(), 0);
    QListWidget* list = form->ListView1;
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(3)).center());
    EXPECT_EQ(form->PageControl1->activePageIndex(), 3);
    list->setCurrentRow(5);
    EXPECT_EQ(form->PageControl1->activePageIndex(), 5);

    // The restore shows the kept page once; one outside the pages shows none.
    form->PageControl1->Tag = 9;
    QTest::qWait(1100);
    EXPECT_FALSE(form->TabTMR->Enabled());
    EXPECT_EQ(form->PageControl1->activePageIndex(), -1);
    list->clearSelection();
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(5)).center());
    EXPECT_EQ(form->PageControl1->activePageIndex(), 5);
}

TEST_F(MainFormTest, TrayMenuBringsTheWindowBack)
{
    start();
    form->hide();
    form->TrayIcon->show();
    form->Zobrazit1->trigger();
    EXPECT_TRUE(form->isVisible());
    EXPECT_FALSE(form->TrayIcon->isVisible());
    form->hide();
    form->TrayIcon->show();
    form->TrayIconClick();
    EXPECT_TRUE(form->isVisible());
    EXPECT_FALSE(form->TrayIcon->isVisible());
    whenModal([](QWidget* w) { w->close(); });
    form->UkoncitItem->trigger();  // closes through the shutdown sequence
    EXPECT_EQ(calls().last(), "a.xdll SetLED 00000000");
}

TEST_F(MainFormTest, AutostartButtonsWriteAndRemoveTheEntry)
{
    QTemporaryDir config;
    const QByteArray saved = qgetenv("XDG_CONFIG_HOME");
    qputenv("XDG_CONFIG_HOME", config.path().toUtf8());
    start();
    QTest::mouseClick(form->settingsPage->SetToStart, Qt::LeftButton);
    QTest::mouseClick(form->settingsPage->SetToStart, Qt::LeftButton);
    QFile entry(AutostartFile());
    ASSERT_TRUE(entry.open(QIODevice::ReadOnly));
    EXPECT_TRUE(QString::fromUtf8(entry.readAll()).contains("Exec=" + QCoreApplication::applicationFilePath() + "\n"));
    QTest::mouseClick(form->settingsPage->DeleteFromStart, Qt::LeftButton);
    EXPECT_FALSE(QFile::exists(AutostartFile()));
    QTest::mouseClick(form->settingsPage->DeleteFromStart, Qt::LeftButton);  // no entry: nothing is reported

    // A folder that cannot be made is reported in the error box, naming the folder.
    ASSERT_TRUE(QDir(config.path() + "/autostart").removeRecursively());
    QFile blocker(config.path() + "/autostart");
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    QString message;
    whenModal([&](QWidget* w) {
        message = static_cast<QMessageBox*>(w)->text();
        w->close();
    });
    QTest::mouseClick(form->settingsPage->SetToStart, Qt::LeftButton);
    (void)QTest::qWaitFor([&] { return !message.isEmpty(); });  // the box comes once the handler has returned
    EXPECT_EQ(message, "Failed to create key " + config.path() + "/autostart");
    qputenv("XDG_CONFIG_HOME", saved);
}

TEST_F(MainFormTest, TheLinkAndTheBannerOpenTheWebPage)
{
    start();
    UrlCatcher catcher;
    QDesktopServices::setUrlHandler("https", &catcher, "open");
    form->PageControl1->setActivePageIndex(6);
    QTest::mouseClick(form->aboutPage->Label30, Qt::LeftButton);
    QTest::mouseClick(form->aboutPage->Image2, Qt::LeftButton);
    QDesktopServices::unsetUrlHandler("https");
    ASSERT_EQ(catcher.urls.size(), 2);
    EXPECT_EQ(catcher.urls[0], catcher.urls[1]);
    EXPECT_TRUE(form->aboutPage->Label30->text().contains(catcher.urls[0].toString()));
}

#include "MainForm_test.moc"

// A burst of states within one frame is drawn once more at the frame's end, showing
// the last state: nothing is drawn a thousand times, and the last state is never lost.
TEST_F(MainFormTest, ABurstOfStatesIsDrawnOncePerFrameEndingOnTheLast)
{
    start({"a.xdll"});
    QTest::qWait(50);
    struct PaintCounter : QObject {
        int paints = 0;
        bool eventFilter(QObject*, QEvent* e) override
        {
            if (e->type() == QEvent::Paint) ++paints;
            return false;
        }
    } strip, panel;
    form->PaintBox1->installEventFilter(&strip);
    form->StrPanel->installEventFilter(&panel);
    for (int i = 0; i < 1000; ++i) form->SendFormat(i % 2 ? "10000000" : "01000000");
    form->SendFormat("00000001");
    QTest::qWait(60);
    EXPECT_GE(strip.paints, 1);
    EXPECT_LE(strip.paints, 2);
    EXPECT_GE(panel.paints, 1);
    EXPECT_LE(panel.paints, 2);
    EXPECT_EQ(form->StrPanel->caption(), "00000001");
    const QColor lit = led(8), dark = led(1);
    EXPECT_NE(lit, dark);  // LED 8 lit, LED 1 dark: the last state is on the strip
}

// What the strip shows and what a plug-in of colours gets agree for the same state (at a
// gamma of 1.0 and full brightness the levels are the colours themselves), system colours
// included; a run without the window takes the ones the window shows on a default desktop.
TEST_F(MainFormTest, TheStripAndThePluginsColoursAgree)
{
    QDir().mkpath(dir.path() + "/Plugins");
    QFile::copy(TEST_PLUGIN_DIR "/ColourRecorder.xdll", dir.path() + "/Plugins/c.xdll");
    start({});
    form->settingsPage->Gamma->setValue(1.0);
    form->settingsPage->Brightness->setValue(100);
    form->settingsPage->Barvy->clear();
    form->settingsPage->Barvy->addItems({"clRed", "", "clBtnFace", "$00123456", "clMenu", "nonsense", "clAqua", "clHighlight"});
    form->SendFormat("11111101");
    const QString sent = calls().last();
    ASSERT_TRUE(sent.startsWith("c.xdll SetLEDColors ")) << sent.toStdString();
    const QStringList colours = sent.mid(20).split(' ');
    ASSERT_EQ(colours.size(), 8);
    for (int k = 1; k <= 8; ++k) {
        const QString shown = k == 7 ? "000000" : QString::asprintf("%06x", led(k).rgb() & 0xFFFFFF);
        EXPECT_EQ(colours[k - 1], shown) << "LED " << k;
    }
    for (int i = 0; i < 32; ++i) {
        const TColor system = TColor(0xFF000000u | unsigned(i));
        EXPECT_EQ(DefaultSystemColour(system), ToQColor(system, form->palette()).rgb() & 0xFFFFFF) << i;
    }
    EXPECT_EQ(DefaultSystemColour(clDefault), ToQColor(clDefault, form->palette()).rgb() & 0xFFFFFF);
}

// A long strip is seen whole: every LED up to the count, on the main strip at its size and
// grown with the window, and in the external window no wider than the screen.
TEST_F(MainFormTest, AStripOf150Or1000LedsIsSeenWhole)
{
    start();
    form->settingsPage->Barvy->clear();
    form->settingsPage->Barvy->addItem("clLime");
    const QColor background = form->settingsPage->backColor(), lime(0, 255, 0);
    // The colour at the middle of LED k's cell in a strip drawn on w.
    auto ledAt = [](QWidget* w, int top, int count, int k) {
        const StripGeometry g{w->width(), w->height(), top};
        const StripGrid grid = StripGridFor(g, count);
        EXPECT_GT(grid.cell, 0);
        EXPECT_GE((long long)grid.columns * grid.rows, count);
        const int left = 1 + (g.width - 2 - grid.columns * grid.cell) / 2, upper = 1 + (g.height - 2 - grid.rows * grid.cell) / 2;
        const int x = left + ((k - 1) % grid.columns) * grid.cell + grid.cell / 2 - 1;
        const int y = upper + ((k - 1) / grid.columns) * grid.cell + grid.cell / 2 - 1;
        return w->grab().toImage().pixelColor(x, y);
    };
    for (int count : {150, 1000}) {
        form->settingsPage->LEDNumber->setText(QString::number(count));
        // Every other LED lit, the last one too.
        QByteArray state(count, '0');
        for (int k = 0; k < count; k += 2) state[k] = '1';
        state[count - 1] = '1';
        form->SendFormat(state.toStdString());
        form->resize(654, 425);
        QApplication::processEvents();
        for (int k : {1, 2, count / 2 + 1, count - 1, count})
            EXPECT_EQ(ledAt(form->PaintBox1, 10, count, k), state[k - 1] == '1' ? lime : background) << count << " LED " << k;
        const QString shot = dir.path() + QString("/strip-%1.png").arg(count);
        EXPECT_TRUE(form->PaintBox1->grab().save(shot));
        // Grown, the strip grows with the window, and so do its LEDs.
        const int small = StripGridFor({form->PaintBox1->width(), form->PaintBox1->height(), 10}, count).cell;
        form->resize(1200, 600);
        QApplication::processEvents();
        EXPECT_EQ(form->PaintBox1->width(), 415 + 1200 - 654);
        EXPECT_GT(StripGridFor({form->PaintBox1->width(), form->PaintBox1->height(), 10}, count).cell, small);
        EXPECT_EQ(ledAt(form->PaintBox1, 10, count, count), lime);
        form->resize(654, 425);
        // The external window: as wide as the screen at most, every LED in it.
        QTest::keyClick(form->settingsPage->LEDNumber, Qt::Key_Return);
        form->settingsPage->CheckBox1->setChecked(true);
        QApplication::processEvents();
        EXPECT_LE(Sl->width(), Sl->screen()->availableGeometry().width());
        EXPECT_EQ(ledAt(Sl->PaintBox1, 5, count, count), lime) << count;
        EXPECT_EQ(ledAt(Sl->PaintBox1, 5, count, count - 2), background) << count;
        form->settingsPage->CheckBox1->setChecked(false);
    }
    // Up to the count the Parts were made for, the strip is as it always was.
    form->settingsPage->LEDNumber->setText("8");
    form->SendFormat("10000001");
    EXPECT_EQ(StripGridFor(kMainStrip, 8).cell, 0);
    EXPECT_EQ(led(1), lime);
    EXPECT_EQ(led(8), lime);
}

// Every control of every page has a name a screen reader says (its text, its label's, or
// what its tip says), the window's own buttons and fields included.
TEST_F(MainFormTest, EveryControlHasANameAScreenReaderSays)
{
    start();
    QStringList unnamed;
    auto walk = [&](QWidget* top) {
        for (QWidget* w : top->findChildren<QWidget*>()) {
            const bool control = qobject_cast<QAbstractButton*>(w) || qobject_cast<QLineEdit*>(w) || qobject_cast<QAbstractSpinBox*>(w) ||
                                 qobject_cast<QComboBox*>(w) || (qobject_cast<QAbstractSlider*>(w) && !qobject_cast<QScrollBar*>(w)) ||
                                 qobject_cast<QPlainTextEdit*>(w);
            // A scroll bar, and the field inside a spin box or a list, belong to their control.
            if (!control || !w->isVisible() || qobject_cast<QAbstractSpinBox*>(w->parentWidget()) || qobject_cast<QComboBox*>(w->parentWidget()))
                continue;
            QAccessibleInterface* a = QAccessible::queryAccessibleInterface(w);
            if (!a || a->text(QAccessible::Name).trimmed().isEmpty()) unnamed << w->objectName() + "(" + w->metaObject()->className() + ")";
        }
    };
    for (int page = 0; page < form->PageControl1->pageCount(); ++page) {
        form->PageControl1->setActivePageIndex(page);
        QApplication::processEvents();
        walk(form.get());
    }
    // And the dialogs, the add-row dialog with an effect's controls shown.
    AddItm->show();
    AddItm->RadioButton3->click();
    AddItm->EffectName->setCurrentText("chase");
    QApplication::processEvents();
    walk(AddItm);
    AddItm->hide();
    for (QWidget* dialog : form->findChildren<QDialog*>()) {
        if (dialog == AddItm || qobject_cast<QMessageBox*>(dialog)) continue;
        dialog->show();
        QApplication::processEvents();
        walk(dialog);
        dialog->hide();
    }
    unnamed.removeDuplicates();
    EXPECT_EQ(unnamed, QStringList()) << unnamed.join(", ").toStdString();
}

