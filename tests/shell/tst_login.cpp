/*
 * Exercises the login dialog and the password-change dialog against a fresh database that holds
 * one account, rebuilt for every test. init turns on scripted message boxes, builds a test home,
 * loads the language, then creates the data module and connects it; cleanup releases the data
 * module before the home, the reverse of that order. Data-driven tests type names and passwords
 * into the dialogs' edits, then check the dialog result, the messages shown, the stored user-name
 * setting and the global user name. A last test rebuilds the database with an account whose name
 * and password carry surrounding blanks.
 */
#include "dm.h"
#include "language.h"
#include "logindialog.h"
#include "messagebox.h"
#include "operators.h"
#include "passworddialog.h"
#include "settings.h"
#include "sqlhelpers.h"
#include "testhome.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

class TestLogin : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<TestHome> m_home;
    std::unique_ptr<TDM> m_dm;

private slots:
    void init()
    {
        // Scripted mode must be on before any dialog runs, so MessageBox records each text for
        // shown() to return instead of waiting for a click.
        MessageBox::setScripted(true);
        m_home = std::make_unique<TestHome>();
        G_LoadLanguage();
        m_dm = std::make_unique<TDM>();
        QVERIFY(m_home->createDatabase(QStringLiteral("Admin"), QStringLiteral("Pa55")));
        // Connecting comes after creation, so the account made above exists on the connection each
        // test uses.
        QVERIFY(m_dm->connectTo(G_DBConnection));
    }
    void cleanup()
    {
        // The data module is released before the test home, the reverse of the construction order
        // in init.
        m_dm.reset();
        m_home.reset();
    }

    void loginDialog_data()
    {
        // Each row pairs a typed name and password with whether the dialog accepts; the name
        // matches regardless of case and surrounding blanks, while the password matches only
        // exactly.
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("password");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("exact") << "Admin" << "Pa55" << true;
        QTest::newRow("name in other case, blanks trimmed") << " aDMIN " << " Pa55 " << true;
        QTest::newRow("password in other case") << "Admin" << "pa55" << false;
        QTest::newRow("wrong password") << "Admin" << "nope" << false;
        QTest::newRow("unknown name") << "Bob" << "Pa55" << false;
        QTest::newRow("hash text as password") << "Admin" << "" << false;
    }
    void loginDialog()
    {
        QFETCH(QString, name);
        QFETCH(QString, password);
        QFETCH(bool, accepted);
        // Clearing the global user name makes the dialog open with an empty name field, which the
        // first check below relies on.
        G_UserName.clear();
        TfrmLogin dialog;
        dialog.show();
        QCOMPARE(dialog.nameEdit()->text(), QString()); // the design text is replaced
        // With the name field empty, focus still starts in the password edit.
        QCOMPARE(dialog.focusWidget(), dialog.passwordEdit());
        QCOMPARE(dialog.passwordEdit()->echoMode(), QLineEdit::Password);
        dialog.nameEdit()->setText(name);
        dialog.passwordEdit()->setText(password);
        // Return in the password edit triggers the default Login button, so success and failure
        // take the same path as a user pressing Enter.
        QTest::keyClick(dialog.passwordEdit(), Qt::Key_Return); // Enter presses "Login"
        QCOMPARE(dialog.result(), accepted ? int(QDialog::Accepted) : int(QDialog::Rejected));
        // A refused login keeps the dialog open for another try; an accepted one closes it.
        QCOMPARE(dialog.isVisible(), !accepted);
        QCOMPARE(MessageBox::shown(), accepted ? QStringList() : QStringList{QStringLiteral("Incorrect username or password!")});
        // The name is kept as typed; the settings file trims what it stores, as profile files do.
        QCOMPARE(G_ReadSettingText(SettingKey::UserName), accepted ? name.trimmed() : QString());
        // The global keeps the blanks, e.g. " aDMIN " stays " aDMIN " here, while the setting
        // checked above holds "aDMIN".
        QCOMPARE(G_UserName, accepted ? name : QString());
    }

    void loginTabOrderStartsAtPassword()
    {
        // A remembered user name is copied into the name field when the dialog is built.
        G_UserName = QStringLiteral("Admin");
        TfrmLogin dialog;
        dialog.show();
        QCOMPARE(dialog.nameEdit()->text(), QStringLiteral("Admin"));
        // In the tab chain the Login button comes right after the password edit.
        QCOMPARE(dialog.passwordEdit()->nextInFocusChain(), dialog.loginButton());
        // Return in the name field moves focus to the password edit instead of submitting.
        QTest::keyClick(dialog.nameEdit(), Qt::Key_Return);
        QCOMPARE(dialog.focusWidget(), dialog.passwordEdit());
    }

    void passwordDialog_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("oldPassword");
        QTest::addColumn<QString>("newPassword");
        QTest::addColumn<QString>("confirm");
        QTest::addColumn<bool>("disable");
        QTest::addColumn<QString>("message");
        // validPassword is the password the account must still or newly verify with after saving;
        // disPassword is the DisPassword value expected in the ini, where -1 means the key was
        // never written.
        QTest::addColumn<QString>("validPassword");
        QTest::addColumn<int>("disPassword");
        QTest::newRow("new password") << "Admin" << "Pa55" << "n3w" << "n3w" << false << "" << "n3w" << 0;
        QTest::newRow("empty name") << "  " << "Pa55" << "n3w" << "n3w" << false << "Entered Information incomplete!" << "Pa55" << -1;
        QTest::newRow("confirmation differs") << "Admin" << "Pa55" << "n3w" << "n3W" << false << "Two password not match!" << "Pa55" << -1;
        QTest::newRow("wrong old password") << "Admin" << "bad" << "n3w" << "n3w" << false << "Incorrect username or password!" << "Pa55" << -1;
        // With the disable box checked and both new-password fields empty, the stored password
        // stays, DisPassword becomes 1 and the typed name is saved as the user-name setting.
        QTest::newRow("disable keeps password") << "Boss" << "Pa55" << "" << "" << true << "" << "Pa55" << 1;
    }
    void passwordDialog()
    {
        QFETCH(QString, name);
        QFETCH(QString, oldPassword);
        QFETCH(QString, newPassword);
        QFETCH(QString, confirm);
        QFETCH(bool, disable);
        QFETCH(QString, message);
        QFETCH(QString, validPassword);
        QFETCH(int, disPassword);
        G_UserName = QStringLiteral("Admin");
        TfrmPassword dialog;
        dialog.show();
        // The name edit starts from G_UserName, set just above.
        QCOMPARE(dialog.edit(1)->text(), QStringLiteral("Admin"));
        dialog.edit(1)->setText(name);
        dialog.edit(2)->setText(oldPassword);
        dialog.disableBox()->setChecked(disable);
        // Checking the box disables the new-password edit at once, before anything is saved.
        QCOMPARE(dialog.edit(3)->isEnabled(), !disable);
        dialog.edit(3)->setText(newPassword);
        dialog.edit(4)->setText(confirm);
        dialog.saveButton()->click();

        QCOMPARE(MessageBox::shown(), message.isEmpty() ? QStringList() : QStringList{message});
        QCOMPARE(dialog.isVisible(), !message.isEmpty());
        // On success the account is looked up under the trimmed typed name; after any error
        // message the original account must still verify with the old password.
        const QString account = message.isEmpty() ? name.trimmed() : QStringLiteral("Admin");
        bool valid = false;
        // Both the call and its out flag must come back true.
        QVERIFY(Operators(DM->con1()).verify(account, validPassword, &valid));
        QVERIFY(valid);
        QCOMPARE(G_IniReadInteger(G_SysControl, QStringLiteral("DisPassword"), -1), disPassword);
        QCOMPARE(G_ReadSettingText(SettingKey::UserName), disable ? name : QString());
        QCOMPARE(G_UserName, QStringLiteral("Admin")); // known by the new name only after the next login
    }

    // Names and passwords of any length are shown and kept whole, and an account whose
    // password was set with blanks around it logs in and changes it like any other.
    void longNamesAndPasswords()
    {
        // The data module is released first, then the home and module are rebuilt with an account
        // created with blanks around both its name and its password.
        m_dm.reset();
        m_home = std::make_unique<TestHome>();
        m_dm = std::make_unique<TDM>();
        QVERIFY(m_home->createDatabase(QStringLiteral(" Administrator "), QStringLiteral(" Secret77 ")));
        QVERIFY(m_dm->connectTo(G_DBConnection));
        TfrmLogin login;
        login.show();
        // The login is typed without the blanks and is still accepted.
        login.nameEdit()->setText(QStringLiteral("Administrator"));
        login.passwordEdit()->setText(QStringLiteral("Secret77"));
        QTest::keyClick(login.passwordEdit(), Qt::Key_Return);
        QCOMPARE(login.result(), int(QDialog::Accepted));

        TfrmPassword dialog;
        dialog.show();
        QCOMPARE(dialog.edit(1)->text(), QStringLiteral("Administrator")); // not cut
        // keyClicks types one character at a time, so any length limit on the edits would cut the
        // text; the check on edit 3 below catches that.
        QTest::keyClicks(dialog.edit(2), QStringLiteral("Secret77"));
        QTest::keyClicks(dialog.edit(3), QStringLiteral("LongerThanSix"));
        QTest::keyClicks(dialog.edit(4), QStringLiteral("LongerThanSix"));
        QCOMPARE(dialog.edit(3)->text(), QStringLiteral("LongerThanSix"));
        QVERIFY(dialog.saveButton()->isDefault()); // Enter saves
        QTest::keyClick(dialog.edit(4), Qt::Key_Return);
        QCOMPARE(MessageBox::shown(), QStringList());
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        bool valid = false;
        QVERIFY(Operators(DM->con1()).verify(QStringLiteral("Administrator"), QStringLiteral("LongerThanSix"), &valid));
        QVERIFY(valid); // the name is unchanged and the long password works
        // Exactly one account row exists, and its name is stored without the blanks.
        QCOMPARE(queryRows(QStringLiteral("select Username from LoginAdmin")), QStringList{"Administrator"});

        // And a password longer than six characters can be changed again.
        dialog.show();
        // The same dialog is shown again, so it must accept a second save after the first.
        dialog.edit(2)->setText(QStringLiteral("LongerThanSix"));
        dialog.edit(3)->setText(QStringLiteral("Shorter"));
        dialog.edit(4)->setText(QStringLiteral("Shorter"));
        dialog.saveButton()->click();
        QCOMPARE(MessageBox::shown(), QStringList());
        // Verifying with blanks around the new password still succeeds, so it matches the password
        // as saved.
        QVERIFY(Operators(DM->con1()).verify(QStringLiteral("Administrator"), QStringLiteral(" Shorter "), &valid));
        QVERIFY(valid);
    }
};

QTEST_MAIN(TestLogin)
#include "tst_login.moc"
