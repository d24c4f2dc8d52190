#pragma once

#include "guidemode.h"

class QLabel;

// A section whose screen is not built yet: its caption and nothing else.
class PlaceholderSection : public TFrmGuideMode
{
    Q_OBJECT

public:
    PlaceholderSection(const QString &formName, const QString &caption, SectionHost *host, QWidget *parent = nullptr);

protected:
    void showEvent(QShowEvent *event) override;

private:
    QLabel *m_title;
};
