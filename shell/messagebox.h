#pragma once

#include <QMessageBox>
#include <QString>
#include <QStringList>

class QWidget;

/**
 * The program's message boxes. Notices are plain boxes; confirmations have OK and Cancel
 * under the caption G_MsgCaption.
 *
 * Tests switch on the scripted mode: no box is shown, every text is recorded and each
 * confirmation takes the next scripted answer (OK when none is left).
 */
class MessageBox
{
public:
    static void notice(QWidget *parent, const QString &text);
    // True when the operator chose OK. An empty caption is G_MsgCaption.
    static bool confirm(QWidget *parent, const QString &text, QMessageBox::Icon icon = QMessageBox::Question,
                        const QString &caption = QString());
    // The same question with Yes and No; true for Yes.
    static bool ask(QWidget *parent, const QString &text);

    static void setScripted(bool scripted);
    static void setNextAnswers(const QList<bool> &answers);
    static QStringList shown();
    static void clearShown();
};
