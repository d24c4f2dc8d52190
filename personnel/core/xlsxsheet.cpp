// The first worksheet of an .xlsx workbook: a zip of XML parts, read with QXmlStreamReader.

#include "sheetformats.h"
#include "spreadsheetreader.h"

#include "ziparchive.h"

#include <QXmlStreamReader>

namespace {

// Compares the attribute's local name, so a prefixed "r:id" matches "id". The first match wins,
// and a missing attribute gives an empty text.
QString attribute(const QXmlStreamReader &xml, QLatin1String localName)
{
    for (const QXmlStreamAttribute &a : xml.attributes()) {
        if (a.name() == localName)
            return a.value().toString();
    }
    return QString();
}

// Names the part, the XML parser's error and the line where it stopped.
QString xmlProblem(const QXmlStreamReader &xml, const QString &part)
{
    return QStringLiteral("the part %1 is damaged (%2, line %3)").arg(part, xml.errorString()).arg(xml.lineNumber());
}

// "xl/" + a target of xl/_rels/workbook.xml.rels (relative to xl/, or absolute with "/").
QString partPath(const QString &target)
{
    // "worksheets/sheet1.xml" gives "xl/worksheets/sheet1.xml"; "/xl/worksheets/sheet1.xml" gives
    // "xl/worksheets/sheet1.xml".
    return target.startsWith(QLatin1Char('/')) ? target.mid(1) : QStringLiteral("xl/") + target;
}

// Where the first worksheet and the shared strings are, from the workbook and its
// relationships; the usual names when either says nothing.
bool locateParts(ZipArchive &book, QString *sheetPart, QString *stringsPart, QString *error)
{
    *sheetPart = QStringLiteral("xl/worksheets/sheet1.xml");
    *stringsPart = QStringLiteral("xl/sharedStrings.xml");
    // A read that fails with an empty error is taken as the part being absent, and is given a
    // reason of its own.
    QByteArray bytes;
    if (!book.read(QStringLiteral("xl/workbook.xml"), &bytes, error)) {
        if (error->isEmpty())
            *error = QStringLiteral("it holds no workbook part");
        return false;
    }
    QString firstSheetId;
    bool anySheet = false;
    QXmlStreamReader workbook(bytes);
    // Stops at the first <sheet>; its id attribute names the relationship that points to the
    // worksheet part.
    while (!workbook.atEnd() && !anySheet) {
        if (workbook.readNext() == QXmlStreamReader::StartElement && workbook.name() == QLatin1String("sheet")) {
            anySheet = true;
            firstSheetId = attribute(workbook, QLatin1String("id"));
        }
    }
    if (workbook.hasError())
        return (*error = xmlProblem(workbook, QStringLiteral("xl/workbook.xml")), false);
    if (!anySheet)
        return (*error = QStringLiteral("it holds no worksheet"), false);
    // Without a relationships part the default paths stand and the call succeeds; a read that
    // fails with a reason fails the call.
    if (!book.read(QStringLiteral("xl/_rels/workbook.xml.rels"), &bytes, error))
        return error->isEmpty();
    QXmlStreamReader rels(bytes);
    while (!rels.atEnd()) {
        if (rels.readNext() != QXmlStreamReader::StartElement || rels.name() != QLatin1String("Relationship"))
            continue;
        const QString target = attribute(rels, QLatin1String("Target"));
        // The first sheet's relationship sets the worksheet path, and any relationship whose type
        // ends in /sharedStrings sets the strings path. A later match replaces an earlier one, and
        // an empty sheet id keeps the default worksheet path.
        if (!firstSheetId.isEmpty() && attribute(rels, QLatin1String("Id")) == firstSheetId)
            *sheetPart = partPath(target);
        else if (attribute(rels, QLatin1String("Type")).endsWith(QLatin1String("/sharedStrings")))
            *stringsPart = partPath(target);
    }
    if (rels.hasError())
        return (*error = xmlProblem(rels, QStringLiteral("xl/_rels/workbook.xml.rels")), false);
    return true;
}

// The text of an <si> or <is> element: its <t> runs, without phonetic hints (<rPh>).
QString richText(QXmlStreamReader &xml)
{
    // The element's own name is kept so the loop stops at its end tag rather than at an inner one.
    const QString element = xml.name().toString();
    QString text;
    int phonetic = 0;
    while (!xml.atEnd()) {
        const QXmlStreamReader::TokenType token = xml.readNext();
        if (token == QXmlStreamReader::StartElement) {
            // phonetic counts how deep the reader is inside <rPh>, so runs there are skipped:
            // <si><t>A</t><rPh><t>x</t></rPh><t>B</t></si> gives "AB".
            if (xml.name() == QLatin1String("rPh"))
                ++phonetic;
            else if (xml.name() == QLatin1String("t") && phonetic == 0)
                text += xml.readElementText(QXmlStreamReader::IncludeChildElements);
        } else if (token == QXmlStreamReader::EndElement) {
            if (xml.name() == QLatin1String("rPh"))
                --phonetic;
            else if (xml.name() == element)
                break;
        }
    }
    return text;
}

bool readSharedStrings(const QByteArray &bytes, QStringList *strings, QString *error, const QString &part)
{
    QXmlStreamReader xml(bytes);
    // Strings are appended in the order of their <si> elements, so a cell of type "s" holding 3
    // means the fourth string.
    while (!xml.atEnd()) {
        if (xml.readNext() == QXmlStreamReader::StartElement && xml.name() == QLatin1String("si"))
            strings->append(richText(xml));
    }
    if (xml.hasError())
        return (*error = xmlProblem(xml, part), false);
    return true;
}

// Zero-based column of a cell reference such as "AB12"; -1 when it has no letters.
int columnOf(const QString &reference)
{
    // "AB12": A makes 1, B makes 1*26+2 = 28, the digit ends the loop, and the result is 27. Lower
    // case counts as upper, and a fourth letter gives -1.
    int column = 0;
    int letters = 0;
    for (const QChar c : reference) {
        const char16_t u = c.toUpper().unicode();
        if (u < u'A' || u > u'Z')
            break;
        column = column * 26 + (u - u'A' + 1);
        if (++letters > 3)
            return -1;
    }
    return letters == 0 ? -1 : column - 1;
}

QString cellText(const QString &type, const QString &value, const QStringList &shared, bool *ok)
{
    *ok = true;
    // The value is an index into the shared strings; a non-number or an index out of range sets ok
    // to false.
    if (type == QLatin1String("s")) {
        bool isIndex = false;
        const int index = value.trimmed().toInt(&isIndex);
        *ok = isIndex && index >= 0 && index < shared.size();
        return *ok ? shared.at(index) : QString();
    }
    // A boolean is shown as TRUE for "1" and FALSE for anything else.
    if (type == QLatin1String("b"))
        return value.trimmed() == QLatin1String("1") ? QStringLiteral("TRUE") : QStringLiteral("FALSE");
    // No type, or "n", is a number and is shown as a spreadsheet shows it.
    if (type.isEmpty() || type == QLatin1String("n"))
        return sheetNumberText(value);
    return value; // str (a formula's text), inlineStr, e (an error such as #N/A), d (a date)
}

bool readWorksheet(const QByteArray &bytes, const QStringList &shared, SheetCells *cells, QString *error, const QString &part)
{
    QXmlStreamReader xml(bytes);
    // Both start at -1, so rows and cells without an "r" count on from the previous one; an
    // unnumbered first row is row 0.
    int row = -1;
    int column = -1;
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement)
            continue;
        if (xml.name() == QLatin1String("row")) {
            bool numbered = false;
            const int r = attribute(xml, QLatin1String("r")).toInt(&numbered);
            // <row r="5"> is row 4, and a following <row> without r is row 5.
            row = numbered ? r - 1 : row + 1;
            // Resets at each row, so that row's first cell without a reference is column 0.
            column = -1;
            if (row < 0 || row >= MaxSheetRows)
                return (*error = QStringLiteral("the worksheet has a row outside the sheet (%1)").arg(row + 1), false);
            continue;
        }
        // Cells met before any row are ignored.
        if (xml.name() != QLatin1String("c") || row < 0)
            continue;
        const QString reference = attribute(xml, QLatin1String("r"));
        // A cell without a reference takes the column after the previous cell.
        column = reference.isEmpty() ? column + 1 : columnOf(reference);
        if (column < 0 || column >= MaxSheetColumns)
            return (*error = QStringLiteral("the worksheet has a cell outside the sheet (%1)").arg(reference), false);
        const QString type = attribute(xml, QLatin1String("t"));
        QString value;
        bool isInline = false;
        // Reads inside the cell up to its end tag: <v> gives the stored value and <is> the inline
        // text. Other elements, such as a formula, are passed over, so a formula cell shows its
        // stored result.
        while (!xml.atEnd()) {
            const QXmlStreamReader::TokenType token = xml.readNext();
            if (token == QXmlStreamReader::EndElement && xml.name() == QLatin1String("c"))
                break;
            if (token != QXmlStreamReader::StartElement)
                continue;
            if (xml.name() == QLatin1String("v")) {
                value = xml.readElementText();
            } else if (xml.name() == QLatin1String("is")) {
                value = richText(xml);
                isInline = true;
            }
        }
        bool ok = true;
        // Inline text is used as it is, whatever the t attribute says.
        const QString text = isInline ? value : cellText(type, value, shared, &ok);
        // A shared-string index the workbook lacks fails the whole read.
        if (!ok)
            return (*error = QStringLiteral("the cell %1 names a text the workbook does not hold").arg(reference), false);
        // Empty texts are not stored, so empty cells do not lengthen a row.
        if (!text.isEmpty())
            cells->set(row, column, text);
    }
    if (xml.hasError())
        return (*error = xmlProblem(xml, part), false);
    return true;
}

} // namespace

