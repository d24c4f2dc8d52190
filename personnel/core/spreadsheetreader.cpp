/*
 * Opens a spreadsheet file and passes it to the reader for its kind. The kind is chosen first by
 * the file's leading bytes and only then by its extension. The file also turns numbers into the
 * text a spreadsheet shows for them.
 */
#include "spreadsheetreader.h"

#include "sheetformats.h"

#include <QFile>
#include <QFileInfo>

#include <cmath>

namespace {

const QByteArray ZipStart("PK\x03\x04", 4);
const QByteArray CompoundFileStart("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8);

} // namespace

// 12.0 gives "12" and 0.5 gives "0.5". Values of 1e15 and above use 15 significant digits, so 1e20
// gives "1e+20".
QString sheetNumberText(double number)
{
    // Whole numbers up to 15 digits are exact in a double, as in every spreadsheet.
    if (std::isfinite(number) && number == std::floor(number) && std::fabs(number) < 1e15)
        return QString::number(static_cast<qint64>(number));
    return QString::number(number, 'g', 15);
}

QString sheetNumberText(const QString &value)
{
    bool isNumber = false;
    const double number = value.trimmed().toDouble(&isNumber);
    // A text that is no number, or that reads as infinity or not-a-number, is returned as it came,
    // untrimmed.
    return isNumber && std::isfinite(number) ? sheetNumberText(number) : value;
}

bool readSpreadsheet(const QString &path, SheetCells *cells, QString *error)
{
    // Cleared first, so a failure leaves no rows from an earlier read.
    cells->rows.clear();
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        *error = file.errorString();
        return false;
    }
    // Eight bytes cover the longer of the two signatures. A shorter file matches neither and goes
    // on to the extension checks.
    const QByteArray start = file.read(8);
    if (start.startsWith(ZipStart)) {
        file.close();
        return readXlsxSheet(path, cells, error);
    }
    if (start == CompoundFileStart) {
        file.close();
        return readXlsSheet(path, cells, error);
    }
    // Only a file without a workbook signature gets here: such a file named .xlsx or .xls is
    // refused as damaged, and anything but .csv is refused.
    const QString suffix = QFileInfo(path).suffix().toLower();
    if (suffix == QLatin1String("xlsx") || suffix == QLatin1String("xls")) {
        *error = QStringLiteral("it is not a workbook (the file is damaged or of another kind)");
        return false;
    }
    if (suffix != QLatin1String("csv")) {
        *error = QStringLiteral("only .xlsx, .xls and .csv files can be imported");
        return false;
    }
    // The eight bytes already read belong to the text, so reading starts again from the beginning.
    file.seek(0);
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError) {
        *error = file.errorString();
        return false;
    }
    return readCsvSheet(bytes, cells, error);
}
