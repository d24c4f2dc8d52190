#pragma once

#include <QString>
#include <QTemporaryDir>

// A throwaway program folder for one test: sets PUNCHBOOK_HOME and G_AppPath to it and
// resets the settings globals to their defaults. Its database is an SQLite file, or a new
// database on the test server when the tests run on PostgreSQL (testengine.h), dropped
// with the folder.
class TestHome
{
public:
    TestHome();
    ~TestHome();
    TestHome(const TestHome &) = delete;
    TestHome &operator=(const TestHome &) = delete;

    QString path() const; // ends with '/'
    QString databasePath() const;
    // Creates the database (VOX_Lite.db, or one on the test server which the setting
    // DBConnection then names) with the given operator account.
    bool createDatabase(const QString &operatorName = QStringLiteral("Admin"), const QString &password = QStringLiteral("secret"));
    // Creates the database and connects the shared data module (DM must exist).
    bool createAndConnect();
    // Puts a copy of a database file (such as LAYOUT_ZERO_DATABASE) in as VOX_Lite.db.
    bool installDatabase(const QString &file) const;
    void writeSetting(const QString &key, const QString &value) const;
    void writeFile(const QString &relativePath, const QByteArray &bytes) const;
    QByteArray readFile(const QString &relativePath) const;
    // Text as a UTF-16LE file with its byte-order mark, as language files are kept.
    static QByteArray utf16(const QString &text);

private:
    QTemporaryDir m_dir;
    QString m_serverDatabase; // the database made on the test server, if any
};