bool readXlsxSheet(const QString &path, SheetCells *cells, QString *error)
{
    // The workbook is a zip; one that cannot be opened as one is taken as damaged or cut short.
    ZipArchive book(path);
    if (!book.isOpen()) {
        *error = QStringLiteral("it is not a complete workbook (the file is damaged or cut short)");
        return false;
    }
    QString sheetPart;
    QString stringsPart;
    if (!locateParts(book, &sheetPart, &stringsPart, error))
        return false;
    QStringList shared;
    QByteArray bytes;
    // The shared strings part may be absent: with no reason given, the list stays empty and cells
    // of type "s" then fail. A read error with a reason, or damaged XML, fails the import.
    if (book.read(stringsPart, &bytes, error)) {
        if (!readSharedStrings(bytes, &shared, error, stringsPart))
            return false;
    } else if (!error->isEmpty()) {
        return false;
    }
    // The worksheet part has to be there; a read failing without a reason is reported as that part
    // being absent.
    if (!book.read(sheetPart, &bytes, error)) {
        if (error->isEmpty())
            *error = QStringLiteral("its first worksheet (%1) is missing").arg(sheetPart);
        return false;
    }
    if (!readWorksheet(bytes, shared, cells, error, sheetPart)) {
        // Rows set before the failure are discarded, so a failed read leaves no partial sheet.
        cells->rows.clear();
        return false;
    }
    return true;
}
