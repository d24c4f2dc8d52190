/*
 * Shows the program's notices, OK/Cancel confirmations and Yes/No questions as modal boxes, or, in
 * scripted mode, records each text and answers from a queue instead. The mode and both lists are
 * file-wide state shared by every call; setScripted empties the lists, so answers must be queued
 * after it.
 */
#include "messagebox.h"

#include "language.h"

#include <QApplication>

namespace {
bool scriptedMode = false;
QList<bool> nextAnswers;
QStringList shownTexts;
} // namespace

void MessageBox::notice(QWidget *parent, const QString &text)
{
    if (scriptedMode) {
        shownTexts << text;
        return;
    }
    // Notices carry the application's display name as caption, not G_MsgCaption.
    QMessageBox box(QMessageBox::NoIcon, QApplication::applicationDisplayName(), text, QMessageBox::Ok, parent);
    box.exec();
}

bool MessageBox::confirm(QWidget *parent, const QString &text, QMessageBox::Icon icon, const QString &caption)
{
    if (scriptedMode) {
        shownTexts << text;
        // An empty queue answers true, so questions beyond the scripted ones go on as if
        // confirmed.
        return nextAnswers.isEmpty() ? true : nextAnswers.takeFirst();
    }
    QMessageBox box(icon, caption.isEmpty() ? G_MsgCaption : caption, text, QMessageBox::Ok | QMessageBox::Cancel, parent);
    return box.exec() == QMessageBox::Ok;
}

bool MessageBox::ask(QWidget *parent, const QString &text)
{
    if (scriptedMode) {
        shownTexts << text;
        return nextAnswers.isEmpty() ? true : nextAnswers.takeFirst();
    }
    QMessageBox box(QMessageBox::Question, G_MsgCaption, text, QMessageBox::Yes | QMessageBox::No, parent);
    return box.exec() == QMessageBox::Yes;
}

void MessageBox::setScripted(bool scripted)
{
    scriptedMode = scripted;
    nextAnswers.clear();
    shownTexts.clear();
}

void MessageBox::setNextAnswers(const QList<bool> &answers)
{
    nextAnswers = answers;
}

QStringList MessageBox::shown()
{
    return shownTexts;
}

void MessageBox::clearShown()
{
    shownTexts.clear();
}
