#pragma once

#include <QList>
#include <QPair>
#include <QString>

class QTableView;
class QWidget;

// Applies the language file to a form: the font, the caption (key "_Caption" of the
// section named like the form), the caption of every button, label, group box and menu
// item (key = the control's object name), the column titles of every grid (key = the
// grid's object name, titles separated by commas) and the first day of the week of date
// edits. Every form calls it first thing when it is shown.
void G_TranslateForm(QWidget *form);

// Retitles a grid from the key named like it in the form's section (a grid whose columns
// change after the form was shown).
void G_TranslateGrid(const QString &section, QTableView *grid);

// The texts G_TranslateForm would look up, as (key, current text) in form order. The
// language-file generator writes them as the built-in defaults.
QList<QPair<QString, QString>> G_FormTexts(QWidget *form);

// Enables or disables every edit, combo box and button inside the container (at any
// depth) and the container itself.
void G_EnableControls(QWidget *container, bool enabled);

// Empties the container's own edits that are not read-only and puts its combo boxes
// that have items on their first item.
void G_ClearEdits(QWidget *container);
