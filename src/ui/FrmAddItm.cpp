#include "FrmAddItm.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QHash>
#include <QKeyEvent>
#include <QLabel>
#include <QSlider>
#include <QSpinBox>
#include <cmath>
#include <algorithm>
#include <QPainter>

#include <QListWidget>

#include "engine/modes/ConditionMode.h"
#include "engine/effects/Effects.h"
#include "engine/output/LedOutput.h"
#include "engine/output/LedState.h"
#include "engine/modes/Sequence.h"
#include "platform/Convert.h"
#include "platform/Errors.h"
#include "ui/LedPainter.h"
#include "ui/widgets/ErrorBox.h"
#include "ui/widgets/SecondaryWindows.h"

namespace blinkora {

TAddItm* AddItm = nullptr;

TAddItm::TAddItm(QWidget* parent, const LedOutput& output, QListWidget* rows)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      RadioButton1(new QRadioButton(tr("Nastavit interval:"), this)),
      Edit1(new QLineEdit("500", this)),
      RadioButton2(new QRadioButton(tr("Nastavit diody:"), this)),
      Edit2(new QLineEdit("10101010", this)),
      PaintBox1(new TPaintBox(this)),
      Button1(new QPushButton(tr("Přidat"), this)), output_(output), rows_(rows)
{
    AddItm = this;
    setObjectName("AddItm");
    setWindowTitle(tr("Přidat položku"));
    setFixedSize(430, 160);
    KeepCentred(this);
    RadioButton1->setObjectName("RadioButton1");
    RadioButton1->setGeometry(8, 8, 130, 20);
    Edit1->setObjectName("Edit1");
    // Named by the choice beside it, for a screen reader.
    Edit1->setAccessibleName(RadioButton1->text().remove(':').trimmed());
    // Wide enough for the longest interval, sign and all.
    Edit1->setGeometry(140, 8, std::max(80, Edit1->fontMetrics().horizontalAdvance("-2147483648") + 16), 20);
    Edit1->setEnabled(false);
    RadioButton2->setObjectName("RadioButton2");
    RadioButton2->setGeometry(8, 34, 130, 20);
    RadioButton2->setChecked(true);
    Edit2->setObjectName("Edit2");
    Edit2->setAccessibleName(RadioButton2->text().remove(':').trimmed());
    Edit2->setGeometry(140, 34, 180, 20);
    Edit2->installEventFilter(this);
    PaintBox1->setObjectName("PaintBox1");
    PaintBox1->setGeometry(8, 62, 415, 32);
    PaintBox1->setToolTip(tr("Rozsvícené LEDky"));
    PaintBox1->OnPaint = [this](QPainter& p) {
        // An effect plays on the LED count's LEDs, on its own clock.
        if (RadioButton3->isChecked()) {
            std::vector<std::uint8_t> rgb;
            std::string lit;
            // For a line, the rule values at the middle of their ranges (a key at 'A').
            EffectInputs in;
            if (lineOf_) {
                in.values.fill(50);
                in.values[int(RuleValue::TEP)] = 1;
                in.values[int(RuleValue::BPM)] = 120;
                in.values[int(RuleValue::KEY)] = 65;
                in.soundMax = 100;
            }
            if (const auto e = ParseEffect(EffectRow().toStdString(), nullptr, lineOf_ ? RuleValuesOf(*lineOf_) : std::array<bool, kRuleValues>{}))
                DrawEffect(*e, since_.isValid() ? double(since_.elapsed()) : 0.0, in, output_.LedCount(), rgb, lit);
            DrawLedStrip(p, kMainStrip, lit, int(lit.size()), rgb, ToQColor(output_.Background(), palette()));
            return;
        }
        const std::string format = StateBytes(preview_.toStdString());
        std::vector<std::uint8_t> rgb;
        output_.ScreenColours(format, rgb);
        // Every character of the state is drawn, whatever the LED count.
        DrawLedStrip(p, kMainStrip, format, int(format.size()), rgb, ToQColor(output_.Background(), palette()));
    };
    Button1->setObjectName("Button1");
    Button1->setGeometry(340, 98, 82, 24);
    RadioButton3 = new QRadioButton(tr("Efekt:"), this);
    RadioButton3->setObjectName("RadioButton3");
    RadioButton3->setGeometry(8, 128, 70, 20);
    EffectName = new QComboBox(this);
    EffectName->setObjectName("EffectName");
    EffectName->setGeometry(80, 126, 100, 24);
    for (const EffectDef& d : EffectTable()) {
        EffectName->addItem(QString::fromLatin1(d.name));
        EffectName->setItemData(EffectName->count() - 1, EffectText(d.meaning), Qt::ToolTipRole);
    }
    EffectParams = new QLineEdit(this);
    EffectParams->setObjectName("EffectParams");
    EffectParams->setGeometry(186, 126, 236, 24);
    EffectParams->setPlaceholderText("colors=R.G.B,speed=150");
    EffectName->setEnabled(false);
    EffectParams->setEnabled(false);
    connect(RadioButton3, &QRadioButton::clicked, this, guard([this] { RadioButton1Click(); }));
    EffectControls = new QWidget(this);
    EffectControls->setObjectName("EffectControls");
    EffectControls->setGeometry(8, 156, 414, 0);
    new QGridLayout(EffectControls);
    EffectControls->layout()->setContentsMargins(0, 0, 0, 0);
    connect(EffectName, &QComboBox::currentIndexChanged, this, [this] {
        buildEffectControls();
        restartPreview();
    });
    connect(EffectParams, &QLineEdit::textChanged, this, [this] {
        textToControls();
        restartPreview();
    });
    playing_.setInterval(40);
    connect(&playing_, &QTimer::timeout, PaintBox1, [this] { PaintBox1->update(); });
    for (int i = 0; i < kPaletteSize; ++i) {
        auto* swatch = new QToolButton(this);
        swatch->setObjectName(QString("PaletteBar%1").arg(QChar('A' + i)));
        swatch->setGeometry(8 + 12 * i, 104, 11, 11);
        swatch->setToolTip(tr("Písmeno %1: tato barva palety pro vybrané LEDky").arg(QChar('A' + i)));
        connect(swatch, &QToolButton::clicked, this, guard([this, i] { PaletteBarClick(i); }));
        PaletteBar[std::size_t(i)] = swatch;
    }
    showPalette();
    connect(RadioButton1, &QRadioButton::clicked, this, guard([this] { RadioButton1Click(); }));
    connect(RadioButton2, &QRadioButton::clicked, this, guard([this] { RadioButton1Click(); }));
    connect(Button1, &QPushButton::clicked, this, guard([this] { Button1Click(); }));
}

TAddItm::~TAddItm()
{
    // The pointer is cleared just when it still means this dialog; one created later has already
    // put its own address there.
    if (AddItm == this) AddItm = nullptr;
}

// Without parameters the comma is left out too, giving "E=flash" and not "E=flash,". The preview
// and Button1Click both parse this text, so what plays is what gets inserted. fillEffect takes
// such a row apart again.
QString TAddItm::EffectRow() const
{
    const QString params = EffectParams->text().trimmed();
    return "E=" + EffectName->currentText() + (params.isEmpty() ? QString() : "," + params);
}

void TAddItm::fitHeight()
{
    NameForScreenReaders(EffectControls);  // the controls of the effect just chosen
    // The controls made while the dialog is open are shown before their room is measured:
    // a layout counts no hidden widget.
    if (RadioButton3->isChecked())
        for (QWidget* w : EffectControls->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) w->show();
    EffectControls->layout()->invalidate();
    const int extra = RadioButton3->isChecked() ? EffectControls->layout()->sizeHint().height() + 8 : 0;
    EffectControls->setGeometry(8, 156, 414, std::max(0, extra - 8));
    EffectControls->setVisible(extra > 0);
    setFixedSize(430, 160 + extra);
}

// Throws away the controls of the previous effect and makes a set for the current one, then fills
// them from the text and fits the height. The object names "Param_", "Value_" and "Follow_" plus
// the parameter's name are how controlsToText and textToControls find the controls later, so a
// change of a name has to be made in all three methods.
void TAddItm::buildEffectControls()
{
    auto* grid = static_cast<QGridLayout*>(EffectControls->layout());
    // takeAt hands over the layout item but not its widget, so both are deleted here. Widgets left
    // behind would still be children of EffectControls, and findChild could return an old one.
    while (QLayoutItem* item = grid->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    // With no effect chosen def is null: the grid stays empty and fitHeight closes the space.
    const EffectDef* def = RadioButton3->isChecked() ? EffectDefOf(EffectName->currentText().toStdString()) : nullptr;
    if (def) {
        int row = 0;
        for (EffectParam p : def->params) {
            // The namespace is needed, because inside the class the plain name EffectParams means
            // the line edit and hides the function.
            const EffectParamDef& q = blinkora::EffectParams()[std::size_t(p)];
            const QString name = QString::fromLatin1(q.name);
            auto* label = new QLabel(name, EffectControls);
            label->setToolTip(EffectText(q.meaning));
            grid->addWidget(label, row, 0);
            if (q.kind == EffectParamKind::Number) {
                // A slider where its range fits one; a number field for times of up to an hour.
                auto* number = new QSpinBox(EffectControls);
                number->setObjectName("Value_" + name);
                number->setRange(int(q.min), int(q.max));
                number->setValue(int(q.fallback));
                number->setToolTip(EffectText(q.meaning));
                // The range test keeps a slider's steps usable: a span of 10000 still gets one,
                // 10001 does not. Hold goes without a slider whatever its range.
                if (q.max - q.min <= 10000 && p != EffectParam::Hold) {
                    auto* slider = new QSlider(Qt::Horizontal, EffectControls);
                    slider->setObjectName("Param_" + name);
                    slider->setRange(int(q.min), int(q.max));
                    slider->setValue(int(q.fallback));
                    slider->setToolTip(EffectText(q.meaning));
                    // The pair does not loop, since setValue with the value already held emits
                    // nothing. Moving the slider from 40 to 60 sets the number to 60, which sets
                    // the slider to 60 again, and there it ends.
                    connect(slider, &QSlider::valueChanged, number, &QSpinBox::setValue);
                    connect(number, &QSpinBox::valueChanged, slider, &QSlider::setValue);
                    grid->addWidget(slider, row, 1);
                } else {
                    // With no slider the number takes the "Param_" name itself. The two sync
                    // methods therefore look for "Value_" first and then for "Param_".
                    number->setObjectName("Param_" + name);
                }
                grid->addWidget(number, row, 2);
                // Connected after the fallback is set. Otherwise building the controls would call
                // controlsToText and overwrite the typed parameters before textToControls has read
                // them.
                connect(number, &QSpinBox::valueChanged, this, [this] { controlsToText(); });
                if (lineOf_) {
                    auto* follow = new QComboBox(EffectControls);
                    follow->setObjectName("Follow_" + name);
                    // Index 0 means that the parameter follows nothing; controlsToText takes an
                    // index above 0 as a rule value's name.
                    follow->addItem(QStringLiteral("—"));
                    const auto allowed = RuleValuesOf(*lineOf_);
                    for (int v = 0; v < kRuleValues; ++v)
                        if (allowed[std::size_t(v)]) follow->addItem(QString::fromLatin1(RuleValueName(RuleValue(v))));
                    follow->setToolTip(tr("Hodnota režimu, kterou parametr sleduje (převedená na jeho rozsah)"));
                    grid->addWidget(follow, row, 3);
                    connect(follow, &QComboBox::currentIndexChanged, this, [this] { controlsToText(); });
                }
            } else if (q.kind == EffectParamKind::Direction) {
                auto* dir = new QComboBox(EffectControls);
                dir->setObjectName("Param_" + name);
                // The item's data is the word written to the row, while the caption is translated.
                // textToControls relies on this order: 0 is "fwd", 1 is "rev".
                dir->addItem(tr("dopředu"), QStringLiteral("fwd"));
                dir->addItem(tr("pozpátku"), QStringLiteral("rev"));
                grid->addWidget(dir, row, 1, 1, 2);
                connect(dir, &QComboBox::currentIndexChanged, this, [this] { controlsToText(); });
            } else {
                auto* text = new QLineEdit(EffectControls);
                text->setObjectName("Param_" + name);
                text->setToolTip(EffectText(q.meaning));
                if (q.kind == EffectParamKind::Colours) {
                    text->setText(QString::fromLatin1(def->colours));
                    text->setPlaceholderText("R.G.B");
                } else {
                    text->setPlaceholderText(tr("celý pásek (např. 1-75)"));
                }
                grid->addWidget(text, row, 1, 1, 2);
                // textEdited fires for the user's typing and not for setText, so filling the field
                // from the parameters' text does not come back through here.
                connect(text, &QLineEdit::textEdited, this, [this] { controlsToText(); });
                if (q.kind == EffectParamKind::Colours) {
                    // The palette's swatches: each adds its letter to the colours.
                    auto* swatches = new QWidget(EffectControls);
                    auto* line = new QHBoxLayout(swatches);
                    line->setContentsMargins(0, 0, 0, 0);
                    line->setSpacing(1);
                    const Palette& palette = output_.palette();
                    for (int i = 0; i < kPaletteSize; ++i) {
                        auto* swatch = new QToolButton(swatches);
                        const QChar letter('A' + i);
                        swatch->setObjectName(QStringLiteral("Colour") + letter);
                        swatch->setFixedSize(11, 11);
                        swatch->setToolTip(tr("Přidat barvu palety %1").arg(letter));
                        swatch->setStyleSheet(QString("QToolButton { background: %1; border: 1px solid black; }")
                                                  .arg(QString::fromStdString(RgbText(palette[std::size_t(i)]))));
                        // Letters are joined with dots: "A" and a click on C give "A.C". setText
                        // does not emit textEdited, hence the direct call of controlsToText. The
                        // field captured here is deleted in the same rebuild as the swatch.
                        connect(swatch, &QToolButton::clicked, this, [this, text, letter] {
                            text->setText(text->text().isEmpty() ? QString(letter) : text->text() + '.' + letter);
                            controlsToText();
                        });
                        line->addWidget(swatch);
                    }
                    line->addStretch();
                    // The swatches take a grid row of their own below the colours, so row moves on
                    // here and once more at the end of the loop.
                    grid->addWidget(swatches, ++row, 1, 1, 3);
                }
            }
            ++row;
        }
    }
    // Last, when the controls exist: the fallbacks set above give way to what the text says.
    textToControls();
    fitHeight();
}

// The parameters' text from the controls: each that differs from its default, in the
// table's order.
void TAddItm::controlsToText()
{
    // textToControls is setting the controls at this moment; writing the text now would change it
    // under the user's typing.
    if (syncing_) return;
    const EffectDef* def = EffectDefOf(EffectName->currentText().toStdString());
    if (!def) return;
    // The text is built anew from the effect's own parameters, so anything else that was typed
    // there is dropped once a control is changed.
    QStringList parts;
    for (EffectParam p : def->params) {
        const EffectParamDef& q = blinkora::EffectParams()[std::size_t(p)];
        const QString name = QString::fromLatin1(q.name);
        QString value;
        if (q.kind == EffectParamKind::Number) {
            auto* follow = EffectControls->findChild<QComboBox*>("Follow_" + name);
            auto* number = EffectControls->findChild<QSpinBox*>("Value_" + name);
            if (!number) number = EffectControls->findChild<QSpinBox*>("Param_" + name);
            // A rule value wins over the number: with BAS chosen for "value" the part is
            // "value=BAS", whatever the spin box holds.
            if (follow && follow->currentIndex() > 0)
                value = follow->currentText();
            else if (number && number->value() != int(q.fallback))
                value = QString::number(number->value());
        } else if (auto* dir = EffectControls->findChild<QComboBox*>("Param_" + name)) {
            if (dir->currentData().toString() != "fwd") value = dir->currentData().toString();
        } else if (auto* text = EffectControls->findChild<QLineEdit*>("Param_" + name)) {
            value = text->text().trimmed();
            // Colours equal to the effect's own are left out like any default. An emptied field is
            // left out as well, and the effect's own colours apply.
            if (q.kind == EffectParamKind::Colours && value == QLatin1String(def->colours)) value.clear();
        }
        if (!value.isEmpty()) parts << name + '=' + value;
    }
    syncing_ = true;
    EffectParams->setText(parts.join(','));
    syncing_ = false;
    // The text may have come out the same as before, and then textChanged has not fired to restart
    // the preview.
    restartPreview();
}

// The controls from the parameters' text (typed, or a row opened for editing).
void TAddItm::textToControls()
{
    if (syncing_) return;
    syncing_ = true;
    // "colors=R.G.B,speed=150" gives colors → "R.G.B" and speed → "150". Of a name given twice the
    // later value stays.
    QHash<QString, QString> given;
    for (const QString& part : EffectParams->text().split(',', Qt::SkipEmptyParts))
        given.insert(part.section('=', 0, 0).trimmed(), part.section('=', 1).trimmed());
    const EffectDef* def = EffectDefOf(EffectName->currentText().toStdString());
    for (EffectParam p : def ? def->params : std::vector<EffectParam>{}) {
        const EffectParamDef& q = blinkora::EffectParams()[std::size_t(p)];
        const QString name = QString::fromLatin1(q.name);
        const QString value = given.value(name);
        if (q.kind == EffectParamKind::Number) {
            auto* number = EffectControls->findChild<QSpinBox*>("Value_" + name);
            if (!number) number = EffectControls->findChild<QSpinBox*>("Param_" + name);
            auto* follow = EffectControls->findChild<QComboBox*>("Follow_" + name);
            bool isNumber = false;
            const double v = value.toDouble(&isNumber);
            // A missing value or a rule value's name is not a number, so the spin box goes to its
            // fallback; 12.6 becomes 13, and setValue holds the result within the range.
            if (number) number->setValue(isNumber ? int(std::lround(v)) : int(q.fallback));
            // findText returns -1 for a number or an empty value, and max turns that into 0, the
            // entry for following nothing.
            if (follow) follow->setCurrentIndex(std::max(0, follow->findText(value)));
        } else if (auto* dir = EffectControls->findChild<QComboBox*>("Param_" + name)) {
            dir->setCurrentIndex(value == "rev" ? 1 : 0);
        } else if (auto* text = EffectControls->findChild<QLineEdit*>("Param_" + name)) {
            // "colors=" typed with nothing after it leaves the field empty; the effect's own
            // colours appear when the name is absent.
            text->setText(given.contains(name) ? value : q.kind == EffectParamKind::Colours ? QString::fromLatin1(def->colours) : QString());
        }
    }
    syncing_ = false;
}

void TAddItm::restartPreview()
{
    // The clock starts from zero, so after a change the effect plays from its beginning. The
    // repaint timer runs for an effect alone, because a state does not move.
    since_.start();
    if (RadioButton3->isChecked())
        playing_.start();
    else
        playing_.stop();
    PaintBox1->update();
}

// Shared by the three radio buttons and by the code that checks one of them. It brings the enabled
// fields, the effect's controls, the dialog's height and the preview in line with the checked
// button.
void TAddItm::RadioButton1Click()
{
    Edit1->setEnabled(RadioButton1->isChecked());
    Edit2->setEnabled(RadioButton2->isChecked());
    EffectName->setEnabled(RadioButton3->isChecked());
    EffectParams->setEnabled(RadioButton3->isChecked());
    buildEffectControls();
    restartPreview();
    for (QToolButton* swatch : PaletteBar) swatch->setEnabled(RadioButton2->isChecked());
}

void TAddItm::showPalette()
{
    const Palette& palette = output_.palette();
    for (int i = 0; i < kPaletteSize; ++i)
        PaletteBar[std::size_t(i)]->setStyleSheet(
            QString("QToolButton { background: %1; border: 1px solid black; }").arg(QString::fromStdString(RgbText(palette[std::size_t(i)]))));
}

// Paints the selected LEDs with one letter: in "10101010" with three characters selected from
// position 2, a click on C gives "10CCC010". With no selection the letter goes in at the cursor.
void TAddItm::PaletteBarClick(int index)
{
    const QChar letter('A' + index);
    if (Edit2->hasSelectedText()) {
        const int from = Edit2->selectionStart(), length = Edit2->selectedText().size();
        QString text = Edit2->text();
        text.replace(from, length, QString(length, letter));
        Edit2->setText(text);
        // setText drops the selection. Restoring it lets another swatch be tried on the same LEDs.
        Edit2->setSelection(from, length);
    } else {
        Edit2->insert(QString(letter));
    }
    Edit2->setFocus();
    PaintPreview(Edit2->text());
}

void TAddItm::fillEffect(const QString& text)
{
    RadioButton3->setChecked(true);
    // mid(2) skips "E=". From "E=chase,colors=R,speed=150" the name is "chase" and the parameters
    // are "colors=R,speed=150".
    EffectName->setCurrentText(text.mid(2).section(',', 0, 0));
    EffectParams->setText(text.mid(2).section(',', 1));
    // Needed even if the name did not change: currentIndexChanged has then not fired, and the
    // controls would be missing.
    RadioButton1Click();
}

QString TAddItm::EffectForLine(Mode mode, const QString& initial)
{
    // Set before fillEffect, because the "Follow_" choices are built just when lineOf_ has a mode.
    lineOf_ = mode;
    // Stays empty unless Button1Click fills it, which is how closing the dialog returns an empty
    // string.
    made_.clear();
    const QString caption = Button1->text();
    Button1->setText(tr("Vložit"));
    setWindowTitle(tr("Efekt do řádku podmínek"));
    RadioButton1->setEnabled(false);
    RadioButton2->setEnabled(false);
    EffectParams->setPlaceholderText(mode == Mode::Music ? "value=BAS,colors=G.Y.R" : mode == Mode::CpuRam ? "value=CPU" : "colors=W,decay=300");
    fillEffect(IsEffectRow(initial.toStdString()) ? initial : QStringLiteral("E=flash"));
    // Blocks until the dialog is accepted or closed. Everything after it puts the dialog back to
    // adding rows to the sequence.
    exec();
    // Cleared before RadioButton1Click below rebuilds the controls, and so that Button1Click
    // writes to the list again.
    lineOf_.reset();
    Button1->setText(caption);
    setWindowTitle(tr("Přidat položku"));
    RadioButton1->setEnabled(true);
    RadioButton2->setEnabled(true);
    EffectParams->setPlaceholderText("colors=R.G.B,speed=150");
    RadioButton2->setChecked(true);
    RadioButton1Click();
    return made_;
}

void TAddItm::EditRow(int index, const QString& text)
{
    EditIndex = std::int16_t(index);
    if (IsEffectRow(text.toStdString())) {
        fillEffect(text);
    } else if (!IsIntervalRow(text.toStdString())) {
        RadioButton2->setChecked(true);
        Edit2->setEnabled(true);
        Edit1->setEnabled(false);
        // A state longer than the strip is cut: with 8 LEDs, a row of 10 characters keeps its
        // first 8.
        Edit2->setText(text.left(output_.LedCount()));
    } else {
        RadioButton1->setChecked(true);
        Edit1->setEnabled(true);
        Edit2->setEnabled(false);
        Edit1->setText(text.mid(2));
    }
}

void TAddItm::Button1Click()
{
    QString row = RadioButton1->isChecked() ? "I=" + Edit1->text() : Edit2->text();
    if (RadioButton3->isChecked()) {
        // An effect the table cannot draw is refused here, with its reason.
        row = EffectRow();
        QString why;
        // Thrown before the list, made_ or EditIndex is touched, so the dialog stays open with the
        // input as it was.
        if (!ParseEffect(row.toStdString(), &why, lineOf_ ? RuleValuesOf(*lineOf_) : std::array<bool, kRuleValues>{}))
            throw AppError(why.toStdString());
    }
    if (lineOf_) {
        made_ = row;
        accept();
        return;
    }
    QListWidget* rows = rows_;
    // A row opened for editing may have been deleted meanwhile; the new row is then added.
    if (EditIndex >= 0 && EditIndex < rows->count())
        rows->item(EditIndex)->setText(row);
    else
        rows->addItem(row);
    // One edit replaces one row; the next press adds a new one.
    EditIndex = -1;
}

void TAddItm::PaintPreview(const QString& format)
{
    // paintEvent calls this method. Without the comparison each of its runs would ask for another
    // repaint, and the painting could go on without end.
    if (format == preview_) return;
    preview_ = format;
    PaintBox1->update();
}

void TAddItm::showEvent(QShowEvent* e)
{
    showPalette();
    QDialog::showEvent(e);
}

void TAddItm::paintEvent(QPaintEvent* e)
{
    QDialog::paintEvent(e);
    // Picks up changes of the text that the key filter does not see, such as a deletion or a
    // paste.
    PaintPreview(Edit2->text());
}

// Sees the key before Edit2 does, so the character is not yet in text() and is added for the
// preview. The event is passed on to the base class, and Edit2 still receives the key.
bool TAddItm::eventFilter(QObject* watched, QEvent* e)
{
    if (watched == Edit2 && e->type() == QEvent::KeyPress) {
        const QString typed = static_cast<QKeyEvent*>(e)->text();
        // Any character of a state: dark, lit, a level, a palette letter, keep.
        if (typed.size() == 1 && typed[0].isPrint()) PaintPreview(Edit2->text() + typed);
    }
    return QDialog::eventFilter(watched, e);
}

}  // namespace blinkora
