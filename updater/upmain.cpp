/*
 * Creating the updater's main window applies the skin through G_ApplySkin.
 */
#include "upmain.h"

#include "skin.h"

TfrmUpmain::TfrmUpmain(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("frmUpmain"));
    G_ApplySkin();
}
