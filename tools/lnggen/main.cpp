// Writes Languages/English.lng from the built-in defaults: the shared sections and every
// form's captions, so the shipped file and the program never drift apart.

#include "admintexts.h"
#include "devicetexts.h"
#include "dm.h"
#include "dmupgrade.h"
#include "formtranslator.h"
#include "idmovertexts.h"
#include "idmoverwindow.h"
#include "languagedefaults.h"
#include "reportlayouts.h"
#include "reportmessages.h"
#include "restartwindow.h"
#include "screentexts.h"
#include "sheettexts.h"
#include "translatableforms.h"
#include "updatertexts.h"
#include "upgradewindow.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QSaveFile>
#include <QStringEncoder>

#include <algorithm>
#include <cstdio>
#include <memory>

namespace {

// Appends one INI section: the [name] header, one key=value line per pair whose value is not blank
// after trimming, then an empty line. A blank value leaves its key out, and a section with no
// surviving keys still gets its header.
void addSection(QStringList &lines, const QString &name, const QList<QPair<QString, QString>> &keys)
{
    lines << QLatin1Char('[') + name + QLatin1Char(']');
    for (const auto &[key, value] : keys) {
        if (!value.trimmed().isEmpty())
            lines << key + QLatin1Char('=') + value;
    }
    lines << QString();
}

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    // Exit code 2 means the output path is missing, 1 means the write failed, and 0 means success.
    if (argc < 2) {
        fprintf(stderr, "usage: lnggen OUTPUT.lng\n");
        return 2;
    }
    using namespace LanguageDefaults;
    QStringList lines;
    addSection(lines, SysLng,
               {{QStringLiteral("Name"), FontName}, {QStringLiteral("Charset"), Charset}, {QStringLiteral("PageCode"), PageCode},
                {QStringLiteral("Lng1"), MsgCaption}});
    QList<QPair<QString, QString>> listKeys;
    // List keys count from 1: lists().at(0) becomes List1.
    for (int i = 0; i < lists().size(); ++i)
        listKeys.append({QStringLiteral("List%1").arg(i + 1), lists().at(i)});
    addSection(lines, SysStrList, listKeys);
    QList<QPair<QString, QString>> messageKeys;
    // Message keys count from 0, matching their index: messages().at(0) becomes msg0.
    for (int i = 0; i < messages().size(); ++i)
        messageKeys.append({QStringLiteral("msg%1").arg(i), messages().at(i)});
    addSection(lines, SysMsg, messageKeys);
    addSection(lines, G_ReportMessageSection, G_ReportMessageTexts());
    addSection(lines, DBUpgrade, upgradeTexts());
    addSection(lines, G_DeviceMsgSection, G_DeviceTextDefaults());
    addSection(lines, G_ScreenTextSection, G_ScreenTextDefaults());
    addSection(lines, DBBackup, backupTexts());
    addSection(lines, G_AdminMsgSection, G_AdminTextDefaults());
    addSection(lines, SheetTextSection, sheetTextDefaults());
    // Writes one section per translatable form, named by the form's objectName.
    for (const auto &form : G_TranslatableForms())
        addSection(lines, form->objectName(), G_FormTexts(form.get()));
    // The updater's windows and messages.
    TDMupgrade check;
    // Each form is built only to read its texts; the unique_ptr temporary destroys it at the end
    // of the statement.
    addSection(lines, QStringLiteral("frmUpgrade"), G_FormTexts(std::make_unique<TfrmUpgrade>(check).get()));
    addSection(lines, QStringLiteral("frmRestart"), G_FormTexts(std::make_unique<TfrmRestart>().get()));
    addSection(lines, G_UpdateMsgSection, G_UpdaterTextDefaults());
    // The employee-number tool's window and messages.
    TDM dm;
    // Constructed with default IdmoverSettings and the TDM above, only to read its captions.
    addSection(lines, QStringLiteral("frmIdmover"), G_FormTexts(std::make_unique<TfrmIdmover>(IdmoverSettings(), dm).get()));
    addSection(lines, G_IdmoverSection, G_IdmoverTextDefaults());
    // The fixed texts of the report layouts, one section per layout.
    QList<QPair<QString, QList<QPair<QString, QString>>>> reports;
    // Groups the report texts by section, keeping sections in first-seen order and texts in their
    // original order. For example, (A,x), (B,y), (A,z) gives [A] with x and z, then [B] with y.
    for (const auto &[section, text] : G_ReportTexts()) {
        auto group = std::find_if(reports.begin(), reports.end(), [&section](const auto &r) { return r.first == section; });
        if (group == reports.end()) {
            reports.append({section, {}});
            // Points at the just-appended group. It is read again after append because append may
            // reallocate the list.
            group = reports.end() - 1;
        }
        group->second.append(text);
    }
    for (const auto &[section, texts] : reports)
        addSection(lines, section, texts);

    const QString path = QString::fromLocal8Bit(argv[1]);
    // Creates the output file's parent folder when needed.
    QDir().mkpath(QFileInfo(path).path());
    // QSaveFile writes to a temporary file and replaces the target only on commit, so a failed run
    // leaves any previous file untouched.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return 1;
    auto encode = QStringEncoder(QStringEncoder::Utf16LE);
    // Writes the UTF-16 little-endian byte order mark first, then the text in that encoding.
    file.write(QByteArray("\xFF\xFE", 2));
    // Lines are joined with CRLF. The empty line that closes the last section makes the file end
    // with CRLF.
    file.write(encode(lines.join(QStringLiteral("\r\n"))));
    return file.commit() ? 0 : 1;
}
