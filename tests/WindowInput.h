#pragma once
// Input to the window as a user gives it: mouse clicks on buttons and the toolbar, typing into
// text fields, and answers to a modal file dialog.
#include "mainwindow/Window_Main.h"
#include "widgets/TBCanvas.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QFileDialog>
#include <QLineEdit>
#include <QTimer>
#include <QtTest>

namespace windowinput {

// A left click in the middle of a button, or on the indicator of a check box.
inline void click(QAbstractButton* button)
{
    QVERIFY2(button->isVisible() && button->isEnabled(), qPrintable(button->objectName()));
    const QPoint at
        = qobject_cast<QCheckBox*>(button) ? QPoint(8, button->height() / 2) : button->rect().center();
    QTest::mouseClick(button, Qt::LeftButton, {}, at);
}

// A click on a toolbar entry, which then shows as chosen.
inline void toolbar(Window_Main& w, int entry)
{
    QTest::mouseClick(w.TBCanvas1, Qt::LeftButton, {}, w.TBCanvas1->entryRect(entry).center());
    QTRY_COMPARE(w.TBCanvas1->selectedIndex(), entry);
}

// Clicks into a text field, selects what it holds and types `text` over it.
inline void typeInto(QLineEdit* field, const QString& text)
{
    QVERIFY2(field->isVisible() && field->isEnabled(), qPrintable(field->objectName()));
    QTest::mouseClick(field, Qt::LeftButton);
    QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(field, text);
    QCOMPARE(field->text(), text);
}

// Answers the next modal file dialog as a user would: types the name of a file in the folder the
// dialog opens in and presses Enter.
inline void answerFileDialog(QObject* context, const QString& name, int tries = 0)
{
    QTimer::singleShot(10, context, [=] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        auto* edit = dialog ? dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit")) : nullptr;
        if (!edit) {
            if (tries < 3000)
                answerFileDialog(context, name, tries + 1);
            return;
        }
        QTest::keyClicks(edit, name);
        QTest::keyClick(edit, Qt::Key_Return);
    });
}

} // namespace windowinput
