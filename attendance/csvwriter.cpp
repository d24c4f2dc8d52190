#include "csvwriter.h"

#include "memtable.h"

#include <QSaveFile>

QString G_CsvLine(const QStringList &fields)
{
    QStringList quoted;
    for (const QString &field : fields) {
        if (field.contains(QLatin1Char(',')) || field.contains(QLatin1Char('"')) || field.contains(QLatin1Char('\n'))
            || field.contains(QLatin1Char('\r')))
            quoted << QLatin1Char('"') + QString(field).replace(QLatin1String("\""), QLatin1String("\"\"")) + QLatin1Char('"');
        else
            quoted << field;
    }
    return quoted.join(QLatin1Char(',')) + QStringLiteral("\r\n");
}

QString G_TableToCsv(const MemTable &table)
{
    QString text = G_CsvLine(table.fields());
    for (int row = 0; row < table.rowCount(); ++row) {
        QStringList fields;
        for (int field = 0; field < table.fields().size(); ++field)
            fields << table.text(row, field);
        text += G_CsvLine(fields);
    }
    return text;
}

bool G_WriteTextFile(const QString &path, const QString &text, QString *error)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        if (error)
            *error = file.errorString();
        return false;
    }
    file.write(text.toUtf8());
    if (!file.commit()) {
        if (error)
            *error = file.errorString();
        return false;
    }
    return true;
}
