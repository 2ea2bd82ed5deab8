#pragma once
// Small helpers the windows are laid out with: controls placed in pixels, as the forms
// were designed, with their object names.
#include <QApplication>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QToolButton>
#include <functional>

#include "engine/modes/ConditionMode.h"
#include "engine/Engine.h"
#include "engine/settings/TextLines.h"
#include "platform/Errors.h"

namespace blinkora {

inline QString u(const char* utf8) { return QString::fromUtf8(utf8); }

// A field of the window bound to a control of the table by its name: show runs whenever the
// control's value changes, from anywhere (a way in, a file, the window itself), and the
// field's own change goes to the control's command.
inline void FollowControl(CommandLayer& commands, QObject* field, const char* control, std::function<void()> show)
{
    QObject::connect(&commands, &CommandLayer::controlChanged, field, [control, show = std::move(show)](const char* name) {
        if (qstrcmp(name, control) == 0) show();
    });
}

// w with its object name, for a dialog that Qt's layouts place.
template <class W>
W* named(W* w, const char* name)
{
    w->setObjectName(name);
    return w;
}

template <class W>
W* place(W* w, const char* name, int x, int y, int width, int height)
{
    if (name) w->setObjectName(name);
    w->setGeometry(x, y, width, height);
    return w;
}

inline QLabel* label(QWidget* parent, const QString& text, int x, int y, int width = 100, int height = 16)
{
    return place(new QLabel(text, parent), nullptr, x, y, width, height);
}

inline QToolButton* speedButton(QWidget* parent, const char* name, const QString& caption, int x, int y, int w, int h,
                                const QString& hint = {})
{
    auto* b = place(new QToolButton(parent), name, x, y, w, h);
    b->setText(caption);
    if (!hint.isEmpty()) b->setToolTip(hint);
    return b;
}

inline QPushButton* button(QWidget* parent, const char* name, const QString& caption, int x, int y, int w, int h)
{
    return place(new QPushButton(caption, parent), name, x, y, w, h);
}

inline QLineEdit* edit(QWidget* parent, const char* name, const char* text, int x, int y, int w, int h = 20)
{
    return place(new QLineEdit(u(text), parent), name, x, y, w, h);
}

inline QPlainTextEdit* memo(QWidget* parent, const char* name, bool wrap, int x, int y, int w, int h)
{
    auto* m = place(new QPlainTextEdit(parent), name, x, y, w, h);
    m->setLineWrapMode(wrap ? QPlainTextEdit::WidgetWidth : QPlainTextEdit::NoWrap);
    return m;
}

// A field made for a control of the table from its row: a check box for a switch, a spin
// box for a number in its range, a line edit for a text, placed as the form has it and
// named by the control. It shows the value in force, follows its every change, and sends
// its own change through the control's command (a refusal is shown in the error box and
// the field shows the value in force again).
QWidget* ControlField(QWidget* parent, CommandLayer& commands, const char* control, QRect where);

// Wraps a field's handler for its signal as guard does (a refusal is told in a box), except
// once the program ends: every change is refused then, and the window going away has nobody
// to tell, so the field's last change (a list cleared as it is destroyed, a focus lost) is
// not sent at all.
template <class F>
auto whileOpen(const CommandLayer& commands, F f)
{
    return [&commands, f = std::move(f)](auto&&... args) mutable -> void {
        if (commands.Ending()) return;
        CallGuarded(f, std::forward<decltype(args)>(args)...);
    };
}

// The memo of a mode's condition lines: it shows the mode's lines, and what is typed in
// it becomes them (through the command layer, as every change of them).
// A line that cannot be put in force (an effect half typed, a block marker) keeps the
// memo's frame red with the reason as its tip, and the lines in force stay as they were,
// until the lines can be. Its menu's "Vložit efekt…" (the action InsertEffect) makes an
// effect in the add-row dialog and puts it in place of the state of the cursor's line.
QPlainTextEdit* linesMemo(QWidget* page, const char* name, bool wrap, QRect where, CommandLayer& commands, const ConditionMode& mode);
// The state (the first word) of the cursor's line replaced by effect; on an empty line,
// effect and a blank before the conditions to be typed.
void PutEffectIntoLine(QPlainTextEdit* memo, const QString& effect);

inline void setTextColor(QWidget* w, const QColor& c)
{
    QPalette pal = w->palette();
    pal.setColor(QPalette::WindowText, c);
    w->setPalette(pal);
}

// The desktop's own window colour, set explicitly so that it is not inherited from the
// main window's blue background.
inline void useStandardBackground(QWidget* w)
{
    QPalette pal = w->palette();
    pal.setColor(QPalette::Window, QApplication::palette().color(QPalette::Window));
    w->setPalette(pal);
}

inline QPixmap svgPixmap(const QString& resource, QSize size) { return QIcon(resource).pixmap(size); }

// Runs onEnter when Enter is released in edit, as the numeric settings edits apply their
// values; a key-up whose key went down elsewhere (Enter that closed a box) does not count.
void OnEnterReleased(QLineEdit* edit, std::function<void()> onEnter);

// Runs changed after every change of list's rows: added, removed, moved, edited, cleared.
void OnRowsChanged(QListWidget* list, QObject* context, const std::function<void()>& changed);

}  // namespace blinkora
